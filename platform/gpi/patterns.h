// The fill patterns: 8 x 8 pel cells repeated across the device.
#pragma once

#include <cstdint>

#include "plat/gpi.h"

namespace plat::gpi {

// rows[r] holds the pels of cell row r (counted upward from the cell's
// bottom row); bit 7 is the leftmost pel.  A set bit takes the foreground
// colour, a clear bit the background (by the background mix).
struct Pattern {
  uint8_t rows[8];
  bool solid() const;
  bool empty() const;
  bool at(int x, int y) const { return (rows[y & 7] >> (7 - (x & 7))) & 1; }
};

// The pattern of a PATSYM_* symbol; nullptr for an unknown symbol.
// PATSYM_DEFAULT is the solid pattern.
const Pattern *pattern_for(LONG symbol);

}  // namespace plat::gpi
