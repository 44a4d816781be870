// Image handling and coordinate flips shared by the backends.
#include "backend.h"

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <vector>

namespace plat::display {
namespace {

// Adding 127 before dividing by 255 rounds each channel to the nearest value: 0x80FF0000 has alpha
// 128, so red becomes (255 * 128 + 127) / 255 = 128, giving 0x80800000.
uint32_t premultiply(uint32_t p) {
  uint32_t a = p >> 24;
  auto c = [a](uint32_t v) { return (v * a + 127) / 255; };
  return a << 24 | c((p >> 16) & 0xFF) << 16 | c((p >> 8) & 0xFF) << 8 | c(p & 0xFF);
}

// Alpha 0 returns early because it would be the divisor below; the colour of a fully transparent
// pixel does not survive the round trip.
uint32_t unpremultiply(uint32_t p) {
  uint32_t a = p >> 24;
  if (a == 0) return 0;
  // The cap matters when a channel exceeds its alpha: with a = 128, v = 129 yields 257, which
  // would spill into the neighbouring channel once shifted.
  auto c = [a](uint32_t v) { return std::min<uint32_t>(255, (v * 255 + a / 2) / a); };
  return a << 24 | c((p >> 16) & 0xFF) << 16 | c((p >> 8) & 0xFF) << 8 | c(p & 0xFF);
}

}  // namespace


// Only the size changes; a zero or negative side becomes 1 and the position passes through.
Rect clamp_geometry(const Rect &geometry) {
  Rect r = geometry;
  r.width = std::clamp(r.width, 1, kMaxSurfaceSide);
  r.height = std::clamp(r.height, 1, kMaxSurfaceSide);
  return r;
}

cairo_surface_t *make_image(int width, int height) {
  cairo_surface_t *image = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, width, height);
  // cairo reports failure through an error surface rather than null, so the status is what tells.
  if (cairo_surface_status(image) != CAIRO_STATUS_SUCCESS) {
    cairo_surface_destroy(image);
    return nullptr;
  }
  return image;
}

// The old image is only read, so the caller still owns it, also when null comes back.
cairo_surface_t *regrow_image(cairo_surface_t *old, int width, int height) {
  cairo_surface_t *image = make_image(width, height);
  if (!image || !old) return image;
  cairo_surface_flush(old);
  cairo_t *cr = cairo_create(image);
  // Surface coordinates have their origin at the lower left, so the old
  // bottom row stays the bottom row.
  int old_height = cairo_image_surface_get_height(old);
  // Growing from 100 to 150 rows draws the old image from row 50; shrinking to 60 gives -40, which
  // cuts off its top 40 rows.
  cairo_set_source_surface(cr, old, 0, height - old_height);
  cairo_set_operator(cr, CAIRO_OPERATOR_SOURCE);
  cairo_rectangle(cr, 0, height - old_height, cairo_image_surface_get_width(old), old_height);
  cairo_fill(cr);
  cairo_destroy(cr);
  cairo_surface_flush(image);
  return image;
}

Rect clip_rect(const Rect &rect, int width, int height) {
  // 64-bit sums: a rect from the layer may hold any int.
  long long x0 = std::max<long long>(rect.x, 0), y0 = std::max<long long>(rect.y, 0);
  // A negative width counts as 0. For x = -5 and width 20 on a surface 10 wide, x0 = 0 and x1 =
  // min(15, 10) = 10.
  long long x1 = std::min<long long>(static_cast<long long>(rect.x) + std::max(rect.width, 0), width);
  long long y1 = std::min<long long>(static_cast<long long>(rect.y) + std::max(rect.height, 0), height);
  if (x1 <= x0 || y1 <= y0) return {0, 0, 0, 0};
  return {static_cast<int>(x0), static_cast<int>(y0), static_cast<int>(x1 - x0), static_cast<int>(y1 - y0)};
}

uint32_t monotonic_ms() {
  using namespace std::chrono;
  // The cast keeps the low 32 bits, so the value wraps after about 49.7 days; compare two stamps
  // by their unsigned difference.
  return static_cast<uint32_t>(duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count());
}

std::vector<uint32_t> scale_argb(const uint32_t *argb, int width, int height, int to_width, int to_height) {
  std::vector<uint32_t> out;
  cairo_surface_t *from = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, width, height);
  cairo_surface_t *to = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, to_width, to_height);
  if (cairo_surface_status(from) == CAIRO_STATUS_SUCCESS && cairo_surface_status(to) == CAIRO_STATUS_SUCCESS) {
    // cairo works premultiplied.
    unsigned char *data = cairo_image_surface_get_data(from);
    int stride = cairo_image_surface_get_stride(from);
    for (int row = 0; row < height; ++row) {
      auto *line = reinterpret_cast<uint32_t *>(data + static_cast<size_t>(row) * stride);
      for (int column = 0; column < width; ++column) line[column] = premultiply(argb[row * width + column]);
    }
    // The pixels were written behind cairo's back, so it must be told before it reads them.
    cairo_surface_mark_dirty(from);
    cairo_t *cr = cairo_create(to);
    cairo_scale(cr, static_cast<double>(to_width) / width, static_cast<double>(to_height) / height);
    cairo_set_source_surface(cr, from, 0, 0);
    cairo_pattern_set_filter(cairo_get_source(cr), CAIRO_FILTER_GOOD);
    // Smooth filtering samples past the border; padding repeats the edge pixels there instead of
    // fading them into transparency.
    cairo_pattern_set_extend(cairo_get_source(cr), CAIRO_EXTEND_PAD);
    cairo_paint(cr);
    cairo_destroy(cr);
    cairo_surface_flush(to);
    data = cairo_image_surface_get_data(to);
    stride = cairo_image_surface_get_stride(to);
    out.reserve(static_cast<size_t>(to_width) * to_height);
    for (int row = 0; row < to_height; ++row) {
      const auto *line = reinterpret_cast<const uint32_t *>(data + static_cast<size_t>(row) * stride);
      for (int column = 0; column < to_width; ++column) out.push_back(unpremultiply(line[column]));
    }
  }
  // Reached on failure too: error surfaces may be destroyed like any other, and out is then still
  // empty.
  cairo_surface_destroy(from);
  cairo_surface_destroy(to);
  return out;
}


}  // namespace plat::display
