// Text at line numbers: baselines by line spacing, left text with tab
// stops, centred text between the margins, line bands for invalidation,
// text units and the font presentation parameter.
#include <cstdint>
#include <cstring>

#include "ps_fixture.h"

namespace pstest {
namespace {

// Window and space of the same size; the style of round metrics.
class TextTest : public ::testing::Test {
 protected:
  static constexpr LONG kWidth = 200, kHeight = 120;
  FakeWindows windows;
  HWND hwnd = windows.add(kWidth, kHeight);
  MemoryPS space{kWidth, kHeight};
  MemoryPS reference{kWidth, kHeight};
  STYLE style = layout_style();
};

TEST_F(TextTest, BaselineOfEachLineBySpacing) {
  // lineHeight 16, descender 4, window 120 high: baseline = 124 - offset.
  struct Case {
    ULONG spacing;
    LONG line;
    LONG baseline;
  } cases[] = {
      {STYLE_SPACING_SINGLE, 1, 108},     {STYLE_SPACING_SINGLE, 3, 76},
      {STYLE_SPACING_HALF, 1, 116},       {STYLE_SPACING_HALF, 3, 100},  // 1.5 lines
      {STYLE_SPACING_ONEANDHALF, 1, 100}, {STYLE_SPACING_ONEANDHALF, 3, 52},
      {STYLE_SPACING_DOUBLE, 2, 60},      {STYLE_SPACING_TRIPLE, 2, 28},
      {STYLE_SPACING_SINGLE, 0, 124},     // line 0 sits above the window
      {99, 2, 92},                        // a code no window stores: single
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(testing::Message() << "spacing " << c.spacing << " line " << c.line);
    MemoryPS drawn(kWidth, kHeight), wanted(kWidth, kHeight);
    style.spacing = c.spacing;
    ASSERT_EQ(PSCHARSTRINGLEFTAT(hwnd, drawn.ps, c.line, "Hgy", &style), GPI_OK);
    draw(wanted.ps, 0, c.baseline, "Hgy");
    EXPECT_TRUE(drawn.same_pels_as(wanted));
    EXPECT_EQ(drawn.position().y, c.baseline);
  }
}

TEST_F(TextTest, HalfLinesWithAnOddHeightTruncate) {
  // Line 3 in half lines of 15 pels is 22 pels down, not 23.
  style.spacing = STYLE_SPACING_HALF;
  style.lineHeight = 15;
  ASSERT_EQ(PSCHARSTRINGLEFTAT(hwnd, space.ps, 3, "x", &style), GPI_OK);
  EXPECT_EQ(space.position().y, kHeight + 4 - 22);
}

TEST_F(TextTest, LeftTextStartsAtTheMarginAndExpandsTabs) {
  // Each case: the text, the left margin, the tab width, and where its
  // pieces go (column, text).  Columns are 7 pels wide.
  struct Piece {
    LONG column;
    const char *text;
  };
  struct Case {
    const char *text;
    LONG left_margin;
    ULONG tab_width;
    std::vector<Piece> pieces;
    LONG end_column;  // where the position goes when the text ends on a tab
  } cases[] = {
      {"plain", 0, 5, {{0, "plain"}}, -1},
      {"plain", 2, 5, {{2, "plain"}}, -1},
      {"ab\tc", 0, 5, {{0, "ab"}, {5, "c"}}, -1},
      {"abcde\tf", 0, 5, {{0, "abcde"}, {10, "f"}}, -1},  // on a stop: the next one
      {"\tx", 0, 5, {{5, "x"}}, -1},
      {"ab\t\tc", 0, 5, {{0, "ab"}, {10, "c"}}, -1},
      {"ab\tc", 1, 5, {{1, "ab"}, {5, "c"}}, -1},  // stops count from the edge
      {"abc\td", 0, 8, {{0, "abc"}, {8, "d"}}, -1},
      {"WWWW\ti", 0, 5, {{0, "WWWW"}, {5, "i"}}, -1},  // wide letters still count one column
      {"ab\t", 0, 5, {{0, "ab"}}, 5},
      {"a\tb", 0, 0, {{0, "a"}, {2, "b"}}, -1},  // no stops of width 0: every column
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.text);
    MemoryPS drawn(kWidth, kHeight), wanted(kWidth, kHeight);
    style.leftMargin = c.left_margin;
    style.tabWidth = c.tab_width;
    ASSERT_EQ(PSCHARSTRINGLEFTAT(hwnd, drawn.ps, 2, c.text, &style), GPI_OK);
    const LONG baseline = kHeight + 4 - 32;
    for (const Piece &p : c.pieces) draw(wanted.ps, p.column * 7, baseline, p.text);
    EXPECT_TRUE(drawn.same_pels_as(wanted));
    const Piece &last = c.pieces.back();
    const LONG end_x = c.end_column >= 0 ? c.end_column * 7 : last.column * 7 + text_advance(drawn.ps, last.text);
    EXPECT_EQ(drawn.position().x, end_x);
    EXPECT_EQ(drawn.position().y, baseline);
  }
}

TEST_F(TextTest, CentredBetweenTheMargins) {
  struct Case {
    const char *text;
    LONG left_margin, right_margin;
  } cases[] = {{"Tuesday, March 15, 1994", 0, 0}, {"Tuesday, March 15, 1994", 1, 1},
               {"3 pending events", 4, 0},         {"Initializing...", 0, 6},
               {"i", 1, 1},                        {"", 1, 1}};
  for (const Case &c : cases) {
    SCOPED_TRACE(testing::Message() << '"' << c.text << "\" margins " << c.left_margin << ", " << c.right_margin);
    MemoryPS drawn(kWidth, kHeight), wanted(kWidth, kHeight);
    style.leftMargin = c.left_margin;
    style.rightMargin = c.right_margin;
    ASSERT_EQ(PSCHARSTRINGCENTEREDAT(hwnd, drawn.ps, 3, c.text, &style), GPI_OK);
    const LONG room = kWidth - (c.left_margin + c.right_margin) * 7;
    const LONG x = (room - text_width(drawn.ps, c.text)) / 2 + c.left_margin * 7;
    draw(wanted.ps, x, kHeight + 4 - 48, c.text);
    EXPECT_TRUE(drawn.same_pels_as(wanted));
    EXPECT_EQ(drawn.position().x, x + text_advance(drawn.ps, c.text));
    if (!*c.text) continue;
    // The ink sits in the middle of the room, to the few pels by which the
    // side bearings of the first and last letters differ.
    const RECTL ink = drawn.ink_bounds();
    const LONG left_gap = ink.xLeft - c.left_margin * 7;
    const LONG right_gap = kWidth - c.right_margin * 7 - ink.xRight;
    EXPECT_LE(std::abs(left_gap - right_gap), 4) << left_gap << " left, " << right_gap << " right";
  }
}

TEST_F(TextTest, CentredTextWiderThanTheRoomStartsLeftOfTheMargin) {
  const HWND narrow = windows.add(40, kHeight);
  style.leftMargin = 1;
  style.rightMargin = 1;
  const char *text = "A message far wider than the window";
  const LONG width = text_width(space.ps, text);
  ASSERT_GT(width, 26);
  ASSERT_EQ(PSCHARSTRINGCENTEREDAT(narrow, space.ps, 1, text, &style), GPI_OK);
  // Room 26: the start is (26 - width) / 2 + 7, truncated toward zero.
  const LONG start = space.position().x - text_advance(space.ps, text);
  EXPECT_EQ(start, -((width - 26) / 2) + 7);
  EXPECT_LT(start, 0);

  // A room that margins wider than the window would make negative counts as 0.
  style.leftMargin = 4;
  style.rightMargin = 4;
  ASSERT_EQ(PSCHARSTRINGCENTEREDAT(narrow, space.ps, 1, "ab", &style), GPI_OK);
  const LONG ab = text_width(space.ps, "ab");
  EXPECT_EQ(space.position().x - text_advance(space.ps, "ab"), -(ab / 2) + 28);
}

TEST_F(TextTest, AlignmentChoosesTheDrawing) {
  const char *text = "ab\tc";
  STYLE left = style, centred = style;
  left.alignment = STYLE_ALIGN_LEFT;
  centred.alignment = STYLE_ALIGN_CENTER;
  {
    MemoryPS drawn(kWidth, kHeight), wanted(kWidth, kHeight);
    EXPECT_EQ(PSCHARSTRINGAT(hwnd, drawn.ps, 2, text, &left), GPI_OK);
    PSCHARSTRINGLEFTAT(hwnd, wanted.ps, 2, text, &left);
    EXPECT_TRUE(drawn.same_pels_as(wanted));
  }
  {
    MemoryPS drawn(kWidth, kHeight), wanted(kWidth, kHeight);
    EXPECT_EQ(PSCHARSTRINGAT(hwnd, drawn.ps, 2, "Centred", &centred), GPI_OK);
    PSCHARSTRINGCENTEREDAT(hwnd, wanted.ps, 2, "Centred", &centred);
    EXPECT_TRUE(drawn.same_pels_as(wanted));
    EXPECT_GT(drawn.ink_bounds().xLeft, 40);
  }
  // There is no right alignment: other codes draw nothing and answer the code.
  for (ULONG alignment : {2u, 7u, 0x80000000u}) {
    SCOPED_TRACE(alignment);
    MemoryPS drawn(kWidth, kHeight);
    STYLE other = style;
    other.alignment = alignment;
    EXPECT_EQ(PSCHARSTRINGAT(hwnd, drawn.ps, 2, "nothing", &other), LONG(alignment));
    EXPECT_EQ(drawn.ink_count(), 0);
  }
}

TEST_F(TextTest, TextKeepsTheSpacesColourAndFont) {
  // The calendar selects its logical font and a colour first.
  STYLE courier = style;
  ASSERT_EQ(PSINITIALIZESTYLE(hwnd, &courier, 2, PS_KIND_COURIER8), 1u);
  ASSERT_EQ(PSCREATELOGFONT(space.ps, &courier), FONT_MATCH);
  ASSERT_TRUE(GpiSetCharSet(space.ps, 2));
  GpiSetColor(space.ps, CLR_RED);
  ASSERT_EQ(PSCHARSTRINGLEFTAT(hwnd, space.ps, 1, "Red", &courier), GPI_OK);
  FATTRS attrs{};
  attrs.usRecordLength = sizeof attrs;
  attrs.lMatch = courier.match;
  std::strcpy(attrs.szFacename, "Courier");
  ASSERT_EQ(GpiCreateLogFont(reference.ps, nullptr, 2, &attrs), FONT_MATCH);
  GpiSetCharSet(reference.ps, 2);
  GpiSetColor(reference.ps, CLR_RED);
  draw(reference.ps, 0, kHeight + courier.descender - courier.lineHeight, "Red");
  EXPECT_TRUE(space.same_pels_as(reference));
  EXPECT_EQ(GpiQueryColor(space.ps), CLR_RED);
  EXPECT_EQ(GpiQueryCharSet(space.ps), 2);
}

TEST_F(TextTest, FailuresDrawNothing) {
  const HWND unknown = 0x5A5A5A5A;
  EXPECT_EQ(PSCHARSTRINGAT(unknown, space.ps, 1, "x", &style), GPI_ERROR);
  EXPECT_EQ(PSCHARSTRINGLEFTAT(unknown, space.ps, 1, "x", &style), GPI_ERROR);
  EXPECT_EQ(PSCHARSTRINGCENTEREDAT(unknown, space.ps, 1, "x", &style), GPI_ERROR);
  EXPECT_EQ(PSCHARSTRINGAT(hwnd, space.ps, 1, nullptr, &style), GPI_ERROR);
  EXPECT_EQ(PSCHARSTRINGAT(hwnd, space.ps, 1, "x", nullptr), GPI_ERROR);
  EXPECT_EQ(PSCHARSTRINGLEFTAT(hwnd, 0x12345678, 1, "x", &style), GPI_ERROR);
  EXPECT_EQ(PSCHARSTRINGCENTEREDAT(hwnd, 0x12345678, 1, "x", &style), GPI_ERROR);
  EXPECT_EQ(space.ink_count(), 0);
}

TEST_F(TextTest, StyleFromAFileWithAbsurdMetricsDoesNotOverflow) {
  // A style read from an events file may hold any numbers; positions are
  // cut to the range of a LONG instead of wrapping around.
  STYLE wild = style;
  wild.lineHeight = INT32_MAX;
  wild.charWidth = INT32_MAX;
  wild.descender = INT32_MIN;
  wild.leftMargin = INT32_MAX;
  wild.rightMargin = INT32_MAX;
  wild.tabWidth = UINT32_MAX;
  for (ULONG spacing = 0; spacing <= 4; ++spacing) {
    wild.spacing = spacing;
    EXPECT_EQ(PSCHARSTRINGLEFTAT(hwnd, space.ps, INT32_MAX, "a\tb\tc", &wild), GPI_OK);
    EXPECT_EQ(PSCHARSTRINGCENTEREDAT(hwnd, space.ps, INT32_MIN, "abc", &wild), GPI_OK);
    EXPECT_TRUE(PSINVALIDATELINE(hwnd, INT32_MAX, &wild));
    LONG x = 0, y = 0;
    EXPECT_TRUE(PSTEXTUNITSTOPIXELS(hwnd, &x, &y, INT32_MAX, INT32_MIN, &wild));
    EXPECT_EQ(x, INT32_MAX);
    EXPECT_EQ(y, INT32_MAX);
  }
  for (const auto &inv : windows.invalidations()) EXPECT_LE(inv.rect.yBottom, inv.rect.yTop);
  EXPECT_EQ(space.ink_count(), 0) << "everything lands far off the window";
  const POINTL end = space.position();
  EXPECT_GT(end.x, 0) << "the position after the text did not wrap around";
  EXPECT_GT(end.y, 0);
}

// The bands PSINVALIDATELINE invalidates: the whole width, from
// H - offset(n) up by one line height, children left alone.
TEST(LineBand, BandsBySpacingAndLine) {
  FakeWindows windows;
  STYLE style = layout_style();
  // The main window: 5 line heights of 16 pels, 41 characters of 7 pels.
  const HWND main = windows.add(287, 80);
  struct Case {
    ULONG spacing;
    LONG line;
    LONG bottom;
  } cases[] = {
      // Half lines: the date, time and status lines 1.5, 2.5 and 4 line
      // heights below the top.
      {STYLE_SPACING_HALF, 3, 56},
      {STYLE_SPACING_HALF, 5, 40},
      {STYLE_SPACING_HALF, 8, 16},
      {STYLE_SPACING_SINGLE, 1, 64},
      {STYLE_SPACING_ONEANDHALF, 2, 32},
      {STYLE_SPACING_DOUBLE, 2, 16},
      {STYLE_SPACING_TRIPLE, 1, 32},
      {STYLE_SPACING_SINGLE, 6, -16},  // below the window: still a band
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(testing::Message() << "spacing " << c.spacing << " line " << c.line);
    style.spacing = c.spacing;
    const size_t before = windows.invalidations().size();
    ASSERT_TRUE(PSINVALIDATELINE(main, c.line, &style));
    ASSERT_EQ(windows.invalidations().size(), before + 1);
    const FakeWindows::Invalidation &inv = windows.invalidations().back();
    EXPECT_EQ(inv.hwnd, main);
    EXPECT_EQ(inv.rect.xLeft, 0);
    EXPECT_EQ(inv.rect.xRight, 287);
    EXPECT_EQ(inv.rect.yBottom, c.bottom);
    EXPECT_EQ(inv.rect.yTop, c.bottom + 16);
    EXPECT_FALSE(inv.children);
  }
}

TEST(LineBand, BandHoldsTheLinesInk) {
  // What PSCHARSTRINGAT draws on a line lies inside the band that
  // PSINVALIDATELINE names for it, descenders included.
  FakeWindows windows;
  const HWND hwnd = windows.add(160, 100);
  STYLE style{};
  ASSERT_EQ(PSINITIALIZESTYLE(hwnd, &style, 1, PS_KIND_SYSFONT), 1u);
  style.alignment = STYLE_ALIGN_CENTER;
  for (ULONG spacing : {0u, 1u, 2u}) {
    for (LONG line = 1; line <= 3; ++line) {
      SCOPED_TRACE(testing::Message() << "spacing " << spacing << " line " << line);
      style.spacing = spacing;
      MemoryPS space(160, 100);
      ASSERT_EQ(PSCHARSTRINGAT(hwnd, space.ps, line, "Jay gypsy \xc9\xcd\xbb", &style), GPI_OK);
      ASSERT_TRUE(PSINVALIDATELINE(hwnd, line, &style));
      const RECTL band = windows.invalidations().back().rect;
      const RECTL ink = space.ink_bounds();
      ASSERT_GT(ink.yTop, ink.yBottom);
      EXPECT_GE(ink.yBottom, band.yBottom);
      EXPECT_LE(ink.yTop, band.yTop);
    }
  }
}

TEST(LineBand, UnknownWindowFails) {
  FakeWindows windows;
  STYLE style = layout_style();
  EXPECT_FALSE(PSINVALIDATELINE(0x5A5A5A5A, 1, &style));
  EXPECT_FALSE(PSINVALIDATELINE(windows.add(10, 10), 1, nullptr));
  EXPECT_TRUE(windows.invalidations().empty());
}

TEST(TextUnits, PointsFromUnits) {
  FakeWindows windows;
  const HWND hwnd = windows.add(300, 200);
  struct Case {
    LONG x_units, y_units, left_margin;
    LONG x, y;
  } cases[] = {
      {0, 0, 0, 0, 200},   {2, 4, 0, 7, 184},     {15, 6, 1, 59, 176},  // 52 + 7; 24 down
      {3, 3, 0, 10, 188},  {-3, -5, 0, -10, 220},  // halves and quarters truncate toward zero
      {1, 1, 2, 17, 196},
  };
  STYLE style = layout_style();
  for (const Case &c : cases) {
    SCOPED_TRACE(testing::Message() << c.x_units << ", " << c.y_units << " margin " << c.left_margin);
    style.leftMargin = c.left_margin;
    LONG x = -1, y = -1;
    ASSERT_TRUE(PSTEXTUNITSTOPIXELS(hwnd, &x, &y, c.x_units, c.y_units, &style));
    EXPECT_EQ(x, c.x);
    EXPECT_EQ(y, c.y);
  }
  LONG x = 0;
  EXPECT_FALSE(PSTEXTUNITSTOPIXELS(hwnd, &x, nullptr, 1, 1, &style));
  EXPECT_FALSE(PSTEXTUNITSTOPIXELS(0x5A5A5A5A, &x, &x, 1, 1, &style));
}

TEST(PresParamFont, PointsAndFace) {
  FakeWindows windows;
  const HWND hwnd = windows.add(10, 10);
  struct Case {
    const char *face;
    SHORT points;
    const char *expected;
  } cases[] = {{"Courier", 80, "8.Courier"},
               {"Helv", 95, "9.Helv"},  // tenths are dropped
               {"System Proportional", 100, "10.System Proportional"},
               {"Tms Rmn", 240, "24.Tms Rmn"},
               {"Courier", 5, "0.Courier"},
               {"Courier", -15, "-1.Courier"}};
  for (const Case &c : cases) {
    SCOPED_TRACE(c.expected);
    STYLE style = layout_style();
    std::memset(style.faceName, 0, sizeof style.faceName);
    std::strcpy(style.faceName, c.face);
    style.pointSize = c.points;
    ASSERT_TRUE(PSSETPRESPARAMFONT(hwnd, &style));
    EXPECT_EQ(windows.font_pres_param(hwnd), c.expected);
    EXPECT_EQ(windows.font_pres_param_length(hwnd), std::strlen(c.expected) + 1);
  }
}

TEST(PresParamFont, UnterminatedFaceIsCut) {
  FakeWindows windows;
  const HWND hwnd = windows.add(10, 10);
  STYLE style = layout_style();
  std::memset(style.faceName, 'A', sizeof style.faceName);  // no terminating zero
  style.pointSize = 120;
  ASSERT_TRUE(PSSETPRESPARAMFONT(hwnd, &style));
  EXPECT_EQ(windows.font_pres_param(hwnd), "12." + std::string(31, 'A'));
  EXPECT_FALSE(PSSETPRESPARAMFONT(0x5A5A5A5A, &style));
  EXPECT_FALSE(PSSETPRESPARAMFONT(hwnd, nullptr));
}

}  // namespace
}  // namespace pstest
