// Icons and pointers loaded from RT_POINTER resources: their pixels, for
// drawing them and for the icon of a window on the screen.
//
// RT_POINTER bytes (little-endian), as rescomp writes them:
//   width:u16, height:u16, hot_x:u16, hot_y:u16, colours:u16,
//   colours * argb:u32 (0xAARRGGBB, not premultiplied),
//   width * height palette indices, rows from the top
#pragma once

#include <cstdint>
#include <vector>

#include "plat/win.h"

namespace plat::win::icon {

constexpr int kMaxSide = 64;

struct Image {
  int width = 0;
  int height = 0;
  int hot_x = 0;
  int hot_y = 0;
  std::vector<uint32_t> argb;  // width * height, rows from the top
};

bool ParseImage(const BYTE *data, size_t size, Image *image);

// The pixels of a loaded pointer, or of the layer's default application
// icon for SPTR_APPICON; false for other handles.
bool ImageOf(HPOINTER hptr, Image *image);

// The image at another size, each pel taken from the nearest source pel.
Image Magnified(const Image &image, int width, int height);
// The pels a side of an icon takes on the screen (its pels times the
// screen's scale).
int ScreenSide(int side);
// Draws the image at its size on the screen with its lower left corner at
// x, y.
bool Draw(HPS hps, const Image &image, LONG x, LONG y, ULONG fs);

}  // namespace plat::win::icon
