// The main client window, class "Tarvo": it creates the long-lived windows,
// runs the start-up protocol, routes every application message to the
// window in charge of it, shows errors and asks before the application
// closes.  Its window procedure is exported under the name CLIENTWNDPROC.
#pragma once

#include "os2plat.h"

#define CLIENT_CLASS "Tarvo"
#define ID_MAIN_FRAME 11000

// The events file's name is needed and none is set yet.
#define IDD_EVENTSFILEREQUIRED 10004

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
// (IDD_EVENTSFILEREQUIRED).  Null until the dialog exists; WinDlgBox then
// answers that it has no such template, which counts as cancelled.
extern PFNWP clientEventsFileDialogProc;

void clientResetHooks(void);

PLAT_EXTERN_C_BEGIN
PLAT_API MRESULT EXPENTRY CLIENTWNDPROC(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2);
PLAT_EXTERN_C_END
