// The event editing windows: the event window (class "Tarvo - Event") and
// the dialogs opened from it and from the main window.  Every dialog runs
// with WinDlgBox and ends with 0 after OK and 1 after Cancel unless its
// procedure says otherwise.
#pragma once

#include "os2plat.h"
#include "tarvo/event.h"

#define EVENT_CLASS "Tarvo - Event"
#define ID_EVENT_FRAME 20001

// Opens an event window on `event` for `owner` (always the main client).
// TRUE: the window owns the event from now on; FALSE: the frame could not
// be made and the event stays with the caller.
BOOL eventWindowOpen(HWND owner, PEVENT event);
MRESULT EXPENTRY EventWndProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2);

// IDD_DATETIME, IDD_PROGRAMPROPS, IDD_PASTDUE, IDD_EDITEVENTS.
MRESULT EXPENTRY dateTimeDialogProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2);
MRESULT EXPENTRY programPropsDialogProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2);
MRESULT EXPENTRY pastDueDialogProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2);
MRESULT EXPENTRY editEventsDialogProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2);
