// The main client's window data and the pieces its source files share.
#pragma once

#include "b2base/style.h"
#include "client.h"

struct DocumentLink {
  HWND hwnd;
  DocumentLink *next;
};

struct ClientData {
  LHANDLE helpInstance;
  HWND bag;
  HWND desktop;  // the posted-events desktop's client, none until it exists
  HWND config;
  HWND clock;
  HWND ioHandler;   // none until start-up step 1
  HWND editDialog;  // the open edit-events dialog, none when closed
  DocumentLink *documents;  // open event windows, newest first
  STYLE style;
  ULONG status;
  ULONG startupCount;  // steps still outstanding
  bool fatal;          // a fatal error was shown: closing stays quiet
  bool asking;         // the close question is up
  bool closing;        // closing was agreed: the loop is ending
  bool loading;        // the events file is being read (steps 1 to 2)
};

namespace client {

ClientData *data(HWND hwnd);

// Routes a message to the window in charge of it; false when the message
// is not one of the routed set.
bool route(ClientData *d, ULONG msg, MPARAM mp1, MPARAM mp2, MRESULT *result);

// UM_ERROR and UM_FATALERROR: the text of the message in a box owned by
// the reporting window.
void showError(HWND hwnd, MPARAM mp1, MPARAM mp2);
void fatalError(HWND hwnd, ClientData *d, MPARAM mp1, MPARAM mp2);

// UM_INITIALIZE: the events-file check.
void checkEventsFile(HWND hwnd);
// UM_TASKSTATUS: the start-up protocol.
void taskStatus(HWND hwnd, ClientData *d, ULONG step, HWND from);

// UM_QUERYCLOSE: 1 when every window may close, 2 at the first that may not.
ULONG queryClose(ClientData *d);
// WM_CLOSE: true when the application goes on to close.
bool confirmClose(HWND hwnd, ClientData *d);

// UM_DOCUMENTLIST.
MRESULT documentList(HWND hwnd, ClientData *d, HWND window, ULONG action);
void freeDocuments(ClientData *d);
// Restores, shows and raises the frame of a window.
void bringForward(HWND hwnd);

// The main frame, the client's parent; none when the client has no frame
// (an object window).
HWND frameOf(HWND hwnd);
// At creation: the title, the focus, the frame's size and saved place, and
// the frame shown.
void showMainWindow(HWND hwnd, ClientData *d);
// WM_CLOSE and WM_SAVEAPPLICATION: the frame's place into the profile.
void saveWindowPosition(HWND hwnd);

// WM_PAINT: date, time and the status line.
void paintStatus(HWND hwnd, ClientData *d);
// The status line is drawn again (the pending count or the start-up state
// changed).
void invalidateStatus(HWND hwnd, ClientData *d);

// WM_INITMENU of the Event submenu: Change... and View Outstanding enabled
// by what there is to change and to view.
void initMenu(HWND hwnd, ClientData *d, ULONG menu);
// WM_COMMAND.
void command(HWND hwnd, ClientData *d, ULONG id);

}  // namespace client
