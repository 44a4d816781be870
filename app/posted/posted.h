// The posted-events desktop: a multiple-document desktop titled
// "Tarvo - Posted Events" on which every fired event that has a message
// text is shown as a posted document, a read-only editor holding the text.
// The desktop's icon shows how many documents are posted; from its menu the
// user edits, duplicates or deletes the event behind the active document,
// copies text, closes the document and cascades the documents.  Closing a
// document tells the events bag that the event is no longer posted.
//
// The desktop speaks to the rest of the program through the main client:
// what it passes on is posted (WNDPOSTMSGSAFE), so no answer comes back.
#pragma once

#include "os2plat.h"
#include "tarvo/event.h"

#define POSTED_TITLE "Tarvo - Posted Events"

// Frame creation flags of the desktop and of a document.
#define POSTED_DESKTOP_FLAGS 0xC43Fu   // title bar, system menu, menu, size border, min/max, shell position, icon, accelerators
#define POSTED_DOCUMENT_FLAGS 0x4039u  // title bar, size border, min/max, icon

// Desktop status bits.
#define PD_NOTREADY 0x0020  // start-up has not finished: documents are built silently

// The editor's style: word wrap, border, vertical scroll bar, read-only.
#define POSTED_EDITOR_STYLE 0x80000017u

// Window words of the clients (the framework's record is at 0).
#define QWL_POSTEDDESKTOP 4  // the desktop client's PostedDesktop
#define QWL_POSTEDEVENT 8    // a document client's EVENT, owned by the document

// Document titles show at most this many characters.
#define POSTED_TITLE_CHARS 28

// Support library message 29: the style's font cannot be had.
#define POSTED_MSG_NOFONT 29

// The question that Delete asks.
#define POSTED_DELETE_QUESTION \
  "This will permanently delete the event from the main list, and from the 'Posted Events bag'.\n\nAre you sure you want to delete the event?"

// The desktop's data (window word 4 of its client).
typedef struct _POSTEDDESKTOP {
  HWND hwndMain;     // the main client, where requests go
  LONG postedCount;  // number of posted documents
  ULONG postedStatus;  // PD_...
  STYLE postedStyle;   // for the minimum size
} POSTEDDESKTOP, *PPOSTEDDESKTOP;

// Creates the desktop for the main client: registers the framework's
// classes, makes the (still invisible) frame with its id 20010 and the
// minimum tracking size, and posts UM_INITIALIZE (mp1 = the main client) to
// the desktop client, which shows it behind the main window.  Answers the
// desktop client, or none when it cannot be made.
HWND postedCreateDesktop(HWND mainClient);
// Destroys the desktop of postedCreateDesktop with its documents; none is
// ignored.
void postedDestroyDesktop(HWND desktopClient);

// The icon for a number of posted documents.
ULONG postedIconFor(LONG count);

MRESULT EXPENTRY PostedDesktopProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2);
MRESULT EXPENTRY PostedDocumentProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2);
