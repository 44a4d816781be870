// Icons: loading RT_POINTER resources, drawing them pel for pel, the
// default application icon, destroying, and damaged images.
#include <cairo.h>

#include <vector>

#include "frames_canvas.h"
#include "frames_fixture.h"
#include "platform/gpi/window_ps.h"
#include "platform/win/frames/icon_image.h"
#include "platform/win/look.h"

namespace {

// Checks icons along two routes: as handles that are loaded, drawn on a Canvas and destroyed, and
// as raw bytes given straight to ParseImage. ImageOf joins the two by showing the decoded pels
// behind a handle. The handle tests use the module that FramesTest looks up in SetUp, and read the
// drawing back with y counted up from the bottom.
TEST_F(FramesTest, IconDrawsItsPelsAndLeavesTransparentOnesAlone) {
  HPOINTER icon = WinLoadPointer(HWND_DESKTOP, hmod, IDR_MAIN);
  ASSERT_NE(icon, NULLHANDLE);
  Canvas canvas(20, 20);
  ASSERT_TRUE(WinDrawPointer(canvas.hps(), 5, 7, icon, DP_NORMAL));
  // Rows of the source from the top: "oooo" "oKKo" "o..o" "WWWW".
  const uint32_t o = 0xFF8000, K = 0x000000, W = 0xFFFFFF;
  // The two transparent pels are expected white because the canvas under them is white; the dark
  // canvas further down tells the two apart.
  const uint32_t expected[4][4] = {{o, o, o, o}, {o, K, K, o}, {o, W, W, o}, {W, W, W, W}};
  // Row 0 is the top of the icon, so with the icon drawn at y 7 it is read at 7 + 3 - 0 = 10, and
  // row 3 at 7.
  for (int row = 0; row < 4; ++row)
    for (int col = 0; col < 4; ++col)
      EXPECT_EQ(canvas.Rgb(5 + col, 7 + 3 - row), expected[row][col]) << row << "," << col;
  // The pels just left and just right of the 4 wide icon (x 5 to 8) stay untouched.
  EXPECT_EQ(canvas.Rgb(4, 7), 0xFFFFFFu);
  EXPECT_EQ(canvas.Rgb(9, 10), 0xFFFFFFu);

  // Transparent pels keep what is under them.
  Canvas dark(20, 20);
  RECTL all = {0, 0, 20, 20};
  plat::win::look::Fill(dark.hps(), all, CLR_DARKGREEN);
  ASSERT_TRUE(WinDrawPointer(dark.hps(), 5, 7, icon, DP_NORMAL));
  // Column 1 at y 8 is source row 2, a transparent pel, so the green shows; y 9 is row 1, a black
  // one.
  EXPECT_EQ(dark.Rgb(6, 8), 0x008000u);
  EXPECT_EQ(dark.Rgb(6, 9), 0x000000u);

  EXPECT_TRUE(WinDestroyPointer(icon));
  // The first destroy ends the handle, so a second destroy and a later draw must both fail.
  EXPECT_FALSE(WinDestroyPointer(icon));
  EXPECT_FALSE(WinDrawPointer(canvas.hps(), 0, 0, icon, DP_NORMAL));
}

TEST_F(FramesTest, EachLoadIsItsOwnHandle) {
  HPOINTER a = WinLoadPointer(HWND_DESKTOP, hmod, IDR_DOC);
  HPOINTER b = WinLoadPointer(HWND_DESKTOP, hmod, IDR_DOC);
  ASSERT_NE(a, NULLHANDLE);
  ASSERT_NE(b, NULLHANDLE);
  EXPECT_NE(a, b);
  plat::win::icon::Image image;
  ASSERT_TRUE(plat::win::icon::ImageOf(a, &image));
  EXPECT_EQ(image.width, 16);
  EXPECT_EQ(image.height, 16);
  EXPECT_EQ(image.argb[0], 0xFF000080u);
  // Pels are stored row by row from the top, 16 to a row, so this is column 1 of row 1.
  EXPECT_EQ(image.argb[16 + 1], 0xFFFFFFFFu);
  EXPECT_TRUE(WinDestroyPointer(a));
  // Destroying one handle must leave the image of the other in place, though both came from the
  // same resource.
  EXPECT_TRUE(plat::win::icon::ImageOf(b, &image));
  EXPECT_TRUE(WinDestroyPointer(b));
}

TEST_F(FramesTest, SystemPointersAreNotDestroyedAndTheAppIconDraws) {
  HPOINTER app = WinQuerySysPointer(HWND_DESKTOP, SPTR_APPICON, FALSE);
  EXPECT_FALSE(WinDestroyPointer(app));
  Canvas canvas(40, 40);
  // The icon's lower left corner is at 4,4, and 31 - n in the checks below is row n from the top
  // of an icon 32 high.
  ASSERT_TRUE(WinDrawPointer(canvas.hps(), 4, 4, app, DP_NORMAL));
  // Its title bar is dark blue, its outline black.
  EXPECT_EQ(canvas.Rgb(4 + 10, 4 + 31 - 4), 0x000080u);
  EXPECT_EQ(canvas.Rgb(4 + 2, 4 + 31 - 2), 0x000000u);
}

TEST_F(FramesTest, MissingAndDamagedIconsDoNotLoad) {
  EXPECT_EQ(WinLoadPointer(HWND_DESKTOP, hmod, 4242), NULLHANDLE);
  EXPECT_EQ(WinLoadPointer(HWND_DESKTOP, hmod, IDR_BAD_ICON), NULLHANDLE);
  struct Case {
    const char *why;
    std::vector<BYTE> bytes;
  } cases[] = {
      {"too short", {1, 0, 1, 0}},
      {"no width", {0, 0, 1, 0, 0, 0, 0, 0, 1, 0, 0, 0, 0, 0xFF}},
      {"too wide", {65, 0, 1, 0, 0, 0, 0, 0, 1, 0, 0, 0, 0, 0xFF}},
      {"index outside the palette", {1, 0, 1, 0, 0, 0, 0, 0, 1, 0, 0, 0, 0, 0xFF, 1}},
      {"pels missing", {2, 0, 1, 0, 0, 0, 0, 0, 1, 0, 0, 0, 0, 0xFF, 0}},
      {"hot spot outside", {1, 0, 1, 0, 1, 0, 0, 0, 1, 0, 0, 0, 0, 0xFF, 0}},
      {"no colours", {1, 0, 1, 0, 0, 0, 0, 0, 0, 0, 0}},
  };
  plat::win::icon::Image image;
  const BYTE good[] = {1, 0, 1, 0, 0, 0, 0, 0, 1, 0, 0x30, 0x20, 0x10, 0xFF, 0};
  // An intact image has to parse first, otherwise the refusals below would prove nothing about the
  // damage.
  ASSERT_TRUE(plat::win::icon::ParseImage(good, sizeof good, &image));
  EXPECT_EQ(image.argb[0], 0xFF102030u);
  for (const Case &c : cases) {
    SCOPED_TRACE(c.why);
    // The exact vector size is passed, so the parser must notice missing bytes from the length
    // alone.
    EXPECT_FALSE(plat::win::icon::ParseImage(c.bytes.data(), c.bytes.size(), &image));
  }
}

}  // namespace
