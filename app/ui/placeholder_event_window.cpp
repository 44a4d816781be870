// Stand-in until the event window exists: no window can be opened.
#include "ui/event_ui.h"

BOOL eventWindowOpen(HWND, PEVENT) { return FALSE; }
MRESULT EXPENTRY EventWndProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2) {
  return WinDefWindowProc(hwnd, msg, mp1, mp2);
}
