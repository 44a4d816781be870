// Image handling and coordinate flips shared by the backends.
#include "display/backend.h"

#include <algorithm>
#include <chrono>

namespace plat::display {

Rect clamp_geometry(const Rect &geometry) {
  Rect r = geometry;
  r.width = std::clamp(r.width, 1, kMaxSurfaceSide);
  r.height = std::clamp(r.height, 1, kMaxSurfaceSide);
  return r;
}

cairo_surface_t *make_image(int width, int height) {
  cairo_surface_t *image = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, width, height);
  if (cairo_surface_status(image) != CAIRO_STATUS_SUCCESS) {
    cairo_surface_destroy(image);
    return nullptr;
  }
  return image;
}

cairo_surface_t *regrow_image(cairo_surface_t *old, int width, int height) {
  cairo_surface_t *image = make_image(width, height);
  if (!image || !old) return image;
  cairo_surface_flush(old);
  cairo_t *cr = cairo_create(image);
  // Surface coordinates have their origin at the lower left, so the old
  // bottom row stays the bottom row.
  int old_height = cairo_image_surface_get_height(old);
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
  long long x1 = std::min<long long>(static_cast<long long>(rect.x) + std::max(rect.width, 0), width);
  long long y1 = std::min<long long>(static_cast<long long>(rect.y) + std::max(rect.height, 0), height);
  if (x1 <= x0 || y1 <= y0) return {0, 0, 0, 0};
  return {static_cast<int>(x0), static_cast<int>(y0), static_cast<int>(x1 - x0), static_cast<int>(y1 - y0)};
}

uint32_t monotonic_ms() {
  using namespace std::chrono;
  return static_cast<uint32_t>(duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count());
}

}  // namespace plat::display
