// The focus window, the active top-level window and the mouse capture.
#pragma once

#include "window.h"

namespace plat::win {

HWND FocusWindow();
HWND ActiveWindow();
HWND CaptureWindow();

// Moves the focus (see WinSetFocus).  tell_display: ask the display to give
// the new active top-level window the keyboard (not when the display itself
// reported that it has it).
bool SetFocusTo(HWND target, bool tell_display);
// Activates the top-level window holding hwnd (see WinSetActiveWindow).
bool ActivateWindowOf(HWND hwnd, bool tell_display);

// Before a window is hidden or destroyed: a focus or capture inside it
// moves out (with messages).
void FocusLeaving(HWND hwnd);
// The window is gone: forget it quietly.
void ForgetFocusOf(HWND hwnd);

// The display says a top-level window got or lost the keyboard.
void DisplayFocusIn(HWND top);
void DisplayFocusOut(HWND top);
// The display gave the keyboard to `top` though we did not activate it:
// when another top-level window is active, the display's keyboard goes
// back to that one (true); false when nothing else is active.
bool KeepActivation(HWND top);

// Raises a top-level window among its siblings, the windows it owns above
// it, on the screen too.  No messages.
void BringToTop(HWND top);

}  // namespace plat::win
