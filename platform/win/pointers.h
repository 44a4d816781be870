// The pointer shape and visibility, for the display.
#pragma once

#include "plat/types.h"

namespace plat::win {

struct PointerState {
  HPOINTER handle;
  LONG systemShape;  // SPTR_* of the handle, SPTR_ARROW for other handles
  bool visible;
};

PointerState pointer_state();

// The resource bytes of a pointer from WinLoadPointer (for drawing icons).
bool loaded_pointer_bytes(HPOINTER pointer, const BYTE **data, ULONG *size);

}  // namespace plat::win
