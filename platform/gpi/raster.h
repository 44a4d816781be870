// Pel-exact drawing into an ARGB32 image in presentation-space coordinates
// (origin at the lower left, y upward).  Boxes, lines and areas are
// rasterised here rather than by cairo so every pel lands where the drawing
// calls say, mixes such as XOR work, and no edge is blended.
#pragma once

#include <cstdint>
#include <utility>
#include <vector>

#include "colors.h"
#include "patterns.h"
#include "plat/gpi.h"

namespace plat::gpi {

// A view of the pels a presentation space may touch.
struct Canvas {
  uint32_t *data = nullptr;  // first pel of the image's top row
  int stride = 0;            // pels per image row
  int ox = 0, oy = 0;        // image pel of the space's top left corner
  int width = 0, height = 0; // size of the space
  int device_height = 0;     // height of the whole image (pattern alignment)
  RECTL on_image{0, 0, 0, 0};  // the part of the space that lies on the image
  std::vector<RECTL> clip;   // visible parts, space coordinates, within the image

  bool valid() const { return data != nullptr; }
  uint32_t *pel(int x, int y) const {
    return data + static_cast<ptrdiff_t>(oy + height - 1 - y) * stride + (ox + x);
  }
  bool visible(int x, int y) const;
};

// How pels are painted: the foreground where the pattern is set, the
// background where it is clear.
struct Paint {
  Rgb fg = 0;
  Rgb bg = 0xFFFFFF;
  LONG mix = FM_OVERPAINT;
  LONG back_mix = BM_LEAVEALONE;
  const Pattern *pattern = nullptr;  // nullptr: solid
};

// A pel of a path and its place along it (for line types).
struct PathPel {
  int x, y;
  uint32_t index;
};

// Horizontal runs of pels, inclusive at both ends.  Kept as one flat list
// that normalise() sorts by row and merges, so no pel is listed twice.
struct Run {
  int y, x0, x1;
};

class SpanSet {
 public:
  void add(int y, int x0, int x1) {
    if (x0 > x1) std::swap(x0, x1);
    runs_.push_back({y, x0, x1});
  }
  void add_pel(int x, int y) { add(y, x, x); }
  void normalise();
  bool empty() const { return runs_.empty(); }
  const std::vector<Run> &runs() const { return runs_; }
  void subtract(const SpanSet &other);  // both normalised

 private:
  std::vector<Run> runs_;
};

// The 16-bit line-type masks (bit 15 first); 0 for an unknown type.
uint16_t line_mask(LONG line_type);

// Inclusive limits beyond which geometry is not worked out: the canvas and a
// pel around it, so absurd coordinates cost nothing.
struct Bounds {
  int64_t x0, y0, x1, y1;
  static Bounds of(const Canvas &c) { return {-1, -1, c.width, c.height}; }
};

class Rasterizer {
 public:
  explicit Rasterizer(const Canvas &canvas) : c_(canvas) {}

  void span(int y, int x0, int x1, const Paint &paint) const;
  void spans(const SpanSet &set, const Paint &paint) const;
  void plot(int x, int y, const Paint &paint) const;

  // A line with both end pels unless skip_first; the mask advances *phase
  // once per pel.
  void line(POINTL a, POINTL b, const Paint &paint, uint16_t mask, uint32_t *phase,
            bool skip_first) const;
  // Pels of a path, each at its index along the path.
  void styled(const std::vector<PathPel> &pels, const Paint &paint, uint16_t mask,
              uint32_t *phase) const;

 private:
  void paint_run(int y, int x0, int x1, const Paint &paint) const;
  const Canvas &c_;
};

// Calls f(x, y, t) for the pels of the line from a to b (both ends
// included) that lie within the bounds, t counting pels from a.  Each pel
// is worked out on its own, so a line clipped by the bounds keeps the pels
// it has when drawn whole.
template <typename F>
void for_line_pels(POINTL a, POINTL b, const Bounds &bounds, F f);

void line_pels(POINTL a, POINTL b, const Bounds &bounds, SpanSet &out);

// The pels of closed polygons, their boundaries included.
void polygon_pels(const std::vector<std::vector<POINTL>> &figures, bool winding,
                  const Bounds &bounds, SpanSet &out);

// A box from corner a to corner b, both included, with corner ellipses of
// full axes h_round and v_round: its whole area and its one-pel outline.
void box_pels(POINTL a, POINTL b, LONG h_round, LONG v_round, const Bounds &bounds,
              SpanSet *area, SpanSet *outline);

// The outline of a square box as pels in drawing order (for line types).
std::vector<PathPel> box_outline_path(POINTL a, POINTL b, const Bounds &bounds);

// ---- inline ---------------------------------------------------------------

inline int64_t floor_div(int64_t n, int64_t d) {
  int64_t q = n / d, r = n % d;
  return (r != 0 && ((r < 0) != (d < 0))) ? q - 1 : q;
}
inline int64_t ceil_div(int64_t n, int64_t d) { return -floor_div(-n, d); }

template <typename F>
void for_line_pels(POINTL a, POINTL b, const Bounds &bounds, F f) {
  const int64_t dx = int64_t(b.x) - a.x, dy = int64_t(b.y) - a.y;
  const bool x_major = (dx < 0 ? -dx : dx) >= (dy < 0 ? -dy : dy);
  const int64_t major_a = x_major ? a.x : a.y, minor_a = x_major ? a.y : a.x;
  const int64_t dmajor = x_major ? dx : dy, dminor = x_major ? dy : dx;
  const int64_t n = dmajor < 0 ? -dmajor : dmajor;
  const int64_t sm = dmajor < 0 ? -1 : 1, sn = dminor < 0 ? -1 : 1;
  const int64_t an = dminor < 0 ? -dminor : dminor;
  // Pels whose major coordinate lies outside the bounds are never visited.
  const int64_t lo = x_major ? bounds.x0 : bounds.y0, hi = x_major ? bounds.x1 : bounds.y1;
  int64_t t0 = 0, t1 = n;
  if (sm > 0) {
    t0 = lo - major_a > t0 ? lo - major_a : t0;
    t1 = hi - major_a < t1 ? hi - major_a : t1;
  } else {
    t0 = major_a - hi > t0 ? major_a - hi : t0;
    t1 = major_a - lo < t1 ? major_a - lo : t1;
  }
  for (int64_t t = t0; t <= t1; ++t) {
    const int64_t major = major_a + sm * t;
    const int64_t minor = minor_a + (n == 0 ? 0 : sn * floor_div(2 * t * an + n, 2 * n));
    const int64_t x = x_major ? major : minor, y = x_major ? minor : major;
    if (x < bounds.x0 || x > bounds.x1 || y < bounds.y0 || y > bounds.y1) continue;
    f(static_cast<int>(x), static_cast<int>(y), t);
  }
}

}  // namespace plat::gpi
