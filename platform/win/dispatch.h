// The one place where window procedures are called.
//
// Every message a window receives, sent from this thread or another,
// posted and dispatched, or made up by the layer (WM_CREATE, WM_DESTROY,
// WM_TIMER), passes through CallWindowProcedure, which traces it and keeps
// the delivery kind that the test hooks report.  Display work extends the
// layer here (painting, input) rather than beside it.
#pragma once

#include <memory>

#include "plat/wintest.h"
#include "window.h"

namespace plat::win {

enum class Delivery : ULONG {
  Sent = PLAT_DELIVERY_SENT,
  Posted = PLAT_DELIVERY_POSTED,
};

MRESULT CallWindowProcedure(const std::shared_ptr<Window> &window, ULONG msg, MPARAM mp1, MPARAM mp2,
                            Delivery delivery);

// WinSendMsg's work for a known window: a direct call on the window's own
// thread, else a wait for the window's thread.
MRESULT SendToWindow(const std::shared_ptr<Window> &window, ULONG msg, MPARAM mp1, MPARAM mp2);

// True while this thread handles a key press (a WM_CHAR that is no
// release, sent or dispatched), so what happens now was asked by the keyboard.
bool KeyPressInHand();

// Which queue runs the procedures of a window: its own, or for the roots
// (which have none) the caller's thread.
bool RunsOnCallingThread(const Window &window);

}  // namespace plat::win
