// The seam where the dialog manager and a display's message box plug in.
//
// WinMessageBox and WinDlgBox first record the call and take a scripted
// answer when a test queued one; otherwise they hand the call to the runner
// installed here.  Without a runner a message box answers its default
// button and a dialog answers DID_ERROR, as for a template that does not
// exist.
#pragma once

#include "plat/win.h"

namespace plat::win {

using MessageBoxRunner = ULONG (*)(HWND hwndParent, HWND hwndOwner, PCSZ pszText, PCSZ pszCaption,
                                   ULONG idWindow, ULONG flStyle);
using DialogBoxRunner = ULONG (*)(HWND hwndParent, HWND hwndOwner, PFNWP pfnDlgProc, HMODULE hmod,
                                  ULONG idDlg, PVOID pCreateParams);

// Either may be installed from a static initialiser; null removes it.
void SetMessageBoxRunner(MessageBoxRunner runner);
void SetDialogBoxRunner(DialogBoxRunner runner);

// The button a message box of this style presses by default (MB_DEFBUTTONn
// picks among the style's buttons); MBID_ERROR for an unknown button set.
ULONG DefaultMessageBoxAnswer(ULONG flStyle);

}  // namespace plat::win
