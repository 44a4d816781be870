// Stand-ins until the dialog manager exists: no dialog can be loaded, and
// the default dialog procedure is the default window procedure.
#include "plat/windlg.h"

PLAT_API HWND APIENTRY WinLoadDlg(HWND, HWND, PFNWP, HMODULE, ULONG, PVOID) { return NULLHANDLE; }
PLAT_API ULONG APIENTRY WinProcessDlg(HWND) { return DID_ERROR; }
PLAT_API BOOL APIENTRY WinDismissDlg(HWND hwndDlg, ULONG) { return WinShowWindow(hwndDlg, FALSE); }
PLAT_API MRESULT APIENTRY WinDefDlgProc(HWND hwndDlg, ULONG msg, MPARAM mp1, MPARAM mp2) {
  return WinDefWindowProc(hwndDlg, msg, mp1, mp2);
}
