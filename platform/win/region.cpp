// Rectangle lists: each operation keeps the rectangles disjoint, so the
// bounds and the pels they cover are exact.
#include "region.h"

#include <algorithm>

namespace plat::win {
namespace {

// Adds the parts of r outside cut to out (at most four pieces).
void AddDifference(const RECTL &r, const RECTL &cut, std::vector<RECTL> &out) {
  // Full-width strips below and above the common part come first; the left and right pieces span
  // only its height, so no corner is covered twice. With r {0,0,10,10} and cut {3,4,6,8} the
  // pieces are {0,0,10,4}, {0,8,10,10}, {0,4,3,8} and {6,4,10,8}: 88 pels, which is 100 less the
  // 12 cut out.
  RECTL common = IntersectRects(r, cut);
  if (RectEmpty(common)) {
    out.push_back(r);
    return;
  }
  if (r.yBottom < common.yBottom) out.push_back({r.xLeft, r.yBottom, r.xRight, common.yBottom});
  if (common.yTop < r.yTop) out.push_back({r.xLeft, common.yTop, r.xRight, r.yTop});
  if (r.xLeft < common.xLeft) out.push_back({r.xLeft, common.yBottom, common.xLeft, common.yTop});
  if (common.xRight < r.xRight) out.push_back({common.xRight, common.yBottom, r.xRight, common.yTop});
}

}  // namespace

RECTL IntersectRects(const RECTL &a, const RECTL &b) {
  RECTL r{std::max(a.xLeft, b.xLeft), std::max(a.yBottom, b.yBottom), std::min(a.xRight, b.xRight),
          std::min(a.yTop, b.yTop)};
  return RectEmpty(r) ? RECTL{0, 0, 0, 0} : r;
}

RECTL UnionRects(const RECTL &a, const RECTL &b) {
  // An empty rectangle adds nothing, so Bounds can start from zeros without drawing the origin
  // into the result.
  if (RectEmpty(a)) return b;
  if (RectEmpty(b)) return a;
  return {std::min(a.xLeft, b.xLeft), std::min(a.yBottom, b.yBottom), std::max(a.xRight, b.xRight),
          std::max(a.yTop, b.yTop)};
}

RECTL OffsetRect(const RECTL &r, LONG dx, LONG dy) {
  return {r.xLeft + dx, r.yBottom + dy, r.xRight + dx, r.yTop + dy};
}

RECTL Region::Bounds() const {
  RECTL bounds{0, 0, 0, 0};
  for (const RECTL &r : rects_) bounds = UnionRects(bounds, r);
  return bounds;
}

// Rectangles already held stay as they are; only what they leave uncovered of r is appended, which
// keeps the list disjoint. Adding {5,0,15,10} to {0,0,10,10} appends just {10,0,15,10}.
void Region::Add(const RECTL &r) {
  if (RectEmpty(r)) return;
  std::vector<RECTL> pieces{r};
  for (const RECTL &have : rects_) {
    std::vector<RECTL> rest;
    for (const RECTL &piece : pieces) AddDifference(piece, have, rest);
    pieces.swap(rest);
    if (pieces.empty()) return;  // already covered
  }
  rects_.insert(rects_.end(), pieces.begin(), pieces.end());
}

void Region::Subtract(const RECTL &r) {
  if (RectEmpty(r)) return;
  std::vector<RECTL> rest;
  // Pieces of disjoint rectangles are disjoint again, but each one may become four, so the list
  // can grow.
  for (const RECTL &have : rects_) AddDifference(have, r, rest);
  rects_.swap(rest);
}

// An empty r leaves the region empty, unlike in Add and Subtract, where it changes nothing.
void Region::Intersect(const RECTL &r) {
  std::vector<RECTL> kept;
  for (const RECTL &have : rects_) {
    RECTL common = IntersectRects(have, r);
    if (!RectEmpty(common)) kept.push_back(common);
  }
  rects_.swap(kept);
}

void Region::Intersect(const Region &other) {
  std::vector<RECTL> kept;
  // Both lists are disjoint, so the pairwise intersections are too.
  for (const RECTL &a : rects_)
    for (const RECTL &b : other.rects_) {
      RECTL common = IntersectRects(a, b);
      if (!RectEmpty(common)) kept.push_back(common);
    }
  rects_.swap(kept);
}

void Region::Offset(LONG dx, LONG dy) {
  for (RECTL &r : rects_) r = OffsetRect(r, dx, dy);
}

// The bounds may cover far more: {0,0,1,1} and {9,9,10,10} with max 1 become {0,0,10,10}.
void Region::Simplify(size_t max) {
  if (rects_.size() <= max) return;
  RECTL bounds = Bounds();
  rects_.assign(1, bounds);
}

}  // namespace plat::win
