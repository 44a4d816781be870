// Frame arithmetic and placement: WinCalcFrameRect both ways, where the
// controls go, minimise, maximise and restore with the restore words, and
// moving and sizing by dragging with the minimum tracking size.
#include "frames_fixture.h"

namespace {

using plat::display::EventType;

struct Margins {
  ULONG fcf;
  LONG left, bottom, right, top;
};

// Borders: thin 1, dialog 3, size 4; title row 20; menu bar 20.
const Margins kMargins[] = {
    {0xCA17, 1, 1, 1, 41},                                  // main window
    {0xC43F, 4, 4, 4, 44},                                  // event window, posted desktop
    {0x5039, 4, 4, 4, 24},                                  // posted document
    {FCF_DLGBORDER | FCF_TITLEBAR | FCF_SYSMENU, 3, 3, 3, 23},  // dialog
    {FCF_BORDER, 1, 1, 1, 1},
    {FCF_MENU, 0, 0, 0, 20},
};

TEST_F(FramesTest, CalcFrameRectBothWays) {
  for (const Margins &m : kMargins) {
    SCOPED_TRACE(m.fcf);
    HWND client = NULLHANDLE;
    HWND frame = Frame(m.fcf, 20, 30, 400, 300, &client);
    ASSERT_NE(frame, NULLHANDLE);
    RECTL rect = {20, 30, 420, 330};
    ASSERT_TRUE(WinCalcFrameRect(frame, &rect, TRUE));
    EXPECT_EQ(rect.xLeft, 20 + m.left);
    EXPECT_EQ(rect.yBottom, 30 + m.bottom);
    EXPECT_EQ(rect.xRight, 420 - m.right);
    EXPECT_EQ(rect.yTop, 330 - m.top);
    ASSERT_TRUE(WinCalcFrameRect(frame, &rect, FALSE));
    EXPECT_EQ(rect.xLeft, 20);
    EXPECT_EQ(rect.yBottom, 30);
    EXPECT_EQ(rect.xRight, 420);
    EXPECT_EQ(rect.yTop, 330);
    // The client really is where the arithmetic says.
    SWP place = PosOf(client);
    EXPECT_EQ(place.x, m.left);
    EXPECT_EQ(place.y, m.bottom);
    EXPECT_EQ(place.cx, 400 - m.left - m.right);
    EXPECT_EQ(place.cy, 300 - m.bottom - m.top);
    WinDestroyWindow(frame);
  }
  // A rectangle that would be empty, and windows that are no frames.
  HWND client = NULLHANDLE;
  HWND frame = Frame(0xC43F, 0, 0, 200, 100, &client);
  RECTL tiny = {0, 0, 8, 40};
  EXPECT_FALSE(WinCalcFrameRect(frame, &tiny, TRUE));
  RECTL rect = {1, 2, 3, 4};
  EXPECT_FALSE(WinCalcFrameRect(client, &rect, TRUE));
  EXPECT_EQ(rect.xLeft, 1);
  EXPECT_EQ(rect.yTop, 4);
  EXPECT_FALSE(WinCalcFrameRect(frame, nullptr, TRUE));
  WinDestroyWindow(frame);
}

TEST_F(FramesTest, ControlsTakeTheirPlaces) {
  HWND client = NULLHANDLE;
  HWND frame = Frame(0xC43F, 0, 0, 400, 300, &client);
  ASSERT_NE(frame, NULLHANDLE);
  struct Place {
    USHORT id;
    LONG x, y, cx, cy;
  } places[] = {
      {FID_SYSMENU, 4, 276, 20, 20}, {FID_TITLEBAR, 24, 276, 332, 20}, {FID_MINMAX, 356, 276, 40, 20},
      {FID_MENU, 4, 256, 392, 20},   {FID_CLIENT, 4, 4, 392, 252},
  };
  for (const Place &p : places) {
    SCOPED_TRACE(p.id);
    SWP swp = PosOf(WinWindowFromID(frame, p.id));
    EXPECT_EQ(swp.x, p.x);
    EXPECT_EQ(swp.y, p.y);
    EXPECT_EQ(swp.cx, p.cx);
    EXPECT_EQ(swp.cy, p.cy);
  }
  EXPECT_EQ(LONGFROMMR(WinSendMsg(frame, WM_QUERYFRAMECTLCOUNT, nullptr, nullptr)), 5u);
  WinDestroyWindow(frame);
}

// The restore words keep the normal place while the frame is minimised or
// maximised; WM_MINMAXFRAME comes before each change.
TEST_F(FramesTest, MinimiseMaximiseRestoreKeepTheRestoreWords) {
  HWND client = NULLHANDLE;
  HWND frame = Frame(0xC43F, 100, 120, 400, 300, &client);
  ASSERT_NE(frame, NULLHANDLE);
  auto restore_words = [&] {
    return std::vector<USHORT>{WinQueryWindowUShort(frame, QWS_XRESTORE), WinQueryWindowUShort(frame, QWS_YRESTORE),
                               WinQueryWindowUShort(frame, QWS_CXRESTORE), WinQueryWindowUShort(frame, QWS_CYRESTORE)};
  };
  const std::vector<USHORT> normal = {100, 120, 400, 300};
  EXPECT_EQ(restore_words(), normal);
  log.Clear();

  WinSendMsg(frame, WM_SYSCOMMAND, MPFROMSHORT(SC_MAXIMIZE), MPFROM2SHORT(CMDSRC_MENU, FALSE));
  SWP swp = PosOf(frame);
  EXPECT_TRUE(swp.fl & SWP_MAXIMIZE);
  EXPECT_EQ(swp.cx, WinQuerySysValue(HWND_DESKTOP, SV_CXSCREEN));
  EXPECT_EQ(swp.cy, WinQuerySysValue(HWND_DESKTOP, SV_CYSCREEN));
  EXPECT_EQ(restore_words(), normal);
  EXPECT_EQ(PosOf(client).cx, swp.cx - 8);
  // The client hears WM_MINMAXFRAME with the new place first (as the
  // multiple-document desktop needs).
  EXPECT_MESSAGES(log, {{WM_MINMAXFRAME, msgtest::kSent},
                        {WM_ADJUSTWINDOWPOS, msgtest::kSent},
                        {WM_SIZE, msgtest::kSent, msgtest::kMp2, 0, MAKEULONG(1016, 768 - 48)},
                        {WM_WINDOWPOSCHANGED, msgtest::kSent}});

  WinSendMsg(frame, WM_SYSCOMMAND, MPFROMSHORT(SC_MINIMIZE), MPFROM2SHORT(CMDSRC_MENU, FALSE));
  swp = PosOf(frame);
  EXPECT_TRUE(swp.fl & SWP_MINIMIZE);
  EXPECT_EQ(swp.y, 0) << "a minimised frame is an icon at the bottom of its parent";
  EXPECT_EQ(swp.cx, 64);
  EXPECT_EQ(swp.cy, 52);
  EXPECT_EQ(restore_words(), normal);
  EXPECT_FALSE(WinIsWindowVisible(client)) << "a minimised frame shows its icon, not its controls";
  EXPECT_FALSE(WinIsWindowVisible(WinWindowFromID(frame, FID_TITLEBAR)));

  WinSendMsg(frame, WM_SYSCOMMAND, MPFROMSHORT(SC_RESTORE), MPFROM2SHORT(CMDSRC_MENU, FALSE));
  swp = PosOf(frame);
  EXPECT_TRUE(swp.fl & SWP_RESTORE);
  EXPECT_EQ(swp.x, 100);
  EXPECT_EQ(swp.y, 120);
  EXPECT_EQ(swp.cx, 400);
  EXPECT_EQ(swp.cy, 300);
  EXPECT_TRUE(WinIsWindowVisible(client));
  EXPECT_EQ(PosOf(client).cy, 300 - 48);

  // Restore words set while minimised are where a restore goes (a saved
  // placement put back).
  WinSetWindowPos(frame, HWND_TOP, 0, 0, 0, 0, SWP_MINIMIZE);
  WinSetWindowUShort(frame, QWS_XRESTORE, 10);
  WinSetWindowUShort(frame, QWS_YRESTORE, 20);
  WinSetWindowUShort(frame, QWS_CXRESTORE, 300);
  WinSetWindowUShort(frame, QWS_CYRESTORE, 200);
  WinSetWindowPos(frame, HWND_TOP, 0, 0, 0, 0, SWP_RESTORE);
  swp = PosOf(frame);
  EXPECT_EQ(swp.x, 10);
  EXPECT_EQ(swp.cy, 200);
  WinDestroyWindow(frame);
}

TEST_F(FramesTest, SystemMenuItemsFollowTheState) {
  HWND client = NULLHANDLE;
  HWND frame = Frame(0xCA17, 100, 120, 300, 200, &client);  // minimise button only, not sizeable
  HWND sysmenu = WinWindowFromID(frame, FID_SYSMENU);
  ASSERT_NE(sysmenu, NULLHANDLE);
  auto disabled = [&](USHORT id) { return Attr(sysmenu, id, TRUE) == MIA_DISABLED; };
  EXPECT_TRUE(disabled(SC_RESTORE));
  EXPECT_FALSE(disabled(SC_MOVE));
  EXPECT_TRUE(disabled(SC_SIZE));
  EXPECT_FALSE(disabled(SC_MINIMIZE));
  EXPECT_TRUE(disabled(SC_MAXIMIZE));
  EXPECT_FALSE(disabled(SC_CLOSE));
  WinSetWindowPos(frame, HWND_TOP, 0, 0, 0, 0, SWP_MINIMIZE);
  EXPECT_FALSE(disabled(SC_RESTORE));
  EXPECT_TRUE(disabled(SC_MINIMIZE));
  WinDestroyWindow(frame);
}

// Dragging the lower right corner is bounded by the minimum tracking size
// that a subclass fills in on WM_QUERYTRACKINFO.
PFNWP g_frame_proc = nullptr;
MRESULT EXPENTRY MinimumTrackSize(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2) {
  if (msg != WM_QUERYTRACKINFO) return g_frame_proc(hwnd, msg, mp1, mp2);
  g_frame_proc(hwnd, msg, mp1, mp2);
  auto *info = static_cast<TRACKINFO *>(PVOIDFROMMP(mp2));
  if (!(WinQueryWindowULong(hwnd, QWL_STYLE) & WS_MINIMIZED)) info->ptlMinTrackSize = POINTL{250, 180};
  return MRFROMLONG(TRUE);
}

TEST_F(FramesTest, DraggingTheSizeBorderHonoursTheMinimumTrackSize) {
  HWND client = NULLHANDLE;
  HWND frame = Frame(0xC43F, 100, 300, 400, 300, &client);
  ASSERT_NE(frame, NULLHANDLE);
  g_frame_proc = WinSubclassWindow(frame, MinimumTrackSize);
  // The lower right corner is at surface (399, 0); drag it far up and left.
  ASSERT_TRUE(Mouse(frame, EventType::MouseDown, 398, 1));
  EXPECT_EQ(WinQueryCapture(HWND_DESKTOP), frame);
  ASSERT_TRUE(Mouse(frame, EventType::MouseMove, 300, 100));
  SWP swp = PosOf(frame);
  EXPECT_EQ(swp.cx, 302);
  EXPECT_EQ(swp.cy, 201);
  EXPECT_EQ(swp.x, 100);
  EXPECT_EQ(swp.y + swp.cy, 600) << "the top edge stays";
  // Farther than the minimum allows.  The surface moved with the frame:
  // its lower left corner is now at the frame's.
  ASSERT_TRUE(Mouse(frame, EventType::MouseMove, 10, 150));
  swp = PosOf(frame);
  EXPECT_EQ(swp.cx, 250);
  EXPECT_EQ(swp.cy, 180);
  ASSERT_TRUE(Mouse(frame, EventType::MouseUp, 10, 150));
  EXPECT_EQ(WinQueryCapture(HWND_DESKTOP), NULLHANDLE);
  EXPECT_EQ(PosOf(client).cx, 250 - 8);
  WinDestroyWindow(frame);
}

TEST_F(FramesTest, DraggingTheTitleBarMovesTheFrame) {
  HWND client = NULLHANDLE;
  HWND frame = Frame(0xC43F, 100, 300, 400, 300, &client);
  ASSERT_NE(frame, NULLHANDLE);
  // A point of the title bar: 290 pels up, in the middle.
  ASSERT_TRUE(Mouse(frame, EventType::MouseDown, 200, 285));
  ASSERT_TRUE(Mouse(frame, EventType::MouseMove, 250, 265));
  SWP swp = PosOf(frame);
  EXPECT_EQ(swp.x, 150);
  EXPECT_EQ(swp.y, 280);
  EXPECT_EQ(swp.cx, 400);
  ASSERT_TRUE(Mouse(frame, EventType::MouseUp, 200, 285));
  plat::display::HeadlessDisplay::SurfaceState shown;
  ASSERT_TRUE(headless->surface_state(SurfaceOf(frame), shown));
  EXPECT_EQ(shown.geometry.x, 150);
  EXPECT_EQ(shown.geometry.y, 280);
  WinDestroyWindow(frame);
}

TEST_F(FramesTest, KeyboardMoveAndCancel) {
  HWND client = NULLHANDLE;
  HWND frame = Frame(0xC43F, 100, 300, 400, 300, &client);
  ASSERT_NE(frame, NULLHANDLE);
  WinSetActiveWindow(HWND_DESKTOP, frame);
  WinSendMsg(frame, WM_SYSCOMMAND, MPFROMSHORT(SC_MOVE), MPFROM2SHORT(CMDSRC_MENU, FALSE));
  Key(plat::display::Key::Right);
  Key(plat::display::Key::Right);
  Key(plat::display::Key::Up);
  EXPECT_EQ(PosOf(frame).x, 116);
  EXPECT_EQ(PosOf(frame).y, 308);
  Key(plat::display::Key::Escape);
  EXPECT_EQ(PosOf(frame).x, 100);
  EXPECT_EQ(WinQueryFocus(HWND_DESKTOP), client) << "the focus comes back";
  WinSendMsg(frame, WM_SYSCOMMAND, MPFROMSHORT(SC_SIZE), MPFROM2SHORT(CMDSRC_MENU, FALSE));
  Key(plat::display::Key::Left);
  Key(plat::display::Key::Enter);
  EXPECT_EQ(PosOf(frame).cx, 392);
  WinDestroyWindow(frame);
}

}  // namespace
