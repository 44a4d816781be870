// The layer's view of accelerator tables: which table a frame or a queue
// uses, for the frame's key handling.
#pragma once

#include "plat/win.h"

namespace plat::win::accel {

HACCEL FrameTable(HWND frame);
HACCEL QueueTable(HMQ hmq);
bool TableExists(HACCEL haccel);
// Drops the window's table assignment (its WM_DESTROY).
void ForgetWindow(HWND frame);

}  // namespace plat::win::accel
