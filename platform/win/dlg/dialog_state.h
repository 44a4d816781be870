// The dialog manager's record of each dialog, and what its parts share.
//
// A dialog is a frame window (WC_FRAME) whose window procedure is the
// dialog procedure: the frame is subclassed with it, and WinDefDlgProc
// passes what it does not handle to the frame's own procedure.  The
// controls are the frame's children, owned by it, in template order from
// the top of the frame's children (below the frame controls): that order
// is the order of Tab and of the groups.
#pragma once

#include <memory>
#include <vector>

#include "plat/win.h"
#include "plat/wintest.h"

namespace plat::win::dlg {

struct DialogState {
  HWND hwnd = NULLHANDLE;
  PFNWP frame_proc = nullptr;     // the frame's procedure under the dialog procedure
  HWND default_button = NULLHANDLE;  // the push button with BS_DEFAULT in the template
  HWND pending_focus = NULLHANDLE;   // the focus to give once the dialog is shown
  bool dismissed = false;
  ULONG result = DID_ERROR;
  int modal_depth = 0;            // modal loops running for it
  HWND disabled_owner = NULLHANDLE;  // the owner's top-level window, disabled by the loop
};

std::shared_ptr<DialogState> DialogOf(HWND hwnd);
// Records a new dialog: subclasses the frame with proc (WinDefDlgProc for
// none).
std::shared_ptr<DialogState> AdoptDialog(HWND frame, PFNWP proc);
void ForgetDialog(HWND hwnd);

// The dialog's items: its children less the frame controls, in dialog
// order.
std::vector<HWND> ItemsOf(HWND dialog);
// The item of the dialog that holds hwnd (hwnd itself or an ancestor that
// is a child of the dialog), else NULLHANDLE.
HWND ItemHolding(HWND dialog, HWND hwnd);
// What WM_QUERYDLGCODE says of the window.
ULONG CodeOf(HWND hwnd);
// Visible, enabled and not a static: it can take the focus.
bool CanFocus(HWND item);
// The first item with WS_TABSTOP that can take the focus, else the first
// that can, else NULLHANDLE.
HWND FirstTabStop(HWND dialog);

// Moves the default emphasis to the push button with the focus, or back to
// the template's default button when the focus is on something else.
void FollowFocus(DialogState &state, HWND focus);

// The top-level window (a child of the desktop) that holds hwnd, else
// NULLHANDLE (an object window, or no window).
HWND TopLevelOf(HWND hwnd);

// The modal loop of a shown dialog: disables the owner's top-level window,
// runs until WinDismissDlg (or, under the headless display, until nothing
// is left to run), re-enables and re-activates the owner and hides the
// dialog.  Answers the dialog's result, or idle_result when it ended idle.
ULONG RunModal(HWND dialog, PLATDLGDRIVER driver, PVOID user, ULONG idle_result);

// The pels of a dialog unit from the system font on a 96-dpi screen: a
// quarter of the average character width across, an eighth of the
// character height up.
void DialogUnit(LONG *char_width, LONG *char_height);

}  // namespace plat::win::dlg
