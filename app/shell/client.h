// The main client window, class "Tarvo": it creates the long-lived windows,
// runs the start-up protocol, routes every application message to the
// window in charge of it, shows errors and asks before the application
// closes.  Its window procedure is exported under the name CLIENTWNDPROC.
#pragma once

#include "os2plat.h"
#include "app/res/tarvodlg.h"
#include "tarvo/event.h"

#define CLIENT_CLASS "Tarvo"
#define ID_MAIN_FRAME 11000
#define CLIENT_TITLE "Tarvo - Event Dispatcher"
// Title bar, system menu, menu, minimise button, thin border, task list,
// icon and accelerator table: the main window is not sizeable.
#define CLIENT_FRAME_FLAGS                                                                                  \
  (FCF_TITLEBAR | FCF_SYSMENU | FCF_MENU | FCF_MINBUTTON | FCF_BORDER | FCF_TASKLIST | FCF_ICON | \
   FCF_ACCELTABLE)
// The profile application under which the main window's placement is kept.
#define CLIENT_PROFILE_APP "Tarvo"
// The client area: 41 average characters by 5 lines of the status font.
#define CLIENT_COLUMNS 41
#define CLIENT_LINES 5
// Lines of the status display, in half line heights from the top.
#define CLIENT_LINE_DATE 3
#define CLIENT_LINE_TIME 5
#define CLIENT_LINE_STATUS 8
// The keys-help panel.
#define CLIENT_KEYS_HELP_PANEL 1502

// Status bits (UM_QUERYSTATUS).
#define ST_RUNNING 0x0001      // start-up has finished
#define ST_INITIALIZING 0x0002 // start-up steps are still outstanding
#define ST_QUIETCLOSE 0x0800   // closing asks nothing
#define ST_STARTING 0x0A02     // the status at creation

// The start-up steps counted (UM_TASKSTATUS).
#define STEP_IOREADY 1  // from the I/O handler: its writer's pipe is ready
#define STEP_LOADED 2   // loading has finished
#define STEP_STARTIO 3  // from the client itself: an events file is named
#define STARTUP_STEPS 3

// Support library message 27: a new thread cannot be started.
#define CLIENT_MSG_NOTHREAD 27
// Application message 6: an unknown start-up step.
#define CLIENT_MSG_UNKNOWNSTEP 6
// Application message 20: the events file that is loading is damaged (the
// text shown for the system's invalid-data code 13 during loading).
#define CLIENT_MSG_DAMAGEDFILE 20

// The confirmation asked before the application closes.
#define CLIENT_CLOSE_QUESTION \
  "This will terminate the Tarvo application.  Are you sure you want to exit?\n\nPress 'YES' to exit or 'NO' to continue."

// ----- What the client needs from outside -------------------------------

// Starts the I/O thread with the main client as its owner; answers the
// thread id, or -1 when it cannot be started.  ioStartThread (io/io_handler.h)
// by default; tests put in a fake.  Null counts as a thread that cannot be
// started.
typedef int (*CLIENTSTARTIOFN)(HWND mainClient);
extern CLIENTSTARTIOFN clientStartIoThread;

// The procedure of the dialog that asks for the events file's name
// (IDD_EVENTSFILEREQUIRED): eventsFileDialogProc (ui/settings_dialogs.h) by
// default.  Null makes WinDlgBox answer that it cannot run the dialog,
// which counts as cancelled.
extern PFNWP clientEventsFileDialogProc;

// The procedure of the edit-events dialog (IDD_EDITEVENTS) that Change...
// runs modally: editEventsDialogProc (ui/event_ui.h) by default.  Null:
// Change... does nothing.
extern PFNWP clientEditEventsDialogProc;

// Opens an event window on the record, owned by the main client; TRUE when
// it is open and owns the record, FALSE when it could not be opened (the
// caller keeps the record).  eventWindowOpen (ui/event_ui.h) by default;
// null makes New free its record.
typedef BOOL (*CLIENTOPENEVENTFN)(HWND owner, PEVENT event);
extern CLIENTOPENEVENTFN clientOpenEventWindow;

void clientResetHooks(void);

// The product-information dialog (IDD_PRODUCTINFO): any command closes it.
MRESULT EXPENTRY productInfoDialogProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2);

PLAT_EXTERN_C_BEGIN
PLAT_API MRESULT EXPENTRY CLIENTWNDPROC(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2);
PLAT_EXTERN_C_END
