/* The dialog manager: modal and modeless dialogs from templates, and the
 * calls that reach a dialog's items by id.  WinDlgBox is in plat/win.h. */
#ifndef PLAT_WINDLG_H
#define PLAT_WINDLG_H

#include "plat/types.h"
#include "plat/win.h"

PLAT_EXTERN_C_BEGIN

/* Makes the dialog of template idDlg (module hmod, 0: the program) with its
 * controls, sends WM_INITDLG (mp1 the control to get the focus, mp2
 * pCreateParams) and answers the dialog frame, not yet shown; NULLHANDLE
 * when the template does not exist or the dialog cannot be made. */
PLAT_API HWND APIENTRY WinLoadDlg(HWND hwndParent, HWND hwndOwner, PFNWP pfnDlgProc, HMODULE hmod, ULONG idDlg,
                                  PVOID pCreateParams);
/* Shows a loaded dialog and runs it modally until WinDismissDlg; answers
 * the value given to WinDismissDlg.  The dialog is hidden, not destroyed. */
PLAT_API ULONG APIENTRY WinProcessDlg(HWND hwndDlg);
/* Ends the modal loop of the dialog with usResult (hides it). */
PLAT_API BOOL APIENTRY WinDismissDlg(HWND hwndDlg, ULONG usResult);
/* The dialog manager's default handling: dialog keys, WM_COMMAND and
 * WM_CLOSE ending the dialog, the default push button. */
PLAT_API MRESULT APIENTRY WinDefDlgProc(HWND hwndDlg, ULONG msg, MPARAM mp1, MPARAM mp2);

PLAT_API BOOL APIENTRY WinSetDlgItemText(HWND hwndDlg, ULONG idItem, PCSZ pszText);
/* Copies at most cchBufferMax - 1 characters and a zero; answers the
 * number copied (0 for an unknown item). */
PLAT_API ULONG APIENTRY WinQueryDlgItemText(HWND hwndDlg, ULONG idItem, LONG cchBufferMax, PSZ pchBuffer);
PLAT_API LONG APIENTRY WinQueryDlgItemTextLength(HWND hwndDlg, ULONG idItem);
PLAT_API MRESULT APIENTRY WinSendDlgItemMsg(HWND hwndDlg, ULONG idItem, ULONG msg, MPARAM mp1, MPARAM mp2);
PLAT_API BOOL APIENTRY WinSetDlgItemShort(HWND hwndDlg, ULONG idItem, USHORT usValue, BOOL fSigned);
PLAT_API BOOL APIENTRY WinQueryDlgItemShort(HWND hwndDlg, ULONG idItem, PSHORT pResult, BOOL fSigned);

PLAT_EXTERN_C_END

#endif
