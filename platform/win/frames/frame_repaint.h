// How the layer's own controls ask to be painted again.
#pragma once

#include "plat/win.h"

namespace plat::win {

// Marks rect (the whole window when null) of hwnd for painting.
void RequestRepaint(HWND hwnd, const RECTL *rect);

}  // namespace plat::win
