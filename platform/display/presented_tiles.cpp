/*
 * Narrows a rectangle to the box around those of its tiles whose pixel hash differs from the
 * stored one. The stored grid is first matched to the image's size, then the tiles the rectangle
 * meets are hashed and new values recorded at once. The caller must therefore put the returned
 * box: asking again without painting gives an empty rectangle.
 */
#include "presented_tiles.h"

#include <algorithm>
#include <cstring>

namespace plat::display {
namespace {

// A fast word-wise hash; a collision would only leave one tile stale.
uint64_t hash_tile(const unsigned char *data, int stride, int x, int y, int width, int height) {
  // The tile's size goes into the seed, so an edge tile cut to a new width or height starts from a
  // different value.
  uint64_t h = 0x9E3779B97F4A7C15ull ^ static_cast<uint64_t>(width) << 32 ^ static_cast<uint64_t>(height);
  for (int row = 0; row < height; ++row) {
    const unsigned char *p = data + static_cast<size_t>(y + row) * stride + static_cast<size_t>(x) * 4;
    size_t bytes = static_cast<size_t>(width) * 4;
    size_t i = 0;
    for (; i + 8 <= bytes; i += 8) {
      uint64_t w;
      std::memcpy(&w, p + i, 8);
      h = (h ^ w) * 0x100000001B3ull;
      h ^= h >> 29;
    }
    for (; i < bytes; ++i) h = (h ^ p[i]) * 0x100000001B3ull;
  }
  return h;
}

}  // namespace

Rect PresentedTiles::changed(cairo_surface_t *image, const Rect &rect) {
  const int width = cairo_image_surface_get_width(image);
  const int height = cairo_image_surface_get_height(image);
  const int stride = cairo_image_surface_get_stride(image);
  const unsigned char *data = cairo_image_surface_get_data(image);
  const int columns = (width + kTileWidth - 1) / kTileWidth;
  const int rows = (height + kTileHeight - 1) / kTileHeight;
  bool known = !hashes_.empty() && columns == columns_ && rows == rows_;
  if (!known) {
    columns_ = columns;
    rows_ = rows;
    // With known false, the tiles met below count as changed whatever is stored here.
    hashes_.assign(static_cast<size_t>(columns) * rows, 0);
  }
  if (!data || rect.width <= 0 || rect.height <= 0) return {0, 0, 0, 0};
  // c1 and r1 are the last pixels covered, not tile numbers: x 70 with width 10 gives c0 = 1 and
  // c1 = 79, and 79 / 64 = 1, so one column is hashed.
  const int c0 = std::max(rect.x, 0) / kTileWidth, c1 = std::min(rect.x + rect.width, width) - 1;
  const int r0 = std::max(rect.y, 0) / kTileHeight, r1 = std::min(rect.y + rect.height, height) - 1;
  int left = width, right = 0, top = height, bottom = 0;
  for (int r = r0; r <= r1 / kTileHeight; ++r) {
    for (int c = c0; c <= c1 / kTileWidth; ++c) {
      int x = c * kTileWidth, y = r * kTileHeight;
      int w = std::min(kTileWidth, width - x), h = std::min(kTileHeight, height - y);
      uint64_t now = hash_tile(data, stride, x, y, w, h);
      uint64_t &was = hashes_[static_cast<size_t>(r) * columns + c];
      if (known && now == was) continue;
      was = now;
      left = std::min(left, x);
      right = std::max(right, x + w);
      top = std::min(top, y);
      bottom = std::max(bottom, y + h);
    }
  }
  if (right <= left || bottom <= top) return {0, 0, 0, 0};
  return {left, top, right - left, bottom - top};
}

}  // namespace plat::display
