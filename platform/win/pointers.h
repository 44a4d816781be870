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

}  // namespace plat::win
