/*
 * Keeps the handle tables behind the drawing objects, turns a space's colour numbers into RGB
 * values, and finds the pixels a space draws on. Drawing takes the lock, looks the space up with
 * ps_of, gets its colours from paint and its pixels from target_of, and ends with mark_dirty. What
 * a colour number means depends on the mode in state.colors, so resolve and valid_color must agree
 * on the modes.
 */
#include "objects.h"

#include <algorithm>

#include "patterns.h"

namespace plat::gpi {

std::recursive_mutex &gpi_lock() {
  static std::recursive_mutex lock;
  return lock;
}

Bitmap::~Bitmap() {
  if (surface) cairo_surface_destroy(surface);
}

PresentationSpace::~PresentationSpace() {
  if (surface) cairo_surface_destroy(surface);
}

HandleTable<Bitmap> &bitmap_table() {
  static HandleTable<Bitmap> table(0xB);
  return table;
}

HandleTable<DeviceContext> &dc_table() {
  static HandleTable<DeviceContext> table(0xD);
  return table;
}

HandleTable<PresentationSpace> &ps_table() {
  static HandleTable<PresentationSpace> table(0xE);
  return table;
}

std::shared_ptr<PresentationSpace> ps_of(HPS hps) { return ps_table().get(hps); }

Rgb PresentationSpace::erase_color() const {
  // create_surface_ps lets in only CLR_WHITE or a system colour, so these two cases cover what the
  // field can hold there.
  return reset_background == CLR_WHITE ? 0xFFFFFF : system_color(reset_background);
}

Rgb PresentationSpace::resolve(LONG c, bool foreground) const {
  const ColorTable &ct = state.colors;
  if (c == CLR_DEFAULT) {
    if (!foreground && (ct.rgb || ct.table.empty())) return erase_color();
    if (foreground && ct.rgb) return 0x000000;
    // With a loaded table the default colours become ordinary indices here, so a default
    // background ends up as entry 0 of that table.
    c = foreground ? CLR_NEUTRAL : CLR_BACKGROUND;
  }
  if (c == CLR_WHITE) return 0xFFFFFF;
  if (c == CLR_BLACK) return 0x000000;
  if (is_system_color(c)) return system_color(c);
  // In RGB mode a value is its colour, 0 black like any other; only the
  // index modes give CLR_BACKGROUND (also 0) the meaning of the background.
  if (ct.rgb) return (c >= 0 && c <= 0xFFFFFF) ? static_cast<Rgb>(c) : 0;
  if (c == CLR_BACKGROUND && ct.table.empty()) return erase_color();
  if (!ct.table.empty()) return (c >= 0 && static_cast<size_t>(c) < ct.table.size()) ? ct.table[c] : 0;
  Rgb rgb = classic_color(c);
  return rgb == kNoColor ? 0 : rgb;
}

// Setters call this first because resolve has no error result: it answers black for a number out
// of range.
bool PresentationSpace::valid_color(LONG c) const {
  if (c == CLR_DEFAULT || c == CLR_WHITE || c == CLR_BLACK || c == CLR_BACKGROUND) return true;
  if (is_system_color(c)) return true;
  const ColorTable &ct = state.colors;
  if (ct.rgb) return c >= 0 && c <= 0xFFFFFF;
  if (!ct.table.empty()) return c >= 0 && static_cast<size_t>(c) < ct.table.size();
  return c >= 0 && c <= CLR_PALEGRAY;
}

Paint PresentationSpace::paint() const {
  Paint p;
  p.fg = resolve(state.color, true);
  p.bg = resolve(state.back_color, false);
  p.mix = state.mix;
  p.back_mix = state.back_mix;
  p.pattern = pattern_for(state.pattern);
  return p;
}

Target target_of(const PresentationSpace &ps) {
  Target t;
  cairo_surface_t *surface = nullptr;
  int ox = 0, oy = 0, width = 0, height = 0;
  if (ps.surface) {
    surface = ps.surface;
    ox = ps.ox;
    oy = ps.oy;
    width = ps.width;
    height = ps.height;
  } else if (ps.dc) {
    auto dc = dc_table().get(ps.dc);
    if (dc && dc->bitmap) {
      auto bm = bitmap_table().get(dc->bitmap);
      if (bm) {
        surface = bm->surface;
        width = bm->width;
        height = bm->height;
      }
    }
  }
  if (!surface || cairo_surface_status(surface) != CAIRO_STATUS_SUCCESS) return t;
  // Cairo may hold drawing it has not yet written out; the flush completes it before the pels are
  // touched directly.
  cairo_surface_flush(surface);
  Canvas &c = t.canvas;
  c.data = reinterpret_cast<uint32_t *>(cairo_image_surface_get_data(surface));
  if (!c.data) return t;
  // Set only once the pixel pointer is known to exist, so valid() also vouches for canvas.data.
  t.surface = surface;
  c.stride = cairo_image_surface_get_stride(surface) / 4;
  c.ox = ox;
  c.oy = oy;
  c.width = width;
  c.height = height;
  const int sw = cairo_image_surface_get_width(surface), sh = cairo_image_surface_get_height(surface);
  c.device_height = sh;
  // The part of the space that lies on the image, in space coordinates.
  RECTL base{std::max(0, -ox), std::max(0, oy + height - sh), std::min(width, sw - ox),
             std::min(height, oy + height)};
  // Space rows count upward while oy counts down from the image's top. With an image 100 high, oy
  // 60 and height 50, yBottom is 60 + 50 - 100 = 10: the ten lowest rows hang off the image.
  c.on_image = base;
  auto add = [&](const RECTL &r) {
    RECTL v{std::max(r.xLeft, base.xLeft), std::max(r.yBottom, base.yBottom),
            std::min(r.xRight, base.xRight), std::min(r.yTop, base.yTop)};
    // Empty intersections are dropped. A space whose clip is the single empty rectangle from
    // set_clip thus gets an empty canvas clip, which draws nothing.
    if (v.xLeft < v.xRight && v.yBottom < v.yTop) c.clip.push_back(v);
  };
  if (ps.clip.empty()) {
    add(base);
  } else {
    for (const RECTL &r : ps.clip) add(r);
  }
  return t;
}

void mark_dirty(const Target &t) {
  if (t.surface) cairo_surface_mark_dirty(t.surface);
}

}  // namespace plat::gpi
