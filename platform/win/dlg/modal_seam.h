// The seam where the dialog manager and a display's message box plug in.
//
// WinMessageBox and WinDlgBox first record the call and take a scripted
// answer when a test queued one; otherwise they hand the call to the runner
// installed here.  Without a runner a message box answers its default
// button and a dialog answers DID_ERROR, as for a template that does not
// exist.  In a test process (PLAT_TEST set) the runners are called only for
// calls a test asked to run for real (plat/wintest.h).
#pragma once

#include "plat/win.h"
#include "plat/wintest.h"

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

// True in a test process (PLAT_TEST set): unscripted calls run nothing
// unless PlatTestEnableRealDialogs is on.
bool InTestProcess();
bool RealDialogsEnabled();

// The driver for the next modal loop of the calling thread, handed over by
// WinDlgBox / WinMessageBox just before they call the runner.
void HandOverDriver(PLATDLGDRIVER driver, PVOID user);
// What a runner calls first: the driver handed over on this thread (true
// even when it is null: the call had its own entry).
bool TakeHandedDriver(PLATDLGDRIVER *driver, PVOID *user);
// The first driver of PlatTestQueueDlgDriver's, for a modal loop that got
// none handed over; false for none.
bool TakeQueuedDriver(PLATDLGDRIVER *driver, PVOID *user);
// A modal loop ended because nothing was left to run.
void NoteIdleEnd();

}  // namespace plat::win
