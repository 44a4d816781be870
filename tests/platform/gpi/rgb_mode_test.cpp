// RGB colour mode: every value 0 .. 0xFFFFFF is its own colour, so 0 is
// black for lines, areas, pattern backgrounds and text; only CLR_DEFAULT
// (and GpiErase) still give the background a space is reset to.  The index
// modes keep CLR_BACKGROUND (also 0) as that background.
#include <array>

#include "platform/gpi/window_ps.h"
#include "gpi_fixture.h"

namespace gpitest {
namespace {

LONG pel_after_fill(MemoryPS &m, LONG color, LONG back, LONG pattern) {
  const HPS ps = m.ps;
  GpiSetColor(ps, CLR_RED);
  box(ps, DRO_FILL, 0, 0, 3, 3);
  EXPECT_TRUE(GpiSetColor(ps, color));
  EXPECT_TRUE(GpiSetBackColor(ps, back));
  GpiSetBackMix(ps, BM_OVERPAINT);
  GpiSetPattern(ps, pattern);
  box(ps, DRO_FILL, 0, 0, 3, 3);
  GpiSetPattern(ps, PATSYM_SOLID);
  return m.pel(0, 0);
}

TEST(RgbMode, ZeroIsBlackAndOnlyTheDefaultIsTheBackground) {
  struct Case {
    const char *what;
    bool rgb;
    LONG color;
    LONG back;
    LONG pattern;
    LONG expected;
  } cases[] = {
      {"RGB 0 fills black", true, 0, CLR_DEFAULT, PATSYM_SOLID, kBlack},
      {"RGB near black", true, 0x000001, CLR_DEFAULT, PATSYM_SOLID, 0x000001},
      {"RGB black by name", true, CLR_BLACK, CLR_DEFAULT, PATSYM_SOLID, kBlack},
      {"RGB default pen is black", true, CLR_DEFAULT, CLR_DEFAULT, PATSYM_SOLID, kBlack},
      {"RGB white", true, 0xFFFFFF, CLR_DEFAULT, PATSYM_SOLID, kWhite},
      {"RGB system colour", true, SYSCLR_BUTTONDARK, CLR_DEFAULT, PATSYM_SOLID, kDarkGray},
      // A pattern with no pel set at (0, 0) shows the back colour there.
      {"RGB 0 as back colour is black", true, 0xFF0000, 0, PATSYM_NOSHADE, kBlack},
      {"RGB default back colour is the background", true, 0xFF0000, CLR_DEFAULT, PATSYM_NOSHADE, kWhite},
      {"index CLR_BACKGROUND is the background", false, CLR_BACKGROUND, CLR_DEFAULT, PATSYM_SOLID, kWhite},
      {"index CLR_BACKGROUND back colour", false, CLR_RED, CLR_BACKGROUND, PATSYM_NOSHADE, kWhite},
      {"index default pen", false, CLR_DEFAULT, CLR_DEFAULT, PATSYM_SOLID, kBlack},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.what);
    MemoryPS m(4, 4);
    if (c.rgb) {
      ASSERT_TRUE(GpiCreateLogColorTable(m.ps, 0, LCOLF_RGB, 0, 0, nullptr));
    }
    EXPECT_EQ(pel_after_fill(m, c.color, c.back, c.pattern), c.expected);
    if (c.pattern == PATSYM_SOLID) {
      EXPECT_EQ(GpiQueryRGBColor(m.ps, 0, c.color), c.expected);
    }
  }
}

TEST(RgbMode, EraseAndTextKeepTheirBackgroundsAndDrawBlackForZero) {
  MemoryPS m(60, 30);
  ASSERT_TRUE(GpiCreateLogColorTable(m.ps, 0, LCOLF_RGB, 0, 0, nullptr));
  GpiSetColor(m.ps, 0x00FF00);
  box(m.ps, DRO_FILL, 0, 0, 59, 29);
  ASSERT_TRUE(GpiErase(m.ps));
  EXPECT_EQ(m.pel(10, 10), kWhite);  // the bitmap's background, not black

  // Text in 0 on an erased rectangle of the default back colour: black ink
  // on white.
  RECTL r{0, 0, 60, 30};
  ASSERT_GT(WinDrawText(m.ps, -1, "WWW", &r, 0, CLR_DEFAULT, DT_LEFT | DT_VCENTER | DT_ERASERECT), 0);
  int black = 0, white = 0, other = 0;
  for (LONG y = 0; y < 30; ++y)
    for (LONG x = 0; x < 60; ++x) {
      LONG p = m.pel(x, y);
      (p == kBlack ? black : p == kWhite ? white : other) += 1;
    }
  EXPECT_GT(black, 10);
  EXPECT_GT(white, 900);
  // A back colour of 0 erases black.
  ASSERT_GT(WinDrawText(m.ps, -1, "x", &r, 0xFFFFFF, 0, DT_RIGHT | DT_VCENTER | DT_ERASERECT), 0);
  EXPECT_EQ(m.pel(2, 2), kBlack);
  EXPECT_EQ(m.pel(58, 28), kBlack);
}

TEST(RgbMode, AWindowSpaceErasesToTheWindowColour) {
  cairo_surface_t *surface = plat::gpi::create_window_surface(20, 20);
  ASSERT_NE(surface, nullptr);
  HPS ps = plat::gpi::create_surface_ps(surface, 0, 0, 20, 20, nullptr, 0, SYSCLR_DIALOGBACKGROUND);
  ASSERT_NE(ps, NULLHANDLE);
  ASSERT_TRUE(GpiCreateLogColorTable(ps, 0, LCOLF_RGB, 0, 0, nullptr));
  ASSERT_TRUE(GpiErase(ps));
  const std::array<POINTL, 1> at{{{5, 5}}};
  EXPECT_EQ(GpiQueryPel(ps, at.data()), kPaleGray);
  EXPECT_EQ(GpiQueryRGBColor(ps, 0, CLR_DEFAULT), kBlack);
  GpiSetColor(ps, 0);
  box(ps, DRO_FILL, 0, 0, 19, 19);
  EXPECT_EQ(GpiQueryPel(ps, at.data()), kBlack);
  GpiDestroyPS(ps);
  plat::gpi::release_window_surface(surface);
}

}  // namespace
}  // namespace gpitest
