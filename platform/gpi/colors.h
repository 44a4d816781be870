// The colours of the layer: the sixteen classic colour indices and the
// system colours that give every window and control the same look.
#pragma once

#include <cstdint>

#include "plat/gpi.h"

namespace plat::gpi {

// An RGB value 0xRRGGBB; kNoColor when an index names no colour.
using Rgb = uint32_t;
constexpr Rgb kNoColor = 0xFFFFFFFFu;

// CLR_WHITE, CLR_BLACK and CLR_BLUE … CLR_PALEGRAY (CLR_BACKGROUND as white,
// CLR_NEUTRAL as black).  Other values give kNoColor.
Rgb classic_color(LONG index);

// The nearest classic index (CLR_BLACK … CLR_PALEGRAY) to an RGB value.
LONG nearest_classic_index(Rgb rgb);

// SYSCLR_* values; kNoColor for anything else.  The windowing code offers
// them as WinQuerySysColor and changes them with set_system_color.
PLAT_API Rgb system_color(LONG sysclr);
PLAT_API bool set_system_color(LONG sysclr, Rgb rgb);
bool is_system_color(LONG index);

}  // namespace plat::gpi
