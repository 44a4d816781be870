// Pieces the backends share: image handling and coordinate flips.
#pragma once

#include <cairo.h>

#include <cstdint>
#include <vector>

#include "display.h"

namespace plat::display {

constexpr int kMaxSurfaceSide = 16384;

// Sizes clamped to 1..kMaxSurfaceSide.
Rect clamp_geometry(const Rect &geometry);

// A new ARGB32 image of that size, all zero; null on failure.
cairo_surface_t *make_image(int width, int height);
// A new image of the new size holding the old pixels at the lower left.
cairo_surface_t *regrow_image(cairo_surface_t *old, int width, int height);

// rect clipped to a width x height surface; empty (0 size) if outside.
Rect clip_rect(const Rect &rect, int width, int height);
// The top row (cairo and X11 order) of a y-up rect inside a surface of that
// height.  The flip is its own inverse: it also turns a top-row rect back.
inline int flip_y(int y, int rect_height, int surface_height) {
  return surface_height - (y + rect_height);
}

// Non-premultiplied 0xAARRGGBB pixels (rows from the top) scaled smoothly
// to another size; empty on failure.
std::vector<uint32_t> scale_argb(const uint32_t *argb, int width, int height, int to_width, int to_height);

// Milliseconds of a monotonic clock, for time stamps of made-up events.
uint32_t monotonic_ms();

}  // namespace plat::display
