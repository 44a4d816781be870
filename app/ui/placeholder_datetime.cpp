// Stand-in until the date and time dialog exists: it ends at once as if cancelled.
#include "ui/event_ui.h"

MRESULT EXPENTRY dateTimeDialogProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2) {
  if (msg == WM_INITDLG) {
    WinDismissDlg(hwnd, 1);
    return MRFROMLONG(FALSE);
  }
  return WinDefDlgProc(hwnd, msg, mp1, mp2);
}
