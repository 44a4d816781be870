// The settings dialogs: the application configuration (IDD_APPCONFIG), the
// defaults for new events (IDD_EVENTDEFAULTS) and the events file's name
// (IDD_EVENTSFILE, and IDD_EVENTSFILEREQUIRED at start-up, with the same
// procedure).  Each runs with WinDlgBox, owner the main client window, and
// ends with 0 after OK and 1 after Cancel.
#pragma once

#include "os2plat.h"

MRESULT EXPENTRY appConfigDialogProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2);
MRESULT EXPENTRY eventDefaultsDialogProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2);
MRESULT EXPENTRY eventsFileDialogProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2);
