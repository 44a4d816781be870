// Placing windows, for the other parts of the core.
#pragma once

#include "plat/win.h"

namespace plat::win {

BOOL SetWindowPos(HWND hwnd, HWND behind, LONG x, LONG y, LONG cx, LONG cy, ULONG fl);
// Puts a top-level window's surface, and those above it, in the order of
// the desktop's children.
void RestackAbove(HWND hwnd);

}  // namespace plat::win
