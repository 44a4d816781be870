// The frames of the calendar control, pel by pel: nested borders, filled
// interiors, raised and pressed boxes, and what they leave alone.
#include <cstdint>

#include "ps_fixture.h"

namespace pstest {
namespace {

const std::map<char, LONG> kLegend = {
    {'D', kDarkGray}, {'P', kPaleGray}, {'W', kWhite}, {'Y', kYellow}};
const std::map<char, LONG> kRedOnWhite = {{'.', kWhite}, {'R', kRed}};

bool inside(const RECTL &r, LONG x, LONG y) {
  return x >= r.xLeft && x < r.xRight && y >= r.yBottom && y < r.yTop;
}

// What a raised box shows at a pel of its rectangle, described by its bands
// rather than by the areas that draw it: a dark outline; a white highlight
// `depth` pels wide down the left and along the top; a dark shadow `depth`
// pels along the bottom and up the right, where the outline is its outer
// column; mitred corners (the highlight takes the top right diagonal); a
// pale face inside.
LONG raised_pel(const RECTL &rc, LONG bevel, LONG x, LONG y) {
  const LONG l = rc.xLeft, b = rc.yBottom, r = rc.xRight, t = rc.yTop;
  if (x == l || x == r - 1 || y == b || y == t - 1) return kDarkGray;
  const LONG depth = bevel > 1 ? bevel : 1;
  const LONG i = x - (l + 1), j = y - (b + 1);  // from the inside's lower left
  const bool left = i < depth, bottom = j < depth;
  const bool top = y >= t - 1 - depth, right = x >= r - depth;
  if (top && right) return x - y <= r - t ? kWhite : kDarkGray;
  if (bottom && left) return j >= i + 1 ? kWhite : kDarkGray;
  if (top || left) return kWhite;
  if (bottom || right) return kDarkGray;
  return kPaleGray;
}

// A pressed box: a dark outline, a dark shadow `bevel` pels deep along the
// top and down the left, and the pale face below and right of it.
LONG pressed_pel(const RECTL &rc, LONG bevel, LONG x, LONG y) {
  const LONG l = rc.xLeft, b = rc.yBottom, r = rc.xRight, t = rc.yTop;
  if (x == l || x == r - 1 || y == b || y == t - 1) return kDarkGray;
  if (y >= t - 1 - bevel || x <= l + bevel) return kDarkGray;
  return kPaleGray;
}

TEST(Raised, BevelTwoShowsBandsAndMitres) {
  MemoryPS space(8, 7);
  const RECTL rect{0, 0, 8, 7};
  ASSERT_TRUE(PSDRAW3D(space.ps, &rect, 2));
  EXPECT_TRUE(space.shows({"DDDDDDDD",
                           "DWWWWWWD",
                           "DWWWWWDD",
                           "DWWPPPDD",
                           "DWDDDDDD",
                           "DDDDDDDD",
                           "DDDDDDDD"},
                          kLegend));
}

TEST(Raised, BevelOneDrawsOnlySingleLines) {
  // The outline, the face and one-pel shadow and highlight lines; a bevel
  // of 0 draws the same.
  for (LONG bevel : {0, 1}) {
    SCOPED_TRACE(bevel);
    MemoryPS space(7, 6);
    const RECTL rect{0, 0, 7, 6};
    ASSERT_TRUE(PSDRAW3D(space.ps, &rect, bevel));
    EXPECT_TRUE(space.shows({"DDDDDDD",
                             "DWWWWWD",
                             "DWPPPPD",
                             "DWPPPPD",
                             "DDDDDDD",
                             "DDDDDDD"},
                            kLegend));
  }
}

TEST(Raised, BandsAtEveryBevelAndPlace) {
  struct Case {
    RECTL rect;
    LONG bevel;
  } cases[] = {
      {{0, 0, 40, 28}, 3},   // a calendar cell
      {{0, 0, 40, 28}, 2},   // the day button
      {{5, 7, 35, 27}, 3},   // away from the origin: nothing outside changes
      {{10, 3, 31, 40}, 4},  // taller than wide
      {{2, 2, 50, 12}, 1},
      {{0, 0, 20, 20}, 9},   // bands meeting in the middle
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(testing::Message() << c.rect.xLeft << "," << c.rect.yBottom << "," << c.rect.xRight
                                    << "," << c.rect.yTop << " bevel " << c.bevel);
    MemoryPS space(56, 44);
    ASSERT_TRUE(PSDRAW3D(space.ps, &c.rect, c.bevel));
    EXPECT_TRUE(space.matches([&](LONG x, LONG y) {
      return inside(c.rect, x, y) ? raised_pel(c.rect, c.bevel, x, y) : kWhite;
    }));
  }
}

TEST(Raised, YellowFaceOfTheDayButton) {
  // The calendar's day button: bevel 2 and a yellow face from inset 3.  The
  // right shadow's outer column is the outline, so one pale column shows
  // between the face and the shadow on that side.
  MemoryPS space(9, 8);
  const RECTL rect{0, 0, 9, 8};
  ASSERT_TRUE(PSDRAW3D(space.ps, &rect, 2));
  ASSERT_TRUE(PSFILLINTERIOR(space.ps, &rect, 3, CLR_YELLOW, PATSYM_SOLID));
  EXPECT_TRUE(space.shows({"DDDDDDDDD",
                           "DWWWWWWWD",
                           "DWWWWWWDD",
                           "DWWYYYPDD",
                           "DWWYYYPDD",
                           "DWDDDDDDD",
                           "DDDDDDDDD",
                           "DDDDDDDDD"},
                          kLegend));
}

TEST(Raised, SmallAndDegenerateBoxesStayInside) {
  // However deep the bevel, nothing is drawn outside the rectangle and the
  // outline is whole.
  const LONG sizes[][2] = {{1, 1}, {2, 2}, {3, 3}, {4, 10}, {10, 4}, {5, 5}, {1, 9}, {6, 3}};
  const LONG bevels[] = {-5, 0, 1, 3, 50, INT32_MAX};
  for (const auto &size : sizes)
    for (LONG bevel : bevels) {
      SCOPED_TRACE(testing::Message() << size[0] << "x" << size[1] << " bevel " << bevel);
      MemoryPS space(24, 24);
      const RECTL rect{8, 8, 8 + size[0], 8 + size[1]};
      ASSERT_TRUE(PSDRAW3D(space.ps, &rect, bevel));
      const RECTL ink = space.ink_bounds();
      EXPECT_EQ(ink.xLeft, rect.xLeft);
      EXPECT_EQ(ink.yBottom, rect.yBottom);
      EXPECT_EQ(ink.xRight, rect.xRight);
      EXPECT_EQ(ink.yTop, rect.yTop);
      for (LONG x = rect.xLeft; x < rect.xRight; ++x) {
        EXPECT_EQ(space.pel(x, rect.yBottom), kDarkGray);
        EXPECT_EQ(space.pel(x, rect.yTop - 1), kDarkGray);
      }
      for (LONG y = rect.yBottom; y < rect.yTop; ++y) {
        EXPECT_EQ(space.pel(rect.xLeft, y), kDarkGray);
        EXPECT_EQ(space.pel(rect.xRight - 1, y), kDarkGray);
      }
    }
}

TEST(Raised, EmptyRectangleDrawsNothing) {
  MemoryPS space(10, 10);
  const RECTL empty[] = {{3, 3, 3, 8}, {3, 3, 8, 3}, {6, 6, 2, 2}};
  for (const RECTL &rect : empty) {
    EXPECT_TRUE(PSDRAW3D(space.ps, &rect, 2));
    EXPECT_TRUE(PSDRAWSOLIDBORDER(space.ps, &rect, 2, CLR_RED));
    EXPECT_TRUE(PSFILLINTERIOR(space.ps, &rect, 0, CLR_RED, PATSYM_SOLID));
  }
  EXPECT_EQ(space.ink_count(), 0);
}

TEST(Raised, CellCopiedIntoAGridKeepsItsEdges) {
  // The calendar builds its grid from one raised cell copied to the right
  // and upward: every cell shows the same bands.
  const LONG cw = 12, ch = 10;
  MemoryPS grid(7 * cw, 2 * ch);
  const RECTL cell{0, 0, cw, ch};
  ASSERT_TRUE(PSDRAW3D(grid.ps, &cell, 3));
  for (LONG i = 1; i < 7; ++i) {
    const POINTL pts[3] = {{i * cw, 0}, {(i + 1) * cw, ch}, {0, 0}};
    ASSERT_NE(GpiBitBlt(grid.ps, grid.ps, 3, pts, ROP_SRCCOPY, BBO_IGNORE), GPI_ERROR);
  }
  const POINTL up[3] = {{0, ch}, {7 * cw, 2 * ch}, {0, 0}};
  ASSERT_NE(GpiBitBlt(grid.ps, grid.ps, 3, up, ROP_SRCCOPY, BBO_IGNORE), GPI_ERROR);
  EXPECT_TRUE(grid.matches([&](LONG x, LONG y) { return raised_pel(cell, 3, x % cw, y % ch); }));
}

TEST(Pressed, BevelTwoShadowsTopAndLeft) {
  MemoryPS space(8, 7);
  const RECTL rect{0, 0, 8, 7};
  ASSERT_TRUE(PSDRAW3DPRESSED(space.ps, &rect, 2));
  EXPECT_TRUE(space.shows({"DDDDDDDD",
                           "DDDDDDDD",
                           "DDDDDDDD",
                           "DDDPPPPD",
                           "DDDPPPPD",
                           "DDDPPPPD",
                           "DDDDDDDD"},
                          kLegend));
}

TEST(Pressed, BandsAtEveryBevel) {
  for (LONG bevel : {0, 1, 2, 3, 6}) {
    SCOPED_TRACE(bevel);
    MemoryPS space(30, 20);
    const RECTL rect{0, 0, 30, 20};
    ASSERT_TRUE(PSDRAW3DPRESSED(space.ps, &rect, bevel));
    EXPECT_TRUE(space.matches([&](LONG x, LONG y) { return pressed_pel(rect, bevel, x, y); }));
  }
}

TEST(Pressed, ErasesTheSpaceAndDrawsNothingAboveTheRectangle) {
  // The space is larger than the rectangle: what was drawn before is
  // erased, and the row above the rectangle stays background.
  MemoryPS space(20, 16);
  GpiSetColor(space.ps, CLR_RED);
  const POINTL from{0, 0}, to{19, 15};
  GpiMove(space.ps, &from);
  GpiBox(space.ps, DRO_FILL, &to, 0, 0);
  const RECTL rect{0, 0, 12, 10};
  ASSERT_TRUE(PSDRAW3DPRESSED(space.ps, &rect, 2));
  EXPECT_TRUE(space.matches([&](LONG x, LONG y) {
    return inside(rect, x, y) ? pressed_pel(rect, 2, x, y) : kWhite;
  }));
}

TEST(Pressed, DeepBevelsStayInside) {
  for (LONG bevel : {-3, 8, 100, INT32_MAX}) {
    SCOPED_TRACE(bevel);
    MemoryPS space(10, 8);
    const RECTL rect{0, 0, 6, 5};
    ASSERT_TRUE(PSDRAW3DPRESSED(space.ps, &rect, bevel));
    const RECTL ink = space.ink_bounds();
    EXPECT_EQ(ink.xRight, 6);
    EXPECT_EQ(ink.yTop, 5);
  }
}

TEST(SolidBorder, NestedOutlinesOfTheWidth) {
  MemoryPS space(9, 8);
  const RECTL rect{1, 1, 9, 8};
  ASSERT_TRUE(PSDRAWSOLIDBORDER(space.ps, &rect, 2, CLR_RED));
  EXPECT_TRUE(space.shows({".RRRRRRRR",
                           ".RRRRRRRR",
                           ".RR....RR",
                           ".RR....RR",
                           ".RR....RR",
                           ".RRRRRRRR",
                           ".RRRRRRRR",
                           "........."},
                          kRedOnWhite));
}

TEST(SolidBorder, WiderThanHalfFillsAndStopsAtTheEdges) {
  const LONG widths[] = {3, 4, 5, 1000, INT32_MAX};
  for (LONG width : widths) {
    SCOPED_TRACE(width);
    MemoryPS space(12, 12);
    const RECTL rect{2, 3, 9, 9};  // 7 x 6
    ASSERT_TRUE(PSDRAWSOLIDBORDER(space.ps, &rect, width, CLR_RED));
    EXPECT_TRUE(space.matches([&](LONG x, LONG y) { return inside(rect, x, y) ? kRed : kWhite; }));
  }
}

TEST(SolidBorder, WidthZeroOrLessDrawsNothing) {
  MemoryPS space(8, 8);
  const RECTL rect{0, 0, 8, 8};
  EXPECT_TRUE(PSDRAWSOLIDBORDER(space.ps, &rect, 0, CLR_RED));
  EXPECT_TRUE(PSDRAWSOLIDBORDER(space.ps, &rect, -4, CLR_RED));
  EXPECT_EQ(space.ink_count(), 0);
}

TEST(FillInterior, InsetOnEverySide) {
  struct Case {
    LONG inset;
    RECTL filled;  // exclusive; empty when nothing is left
  } cases[] = {{0, {2, 2, 12, 10}}, {1, {3, 3, 11, 9}}, {3, {5, 5, 9, 7}}, {4, {6, 6, 8, 6}},
               {5, {0, 0, 0, 0}},  {-2, {2, 2, 12, 10}}};
  for (const Case &c : cases) {
    SCOPED_TRACE(c.inset);
    MemoryPS space(14, 12);
    const RECTL rect{2, 2, 12, 10};
    ASSERT_TRUE(PSFILLINTERIOR(space.ps, &rect, c.inset, CLR_RED, PATSYM_SOLID));
    EXPECT_TRUE(space.matches([&](LONG x, LONG y) { return inside(c.filled, x, y) ? kRed : kWhite; }));
  }
}

TEST(FillInterior, UsesThePatternGiven) {
  MemoryPS solid(16, 16), sparse(16, 16);
  const RECTL rect{0, 0, 16, 16};
  ASSERT_TRUE(PSFILLINTERIOR(solid.ps, &rect, 0, CLR_RED, PATSYM_SOLID));
  ASSERT_TRUE(PSFILLINTERIOR(sparse.ps, &rect, 0, CLR_RED, PATSYM_DENSE8));
  EXPECT_EQ(solid.ink_count(), 256);
  // A dot every four pels across and up.
  EXPECT_EQ(sparse.ink_count(), 16);
}

TEST(FillInterior, BadColourOrPatternFails) {
  MemoryPS space(8, 8);
  const RECTL rect{0, 0, 8, 8};
  const LONG colour = GpiQueryColor(space.ps);
  EXPECT_FALSE(PSFILLINTERIOR(space.ps, &rect, 0, 12345, PATSYM_SOLID));
  EXPECT_FALSE(PSFILLINTERIOR(space.ps, &rect, 0, CLR_RED, 999));
  EXPECT_FALSE(PSDRAWSOLIDBORDER(space.ps, &rect, 1, 12345));
  EXPECT_EQ(space.ink_count(), 0);
  EXPECT_EQ(GpiQueryColor(space.ps), colour) << "a failed frame puts the colour back";
}

// The frames draw solid and overpainting whatever the caller set, and give
// the caller its colour, pattern, mix, line type and position back.
TEST(FrameState, CallersAttributesAreRestoredAndNotUsed) {
  using Draw = std::function<BOOL(HPS, const RECTL *)>;
  const struct {
    const char *name;
    Draw draw;
  } frames[] = {
      {"border", [](HPS ps, const RECTL *r) { return PSDRAWSOLIDBORDER(ps, r, 2, CLR_DARKGRAY); }},
      {"fill", [](HPS ps, const RECTL *r) { return PSFILLINTERIOR(ps, r, 1, CLR_PALEGRAY, PATSYM_SOLID); }},
      {"raised", [](HPS ps, const RECTL *r) { return PSDRAW3D(ps, r, 3); }},
      {"pressed", [](HPS ps, const RECTL *r) { return PSDRAW3DPRESSED(ps, r, 2); }},
  };
  const RECTL rect{0, 0, 24, 18};
  for (const auto &frame : frames) {
    SCOPED_TRACE(frame.name);
    MemoryPS plain(24, 18), dressed(24, 18);
    ASSERT_TRUE(frame.draw(plain.ps, &rect));

    HPS ps = dressed.ps;
    GpiSetColor(ps, CLR_RED);
    GpiSetPattern(ps, PATSYM_HALFTONE);
    GpiSetMix(ps, FM_XOR);
    GpiSetLineType(ps, LINETYPE_DOT);
    const POINTL at{5, 6};
    GpiMove(ps, &at);
    const LONG depth = GpiSavePS(ps);
    GpiRestorePS(ps, depth);
    ASSERT_TRUE(frame.draw(ps, &rect));

    EXPECT_TRUE(dressed.same_pels_as(plain));
    EXPECT_EQ(GpiQueryColor(ps), CLR_RED);
    EXPECT_EQ(GpiQueryPattern(ps), PATSYM_HALFTONE);
    EXPECT_EQ(GpiQueryMix(ps), FM_XOR);
    EXPECT_EQ(GpiQueryLineType(ps), LINETYPE_DOT);
    const POINTL p = dressed.position();
    EXPECT_EQ(p.x, 5);
    EXPECT_EQ(p.y, 6);
    // No state is left on the stack.
    EXPECT_EQ(GpiSavePS(ps), depth);
  }
}

TEST(FrameState, BadSpaceOrRectangleFails) {
  const RECTL rect{0, 0, 8, 8};
  const HPS stale = 0x12345678;
  EXPECT_FALSE(PSDRAWSOLIDBORDER(stale, &rect, 1, CLR_RED));
  EXPECT_FALSE(PSFILLINTERIOR(stale, &rect, 0, CLR_RED, PATSYM_SOLID));
  EXPECT_FALSE(PSDRAW3D(stale, &rect, 2));
  EXPECT_FALSE(PSDRAW3DPRESSED(stale, &rect, 2));
  MemoryPS space(8, 8);
  EXPECT_FALSE(PSDRAWSOLIDBORDER(space.ps, nullptr, 1, CLR_RED));
  EXPECT_FALSE(PSFILLINTERIOR(space.ps, nullptr, 0, CLR_RED, PATSYM_SOLID));
  EXPECT_FALSE(PSDRAW3D(space.ps, nullptr, 2));
  EXPECT_FALSE(PSDRAW3DPRESSED(space.ps, nullptr, 2));
  EXPECT_EQ(space.ink_count(), 0);
}

}  // namespace
}  // namespace pstest
