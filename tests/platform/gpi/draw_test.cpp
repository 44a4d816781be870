// Boxes, lines, areas, patterns, erasing and saved states, checked pel by pel.
#include <array>
#include <set>

#include "gpi_fixture.h"

namespace gpitest {
namespace {

// Checks drawing pel by pel: each test draws into a small bitmap and compares it with a rule
// written independently of the drawing code. This helper and the next one supply the rules for
// boxes, with both corners included and accepted in either order. Lines, patterns, mixes and areas
// follow, with the current position as the start of each figure. The last tests cover erasing,
// single pels, the stack of saved states and the colour table, including its switch to direct RGB
// values.
bool inside(LONG x, LONG y, LONG x0, LONG y0, LONG x1, LONG y1) {
  return x >= std::min(x0, x1) && x <= std::max(x0, x1) && y >= std::min(y0, y1) && y <= std::max(y0, y1);
}

// In a box one pel wide or high the smallest and largest coordinates coincide, so all its pels
// count as edge.
bool on_edge(LONG x, LONG y, LONG x0, LONG y0, LONG x1, LONG y1) {
  if (!inside(x, y, x0, y0, x1, y1)) return false;
  return x == std::min(x0, x1) || x == std::max(x0, x1) || y == std::min(y0, y1) || y == std::max(y0, y1);
}

// The first corner is set as the current position before drawing, and the second is passed to the
// box call. Either one may lie outside the bitmap.
struct BoxCase {
  const char *name;
  LONG control;
  LONG x0, y0, x1, y1;
};

// Both corner pels belong to the box; the outline is one pel wide on the
// box's own edge pels; the fill covers the outline's pels too.
TEST(GpiBox, SquareBoxesCoverBothCornersExactly) {
  const BoxCase cases[] = {
      {"outline", DRO_OUTLINE, 2, 3, 10, 8},
      {"fill", DRO_FILL, 2, 3, 10, 8},
      {"outline and fill", DRO_OUTLINEFILL, 2, 3, 10, 8},
      {"corners given top right first", DRO_OUTLINE, 10, 8, 2, 3},
      {"one pel", DRO_OUTLINE, 5, 5, 5, 5},
      {"one row", DRO_OUTLINE, 1, 4, 12, 4},
      {"one column filled", DRO_FILL, 7, 0, 7, 11},
      {"beyond the bitmap", DRO_OUTLINE, -3, -2, 4, 5},
      {"beyond every edge", DRO_FILL, -100, -100, 100, 100},
  };
  for (const BoxCase &c : cases) {
    SCOPED_TRACE(c.name);
    MemoryPS m(16, 12);
    GpiSetColor(m.ps, CLR_RED);
    EXPECT_EQ(box(m.ps, c.control, c.x0, c.y0, c.x1, c.y1), GPI_OK);
    EXPECT_TRUE(m.matches([&](LONG x, LONG y) {
      // The control values are bit flags, so DRO_OUTLINEFILL also passes this test. It can share
      // the rule for filling because the pattern is solid and both parts have one colour.
      bool drawn = (c.control & DRO_FILL) ? inside(x, y, c.x0, c.y0, c.x1, c.y1)
                                           : on_edge(x, y, c.x0, c.y0, c.x1, c.y1);
      return drawn ? kRed : kWhite;
    }));
    POINTL pos;
    GpiQueryCurrentPosition(m.ps, &pos);
    EXPECT_EQ(pos.x, c.x0);  // a box leaves the position at its first corner
    EXPECT_EQ(pos.y, c.y0);
  }
}

// A RECTL's border drawn as the frame helpers do, from (l, b) to
// (r - 1, t - 1), lies exactly on the rectangle's outermost pels.
TEST(GpiBox, NestedOutlinesFillARectangleExactly) {
  MemoryPS m(20, 14);
  const RECTL r{2, 1, 18, 12};
  GpiSetColor(m.ps, CLR_DARKGRAY);
  // The right and top of a RECTL are exclusive, hence the extra -1. Ring 0 runs from (2, 1) to
  // (17, 11) and ring 2 from (4, 3) to (15, 9), leaving columns 5 to 14 and rows 4 to 8 untouched.
  for (LONG i = 0; i < 3; ++i) box(m.ps, DRO_OUTLINE, r.xLeft + i, r.yBottom + i, r.xRight - i - 1, r.yTop - i - 1);
  EXPECT_TRUE(m.matches([&](LONG x, LONG y) {
    bool in = x >= r.xLeft && x < r.xRight && y >= r.yBottom && y < r.yTop;
    bool core = x >= r.xLeft + 3 && x < r.xRight - 3 && y >= r.yBottom + 3 && y < r.yTop - 3;
    return in && !core ? kDarkGray : kWhite;
  }));
}

TEST(GpiBox, OutlineAndFillTakeThePatternInsideAndAColourOutline) {
  MemoryPS m(24, 16);
  GpiSetColor(m.ps, CLR_YELLOW);
  GpiSetPattern(m.ps, PATSYM_DENSE8);
  box(m.ps, DRO_OUTLINEFILL, 0, 0, 23, 15);
  EXPECT_TRUE(m.matches([&](LONG x, LONG y) {
    // The outline is solid even though a sparse pattern is set; the pattern applies to the inside,
    // whose clear pels keep the white ground.
    if (on_edge(x, y, 0, 0, 23, 15)) return kYellow;
    return (x % 4 == 0 && y % 4 == 0) ? kYellow : kWhite;
  }));
}

TEST(GpiBox, RoundedCornersAreCutSymmetrically) {
  MemoryPS m(30, 20);
  GpiSetColor(m.ps, CLR_BLUE);
  box(m.ps, DRO_OUTLINE, 2, 2, 27, 17, 10, 8);
  // The corners stay empty, the middles of the edges are drawn.
  for (POINTL p : {POINTL{2, 2}, POINTL{27, 2}, POINTL{2, 17}, POINTL{27, 17}}) EXPECT_EQ(m.pel(p.x, p.y), kWhite);
  for (POINTL p : {POINTL{14, 2}, POINTL{14, 17}, POINTL{2, 9}, POINTL{27, 9}}) EXPECT_EQ(m.pel(p.x, p.y), kBlue);
  // Mirror images left to right and bottom to top.
  for (LONG y = 2; y <= 17; ++y)
    for (LONG x = 2; x <= 27; ++x) {
      // The box spans columns 2 to 27 and rows 2 to 17, so the mirror of a pel is found by
      // subtracting from 2 + 27 = 29 and 2 + 17 = 19.
      EXPECT_EQ(m.pel(x, y), m.pel(29 - x, y)) << x << "," << y;
      EXPECT_EQ(m.pel(x, y), m.pel(x, 19 - y)) << x << "," << y;
    }
  // Every outline pel has a drawn neighbour on both sides along the curve:
  // no row of the outline is missing.
  for (LONG y = 2; y <= 17; ++y) {
    int row = 0;
    for (LONG x = 0; x < 30; ++x) row += m.pel(x, y) == kBlue;
    // Two pels are the least a closed outline can have in a row, one on each side. A gap in a
    // corner's curve would leave fewer.
    EXPECT_GE(row, 2) << "row " << y << "\n" << m.picture();
  }
  // The filled box covers the outline exactly plus its inside.
  MemoryPS f(30, 20);
  GpiSetColor(f.ps, CLR_BLUE);
  box(f.ps, DRO_FILL, 2, 2, 27, 17, 10, 8);
  for (LONG y = 0; y < 20; ++y)
    for (LONG x = 0; x < 30; ++x)
      if (m.pel(x, y) == kBlue) {
        // The comparison runs one way, from outline to fill, because the filled box also has the
        // pels inside.
        EXPECT_EQ(f.pel(x, y), kBlue) << x << "," << y;
      }
  EXPECT_EQ(f.pel(14, 9), kBlue);
}

TEST(GpiBox, RejectsAnUnknownControl) {
  MemoryPS m(8, 8);
  POINTL c{5, 5};
  EXPECT_EQ(GpiBox(m.ps, 0, &c, 0, 0), GPI_ERROR);
  // 7 contains the outline and fill bits plus one more, so an extra bit is refused instead of
  // being ignored.
  EXPECT_EQ(GpiBox(m.ps, 7, &c, 0, 0), GPI_ERROR);
  EXPECT_EQ(GpiBox(m.ps, DRO_FILL, nullptr, 0, 0), GPI_ERROR);
  EXPECT_EQ(GpiBox(0x12345, DRO_FILL, &c, 0, 0), GPI_ERROR);
  EXPECT_EQ(m.ink_count(), 0);
}

// ---- lines -----------------------------------------------------------------

struct LineCase {
  // Start and end of one line, both of which are drawn.
  LONG x0, y0, x1, y1;
};

TEST(GpiLine, DrawsOneConnectedPelPerStepWithBothEnds) {
  // The cases cover level, upright, diagonal, shallow and steep lines, some running backwards, and
  // a line of a single pel.
  const LineCase cases[] = {{1, 1, 20, 1},  {3, 0, 3, 14},  {0, 0, 14, 14}, {2, 1, 21, 8},
                            {20, 13, 1, 2}, {5, 14, 8, 0},  {9, 9, 9, 9},   {0, 14, 21, 0}};
  for (const LineCase &c : cases) {
    SCOPED_TRACE(::testing::Message() << c.x0 << "," << c.y0 << " to " << c.x1 << "," << c.y1);
    MemoryPS m(24, 16);
    move(m.ps, c.x0, c.y0);
    POINTL end{c.x1, c.y1};
    EXPECT_EQ(GpiLine(m.ps, &end), GPI_OK);
    EXPECT_EQ(m.pel(c.x0, c.y0), kBlack);
    EXPECT_EQ(m.pel(c.x1, c.y1), kBlack);
    // The longer extent decides the length: from (2, 1) to (21, 8) there are 19 steps and so 20
    // pels.
    const LONG steps = std::max(std::abs(c.x1 - c.x0), std::abs(c.y1 - c.y0));
    EXPECT_EQ(m.ink_count(), steps + 1) << m.picture();
    // One pel for each step along the major direction, neighbours touching.
    const bool x_major = std::abs(c.x1 - c.x0) >= std::abs(c.y1 - c.y0);
    // Starting from the line's own first point means the first comparison must find no jump.
    LONG last_minor = x_major ? c.y0 : c.x0;
    for (LONG k = 0; k <= steps; ++k) {
      // The quotient is +1 or -1, because steps equals the size of the major extent; it gives the
      // direction of travel. From (20, 13) to (1, 2) it is -1 and major runs from 20 down to 1. A
      // single-pel line has no steps, and the test on steps avoids dividing by zero.
      LONG major = (x_major ? c.x0 : c.y0) + (steps ? k * ((x_major ? c.x1 - c.x0 : c.y1 - c.y0) / steps) : 0);
      int found = 0;
      LONG minor = 0;
      // The whole row or column is searched, so a stray pel away from the line also breaks the
      // count of one.
      for (LONG v = 0; v < (x_major ? 16 : 24); ++v)
        if ((x_major ? m.pel(major, v) : m.pel(v, major)) == kBlack) {
          ++found;
          minor = v;
        }
      ASSERT_EQ(found, 1) << "at " << major << "\n" << m.picture();
      EXPECT_LE(std::abs(minor - last_minor), 1);
      last_minor = minor;
    }
    POINTL pos;
    GpiQueryCurrentPosition(m.ps, &pos);
    EXPECT_EQ(pos.x, c.x1);
    EXPECT_EQ(pos.y, c.y1);
  }
}

TEST(GpiLine, ALineDrawsTheSamePelsEitherWay) {
  for (LineCase c : {LineCase{0, 0, 21, 8}, LineCase{2, 13, 9, 0}, LineCase{0, 3, 23, 3}}) {
    MemoryPS a(24, 16), b(24, 16);
    move(a.ps, c.x0, c.y0);
    POINTL e1{c.x1, c.y1};
    GpiLine(a.ps, &e1);
    move(b.ps, c.x1, c.y1);
    POINTL e2{c.x0, c.y0};
    GpiLine(b.ps, &e2);
    // On a slanted line the ideal position often falls between two pels, and the choice between
    // them must not depend on the direction.
    EXPECT_EQ(a.picture(), b.picture());
  }
}

TEST(GpiLine, HugeCoordinatesAreClippedNotWalked) {
  MemoryPS m(16, 16);
  // The line is four billion pels long, a difference that overflows signed 32-bit arithmetic and
  // would take far too long to walk. Clipped to the bitmap it is simply row 8.
  move(m.ps, -2000000000, 8);
  POINTL end{2000000000, 8};
  EXPECT_EQ(GpiLine(m.ps, &end), GPI_OK);
  EXPECT_TRUE(m.matches([](LONG, LONG y) { return y == 8 ? kBlack : kWhite; }));
}

TEST(GpiPolyLine, XorJointsAreDrawnOnce) {
  MemoryPS m(16, 16);
  GpiSetColor(m.ps, CLR_WHITE);
  GpiSetMix(m.ps, FM_XOR);
  move(m.ps, 1, 1);
  // The corners (10, 1) and (10, 10) each end one line and start the next. If both lines drew
  // them, the second XOR would turn them white again.
  const POINTL pts[] = {{10, 1}, {10, 10}, {1, 10}};
  EXPECT_EQ(GpiPolyLine(m.ps, 3, pts), GPI_OK);
  // White XOR white is black: every pel of the path, joints included, turned
  // black exactly once.
  EXPECT_TRUE(m.matches([](LONG x, LONG y) {
    bool path = (y == 1 && x >= 1 && x <= 10) || (x == 10 && y >= 1 && y <= 10) || (y == 10 && x >= 1 && x <= 10);
    return path ? kBlack : kWhite;
  }));
}

TEST(GpiLine, LineTypesRepeatAlongConnectedLines) {
  MemoryPS m(40, 4);
  GpiSetLineType(m.ps, LINETYPE_DOT);
  move(m.ps, 0, 1);
  // The joint is at 17, which is not a multiple of four. A pattern restarted there would put dots
  // at 17 and 21 instead of 20 and 24.
  POINTL mid{17, 1}, end{39, 1};
  GpiLine(m.ps, &mid);
  GpiLine(m.ps, &end);
  // A dot every four pels, unbroken at the joint.
  EXPECT_TRUE(m.matches([](LONG x, LONG y) { return (y == 1 && x % 4 == 0) ? kBlack : kWhite; }));
  MemoryPS none(10, 4);
  GpiSetLineType(none.ps, LINETYPE_INVISIBLE);
  move(none.ps, 0, 1);
  POINTL e{9, 1};
  GpiLine(none.ps, &e);
  EXPECT_EQ(none.ink_count(), 0);
  // An unknown line type is refused.
  EXPECT_FALSE(GpiSetLineType(none.ps, 99));
}

// ---- patterns --------------------------------------------------------------

struct PatternCase {
  LONG symbol;
  // Tells whether the pattern has a pel at a place counted from the bitmap's lower left corner.
  // Lambdas without captures convert to this plain function pointer.
  bool (*set)(LONG x, LONG y);
};

TEST(GpiSetPattern, PatternsArePelExactAndFixedToTheDevice) {
  const PatternCase cases[] = {
      {PATSYM_SOLID, [](LONG, LONG) { return true; }},
      {PATSYM_DEFAULT, [](LONG, LONG) { return true; }},
      {PATSYM_DENSE8, [](LONG x, LONG y) { return x % 4 == 0 && y % 4 == 0; }},
      {PATSYM_DENSE7, [](LONG x, LONG y) { return (x % 4 == 0 && y % 4 == 0) || (x % 4 == 2 && y % 4 == 2); }},
      {PATSYM_HALFTONE, [](LONG x, LONG y) { return (x + y) % 2 == 0; }},
      {PATSYM_VERT, [](LONG x, LONG) { return x % 4 == 0; }},
      {PATSYM_HORIZ, [](LONG, LONG y) { return y % 4 == 0; }},
      {PATSYM_DIAG1, [](LONG x, LONG y) { return (x - y + 64) % 4 == 0; }},
      {PATSYM_DIAG3, [](LONG x, LONG y) { return (x + y) % 4 == 0; }},
      {PATSYM_HATCH, [](LONG x, LONG y) { return x % 4 == 0 || y % 4 == 0; }},
      {PATSYM_BLANK, [](LONG, LONG) { return false; }},
      {PATSYM_NOSHADE, [](LONG, LONG) { return false; }},
  };
  for (const PatternCase &c : cases) {
    SCOPED_TRACE(c.symbol);
    MemoryPS m(29, 21);  // not a multiple of the cell: alignment shows
    GpiSetColor(m.ps, CLR_BLUE);
    ASSERT_TRUE(GpiSetPattern(m.ps, c.symbol));
    // Two boxes starting at odd places continue one pattern.
    box(m.ps, DRO_FILL, 0, 0, 12, 20);
    // The second box starts off the pattern's four-pel grid, so with PATSYM_DENSE8 its first pel
    // is at (16, 4) and not at its own corner (13, 3).
    box(m.ps, DRO_FILL, 13, 3, 28, 17);
    EXPECT_TRUE(m.matches([&](LONG x, LONG y) {
      bool covered = x <= 12 || (y >= 3 && y <= 17);
      return covered && c.set(x, y) ? kBlue : kWhite;
    }));
  }
}

TEST(GpiSetPattern, DenseStepsAddPelsEvenlyAndNest) {
  // An 8 x 8 cell has 64 pels, so even the densest step must leave some of them clear.
  int previous = 64;
  // The loop relies on the dense symbols being consecutive numbers that run from dense to sparse.
  for (LONG symbol = PATSYM_DENSE1; symbol <= PATSYM_DENSE8; ++symbol) {
    SCOPED_TRACE(symbol);
    MemoryPS m(16, 16);
    GpiSetPattern(m.ps, symbol);
    box(m.ps, DRO_FILL, 0, 0, 15, 15);
    // Each of the four 8 x 8 cells holds the same number of pels.
    int cells[4] = {0, 0, 0, 0};
    // The index puts the lower cells at 0 and 1 and the upper ones at 2 and 3: pel (9, 3) counts
    // in cell 1 and (3, 9) in cell 2.
    for (LONG y = 0; y < 16; ++y)
      for (LONG x = 0; x < 16; ++x) cells[(y / 8) * 2 + x / 8] += m.pel(x, y) == kBlack;
    EXPECT_EQ(cells[0], cells[1]);
    EXPECT_EQ(cells[0], cells[2]);
    EXPECT_EQ(cells[0], cells[3]);
    EXPECT_LT(cells[0], previous);
    EXPECT_GT(cells[0], 0);
    previous = cells[0];
    // A sparser pattern's pels are all in the denser one.
    if (symbol < PATSYM_DENSE8) {
      // The next symbol is drawn into its own bitmap for comparison; the last step has no sparser
      // neighbour.
      MemoryPS sparser(16, 16);
      GpiSetPattern(sparser.ps, symbol + 1);
      box(sparser.ps, DRO_FILL, 0, 0, 15, 15);
      for (LONG y = 0; y < 16; ++y)
        for (LONG x = 0; x < 16; ++x)
          if (sparser.pel(x, y) == kBlack) {
            EXPECT_EQ(m.pel(x, y), kBlack);
          }
    }
  }
  MemoryPS m(8, 8);
  EXPECT_FALSE(GpiSetPattern(m.ps, 200));
  // A refused symbol must leave the current pattern as it was.
  EXPECT_EQ(GpiQueryPattern(m.ps), PATSYM_DEFAULT);
}

TEST(GpiSetBackMix, OverpaintFillsTheClearPelsOfAPattern) {
  MemoryPS m(16, 8);
  GpiSetColor(m.ps, CLR_RED);
  GpiSetBackColor(m.ps, CLR_GREEN);
  GpiSetPattern(m.ps, PATSYM_HALFTONE);
  EXPECT_TRUE(GpiSetBackMix(m.ps, BM_OVERPAINT));
  box(m.ps, DRO_FILL, 0, 0, 15, 7);
  // The first box pel decides nothing here: the pattern's pels take the foreground colour and the
  // clear ones the background colour, which by default would have stayed white.
  EXPECT_TRUE(m.matches([](LONG x, LONG y) { return (x + y) % 2 == 0 ? kRed : kGreen; }));
  EXPECT_FALSE(GpiSetBackMix(m.ps, 3));
}

TEST(GpiSetMix, MixesCombineWithWhatIsThere) {
  struct Case {
    LONG mix;
    LONG expected;  // red drawn over yellow
  } cases[] = {{FM_OVERPAINT, kRed}, {FM_XOR, 0x00FF00}, {FM_OR, kYellow}, {FM_AND, kRed},
               {FM_LEAVEALONE, kYellow}, {FM_INVERT, 0x0000FF}, {FM_ZERO, kBlack}, {FM_NOTCOPYSRC, 0x00FFFF}};
  // Yellow is 0xFFFF00 and red 0xFF0000, so XOR gives 0x00FF00 and AND gives red. FM_INVERT
  // ignores red and flips yellow to 0x0000FF, while FM_NOTCOPYSRC ignores yellow and flips red to
  // 0x00FFFF.
  for (const Case &c : cases) {
    SCOPED_TRACE(c.mix);
    MemoryPS m(4, 4);
    GpiSetColor(m.ps, CLR_YELLOW);
    box(m.ps, DRO_FILL, 0, 0, 3, 3);
    GpiSetColor(m.ps, CLR_RED);
    ASSERT_TRUE(GpiSetMix(m.ps, c.mix));
    box(m.ps, DRO_FILL, 0, 0, 3, 3);
    EXPECT_EQ(m.pel(2, 2), c.expected);
  }
}

// ---- areas -----------------------------------------------------------------

LONG area(HPS ps, ULONG options, const std::vector<POINTL> &points) {
  // The move has to come before the area begins, so that its first figure starts at points[0]. The
  // list must therefore not be empty.
  move(ps, points[0].x, points[0].y);
  GpiBeginArea(ps, options);
  GpiPolyLine(ps, LONG(points.size() - 1), points.data() + 1);
  return GpiEndArea(ps);
}

// The shadow of a raised frame (bevel 3 on a 20 x 12 rectangle): the bands
// along the bottom and right edges, their boundaries included.
TEST(GpiEndArea, ThreeDShadowBandsLandExactly) {
  MemoryPS m(20, 12);
  // The rectangle's edges, with r and t exclusive, and d one less than the bevel. A band that
  // includes its boundary is d + 1 = 3 pels wide.
  const LONG l = 0, b = 0, r = 20, t = 12, d = 2;
  GpiSetColor(m.ps, CLR_DARKGRAY);
  EXPECT_EQ(area(m.ps, BA_NOBOUNDARY,
                 {{l + 1, b + 1}, {r - 1, b + 1}, {r - 1, t - 1}, {r - 1 - d, t - 1 - d},
                  {r - 1 - d, b + 1 + d}, {l + 1 + d, b + 1 + d}, {l + 1, b + 1}}),
            GPI_OK);
  EXPECT_TRUE(m.matches([&](LONG x, LONG y) {
    // The bands are mitred at their ends. The bottom one begins one column further right in each
    // row, at x = 1 in row 1 and x = 3 in row 3; the right one ends at y = 11 in column 19 and y =
    // 9 in column 17.
    bool bottom = y >= b + 1 && y <= b + 1 + d && x >= l + 1 + (y - b - 1) && x <= r - 1;
    bool right = x >= r - 1 - d && x <= r - 1 && y >= b + 1 && y <= t - 1 - (r - 1 - x);
    return bottom || right ? kDarkGray : kWhite;
  }));
}

TEST(GpiEndArea, ThreeDHighlightBandsLandExactly) {
  MemoryPS m(20, 12);
  const LONG l = 0, b = 0, r = 20, t = 12, d = 2;
  GpiSetColor(m.ps, CLR_WHITE);
  GpiSetBackColor(m.ps, CLR_BLACK);
  box(m.ps, DRO_FILL, 0, 0, 19, 11);
  GpiSetColor(m.ps, CLR_PALEGRAY);
  // The ground must differ from white, or the white bands could not be told from it.
  box(m.ps, DRO_FILL, 0, 0, 19, 11);
  GpiSetColor(m.ps, CLR_WHITE);
  area(m.ps, BA_NOBOUNDARY,
       {{l + 1, b + 2}, {l + 1, t - 2}, {r - 2, t - 2}, {r - 2 - d, t - 2 - d}, {l + 1 + d, t - 2 - d},
        {l + 1 + d, b + 2 + d}, {l + 1, b + 2}});
  EXPECT_TRUE(m.matches([&](LONG x, LONG y) {
    bool left = x >= l + 1 && x <= l + 1 + d && y >= b + 2 + (x - l - 1) && y <= t - 2;
    // Both ends of the top band slope inward: row 10 runs from x = 1 to 18, row 8 from 3 to 16.
    bool top = y >= t - 2 - d && y <= t - 2 && x >= l + 1 + (t - 2 - y) && x <= r - 2 - (t - 2 - y);
    return left || top ? kWhite : kPaleGray;
  }));
}

// With bevel 1 the bands have no width: the areas still show as lines.
TEST(GpiEndArea, EmptyAreasShowTheirBoundary) {
  MemoryPS m(12, 8);
  // The path runs out along two sides and back over itself, so it encloses nothing. Its pels must
  // show even with BA_NOBOUNDARY.
  area(m.ps, BA_NOBOUNDARY, {{1, 1}, {10, 1}, {10, 6}, {10, 6}, {10, 1}, {1, 1}, {1, 1}});
  EXPECT_TRUE(m.matches([](LONG x, LONG y) {
    return ((y == 1 && x >= 1 && x <= 10) || (x == 10 && y >= 1 && y <= 6)) ? kBlack : kWhite;
  }));
  // An area with nothing drawn in it shows nothing, not even its start.
  MemoryPS none(8, 8);
  move(none.ps, 3, 3);
  ASSERT_TRUE(GpiBeginArea(none.ps, BA_BOUNDARY));
  // Moves alone add no line to the area, which is why it ends successfully without a pel.
  move(none.ps, 5, 5);
  EXPECT_EQ(GpiEndArea(none.ps), GPI_OK);
  EXPECT_EQ(none.ink_count(), 0);
}

TEST(GpiEndArea, WindingFillsOverlapsThatAlternateLeavesOpen) {
  // One figure running twice around a square: the inside is crossed twice.
  const std::vector<POINTL> twice = {{2, 2}, {13, 2}, {13, 13}, {2, 13}, {2, 2}, {13, 2}, {13, 13}, {2, 13}, {2, 2}};
  MemoryPS alternate(16, 16), winding(16, 16);
  area(alternate.ps, BA_ALTERNATE, twice);
  area(winding.ps, BA_WINDING, twice);
  // The path goes round twice, and two crossings are an even number, so the alternate rule leaves
  // the inside open. The winding rule counts two turns in the same direction, which is not zero,
  // and fills it.
  EXPECT_EQ(alternate.pel(7, 7), kWhite);
  EXPECT_EQ(winding.pel(7, 7), kBlack);
  EXPECT_EQ(alternate.pel(2, 7), kBlack);  // the boundary belongs to the area
}

TEST(GpiEndArea, FiguresAreSeparatedByMovesAndBoundariesDrawnSolid) {
  MemoryPS m(24, 12);
  GpiSetPattern(m.ps, PATSYM_DENSE8);
  move(m.ps, 1, 1);
  ASSERT_TRUE(GpiBeginArea(m.ps, BA_BOUNDARY));
  // The refused call must not disturb the area already open, which goes on to collect both
  // figures.
  EXPECT_FALSE(GpiBeginArea(m.ps, BA_BOUNDARY));  // no areas within areas
  // Neither figure returns to its start. The missing left side is closed for it, by the move for
  // the first figure and by the end of the area for the second.
  const POINTL first[] = {{9, 1}, {9, 9}, {1, 9}};
  GpiPolyLine(m.ps, 3, first);
  move(m.ps, 13, 1);
  const POINTL second[] = {{21, 1}, {21, 9}, {13, 9}};
  GpiPolyLine(m.ps, 3, second);
  EXPECT_EQ(m.ink_count(), 0);  // nothing is drawn before the area ends
  EXPECT_EQ(GpiEndArea(m.ps), GPI_OK);
  EXPECT_TRUE(m.matches([](LONG x, LONG y) {
    bool edge = on_edge(x, y, 1, 1, 9, 9) || on_edge(x, y, 13, 1, 21, 9);
    bool in = inside(x, y, 1, 1, 9, 9) || inside(x, y, 13, 1, 21, 9);
    return edge || (in && x % 4 == 0 && y % 4 == 0) ? kBlack : kWhite;
  }));
  // The first call closed the area, so there is none left to end.
  EXPECT_EQ(GpiEndArea(m.ps), GPI_ERROR);
}

// ---- erase, pels, saved states ---------------------------------------------

TEST(GpiErase, ResetsEveryPelToTheBackground) {
  MemoryPS m(10, 6);
  GpiSetColor(m.ps, CLR_RED);
  box(m.ps, DRO_FILL, 0, 0, 9, 5);
  GpiSetColor(m.ps, CLR_BLUE);  // the colour plays no part
  EXPECT_TRUE(GpiErase(m.ps));
  EXPECT_EQ(m.ink_count(), 0);
  EXPECT_FALSE(GpiErase(0));
}

TEST(GpiSetPel, SetsAndReadsOnePel) {
  MemoryPS m(6, 6);
  GpiSetColor(m.ps, CLR_DARKRED);
  POINTL p{4, 1};
  EXPECT_EQ(GpiSetPel(m.ps, &p), GPI_OK);
  EXPECT_EQ(m.pel(4, 1), 0x800000);
  EXPECT_EQ(m.ink_count(), 1);
  // GpiQueryPel answers with a colour index while the space uses the index table; the fixture's
  // pel gives the RGB value.
  EXPECT_EQ(GpiQueryPel(m.ps, &p), CLR_DARKRED);
  // In a bitmap six pels wide the columns run from 0 to 5, so 6 is the first one outside.
  POINTL off{6, 0};
  EXPECT_EQ(GpiQueryPel(m.ps, &off), CLR_ERROR);
  EXPECT_EQ(m.pel(-1, 0), -1);
}

TEST(GpiSavePS, RestoresEveryAttributeAndThePosition) {
  MemoryPS m(12, 12);
  GpiSetColor(m.ps, CLR_RED);
  GpiSetBackColor(m.ps, CLR_CYAN);
  GpiSetMix(m.ps, FM_XOR);
  GpiSetBackMix(m.ps, BM_OVERPAINT);
  GpiSetPattern(m.ps, PATSYM_DENSE8);
  GpiSetLineType(m.ps, LINETYPE_DOT);
  move(m.ps, 3, 4);
  // Saving returns the new depth of the stack, a number that can be handed to GpiRestorePS later.
  EXPECT_EQ(GpiSavePS(m.ps), 1);

  GpiSetColor(m.ps, CLR_BLUE);
  GpiSetBackColor(m.ps, CLR_PINK);
  GpiSetMix(m.ps, FM_OVERPAINT);
  GpiSetBackMix(m.ps, BM_LEAVEALONE);
  GpiSetPattern(m.ps, PATSYM_SOLID);
  GpiSetLineType(m.ps, LINETYPE_SOLID);
  move(m.ps, 9, 9);
  EXPECT_EQ(GpiSavePS(m.ps), 2);
  GpiSetColor(m.ps, CLR_GREEN);

  // A positive number names a level, not a count. Level 1 brings back the state of the first save
  // and discards the second along with it.
  EXPECT_TRUE(GpiRestorePS(m.ps, 1));  // back past both saves
  EXPECT_EQ(GpiQueryColor(m.ps), CLR_RED);
  EXPECT_EQ(GpiQueryBackColor(m.ps), CLR_CYAN);
  EXPECT_EQ(GpiQueryMix(m.ps), FM_XOR);
  EXPECT_EQ(GpiQueryBackMix(m.ps), BM_OVERPAINT);
  EXPECT_EQ(GpiQueryPattern(m.ps), PATSYM_DENSE8);
  EXPECT_EQ(GpiQueryLineType(m.ps), LINETYPE_DOT);
  POINTL pos;
  GpiQueryCurrentPosition(m.ps, &pos);
  EXPECT_EQ(pos.x, 3);
  EXPECT_EQ(pos.y, 4);
  EXPECT_FALSE(GpiRestorePS(m.ps, -1));  // nothing left saved
  // Zero names neither a level nor a number of steps back, so it is refused.
  EXPECT_FALSE(GpiRestorePS(m.ps, 0));

  // Drawing uses the restored attributes: the pattern in red, its clear
  // pels in the background colour.
  GpiSetMix(m.ps, FM_OVERPAINT);
  POINTL c{4, 4};
  // The box runs from the restored position (3, 4) to (4, 4), so it covers two pels. Only (4, 4)
  // is on the pattern; (3, 4) is clear and is filled with the restored cyan background.
  GpiBox(m.ps, DRO_FILL, &c, 0, 0);
  EXPECT_EQ(m.pel(4, 4), kRed);
  EXPECT_EQ(m.pel(3, 4), 0x00FFFF);
}

TEST(GpiSavePS, RelativeRestoreGoesBackOneLevel) {
  MemoryPS m(4, 4);
  GpiSetColor(m.ps, CLR_RED);
  GpiSavePS(m.ps);
  GpiSetColor(m.ps, CLR_BLUE);
  GpiSavePS(m.ps);
  GpiSetColor(m.ps, CLR_GREEN);
  // A negative number counts back from the top. The first step gives the blue of the second save,
  // the next the red of the first, and then the stack is empty, so level 1 no longer exists.
  EXPECT_TRUE(GpiRestorePS(m.ps, -1));
  EXPECT_EQ(GpiQueryColor(m.ps), CLR_BLUE);
  EXPECT_TRUE(GpiRestorePS(m.ps, -1));
  EXPECT_EQ(GpiQueryColor(m.ps), CLR_RED);
  EXPECT_FALSE(GpiRestorePS(m.ps, 1));
}

TEST(GpiSetColor, ColourIndicesGiveTheClassicColours) {
  struct Case {
    LONG index;
    LONG rgb;
  } cases[] = {{CLR_BLACK, 0x000000},    {CLR_WHITE, 0xFFFFFF},     {CLR_BLUE, 0x0000FF},
               {CLR_RED, 0xFF0000},      {CLR_PINK, 0xFF00FF},      {CLR_GREEN, 0x00FF00},
               {CLR_CYAN, 0x00FFFF},     {CLR_YELLOW, 0xFFFF00},    {CLR_NEUTRAL, 0x000000},
               {CLR_DARKGRAY, 0x808080}, {CLR_DARKBLUE, 0x000080},  {CLR_DARKRED, 0x800000},
               {CLR_DARKPINK, 0x800080}, {CLR_DARKGREEN, 0x008000}, {CLR_DARKCYAN, 0x008080},
               {CLR_BROWN, 0x808000},    {CLR_PALEGRAY, 0xC0C0C0},  {CLR_DEFAULT, 0x000000},
               {CLR_BACKGROUND, 0xFFFFFF}, {SYSCLR_BUTTONDARK, 0x808080}, {SYSCLR_WINDOW, 0xFFFFFF}};
  for (const Case &c : cases) {
    SCOPED_TRACE(c.index);
    MemoryPS m(2, 2);
    // The bitmap is made red first, so a box that drew nothing would be noticed for every colour
    // in the table except red.
    GpiSetColor(m.ps, CLR_RED);
    box(m.ps, DRO_FILL, 0, 0, 1, 1);
    ASSERT_TRUE(GpiSetColor(m.ps, c.index));
    EXPECT_EQ(GpiQueryColor(m.ps), c.index);
    box(m.ps, DRO_FILL, 0, 0, 1, 1);
    EXPECT_EQ(m.pel(0, 0), c.rgb);
    EXPECT_EQ(GpiQueryRGBColor(m.ps, 0, c.index), c.rgb);
  }
  MemoryPS m(2, 2);
  EXPECT_FALSE(GpiSetColor(m.ps, 16));
  // While colours are indices, an RGB value is just an unknown index. After LCOLF_RGB the same
  // number is accepted as the colour itself.
  EXPECT_FALSE(GpiSetColor(m.ps, 0x123456));
  EXPECT_TRUE(GpiCreateLogColorTable(m.ps, 0, LCOLF_RGB, 0, 0, nullptr));
  EXPECT_TRUE(GpiSetColor(m.ps, 0x123456));
  box(m.ps, DRO_FILL, 0, 0, 1, 1);
  EXPECT_EQ(m.pel(1, 1), 0x123456);
  // In RGB mode the query returns the colour value instead of an index. The temporary array lives
  // until the end of the full expression, so its pointer is valid during the call.
  EXPECT_EQ(GpiQueryPel(m.ps, std::array<POINTL, 1>{{{1, 1}}}.data()), 0x123456);
}

}  // namespace
}  // namespace gpitest
