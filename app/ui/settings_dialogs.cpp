// Placeholder procedures until the settings dialogs are written: each
// dialog ends at once as if cancelled.
#include "ui/settings_dialogs.h"

namespace {

MRESULT cancelAtOnce(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2) {
  if (msg == WM_INITDLG) {
    WinDismissDlg(hwnd, 1);
    return MRFROMLONG(FALSE);
  }
  return WinDefDlgProc(hwnd, msg, mp1, mp2);
}

}  // namespace

MRESULT EXPENTRY appConfigDialogProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2) {
  return cancelAtOnce(hwnd, msg, mp1, mp2);
}
MRESULT EXPENTRY eventDefaultsDialogProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2) {
  return cancelAtOnce(hwnd, msg, mp1, mp2);
}
MRESULT EXPENTRY eventsFileDialogProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2) {
  return cancelAtOnce(hwnd, msg, mp1, mp2);
}
