// The frames of the calendar control: a nested solid border, a filled
// interior, a raised box and a pressed one.  Each works inside a saved
// state of the space, draws solid and overpainting whatever the caller had
// set, and puts the caller's colour, pattern, mix and position back.
#include <algorithm>
#include <cstdint>
#include <iterator>

#include "b2base/ps.h"

namespace {

// The caller's attributes, saved for the length of one frame.
class SavedState {
 public:
  explicit SavedState(HPS hps) : hps_(hps), id_(GpiSavePS(hps)) {
    if (id_ > 0) {
      GpiSetPattern(hps_, PATSYM_SOLID);
      GpiSetMix(hps_, FM_OVERPAINT);
      GpiSetLineType(hps_, LINETYPE_SOLID);
    }
  }
  ~SavedState() {
    if (id_ > 0) GpiRestorePS(hps_, id_);
  }
  SavedState(const SavedState &) = delete;
  SavedState &operator=(const SavedState &) = delete;
  bool ok() const { return id_ > 0; }

 private:
  HPS hps_;
  LONG id_;
};

// A rectangle in 64 bits, so insets and bevels cannot overflow it.
struct Rect {
  int64_t l, b, r, t;
  int64_t width() const { return r - l; }
  int64_t height() const { return t - b; }
  int64_t smaller_side() const { return std::min(width(), height()); }
};

Rect rect_of(const RECTL &rc) { return {rc.xLeft, rc.yBottom, rc.xRight, rc.yTop}; }

POINTL pel(int64_t x, int64_t y) { return {LONG(x), LONG(y)}; }

// A box over both corner pels; nothing when the corners have crossed.
bool box(HPS hps, LONG control, int64_t x0, int64_t y0, int64_t x1, int64_t y1) {
  if (x0 > x1 || y0 > y1) return true;
  const POINTL from = pel(x0, y0), to = pel(x1, y1);
  return GpiMove(hps, &from) && GpiBox(hps, control, &to, 0, 0) != GPI_ERROR;
}

// A filled area through the points, back to the first.
bool area(HPS hps, const POINTL *points, LONG count) {
  return GpiMove(hps, &points[0]) && GpiBeginArea(hps, BA_NOBOUNDARY | BA_ALTERNATE) &&
         GpiPolyLine(hps, count - 1, points + 1) != GPI_ERROR && GpiEndArea(hps) != GPI_ERROR;
}

}  // namespace

