// The event window's pieces shared by its source files: the window data,
// the layout and loading of the fields (event_window_layout.cpp), and the
// field behaviour, captures and checks (event_fields*.cpp).
#pragma once

#include "os2plat.h"
#include "app/res/tarvodlg.h"
#include "tarvo/event.h"

#define EVENT_TITLE "Tarvo - Event"
// Frame: title bar, system menu, menu, sizing border, minimise and
// maximise buttons, shell position, icon and accelerator table.
#define EVENT_FRAME_FLAGS                                                                                   \
  (FCF_TITLEBAR | FCF_SYSMENU | FCF_MENU | FCF_SIZEBORDER | FCF_MINBUTTON | FCF_MAXBUTTON | FCF_SHELLPOSITION | \
   FCF_ICON | FCF_ACCELTABLE)

// The message editor's buffer: 16383 bytes, of which the export fills at
// most 16382 and a terminating zero.
#define EVENT_MESSAGE_BUFFER 16383
#define EVENT_MESSAGE_EXPORT 16382
#define EVENT_TITLE_LIMIT 511
// Texts of the type and frequency boxes: 22 characters and a zero.
#define EVENT_CODE_TEXT 23
// The count is read from at most 7 characters.
#define EVENT_COUNT_TEXT 8
#define EVENT_COUNT_MAX 255

// The text a record without any message string is shown with.
#define EVENT_LOST_MESSAGE "Message text was lost.  Contact Zuvelin Computing."
#define EVENT_CLOSE_QUESTION "You have made changes to the event.\n\nAre you sure you want to exit?"
#define EVENT_PASTDUE_QUESTION "You are about to schedule an event that is past due.\n\nPress OK to schedule anyway."

// Application messages of the checks.
#define EVENT_MSG_NOTITLE 2
#define EVENT_MSG_NOPROGRAM 3
#define EVENT_MSG_NOMESSAGE 4
#define EVENT_MSG_BADCOUNT 10
// The system's message for invalid data.
#define EVENT_MSG_BADDATA 13

// Window data, behind the one pointer of the window words.
struct EventWindowData {
  PEVENT event;  // owned until Schedule hands it on or Close frees it
  HWND owner;    // the main client; every request goes there
};

namespace eventwin {

EventWindowData *data(HWND client);

// Places every control by the event's style.
void layout(HWND client, PEVENT event);
// Fills the fields from the event and marks them unchanged; clears
// EVF_EDITED.
void loadFields(HWND client, PEVENT event);
// Shows nextTime in the date and time statics.
void showDateTime(HWND client, PEVENT event);

// Subclasses the fields 600, 550, 556, 551 (the field cycle) and the
// statics 800 and 801 (double-click opens the date and time dialog).
void installFieldBehaviour(HWND client);

// Captures: true on success.  A field unchanged since it was last looked
// at is not read.
bool captureTitle(HWND client, PEVENT event);
bool captureType(HWND client, PEVENT event);
bool captureCount(HWND client, PEVENT event);
bool captureFrequency(HWND client, PEVENT event);
// The count as typed: decimal after blanks and one sign; 0 without digits.
LONG parseCount(PCSZ text);

// Whether anything was changed (for the closing question).
bool changeCheck(HWND client, PEVENT event);
// Whether the event may be scheduled; reports what is wrong.
bool scheduleCheck(HWND client, PEVENT event);

// The commands Time... and Properties....
void editTime(HWND client, PEVENT event);
void editProperties(HWND client, PEVENT event);

}  // namespace eventwin

MRESULT EXPENTRY EventFieldProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2);
MRESULT EXPENTRY EventDateTimeStaticProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2);
