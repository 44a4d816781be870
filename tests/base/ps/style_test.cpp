// A style's font: PSINITIALIZESTYLE and PSQUERYFONTAVAILABLE against the
// platform's font list and against lists a display might have, the logical
// font of PSCREATELOGFONT, and windows that give no space.
#include <cstring>
#include <string>

#include "ps_fixture.h"

namespace pstest {
namespace {

constexpr ULONG kReserved = 0xDEADBEEF;

// A style full of values that initialisation must replace or keep.
STYLE dirty_style(const char *face, SHORT points) {
  STYLE style;
  std::memset(&style, 0x5C, sizeof style);
  std::memset(style.faceName, 0, sizeof style.faceName);
  std::strcpy(style.faceName, face);
  style.pointSize = points;
  style.reserved = kReserved;
  return style;
}

void expect_layout_reset(const STYLE &style, LONG lcid) {
  EXPECT_EQ(style.spacing, ULONG(STYLE_SPACING_SINGLE));
  EXPECT_EQ(style.selection, 0);
  EXPECT_EQ(style.leftMargin, 0);
  EXPECT_EQ(style.rightMargin, 0);
  EXPECT_EQ(style.alignment, ULONG(STYLE_ALIGN_LEFT));
  EXPECT_EQ(style.tabWidth, 5u);
  EXPECT_EQ(style.lcid, lcid);
  EXPECT_EQ(style.reserved, kReserved);
}

void expect_metrics_of(const STYLE &style, const FONTMETRICS &fm) {
  EXPECT_EQ(style.charWidth, fm.lAveCharWidth);
  EXPECT_EQ(style.lineHeight, fm.lMaxBaselineExt);
  EXPECT_EQ(style.descender, fm.lMaxDescender);
  EXPECT_EQ(style.match, fm.lMatch);
}

// The face name field: the name and zeros after it.
std::string face_field(const STYLE &style) { return std::string(style.faceName, sizeof style.faceName); }
std::string padded(const char *face) {
  std::string s(face);
  s.resize(STYLE_FACESIZE, '\0');
  return s;
}

class StyleTest : public ::testing::Test {
 protected:
  FakeWindows windows;
  HWND hwnd = windows.add(300, 200);
  void TearDown() override { EXPECT_EQ(windows.open_spaces(), 0) << "every space is released"; }
};

TEST_F(StyleTest, SystemFontKinds) {
  // Kinds 0 and 1 take the system font of the window, whatever the record held.
  const FONTMETRICS system = bitmap_font("System Proportional", 100);
  for (ULONG kind : {0u, 1u}) {
    SCOPED_TRACE(kind);
    STYLE style = dirty_style("Courier", 240);
    ASSERT_EQ(PSINITIALIZESTYLE(hwnd, &style, 1, kind), 1u);
    EXPECT_EQ(face_field(style), padded("System Proportional"));
    EXPECT_EQ(style.pointSize, 100);
    expect_metrics_of(style, system);
    expect_layout_reset(style, 1);
  }
}

TEST_F(StyleTest, CalendarKeepsItsLcid) {
  STYLE style = dirty_style("", 0);
  ASSERT_EQ(PSINITIALIZESTYLE(hwnd, &style, 2, PS_KIND_SYSFONT), 1u);
  EXPECT_EQ(style.lcid, 2);
}

TEST_F(StyleTest, CourierKindTakesTheEightPointBitmapFont) {
  STYLE style = dirty_style("Tms Rmn", 180);
  ASSERT_EQ(PSINITIALIZESTYLE(hwnd, &style, 1, PS_KIND_COURIER8), 1u);
  EXPECT_EQ(face_field(style), padded("Courier"));
  EXPECT_EQ(style.pointSize, 80);
  expect_metrics_of(style, bitmap_font("Courier", 80));
  expect_layout_reset(style, 1);
}

TEST_F(StyleTest, OtherKindsKeepTheFaceAndSizeAsked) {
  struct Case {
    const char *face;
    SHORT points;
    SHORT chosen;  // the listed size whose metrics the style gets
  } cases[] = {
      {"Helv", 120, 120},
      {"Tms Rmn", 100, 100},
      {"Courier", 90, 100},                // the next larger size
      {"Courier", 300, 240},               // the next smaller size
      {"System Proportional", 80, 100},
      {"courier", 140, 140},               // face names are matched without case
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(testing::Message() << c.face << " " << c.points);
    STYLE style = dirty_style(c.face, c.points);
    ASSERT_EQ(PSINITIALIZESTYLE(hwnd, &style, 3, 7), 1u);
    EXPECT_EQ(face_field(style), padded(c.face));
    EXPECT_EQ(style.pointSize, c.points);
    expect_metrics_of(style, bitmap_font(c.face, c.chosen));
    expect_layout_reset(style, 3);
  }
}

TEST_F(StyleTest, UnknownFaceFallsBackToTheSystemFont) {
  for (const char *face : {"Nonexistent", ""}) {
    SCOPED_TRACE(face);
    STYLE style = dirty_style(face, 100);
    ASSERT_EQ(PSINITIALIZESTYLE(hwnd, &style, 1, 3), 0u);
    EXPECT_EQ(face_field(style), padded("System Proportional"));
    EXPECT_EQ(style.pointSize, 100);
    expect_metrics_of(style, bitmap_font("System Proportional", 100));
    expect_layout_reset(style, 1);
  }
}

// The answers of PSQUERYFONTAVAILABLE on the platform's list, where each
// scalable face is listed in bitmap sizes and once more as an outline font
// at 12 points (after its bitmap sizes): the outline font is never taken.
TEST_F(StyleTest, QueryOnThePlatformList) {
  struct Case {
    const char *face;
    SHORT points;
    ULONG answer;
    SHORT chosen;
  } cases[] = {
      {"Courier", 80, PS_FONT_EXACT, 80},
      {"Courier", 120, PS_FONT_EXACT, 120},
      {"Courier", 110, PS_FONT_LARGER, 120},   // the bitmap 12, not the outline listed after it
      {"Courier", 130, PS_FONT_LARGER, 140},
      {"Courier", 70, PS_FONT_LARGER, 80},
      {"Courier", 250, PS_FONT_SMALLER, 240},
      {"Helv", 100, PS_FONT_EXACT, 100},
      {"Tms Rmn", 240, PS_FONT_EXACT, 240},
      {"System Monospaced", 120, PS_FONT_SMALLER, 100},
      {"System Proportional", 100, PS_FONT_EXACT, 100},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(testing::Message() << c.face << " " << c.points);
    STYLE style = dirty_style(c.face, c.points);
    const STYLE before = style;
    ASSERT_EQ(PSQUERYFONTAVAILABLE(hwnd, &style), c.answer);
    const FONTMETRICS fm = bitmap_font(c.face, c.chosen);
    expect_metrics_of(style, fm);
    EXPECT_FALSE(fm.fsDefn & FM_DEFN_OUTLINE);
    // Nothing but the metrics changes.
    STYLE rest = style;
    rest.charWidth = before.charWidth;
    rest.lineHeight = before.lineHeight;
    rest.descender = before.descender;
    rest.match = before.match;
    EXPECT_EQ(std::memcmp(&rest, &before, sizeof rest), 0);
  }
}

TEST_F(StyleTest, QueryForAnAbsentFaceChangesNothing) {
  for (const char *face : {"Nonexistent", "", "Courier New"}) {
    SCOPED_TRACE(face);
    STYLE style = dirty_style(face, 100);
    const STYLE before = style;
    EXPECT_EQ(PSQUERYFONTAVAILABLE(hwnd, &style), ULONG(PS_FONT_NONE));
    EXPECT_EQ(std::memcmp(&style, &before, sizeof style), 0);
  }
}

TEST_F(StyleTest, UnterminatedFaceNameIsReadWithinItsField) {
  // 32 bytes of name and no zero: read as the first 31.
  STYLE style = dirty_style("", 100);
  std::memset(style.faceName, 'C', sizeof style.faceName);
  EXPECT_EQ(PSQUERYFONTAVAILABLE(hwnd, &style), ULONG(PS_FONT_NONE));
  style.lcid = 1;
  style.match = 0;
  MemoryPS space(4, 4);
  EXPECT_EQ(PSCREATELOGFONT(space.ps, &style), FONT_DEFAULT);
}

// Lists that a display might have, served instead of the platform's.
TEST_F(StyleTest, CourierOnlyInTenAndTwelvePoints) {
  windows.serve_fonts({fake_font("Courier", 100, 501), fake_font("Courier", 120, 502),
                       fake_font("Helv", 80, 503)});
  STYLE style = dirty_style("", 0);
  ASSERT_EQ(PSINITIALIZESTYLE(hwnd, &style, 1, PS_KIND_COURIER8), 1u);
  EXPECT_EQ(style.pointSize, 80) << "the size asked for stays";
  EXPECT_EQ(style.match, 501);
  expect_metrics_of(style, fake_font("Courier", 100, 501));
}

TEST_F(StyleTest, NoBitmapCourierAtTheDisplaysResolution) {
  // Only outline fonts and fonts for other resolutions: the system font
  // (from the window's own space) is taken and the answer is 0.
  windows.serve_fonts({fake_font("Courier", 80, 601, true), fake_font("Courier", 80, 602, false, 120, 120),
                       fake_font("Courier", 80, 603, false, 96, 72),
                       fake_font("Courier", 100, 604, false, 72, 96)});
  STYLE style = dirty_style("", 0);
  ASSERT_EQ(PSINITIALIZESTYLE(hwnd, &style, 1, PS_KIND_COURIER8), 0u);
  EXPECT_EQ(face_field(style), padded("System Proportional"));
  expect_metrics_of(style, bitmap_font("System Proportional", 100));
  STYLE asked = dirty_style("Courier", 80);
  EXPECT_EQ(PSQUERYFONTAVAILABLE(hwnd, &asked), ULONG(PS_FONT_NONE));
}

TEST_F(StyleTest, AmongFontsOfOneSize) {
  // The exact size: the first listed.  The next larger or smaller: the last
  // listed of that size.
  windows.serve_fonts({fake_font("Helv", 100, 701), fake_font("Helv", 140, 702), fake_font("Helv", 100, 703),
                       fake_font("Helv", 140, 704), fake_font("Helv", 180, 705), fake_font("Helv", 60, 706),
                       fake_font("Helv", 60, 707)});
  struct Case {
    SHORT points;
    ULONG answer;
    LONG match;
  } cases[] = {{100, PS_FONT_EXACT, 701}, {120, PS_FONT_LARGER, 704}, {90, PS_FONT_LARGER, 703},
               {300, PS_FONT_SMALLER, 705}, {40, PS_FONT_LARGER, 707}};
  for (const Case &c : cases) {
    SCOPED_TRACE(c.points);
    STYLE style = dirty_style("Helv", c.points);
    EXPECT_EQ(PSQUERYFONTAVAILABLE(hwnd, &style), c.answer);
    EXPECT_EQ(style.match, c.match);
  }
  windows.serve_fonts({fake_font("Helv", 100, 801), fake_font("Helv", 80, 802), fake_font("Helv", 80, 803),
                       fake_font("Helv", 60, 804)});
  STYLE style = dirty_style("Helv", 120);
  EXPECT_EQ(PSQUERYFONTAVAILABLE(hwnd, &style), ULONG(PS_FONT_SMALLER));
  EXPECT_EQ(style.match, 801);
  style = dirty_style("Helv", 90);
  EXPECT_EQ(PSQUERYFONTAVAILABLE(hwnd, &style), ULONG(PS_FONT_LARGER));
  EXPECT_EQ(style.match, 801);
  style = dirty_style("Helv", 70);
  EXPECT_EQ(PSQUERYFONTAVAILABLE(hwnd, &style), ULONG(PS_FONT_LARGER));
  EXPECT_EQ(style.match, 803);
}

TEST_F(StyleTest, OnlyTheFirstRecordsOfALongListAreExamined) {
  // 300 fonts of one face: the exact size sits at place 290, past the 287
  // that are asked for, so the next larger size at place 5 is chosen.
  std::vector<FONTMETRICS> fonts;
  for (int i = 0; i < 300; ++i) {
    SHORT points = 200;
    if (i == 5) points = 110;
    if (i == 286) points = 105;  // the last one examined
    if (i == 290) points = 100;
    fonts.push_back(fake_font("Helv", points, 1000 + i));
  }
  windows.serve_fonts(fonts);
  STYLE style = dirty_style("Helv", 100);
  EXPECT_EQ(PSQUERYFONTAVAILABLE(hwnd, &style), ULONG(PS_FONT_LARGER));
  EXPECT_EQ(style.match, 1286);
  EXPECT_EQ(windows.largest_font_request(), PS_MAX_FONT_RECORDS);
}

TEST_F(StyleTest, LogicalFontFromTheStyle) {
  STYLE style = dirty_style("", 0);
  ASSERT_EQ(PSINITIALIZESTYLE(hwnd, &style, 4, PS_KIND_COURIER8), 1u);
  MemoryPS space(10, 10);
  ASSERT_EQ(PSCREATELOGFONT(space.ps, &style), FONT_MATCH);
  ASSERT_TRUE(GpiSetCharSet(space.ps, 4));
  FONTMETRICS fm{};
  ASSERT_TRUE(GpiQueryFontMetrics(space.ps, sizeof fm, &fm));
  EXPECT_EQ(fm.lMatch, style.match);
  EXPECT_EQ(fm.sNominalPointSize, 80);
  EXPECT_EQ(fm.lMaxBaselineExt, style.lineHeight);
  EXPECT_STREQ(fm.szFacename, "Courier");

  // The selection flags go to the logical font.
  style.selection = FATTR_SEL_BOLD;
  style.lcid = 5;
  ASSERT_EQ(PSCREATELOGFONT(space.ps, &style), FONT_MATCH);
  ASSERT_TRUE(GpiSetCharSet(space.ps, 5));
  ASSERT_TRUE(GpiQueryFontMetrics(space.ps, sizeof fm, &fm));
  EXPECT_TRUE(fm.fsSelection & FM_SEL_BOLD);
}

TEST_F(StyleTest, LogicalFontFailures) {
  MemoryPS space(10, 10);
  STYLE style = dirty_style("Courier", 80);
  style.match = 0;
  style.lcid = 0;  // not a logical font id
  EXPECT_EQ(PSCREATELOGFONT(space.ps, &style), GPI_ERROR);
  style.lcid = 1;
  EXPECT_EQ(PSCREATELOGFONT(0x12345678, &style), GPI_ERROR);
  EXPECT_EQ(PSCREATELOGFONT(space.ps, nullptr), GPI_ERROR);
}

TEST_F(StyleTest, WindowWithoutASpace) {
  // A window that gives no presentation space leaves the font fields alone
  // and says the wanted font is not in use.
  const HWND gone = 0x5A5A5A5A;
  for (ULONG kind : {0u, 2u, 3u}) {
    SCOPED_TRACE(kind);
    STYLE style = dirty_style("Helv", 100);
    const STYLE before = style;
    EXPECT_EQ(PSINITIALIZESTYLE(gone, &style, 1, kind), 0u);
    if (kind != PS_KIND_COURIER8) {
      EXPECT_EQ(face_field(style), face_field(before));
    }
    EXPECT_EQ(style.charWidth, before.charWidth);
    EXPECT_EQ(style.lineHeight, before.lineHeight);
    EXPECT_EQ(style.match, before.match);
  }
  STYLE style = dirty_style("Helv", 100);
  EXPECT_FALSE(PSINITIALIZESTYLESYSFONT(gone, &style));
  EXPECT_EQ(PSQUERYFONTAVAILABLE(gone, &style), ULONG(PS_FONT_NONE));
  EXPECT_EQ(PSINITIALIZESTYLE(hwnd, nullptr, 1, 0), 0u);
  EXPECT_FALSE(PSINITIALIZESTYLESYSFONT(hwnd, nullptr));
  EXPECT_EQ(PSQUERYFONTAVAILABLE(hwnd, nullptr), ULONG(PS_FONT_NONE));
}

// Without stand-ins the helpers use the platform's own window calls.
TEST(PlatformCalls, BuiltInCallsAreThePlatformsFontList) {
  const b2base::ps::PlatformCalls &calls = b2base::ps::platform_calls();
  EXPECT_EQ(calls.query_fonts, &GpiQueryFonts);
  STYLE style = dirty_style("Helv", 100);
  // No window of that handle exists: nothing is measured.
  EXPECT_EQ(PSQUERYFONTAVAILABLE(0x5A5A5A5A, &style), ULONG(PS_FONT_NONE));
  EXPECT_EQ(PSINITIALIZESTYLE(0x5A5A5A5A, &style, 1, 0), 0u);
}

}  // namespace
}  // namespace pstest
