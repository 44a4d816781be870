// What frames look like on the headless screen: the 3-D border, the title
// bar in the active and inactive colours, the menu bar, a minimised frame
// inside another window drawn as its icon.
#include "frames_fixture.h"

namespace {

constexpr LONG kBlack = 0x000000, kWhite = 0xFFFFFF, kFace = 0xC0C0C0, kShade = 0x808080, kNavy = 0x000080;

LONG Pel(HWND hwnd, LONG x, LONG y) { return PlatTestQueryWindowPelRGB(hwnd, x, y); }

TEST_F(FramesTest, SizeBorderIsRaisedAndTheActiveTitleBarDarkBlue) {
  HWND client = NULLHANDLE;
  HWND frame = Frame(0xC43F, 50, 50, 400, 300, &client, HWND_DESKTOP, "Tarvo - Event");
  ASSERT_NE(frame, NULLHANDLE);
  ASSERT_TRUE(WinSetActiveWindow(HWND_DESKTOP, frame));
  Pump();
  struct Case {
    const char *where;
    LONG x, y, rgb;
  } cases[] = {
      {"outline, left", 0, 150, kBlack},    {"outline, bottom", 200, 0, kBlack},
      {"outline, top", 200, 299, kBlack},   {"outline, right", 399, 150, kBlack},
      {"lit, left", 1, 150, kWhite},        {"lit, top", 200, 298, kWhite},
      {"shaded, right", 398, 150, kShade},  {"shaded, bottom", 200, 1, kShade},
      {"face, left", 2, 150, kFace},        {"face, left inner", 3, 150, kFace},
      {"face, bottom", 200, 3, kFace},      {"title bar", 40, 286, kNavy},
      {"title bar, lit top", 40, 295, kWhite}, {"title bar, shaded foot", 40, 276, kShade},
      {"menu bar", 390, 266, kFace},        {"client", 200, 100, kWhite},
  };
  for (const Case &c : cases) EXPECT_EQ(Pel(frame, c.x, c.y), c.rgb) << c.where;
  // The title is written in white on the dark blue.
  int white = 0;
  for (LONG x = 24; x < 356; ++x)
    for (LONG y = 278; y < 294; ++y) white += Pel(frame, x, y) == kWhite;
  EXPECT_GT(white, 40);

  // Another frame becomes active: the title bar goes grey, its text dark grey.
  HWND other_client = NULLHANDLE;
  HWND other = Frame(0xC43F, 600, 50, 300, 200, &other_client);
  ASSERT_TRUE(WinSetActiveWindow(HWND_DESKTOP, other));
  Pump();
  EXPECT_EQ(Pel(frame, 40, 286), kFace);
  int grey_text = 0;
  for (LONG x = 24; x < 356; ++x)
    for (LONG y = 278; y < 294; ++y) grey_text += Pel(frame, x, y) == kShade;
  EXPECT_GT(grey_text, 40);
  EXPECT_EQ(Pel(other, 40, 186), kNavy);
  WinDestroyWindow(other);
  WinDestroyWindow(frame);
}

TEST_F(FramesTest, ThinBorderIsOneBlackLine) {
  HWND client = NULLHANDLE;
  HWND frame = Frame(0xCA17, 50, 50, 300, 200, &client);
  ASSERT_NE(frame, NULLHANDLE);
  EXPECT_EQ(Pel(frame, 0, 100), kBlack);
  EXPECT_EQ(Pel(frame, 299, 100), kBlack);
  EXPECT_EQ(Pel(frame, 150, 0), kBlack);
  EXPECT_EQ(Pel(frame, 1, 100), kWhite) << "the client begins inside the line";
  // The system menu button and the minimise button are raised grey buttons.
  EXPECT_EQ(Pel(frame, 1, 190), kBlack);  // the button's outline
  EXPECT_EQ(Pel(frame, 2, 190), kWhite);  // its lit edge
  EXPECT_EQ(Pel(frame, 290, 191), kFace);
  WinDestroyWindow(frame);
}

TEST_F(FramesTest, MinimisedChildFrameShowsItsIconAndTitle) {
  HWND desk_client = NULLHANDLE;
  HWND desk = Frame(0xC43F, 50, 50, 500, 400, &desk_client);
  ASSERT_NE(desk, NULLHANDLE);
  HWND doc_client = NULLHANDLE;
  HWND doc = Frame(0x5039 | FCF_NOBYTEALIGN, 20, 100, 300, 200, &doc_client, desk_client, "Doc", IDR_DOC);
  ASSERT_NE(doc, NULLHANDLE);
  ASSERT_TRUE(WinSetWindowPos(doc, HWND_TOP, 0, 0, 0, 0, SWP_MINIMIZE));
  Pump();
  SWP place = PosOf(doc);
  EXPECT_EQ(place.x, 0);
  EXPECT_EQ(place.y, 0);
  EXPECT_EQ(place.cx, 64);
  // The 16 x 16 document icon is centred at the top, with a navy edge.
  EXPECT_EQ(Pel(doc, 24, 51), kNavy);
  EXPECT_EQ(Pel(doc, 25, 50), kWhite);
  int text = 0;
  for (LONG x = 0; x < 64; ++x)
    for (LONG y = 0; y < 18; ++y) text += Pel(doc, x, y) == kBlack;
  EXPECT_GT(text, 10) << "the title under the icon";
  // A double click restores it.
  POINTL at = {30, 40};
  WinMapWindowPoints(doc, desk, &at, 1);
  ASSERT_TRUE(Click(desk, at.x, at.y));
  plat::display::Event second;
  second.type = plat::display::EventType::MouseDown;
  second.surface = SurfaceOf(desk);
  second.button = plat::display::MouseButton::Left;
  second.x = at.x;
  second.y = at.y;
  second.time_ms = clock_ms_ - 800;  // 200 ms after the first press
  ASSERT_TRUE(headless->inject(second));
  second.type = plat::display::EventType::MouseUp;
  ASSERT_TRUE(headless->inject(second));
  Pump();
  EXPECT_FALSE(WinQueryWindowULong(doc, QWL_STYLE) & WS_MINIMIZED);
  EXPECT_EQ(PosOf(doc).cx, 300);
  WinDestroyWindow(desk);
}

// Frames inside another window are activated by the focus moving into
// them; the client hears WM_ACTIVATE, the frame comes to the front.
TEST_F(FramesTest, ChildFramesActivateWithTheFocus) {
  HWND desk_client = NULLHANDLE;
  HWND desk = Frame(0xC43F, 50, 50, 500, 400, &desk_client);
  HWND a_client = NULLHANDLE, b_client = NULLHANDLE;
  HWND a = Frame(0x5039, 10, 10, 200, 150, &a_client, desk_client, "A", IDR_DOC);
  HWND b = Frame(0x5039, 100, 100, 200, 150, &b_client, desk_client, "B", IDR_DOC);
  ASSERT_TRUE(a && b);
  log.Name(a_client, "a client");
  log.Name(b_client, "b client");
  ASSERT_TRUE(WinSetFocus(HWND_DESKTOP, b_client));
  Pump();
  log.Clear();
  ASSERT_TRUE(WinSetFocus(HWND_DESKTOP, a_client));
  EXPECT_EQ(WinQueryWindow(desk_client, QW_TOP), a);
  EXPECT_TRUE(WinSendMsg(WinWindowFromID(a, FID_TITLEBAR), TBM_QUERYHILITE, nullptr, nullptr));
  EXPECT_FALSE(WinSendMsg(WinWindowFromID(b, FID_TITLEBAR), TBM_QUERYHILITE, nullptr, nullptr));
  std::vector<msgtest::Message> got = log.Take();
  bool a_activated = false, b_deactivated = false;
  for (const msgtest::Message &m : got) {
    if (m.msg != WM_ACTIVATE) continue;
    if (m.hwnd == a_client && LONGFROMMP(m.mp1)) a_activated = true;
    if (m.hwnd == b_client && !LONGFROMMP(m.mp1)) b_deactivated = true;
  }
  EXPECT_TRUE(a_activated);
  EXPECT_TRUE(b_deactivated);

  // A click into the other document's client (where A does not cover it)
  // activates that document.
  POINTL at = {150, 100};
  WinMapWindowPoints(b_client, desk, &at, 1);
  ASSERT_TRUE(Click(desk, at.x, at.y));
  EXPECT_EQ(WinQueryFocus(HWND_DESKTOP), b_client);
  EXPECT_EQ(WinQueryWindow(desk_client, QW_TOP), b);
  WinDestroyWindow(desk);
}

}  // namespace