extern "C" {

BOOL PSDRAWSOLIDBORDER(HPS hps, const RECTL *prcl, LONG width, LONG color) {
  if (!prcl) return FALSE;
  SavedState saved(hps);
  if (!saved.ok() || !GpiSetColor(hps, color)) return FALSE;
  const Rect rc = rect_of(*prcl);
  // Once the outlines meet in the middle every pel is drawn; deeper rings
  // would turn inside out and reach past the rectangle.
  const int64_t rings = std::min<int64_t>(width, (rc.smaller_side() + 1) / 2);
  bool ok = true;
  for (int64_t i = 0; i < rings; ++i)
    ok = box(hps, DRO_OUTLINE, rc.l + i, rc.b + i, rc.r - i - 1, rc.t - i - 1) && ok;
  return ok;
}

BOOL PSFILLINTERIOR(HPS hps, const RECTL *prcl, LONG inset, LONG color, LONG pattern) {
  if (!prcl) return FALSE;
  SavedState saved(hps);
  if (!saved.ok() || !GpiSetPattern(hps, pattern) || !GpiSetColor(hps, color)) return FALSE;
  const Rect rc = rect_of(*prcl);
  const int64_t k = std::max<LONG>(inset, 0);  // never outside the rectangle
  return box(hps, DRO_FILL, rc.l + k, rc.b + k, rc.r - k - 1, rc.t - k - 1);
}

BOOL PSDRAW3D(HPS hps, const RECTL *prcl, LONG bevel) {
  if (!prcl) return FALSE;
  SavedState saved(hps);
  if (!saved.ok()) return FALSE;
  bool ok = PSDRAWSOLIDBORDER(hps, prcl, 1, CLR_DARKGRAY) &&
            PSFILLINTERIOR(hps, prcl, 1, CLR_PALEGRAY, PATSYM_SOLID);
  const Rect rc = rect_of(*prcl);
  if (rc.width() < 3 || rc.height() < 3) return ok;  // an outline and no inside
  const int64_t l = rc.l, b = rc.b, r = rc.r, t = rc.t;
  // d pels beyond the first: a bevel deeper than half the inside would
  // cross the opposite band and leave the rectangle.
  const int64_t d = std::min<int64_t>(bevel > 1 ? bevel - 1 : 0, (rc.smaller_side() - 2) / 2);

  // Points are kept inside the rectangle, and the highlight off the
  // outline, so that in a box only a few pels high the areas cannot reach
  // past it; in a box of ordinary size every point is already there.
  const auto within = [](int64_t x, int64_t y, int64_t x0, int64_t y0, int64_t x1, int64_t y1) {
    return pel(std::clamp(x, x0, x1), std::clamp(y, y0, y1));
  };
  const auto s = [&](int64_t x, int64_t y) { return within(x, y, l + 1, b + 1, r - 1, t - 1); };
  const auto h = [&](int64_t x, int64_t y) { return within(x, y, l + 1, b + 1, r - 2, t - 2); };

  // The shadow along the bottom and right.
  const POINTL shadow[] = {s(l + 1, b + 1),         s(r - 1, b + 1),         s(r - 1, t - 1),
                           s(r - 1 - d, t - 1 - d), s(r - 1 - d, b + 1 + d), s(l + 1 + d, b + 1 + d),
                           s(l + 1, b + 1)};
  ok = GpiSetColor(hps, CLR_DARKGRAY) && area(hps, shadow, LONG(std::size(shadow))) && ok;
  // The highlight along the left and top, over the shadow's inner corners.
  const POINTL highlight[] = {h(l + 1, b + 2),         h(l + 1, t - 2),         h(r - 2, t - 2),
                              h(r - 2 - d, t - 2 - d), h(l + 1 + d, t - 2 - d), h(l + 1 + d, b + 2 + d),
                              h(l + 1, b + 2)};
  ok = GpiSetColor(hps, CLR_WHITE) && area(hps, highlight, LONG(std::size(highlight))) && ok;
  return ok;
}

BOOL PSDRAW3DPRESSED(HPS hps, const RECTL *prcl, LONG bevel) {
  if (!prcl) return FALSE;
  SavedState saved(hps);
  if (!saved.ok()) return FALSE;
  bool ok = GpiErase(hps) && PSDRAWSOLIDBORDER(hps, prcl, 1, CLR_DARKGRAY);
  const Rect rc = rect_of(*prcl);
  if (rc.width() < 3 || rc.height() < 3) return ok;
  const int64_t l = rc.l, b = rc.b, r = rc.r, t = rc.t;
  const int64_t v = std::clamp<int64_t>(bevel, 0, rc.smaller_side() - 2);
  // The shadow along the top and left; its top edge is the outline's row,
  // so it stays inside the rectangle.
  const POINTL shadow[] = {pel(l + 1, b + 1), pel(l + 1, t - 1),     pel(r - 2, t - 1),
                           pel(r - 2, t - v - 1), pel(l + v, t - v - 1), pel(l + v, b + 1),
                           pel(l + 1, b + 1)};
  ok = GpiSetColor(hps, CLR_DARKGRAY) && area(hps, shadow, LONG(std::size(shadow))) && ok;
  // The face, lowered and shifted right by the bevel.
  ok = GpiSetColor(hps, CLR_PALEGRAY) && box(hps, DRO_FILL, l + v + 1, b + 1, r - 2, t - v - 2) && ok;
  return ok;
}

}  // extern "C"
