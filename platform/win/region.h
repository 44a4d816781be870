// Regions as lists of disjoint rectangles (RECTL: right and top exclusive),
// for update regions and the visible parts of windows.
#pragma once

#include <cstddef>
#include <vector>

#include "plat/types.h"

namespace plat::win {

inline bool RectEmpty(const RECTL &r) { return r.xLeft >= r.xRight || r.yBottom >= r.yTop; }
// The common part; empty (all zero) when they do not meet.
RECTL IntersectRects(const RECTL &a, const RECTL &b);
RECTL UnionRects(const RECTL &a, const RECTL &b);
RECTL OffsetRect(const RECTL &r, LONG dx, LONG dy);

class Region {
 public:
  Region() = default;
  explicit Region(const RECTL &r) { Add(r); }

  bool Empty() const { return rects_.empty(); }
  const std::vector<RECTL> &Rects() const { return rects_; }
  void Clear() { rects_.clear(); }
  RECTL Bounds() const;

  void Add(const RECTL &r);
  void Subtract(const RECTL &r);
  void Intersect(const RECTL &r);
  void Intersect(const Region &other);
  void Offset(LONG dx, LONG dy);
  // More than max rectangles become their bounds (for update regions, where
  // a larger region only repaints a little more).
  void Simplify(size_t max);

 private:
  std::vector<RECTL> rects_;
};

}  // namespace plat::win
