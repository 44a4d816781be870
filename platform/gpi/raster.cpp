/*
 * Turns lines, polygons and boxes into pels and writes them into the canvas memory. The geometry
 * functions collect inclusive horizontal runs in a SpanSet or ordered pels in a path; the
 * Rasterizer clips these and applies colour, mix and pattern. Painting a pel twice would undo an
 * XOR, so SpanSet::normalise and merge_runs remove overlaps before anything is drawn. Span ends
 * are inclusive, while clip rectangles exclude their right and top edges.
 */
#include "raster.h"

#include <algorithm>
#include <cmath>

namespace plat::gpi {
namespace {

// d is the pel on the canvas and s the colour being drawn.
inline uint32_t mix_pel(uint32_t d, uint32_t s, LONG mode) {
  uint32_t r;
  switch (mode) {
    case FM_OR: r = d | s; break;
    case FM_XOR: r = d ^ s; break;
    case FM_LEAVEALONE: r = d; break;
    case FM_AND: r = d & s; break;
    case FM_SUBTRACT: r = d & ~s; break;
    case FM_MASKSRCNOT: r = s & ~d; break;
    case FM_ZERO: r = 0; break;
    case FM_NOTMERGESRC: r = ~(d | s); break;
    case FM_NOTXORSRC: r = ~(d ^ s); break;
    case FM_INVERT: r = ~d; break;
    case FM_MERGESRCNOT: r = s | ~d; break;
    case FM_NOTCOPYSRC: r = ~s; break;
    case FM_MERGENOTSRC: r = d | ~s; break;
    case FM_NOTMASKSRC: r = ~(d & s); break;
    case FM_ONE: r = 0xFFFFFF; break;
    default: r = s; break;  // FM_OVERPAINT, FM_DEFAULT
  }
  // The complements also flip the top byte, so it is replaced by full opacity. White XOR 0x0000FF
  // gives 0xFFFFFF00, and the same XOR again gives white back.
  return 0xFF000000u | (r & 0xFFFFFFu);
}

// Background mixes are a subset of the foreground ones; leave-alone is the default.
inline LONG back_as_mix(LONG back_mix) {
  switch (back_mix) {
    case BM_OR: return FM_OR;
    case BM_OVERPAINT: return FM_OVERPAINT;
    case BM_XOR: return FM_XOR;
    default: return FM_LEAVEALONE;
  }
}

void merge_runs(std::vector<std::pair<int, int>> &runs) {
  if (runs.size() < 2) return;
  std::sort(runs.begin(), runs.end());
  size_t out = 0;
  for (size_t i = 1; i < runs.size(); ++i) {
    // The + 1 joins runs that merely touch: 2..5 and 6..9 become 2..9.
    if (runs[i].first <= runs[out].second + 1) {
      runs[out].second = std::max(runs[out].second, runs[i].second);
    } else {
      runs[++out] = runs[i];
    }
  }
  runs.resize(out + 1);
}

int64_t clamp64(int64_t v, int64_t lo, int64_t hi) { return v < lo ? lo : (v > hi ? hi : v); }

}  // namespace

bool Canvas::visible(int x, int y) const {
  // An empty clip list makes nothing visible here, unlike in a PresentationSpace, where it means
  // no clipping.
  for (const RECTL &r : clip)
    if (x >= r.xLeft && x < r.xRight && y >= r.yBottom && y < r.yTop) return true;
  return false;
}

// ---- SpanSet ---------------------------------------------------------------

void SpanSet::normalise() {
  // Afterwards the runs are ordered by row and then by x, and runs of one row neither overlap nor
  // touch. subtract depends on this order.
  if (runs_.size() < 2) return;
  // Rows are few (the canvas bounds them): bucket by row, then order each
  // row's handful of runs.
  int ymin = runs_[0].y, ymax = runs_[0].y;
  for (const Run &r : runs_) {
    ymin = std::min(ymin, r.y);
    ymax = std::max(ymax, r.y);
  }
  // start[i] becomes the position of row i's first run, with one extra entry for the end. Runs in
  // rows 5, 7 and 5 give 0, 2, 2, 3: two runs for row 5, none for row 6, one for row 7.
  std::vector<uint32_t> start(static_cast<size_t>(ymax - ymin) + 2, 0);
  for (const Run &r : runs_) ++start[static_cast<size_t>(r.y - ymin) + 1];
  for (size_t i = 1; i < start.size(); ++i) start[i] += start[i - 1];
  std::vector<Run> sorted(runs_.size());
  {
    // The insert positions are a copy, because start is still needed as the row limits for the
    // sort below.
    std::vector<uint32_t> next(start.begin(), start.end() - 1);
    for (const Run &r : runs_) sorted[next[static_cast<size_t>(r.y - ymin)]++] = r;
  }
  for (size_t row = 0; row + 1 < start.size(); ++row) {
    auto first = sorted.begin() + start[row], last = sorted.begin() + start[row + 1];
    if (last - first > 1)
      std::sort(first, last, [](const Run &p, const Run &q) { return p.x0 < q.x0; });
  }
  runs_.swap(sorted);
  size_t out = 0;
  for (size_t i = 1; i < runs_.size(); ++i) {
    Run &last = runs_[out];
    if (runs_[i].y == last.y && runs_[i].x0 <= last.x1 + 1) {
      last.x1 = std::max(last.x1, runs_[i].x1);
    } else {
      runs_[++out] = runs_[i];
    }
  }
  runs_.resize(out + 1);
}

// Both sets must be normalised: j only moves forward, and the cuts of a row are taken from left to
// right. Taking 3..4 and 7..12 out of 0..9 keeps 0..2 and 5..6.
void SpanSet::subtract(const SpanSet &other) {
  std::vector<Run> kept;
  kept.reserve(runs_.size());
  size_t j = 0;
  const std::vector<Run> &cut = other.runs_;
  for (const Run &run : runs_) {
    while (j < cut.size() && cut[j].y < run.y) ++j;
    int start = run.x0;
    for (size_t k = j; k < cut.size() && cut[k].y == run.y && start <= run.x1; ++k) {
      const Run &c = cut[k];
      if (c.x1 < start || c.x0 > run.x1) continue;
      if (c.x0 > start) kept.push_back({run.y, start, c.x0 - 1});
      // start is the first pel not yet decided. A cut that reaches past the run's end puts it
      // beyond x1, which ends the loop and leaves no remainder.
      start = std::max(start, c.x1 + 1);
    }
    if (start <= run.x1) kept.push_back({run.y, start, run.x1});
  }
  runs_ = std::move(kept);
}

// ---- line types ------------------------------------------------------------

uint16_t line_mask(LONG line_type) {
  // The highest bit is the first pel of the pattern, which repeats every 16. 0xFF18 draws 8 pels,
  // skips 3, draws 2 and skips 3. An unknown type draws nothing.
  switch (line_type) {
    case LINETYPE_DEFAULT:
    case LINETYPE_SOLID: return 0xFFFF;
    case LINETYPE_DOT: return 0x8888;
    case LINETYPE_SHORTDASH: return 0xF0F0;
    case LINETYPE_DASHDOT: return 0xFF18;
    case LINETYPE_DOUBLEDOT: return 0xA0A0;
    case LINETYPE_LONGDASH: return 0xFFF0;
    case LINETYPE_DASHDOUBLEDOT: return 0xFF50;
    case LINETYPE_INVISIBLE: return 0x0000;
    case LINETYPE_ALTERNATE: return 0xAAAA;
    default: return 0;
  }
}

// ---- Rasterizer ------------------------------------------------------------

void Rasterizer::paint_run(int y, int x0, int x1, const Paint &p) const {
  // The run must already be clipped and have x0 <= x1, as nothing here checks the limits.
  uint32_t *row = c_.pel(x0, y);
  const int n = x1 - x0 + 1;
  const bool solid = !p.pattern || p.pattern->solid();
  const uint32_t fg = p.fg & 0xFFFFFF, bg = p.bg & 0xFFFFFF;
  if (solid && (p.mix == FM_OVERPAINT || p.mix == FM_DEFAULT)) {
    std::fill(row, row + n, 0xFF000000u | fg);
    return;
  }
  // A solid pattern has no clear bits, so the background colour and mix play no part.
  if (solid) {
    for (int i = 0; i < n; ++i) row[i] = mix_pel(row[i] & 0xFFFFFF, fg, p.mix);
    return;
  }
  const LONG back = back_as_mix(p.back_mix);
  // The pattern cell is fixed to the device: its origin is the image's
  // lower left pel, whatever part of the image this space covers.
  const int dev_x = c_.ox + x0;
  // This is the row's height above the image's bottom. With an image 100 high, oy 20 and height
  // 30, row 0 lies at 100 - 20 - 30 = 50. Windows sharing an image therefore have patterns that
  // line up.
  const int dev_y = c_.device_height - c_.oy - c_.height + y;
  const uint8_t bits = p.pattern->rows[dev_y & 7];
  const bool plain = (p.mix == FM_OVERPAINT || p.mix == FM_DEFAULT) && back == FM_LEAVEALONE;
  for (int i = 0; i < n; ++i) {
    const bool set = (bits >> (7 - ((dev_x + i) & 7))) & 1;
    if (plain) {
      if (set) row[i] = 0xFF000000u | fg;
    } else if (set) {
      row[i] = mix_pel(row[i] & 0xFFFFFF, fg, p.mix);
    } else if (back != FM_LEAVEALONE) {
      row[i] = mix_pel(row[i] & 0xFFFFFF, bg, back);
    }
  }
}

void Rasterizer::span(int y, int x0, int x1, const Paint &p) const {
  if (!c_.valid() || y < 0 || y >= c_.height) return;
  // The ends may come in either order.
  if (x0 > x1) std::swap(x0, x1);
  if (c_.clip.size() == 1) {
    const RECTL &r = c_.clip[0];
    if (y < r.yBottom || y >= r.yTop) return;
    // xRight is excluded from the rectangle, so its last pel is xRight - 1.
    int a = std::max<int>(x0, r.xLeft), b = std::min<int>(x1, r.xRight - 1);
    if (a <= b) paint_run(y, a, b, p);
    return;
  }
  // Overlapping clip rectangles must not paint a pel twice (XOR).
  std::vector<std::pair<int, int>> runs;
  for (const RECTL &r : c_.clip) {
    if (y < r.yBottom || y >= r.yTop) continue;
    int a = std::max<int>(x0, r.xLeft), b = std::min<int>(x1, r.xRight - 1);
    if (a <= b) runs.emplace_back(a, b);
  }
  merge_runs(runs);
  for (auto run : runs) paint_run(y, run.first, run.second, p);
}

void Rasterizer::spans(const SpanSet &set, const Paint &p) const {
  for (const Run &run : set.runs()) span(run.y, run.x0, run.x1, p);
}

void Rasterizer::plot(int x, int y, const Paint &p) const {
  if (!c_.valid() || x < 0 || y < 0 || x >= c_.width || y >= c_.height) return;
  if (!c_.visible(x, y)) return;
  paint_run(y, x, x, p);
}

// phase is the caller's place in the line pattern and is moved on for the next line. With
// skip_first the starting pel is left out, so connected lines do not paint their common point
// twice.
void Rasterizer::line(POINTL a, POINTL b, const Paint &p, uint16_t mask, uint32_t *phase,
                      bool skip_first) const {
  uint32_t start = *phase;
  Paint solid = p;
  solid.pattern = nullptr;  // lines take the colour, never the fill pattern
  for_line_pels(a, b, Bounds::of(c_), [&](int x, int y, int64_t t) {
    if (skip_first && t == 0) return;
    // t counts from a, so with skip_first the second pel takes over the incoming phase. A line
    // from 0,0 to 5,2 has six pels and moves the phase by 6, or by 5 when the first is skipped.
    uint32_t k = start + static_cast<uint32_t>(t - (skip_first ? 1 : 0));
    if ((mask >> (15 - (k & 15))) & 1) plot(x, y, solid);
  });
  // The phase runs on across connected lines, counting every pel of the line.
  int64_t dx = std::llabs(int64_t(b.x) - a.x), dy = std::llabs(int64_t(b.y) - a.y);
  *phase = start + static_cast<uint32_t>(std::max(dx, dy) + (skip_first ? 0 : 1));
}

void Rasterizer::styled(const std::vector<PathPel> &pels, const Paint &p, uint16_t mask,
                        uint32_t *phase) const {
  Paint solid = p;
  solid.pattern = nullptr;
  uint32_t length = 0;
  for (const PathPel &pel : pels) {
    // The pel's own index is used and not its place in the vector, so pels left out by the bounds
    // still use up their part of the pattern.
    uint32_t k = *phase + pel.index;
    if ((mask >> (15 - (k & 15))) & 1) plot(pel.x, pel.y, solid);
    length = pel.index + 1;
  }
  *phase += length;
}

// ---- geometry --------------------------------------------------------------

void line_pels(POINTL a, POINTL b, const Bounds &bounds, SpanSet &out) {
  // Neighbouring pels of one row become one run.
  bool open = false;
  int run_y = 0, run_x0 = 0, run_x1 = 0;
  for_line_pels(a, b, bounds, [&](int x, int y, int64_t) {
    // The second x test serves lines that run to the left.
    if (open && y == run_y && (x == run_x1 + 1 || x == run_x0 - 1)) {
      run_x0 = std::min(run_x0, x);
      run_x1 = std::max(run_x1, x);
      return;
    }
    if (open) out.add(run_y, run_x0, run_x1);
    open = true;
    run_y = y;
    run_x0 = run_x1 = x;
  });
  if (open) out.add(run_y, run_x0, run_x1);
}

// Joins the boundary pels with the inside found row by row from edge crossings. Figures are closed
// automatically, and all of them are filled together, so an inner figure can make a hole.
void polygon_pels(const std::vector<std::vector<POINTL>> &figures, bool winding,
                  const Bounds &bounds, SpanSet &out) {
  struct Edge {
    int64_t x0, y0, x1, y1;
  };
  std::vector<Edge> edges;
  int64_t ymin = INT64_MAX, ymax = INT64_MIN;
  for (const auto &fig : figures) {
    if (fig.empty()) continue;
    for (size_t i = 0; i < fig.size(); ++i) {
      const POINTL &a = fig[i];
      // The modulo joins the last point to the first; a figure of one point gives an edge to
      // itself, which still shows as one pel.
      const POINTL &b = fig[(i + 1) % fig.size()];
      edges.push_back({a.x, a.y, b.x, b.y});
      ymin = std::min<int64_t>(ymin, a.y);
      ymax = std::max<int64_t>(ymax, a.y);
      // The boundary belongs to the area, so thin and empty areas still show.
      line_pels(a, b, bounds, out);
    }
  }
  if (edges.empty()) return;
  ymin = clamp64(ymin, bounds.y0, bounds.y1);
  ymax = clamp64(ymax, bounds.y0, bounds.y1);
  struct Crossing {
    int64_t num, den;  // x = num / den, den > 0
    int dir;
    long double x() const { return static_cast<long double>(num) / den; }
  };
  std::vector<Crossing> xs;
  for (int64_t y = ymin; y <= ymax; ++y) {
    xs.clear();
    for (const Edge &e : edges) {
      if (e.y0 == e.y1) continue;
      int64_t lo = std::min(e.y0, e.y1), hi = std::max(e.y0, e.y1);
      if (y < lo || y >= hi) continue;  // half-open, so a shared vertex counts once
      int64_t den = e.y1 - e.y0;
      // The crossing is kept as a fraction so the rounding below is exact. An edge from 0,0 to 3,2
      // crosses row 1 at 3/2.
      int64_t num = e.x0 * den + (y - e.y0) * (e.x1 - e.x0);
      int dir = den > 0 ? 1 : -1;
      // A downward edge gives a negative divisor; both signs are flipped, as the rounding and
      // sorting expect den > 0. dir has already recorded the direction.
      if (den < 0) {
        den = -den;
        num = -num;
      }
      xs.push_back({num, den, dir});
    }
    std::sort(xs.begin(), xs.end(), [](const Crossing &p, const Crossing &q) { return p.x() < q.x(); });
    auto add_run = [&](const Crossing &from, const Crossing &to) {
      // Rounding inward takes only pels inside the crossings: from 3/2 to 9/2 gives 2..4.
      int64_t a = ceil_div(from.num, from.den), b = floor_div(to.num, to.den);
      // The limits reach one past the bounds so a run wholly outside becomes empty. With bounds
      // 0..9, a run 12..15 turns into 10..9 and is dropped.
      a = clamp64(a, bounds.x0, bounds.x1 + 1);
      b = clamp64(b, bounds.x0 - 1, bounds.x1);
      if (a <= b) out.add(static_cast<int>(y), static_cast<int>(a), static_cast<int>(b));
    };
    if (!winding) {
      // Alternate mode fills between the first and second crossing, the third and fourth, and so
      // on.
      for (size_t i = 0; i + 1 < xs.size(); i += 2) add_run(xs[i], xs[i + 1]);
    } else {
      // A run lasts while the count is not zero. Two nested figures going the same way count 1, 2,
      // 1, 0 and fill as one run; alternate mode would leave the inner one open.
      int count = 0;
      size_t start = 0;
      for (size_t i = 0; i < xs.size(); ++i) {
        int before = count;
        count += xs[i].dir;
        if (before == 0 && count != 0) start = i;
        if (before != 0 && count == 0) add_run(xs[start], xs[i]);
      }
    }
  }
  // The boundary and the inside overlap, so they are merged before painting.
  out.normalise();
}

namespace {

// Horizontal inset of row y of a rounded box (0 on the straight part).
struct RoundedRows {
  int64_t y0, y1;
  double rx, ry;
  int64_t inset(int64_t y) const {
    if (rx <= 0 || ry <= 0) return 0;
    // Distance to the nearer end row, so top and bottom curves mirror each other.
    int64_t d = std::min(y - y0, y1 - y);
    if (d >= ry) return 0;
    // The half pel measures the ellipse at the middle of the row. With rx and ry 4, the rows from
    // the end inward are inset by 2, 1, 0 and 0.
    double v = (ry - (static_cast<double>(d) + 0.5)) / ry;
    double in = rx - rx * std::sqrt(std::max(0.0, 1.0 - v * v));
    return static_cast<int64_t>(std::floor(in + 0.5));
  }
};

}  // namespace

void box_pels(POINTL a, POINTL b, LONG h_round, LONG v_round, const Bounds &bounds, SpanSet *area,
              SpanSet *outline) {
  int64_t x0 = std::min(a.x, b.x), x1 = std::max(a.x, b.x);
  int64_t y0 = std::min(a.y, b.y), y1 = std::max(a.y, b.y);
  const int64_t w = x1 - x0 + 1, h = y1 - y0 + 1;
  // h_round and v_round are full widths of the corner ellipse, halved here and limited to the box.
  // A rounding of 8 on a box 20 wide gives a radius of 4.
  double rx = std::min<int64_t>(std::llabs(h_round), w) / 2.0;
  double ry = std::min<int64_t>(std::llabs(v_round), h) / 2.0;
  // A radius under one pel in either direction makes all corners square.
  if (rx < 1 || ry < 1) rx = ry = 0;
  RoundedRows rows{y0, y1, rx, ry};
  const int64_t from = clamp64(y0, bounds.y0, bounds.y1), to = clamp64(y1, bounds.y0, bounds.y1);
  if (y1 < bounds.y0 || y0 > bounds.y1 || x1 < bounds.x0 || x0 > bounds.x1) return;
  auto cx = [&](int64_t x) { return static_cast<int>(clamp64(x, bounds.x0, bounds.x1)); };
  for (int64_t y = from; y <= to; ++y) {
    int64_t in = rows.inset(y);
    int64_t l = x0 + in, r = x1 - in;
    if (area) area->add(static_cast<int>(y), cx(l), cx(r));
    if (!outline) continue;
    if (y == y0 || y == y1) {
      outline->add(static_cast<int>(y), cx(l), cx(r));
      continue;
    }
    // Pels whose row above or below is narrower belong to the curve.
    int64_t neighbour = std::min(rows.inset(y - 1), rows.inset(y + 1));
    int64_t left_end = std::max(l, x0 + neighbour - 1), right_start = std::min(r, x1 - neighbour + 1);
    outline->add(static_cast<int>(y), cx(l), cx(left_end));
    outline->add(static_cast<int>(y), cx(right_start), cx(r));
  }
  if (area) area->normalise();
  if (outline) outline->normalise();
}

// Lists the outline in drawing order for styled: along y0, up x1, back along y1 and down x0. The
// indices run on from side to side, so a dash pattern continues around the corners.
std::vector<PathPel> box_outline_path(POINTL a, POINTL b, const Bounds &bounds) {
  LONG x0 = std::min(a.x, b.x), x1 = std::max(a.x, b.x);
  LONG y0 = std::min(a.y, b.y), y1 = std::max(a.y, b.y);
  std::vector<PathPel> path;
  uint32_t base = 0;
  auto add = [&](POINTL from, POINTL to, bool skip_first) {
    for_line_pels(from, to, bounds, [&](int x, int y, int64_t t) {
      if (skip_first && t == 0) return;
      path.push_back({x, y, base + static_cast<uint32_t>(t - (skip_first ? 1 : 0))});
    });
    int64_t n = std::max(std::llabs(int64_t(to.x) - from.x), std::llabs(int64_t(to.y) - from.y));
    base += static_cast<uint32_t>(n + (skip_first ? 0 : 1));
  };
  // A box without width or height is a single line; going around it would list pels twice.
  if (x0 == x1 || y0 == y1) {
    add({x0, y0}, {x1, y1}, false);
    return path;
  }
  add({x0, y0}, {x1, y0}, false);
  add({x1, y0}, {x1, y1}, true);
  add({x1, y1}, {x0, y1}, true);
  // The last side stops short of both corners, which are already listed. A box from 0,0 to 3,2
  // gives 4 + 2 + 3 + 1 = 10 pels, each once.
  if (y1 - 1 > y0) add({x0, y1 - 1}, {x0, y0 + 1}, false);
  return path;
}

}  // namespace plat::gpi
