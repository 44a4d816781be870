// A white image with a presentation space on it, read back pel by pel
// (y up): what the frame tests draw icons and text into.
#pragma once

#include <cairo.h>

#include <algorithm>
#include <cstdint>

#include "platform/gpi/window_ps.h"
#include "platform/win/look.h"

// Gives a test a white image in memory to draw on through hps(), then reads the result back pel by
// pel with y counted from the bottom. Rgb flushes cairo before it touches the bytes, and Ink reads
// through Rgb, so both see what was drawn up to the call.
class Canvas {
 public:
  Canvas(int width, int height) : width_(width), height_(height) {
    surface_ = plat::gpi::create_window_surface(width, height);
    hps_ = plat::gpi::create_surface_ps(surface_, 0, 0, width, height, nullptr, 0);
    plat::win::look::Fill(hps_, RECTL{0, 0, width, height}, CLR_WHITE);
  }
  ~Canvas() {
    GpiDestroyPS(hps_);
    plat::gpi::release_window_surface(surface_);
  }
  HPS hps() const { return hps_; }
  uint32_t Rgb(int x, int y) const {
    cairo_surface_flush(surface_);
    const unsigned char *data = cairo_image_surface_get_data(surface_);
    int stride = cairo_image_surface_get_stride(surface_);
    // Cairo keeps the top row first, so y is turned over: in an image 20 high, y 0 reads row 19.
    const auto *row = reinterpret_cast<const uint32_t *>(data + (height_ - 1 - y) * stride);
    return row[x] & 0xFFFFFF;
  }
  // Box round the pels that are not white, right and top exclusive: one black pel at 3,4 gives
  // 3,4,4,5. A blank image returns the starting values, with left and bottom beyond right and top.
  RECTL Ink() const {
    RECTL r = {width_, height_, 0, 0};
    for (int y = 0; y < height_; ++y)
      for (int x = 0; x < width_; ++x)
        if (Rgb(x, y) != 0xFFFFFF) r = {std::min<LONG>(r.xLeft, x), std::min<LONG>(r.yBottom, y),
                                        std::max<LONG>(r.xRight, x + 1), std::max<LONG>(r.yTop, y + 1)};
    return r;
  }
  int width() const { return width_; }
  int height() const { return height_; }

 private:
  int width_, height_;
  cairo_surface_t *surface_;
  HPS hps_;
};
