// How the layer's own controls ask to be painted again.
#include "win/frame_repaint.h"

namespace plat::win {

void RequestRepaint(HWND, const RECTL *) {}

}  // namespace plat::win
