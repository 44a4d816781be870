// Parts of the default window procedure that live beside the state they
// keep (window_state.cpp).
#pragma once

#include "plat/win.h"

namespace plat::win {

MRESULT SetWindowParams(HWND hwnd, const WNDPARAMS *params);
MRESULT QueryWindowParams(HWND hwnd, WNDPARAMS *params);

}  // namespace plat::win
