// How the layer's own controls ask to be painted again.
#include "frame_repaint.h"

namespace plat::win {

void RequestRepaint(HWND hwnd, const RECTL *rect) { WinInvalidateRect(hwnd, rect, FALSE); }

}  // namespace plat::win
