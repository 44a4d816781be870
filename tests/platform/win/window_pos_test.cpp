// Places, sizes, z-order and states of windows, and the surfaces of
// top-level windows following them.
#include <ostream>
#include <string>
#include <vector>

#include "display_fixture.h"

namespace {

using msgtest::kMp1;
using msgtest::kMp2;
using msgtest::kNoParams;
using msgtest::kOptional;
using msgtest::kParams;
using msgtest::kSent;

using WindowPos = DisplayTest;

// Follows one change of place through its messages and compares the records they carry with the
// old and new places. Pointers in mp1 differ from run to run, so those messages are matched with
// kNoParams or kMp2 and their contents are checked through the responders.
TEST_F(WindowPos, MoveAndSizeSendAdjustSizeMoveAndChanged) {
  // WM_MOVE only for classes that ask for it.
  ASSERT_TRUE(WinRegisterClass(hab, "Test - Move notify", msgtest::RecordingWindowProc, CS_MOVENOTIFY, 0));
  HWND top = Window(HWND_DESKTOP, 100, 100, 300, 200, WS_VISIBLE, "top");
  HWND child = WinCreateWindow(top, "Test - Move notify", "", WS_VISIBLE, 10, 10, 50, 40, NULLHANDLE, HWND_TOP, 1,
                               nullptr, nullptr);
  log.Name(child, "child");
  Pump();
  // Creating and painting the windows leaves messages behind; without this they would head the
  // first expected list.
  log.Clear();

  SWP seen_adjust = {};
  msgtest::Respond(WM_ADJUSTWINDOWPOS, [&](HWND hwnd, ULONG, MPARAM mp1, MPARAM) -> MRESULT {
    // Copied while the message is being handled, because the checks come after WinSetWindowPos has
    // returned.
    if (hwnd == child) seen_adjust = *static_cast<PSWP>(mp1);
    return nullptr;
  });
  SWP changed[2] = {};
  msgtest::Respond(WM_WINDOWPOSCHANGED, [&](HWND hwnd, ULONG, MPARAM mp1, MPARAM) -> MRESULT {
    // mp1 points to two records, the new place first and the old one second.
    if (hwnd == child) changed[0] = static_cast<PSWP>(mp1)[0], changed[1] = static_cast<PSWP>(mp1)[1];
    return nullptr;
  });
  ASSERT_TRUE(WinSetWindowPos(child, NULLHANDLE, 20, 30, 60, 45, SWP_MOVE | SWP_SIZE));
  // The adjust message comes before the place is taken, and the changed message closes the
  // sequence. WM_SIZE packs the old size in mp1 and the new one in mp2, width in the low half: 50
  // by 40 becomes 60 by 45.
  EXPECT_MESSAGES(log, {{WM_ADJUSTWINDOWPOS, kSent, kNoParams, 0, 0, child},
                        {WM_SIZE, kSent, kParams, MAKEULONG(50, 40), MAKEULONG(60, 45), child},
                        {WM_MOVE, kSent, kNoParams, 0, 0, child},
                        {WM_WINDOWPOSCHANGED, kSent, kMp2, 0, SWP_MOVE | SWP_SIZE, child}});
  EXPECT_EQ(seen_adjust.x, 20);
  EXPECT_EQ(seen_adjust.cy, 45);
  EXPECT_EQ(changed[0].x, 20);
  EXPECT_EQ(changed[1].x, 10);
  EXPECT_EQ(changed[1].cx, 50);

  // Moving the top-level window moves the child on the screen: it hears of
  // it; the top-level window's class has no CS_MOVENOTIFY.
  ASSERT_TRUE(WinSetWindowPos(top, NULLHANDLE, 120, 90, 0, 0, SWP_MOVE | SWP_NOADJUST));
  EXPECT_MESSAGES(log, {{WM_MOVE, kSent, kNoParams, 0, 0, child}, {WM_WINDOWPOSCHANGED, kSent, kNoParams, 0, 0, top}});
  EXPECT_EQ(StateOf(top).geometry, (plat::display::Rect{120, 90, 300, 200}));

  // The same place again changes nothing and says so.
  ASSERT_TRUE(WinSetWindowPos(child, NULLHANDLE, 20, 30, 60, 45, SWP_MOVE | SWP_SIZE | SWP_NOADJUST));
  EXPECT_MESSAGES(log, {});
  RECTL rect;
  ASSERT_TRUE(WinQueryWindowRect(child, &rect));
  EXPECT_EQ(rect.xRight, 60);
  EXPECT_EQ(rect.yTop, 45);
}

TEST_F(WindowPos, AdjustCanChangeThePlaceBeforeItIsTaken) {
  HWND top = Window(HWND_DESKTOP, 0, 0, 200, 100, 0, "top");
  msgtest::Respond(WM_ADJUSTWINDOWPOS, [](HWND, ULONG, MPARAM mp1, MPARAM) -> MRESULT {
    PSWP swp = static_cast<PSWP>(mp1);
    // Writing through mp1 changes the request itself: max(40, 150) makes the width 150, while the
    // height of 80 passes through as asked.
    swp->cx = std::max<LONG>(swp->cx, 150);  // a minimum tracking width
    return nullptr;
  });
  ASSERT_TRUE(WinSetWindowPos(top, NULLHANDLE, 0, 0, 40, 80, SWP_SIZE));
  SWP swp;
  ASSERT_TRUE(WinQueryWindowPos(top, &swp));
  EXPECT_EQ(swp.cx, 150);
  EXPECT_EQ(swp.cy, 80);
  // The flags describe the window's state and not the last call: SWP_HIDE because it was made
  // without WS_VISIBLE, SWP_RESTORE because it is neither minimised nor maximised.
  EXPECT_EQ(swp.fl, ULONG(SWP_MOVE | SWP_SIZE | SWP_HIDE | SWP_RESTORE));
  EXPECT_EQ(StateOf(top).geometry.width, 150);
}

TEST_F(WindowPos, ZOrderFollowsInsertBehindAndQueryWindowSeesIt) {
  HWND parent = Window(HWND_DESKTOP, 0, 0, 200, 200, WS_VISIBLE, "parent");
  HWND a = Window(parent, 0, 0, 10, 10, WS_VISIBLE, "a");
  HWND b = Window(parent, 0, 0, 10, 10, WS_VISIBLE, "b");
  HWND c = Window(parent, 0, 0, 10, 10, WS_VISIBLE, "c");  // order now c b a
  auto order = [&] {
    std::vector<HWND> got;
    // Walks down from the top sibling until there is no next one, so the list reads from top to
    // bottom.
    for (HWND at = WinQueryWindow(parent, QW_TOP); at; at = WinQueryWindow(at, QW_NEXT)) got.push_back(at);
    return got;
  };
  ASSERT_EQ(order(), (std::vector<HWND>{c, b, a}));
  // The cases build on one another, so their order matters. From c b a: a to the top gives a c b,
  // a to the bottom c b a, c behind b gives b c a, a behind b gives b a c, and b behind itself
  // changes nothing.
  struct Case {
    HWND window, behind;
    std::vector<HWND> expected;
  } cases[] = {{a, HWND_TOP, {a, c, b}}, {a, HWND_BOTTOM, {c, b, a}}, {c, b, {b, c, a}}, {a, b, {b, a, c}},
               {b, b, {b, a, c}}};
  for (const Case &k : cases) {
    ASSERT_TRUE(WinSetWindowPos(k.window, k.behind, 0, 0, 0, 0, SWP_ZORDER));
    EXPECT_EQ(order(), k.expected);
  }
  // These checks rest on the order the last case left, b a c.
  EXPECT_EQ(WinQueryWindow(parent, QW_BOTTOM), c);
  EXPECT_EQ(WinQueryWindow(c, QW_PREV), a);
  SWP swp;
  ASSERT_TRUE(WinQueryWindowPos(a, &swp));
  EXPECT_EQ(swp.hwndInsertBehind, b);
}

TEST_F(WindowPos, TopLevelSurfacesFollowPlaceVisibilityStackingAndTitle) {
  HWND first = Window(HWND_DESKTOP, 10, 20, 300, 200, 0, "first");
  HWND second = Window(HWND_DESKTOP, 50, 60, 100, 80, WS_VISIBLE, "second");
  // A top-level window has its surface from creation, even while hidden.
  ASSERT_NE(SurfaceOf(first), 0u);
  ASSERT_NE(SurfaceOf(second), SurfaceOf(first));
  plat::display::HeadlessDisplay::SurfaceState state = StateOf(first);
  EXPECT_EQ(state.geometry, (plat::display::Rect{10, 20, 300, 200}));
  EXPECT_FALSE(state.visible) << "hidden until shown";
  EXPECT_EQ(state.user, first);
  EXPECT_EQ(state.title, "first");
  EXPECT_TRUE(StateOf(second).visible);

  ASSERT_TRUE(WinShowWindow(first, TRUE));
  EXPECT_TRUE(StateOf(first).visible);
  ASSERT_TRUE(WinSetWindowPos(first, NULLHANDLE, 5, 6, 320, 240, SWP_MOVE | SWP_SIZE));
  EXPECT_EQ(StateOf(first).geometry, (plat::display::Rect{5, 6, 320, 240}));
  ASSERT_TRUE(WinSetWindowText(first, "Tarvo - Event Dispatcher"));
  EXPECT_EQ(StateOf(first).title, "Tarvo - Event Dispatcher");

  // The display stacks the surfaces as the desktop's children are ordered.
  auto stacking = headless->stacking();
  // The list runs from bottom to top: back() is the surface in front. The second window was made
  // later and so starts there.
  ASSERT_EQ(stacking.size(), 2u);
  EXPECT_EQ(stacking.back(), SurfaceOf(second));
  ASSERT_TRUE(WinSetWindowPos(first, HWND_TOP, 0, 0, 0, 0, SWP_ZORDER));
  EXPECT_EQ(headless->stacking().back(), SurfaceOf(first));
  EXPECT_EQ(WinQueryWindow(HWND_DESKTOP, QW_TOP), first);
  ASSERT_TRUE(WinSetWindowPos(first, HWND_BOTTOM, 0, 0, 0, 0, SWP_ZORDER));
  EXPECT_EQ(headless->stacking().front(), SurfaceOf(first));
  EXPECT_EQ(WinQueryWindow(HWND_DESKTOP, QW_BOTTOM), first);

  ASSERT_TRUE(WinShowWindow(second, FALSE));
  EXPECT_FALSE(StateOf(second).visible);
  // Noted before the window is destroyed, as there is no window left to ask afterwards.
  plat::display::SurfaceId gone = SurfaceOf(second);
  ASSERT_TRUE(WinDestroyWindow(second));
  EXPECT_FALSE(headless->surface_state(gone, state)) << "the surface goes with its window";
}

TEST_F(WindowPos, OwnedTopLevelWindowsAreTransientForTheirOwnersSurface) {
  HWND main = Window(HWND_DESKTOP, 0, 0, 300, 200, WS_VISIBLE, "main");
  HWND client = Window(main, 0, 0, 300, 180, WS_VISIBLE, "client");
  HWND dialog = Window(HWND_DESKTOP, 40, 40, 100, 80, WS_VISIBLE, "dialog", client);
  // The owner given is client, a child without a surface of its own, so the link goes to the
  // surface of main, the top-level window it lies in.
  EXPECT_EQ(StateOf(dialog).transient_for, SurfaceOf(main));
  ASSERT_TRUE(WinSetOwner(dialog, NULLHANDLE));
  EXPECT_EQ(StateOf(dialog).transient_for, 0u);
  ASSERT_TRUE(WinSetOwner(dialog, main));
  EXPECT_EQ(StateOf(dialog).transient_for, SurfaceOf(main));
  EXPECT_EQ(SurfaceOf(client), SurfaceOf(main)) << "children draw into their top-level window";
  HWND object = Window(HWND_OBJECT, 0, 0, 10, 10, 0, "object");
  // A window under HWND_OBJECT is not on the screen and has no surface; 0 stands for none.
  EXPECT_EQ(SurfaceOf(object), 0u);
}

TEST_F(WindowPos, MinimiseMaximiseRestoreGoThroughMinMaxFrameAndKeepTheRestorePlace) {
  HWND frame = Window(HWND_DESKTOP, 100, 150, 400, 300, WS_VISIBLE, "frame");
  Pump();
  log.Clear();
  // Both are refilled at every WM_MINMAXFRAME, so the checks after a state change see the values
  // of the latest one.
  SWP during = {}, query_during = {};
  msgtest::Respond(WM_MINMAXFRAME, [&](HWND hwnd, ULONG, MPARAM mp1, MPARAM) -> MRESULT {
    during = *static_cast<PSWP>(mp1);
    WinQueryWindowPos(hwnd, &query_during);  // the old state still holds
    return nullptr;
  });

  // The zeros are not a place: the maximised place comes from the screen, here 1024 by 768.
  ASSERT_TRUE(WinSetWindowPos(frame, NULLHANDLE, 0, 0, 0, 0, SWP_MAXIMIZE));
  EXPECT_MESSAGES(log, {{WM_MINMAXFRAME, kSent, kNoParams, 0, 0, frame},
                        {WM_ADJUSTWINDOWPOS, kSent},
                        {WM_SIZE, kSent, kMp2, 0, MAKEULONG(1024, 768)},
                        {WM_WINDOWPOSCHANGED, kSent},
                        {WM_PAINT, msgtest::kPosted, kOptional}});
  // The caller gave SWP_MAXIMIZE alone; the record the frame receives has the move and size flags
  // added, along with the place it is about to take.
  EXPECT_EQ(during.fl & (SWP_MAXIMIZE | SWP_MOVE | SWP_SIZE), ULONG(SWP_MAXIMIZE | SWP_MOVE | SWP_SIZE));
  EXPECT_EQ(during.cx, 1024);
  EXPECT_TRUE(query_during.fl & SWP_RESTORE);
  SWP swp;
  ASSERT_TRUE(WinQueryWindowPos(frame, &swp));
  EXPECT_EQ(swp.fl & (SWP_MAXIMIZE | SWP_RESTORE | SWP_MINIMIZE), ULONG(SWP_MAXIMIZE));
  EXPECT_TRUE(WinQueryWindowULong(frame, QWL_STYLE) & WS_MAXIMIZED);
  // The restore words still hold the normal place.
  EXPECT_EQ(WinQueryWindowUShort(frame, QWS_XRESTORE), 100);
  EXPECT_EQ(WinQueryWindowUShort(frame, QWS_CYRESTORE), 300);

  // Goes straight from maximised to minimised. The restore words must not take over the maximised
  // place on the way, or the restore below would come back at 1024 by 768.
  ASSERT_TRUE(WinSetWindowPos(frame, NULLHANDLE, 0, 0, 0, 0, SWP_MINIMIZE));
  ASSERT_TRUE(WinQueryWindowPos(frame, &swp));
  EXPECT_EQ(swp.fl & (SWP_MAXIMIZE | SWP_RESTORE | SWP_MINIMIZE), ULONG(SWP_MINIMIZE));
  EXPECT_EQ(swp.cx, WinQuerySysValue(HWND_DESKTOP, SV_CXICON));
  EXPECT_TRUE(query_during.fl & SWP_MAXIMIZE);

  log.Clear();
  // Again the zeros are ignored, and the place comes from the restore words: 100, 150, 400 by 300.
  ASSERT_TRUE(WinSetWindowPos(frame, NULLHANDLE, 0, 0, 0, 0, SWP_RESTORE));
  ASSERT_TRUE(WinQueryWindowPos(frame, &swp));
  EXPECT_EQ(swp.fl & (SWP_MAXIMIZE | SWP_RESTORE | SWP_MINIMIZE), ULONG(SWP_RESTORE));
  EXPECT_EQ(swp.x, 100);
  EXPECT_EQ(swp.y, 150);
  EXPECT_EQ(swp.cx, 400);
  EXPECT_EQ(swp.cy, 300);
  EXPECT_EQ(during.cy, 300) << "WM_MINMAXFRAME carries the restored place";
  EXPECT_FALSE(WinQueryWindowULong(frame, QWL_STYLE) & (WS_MINIMIZED | WS_MAXIMIZED));

  // Restoring a window that is not minimised or maximised only places it.
  log.Clear();
  // The window is already in its normal state, so the coordinates given here count, and no
  // WM_MINMAXFRAME may appear.
  ASSERT_TRUE(WinSetWindowPos(frame, HWND_TOP, 10, 20, 200, 100, SWP_RESTORE | SWP_MOVE | SWP_SIZE));
  for (const msgtest::Message &m : log.Take()) EXPECT_NE(m.msg, ULONG(WM_MINMAXFRAME));
  ASSERT_TRUE(WinQueryWindowPos(frame, &swp));
  EXPECT_EQ(swp.x, 10);
  EXPECT_EQ(swp.cx, 200);
}

// Without a window manager a minimised top-level window is an icon of its
// own on the screen: it goes where it covers no other window, row by row
// from the bottom left, and to the bottom left when no place is free.
struct IconPlaceCase {
  const char *name;
  // Edges in the order left, bottom, right, top, and not a width and height.
  RECTL cover;         // the window already on the screen
  bool free_place;     // some slot stays clear of it
};

// GoogleTest finds this by argument-dependent lookup and prints the case's name in place of its
// raw bytes.
void PrintTo(const IconPlaceCase &c, std::ostream *os) { *os << c.name; }

class MinimisedOnTheScreen : public DisplayTest, public ::testing::WithParamInterface<IconPlaceCase> {};

TEST_P(MinimisedOnTheScreen, CoversNoOtherWindow) {
  const RECTL &r = GetParam().cover;
  HWND cover = Window(HWND_DESKTOP, r.xLeft, r.yBottom, r.xRight - r.xLeft, r.yTop - r.yBottom, WS_VISIBLE, "cover");
  // In the last case this window lies wholly over the cover as well; the place it gives up when
  // minimised is the one checked on restoring.
  HWND frame = Window(HWND_DESKTOP, 300, 300, 200, 150, WS_VISIBLE, "frame");
  ASSERT_NE(cover, NULLHANDLE);
  ASSERT_TRUE(WinSetWindowPos(frame, NULLHANDLE, 0, 0, 0, 0, SWP_MINIMIZE));
  SWP icon;
  ASSERT_TRUE(WinQueryWindowPos(frame, &icon));
  // Edges that merely touch do not overlap. With the bottom row taken up to y = 60, an icon at y =
  // 60 passes, since 60 < 60 is false.
  const bool overlaps = icon.x < r.xRight && r.xLeft < icon.x + icon.cx && icon.y < r.yTop && r.yBottom < icon.y + icon.cy;
  if (GetParam().free_place) {
    EXPECT_FALSE(overlaps) << "icon at " << icon.x << "," << icon.y;
    EXPECT_GE(icon.x, 0);
    EXPECT_LE(icon.x + icon.cx, 1024);
  } else {
    // With no free slot the icon has to lie over the cover, so its exact place is checked instead.
    EXPECT_EQ(icon.x, 0);
    EXPECT_EQ(icon.y, 0);
  }
  // Restored, it is the window it was.
  ASSERT_TRUE(WinSetWindowPos(frame, NULLHANDLE, 0, 0, 0, 0, SWP_RESTORE));
  SWP swp;
  ASSERT_TRUE(WinQueryWindowPos(frame, &swp));
  EXPECT_EQ(swp.x, 300);
  EXPECT_EQ(swp.cx, 200);
}

INSTANTIATE_TEST_SUITE_P(
    WindowPos, MinimisedOnTheScreen,
    ::testing::Values(IconPlaceCase{"NothingInTheWay", {600, 500, 700, 600}, true},
                      IconPlaceCase{"TheBottomLeftTaken", {0, 0, 200, 100}, true},
                      IconPlaceCase{"TheBottomRowTaken", {0, 0, 1024, 60}, true},
                      IconPlaceCase{"TheWholeScreenTaken", {0, 0, 1024, 768}, false}),
    [](const ::testing::TestParamInfo<IconPlaceCase> &info) { return std::string(info.param.name); });

// A saved placement puts the window back: the state flag in the record and
// the restore words stored beside it.
TEST_F(WindowPos, SavedPositionRecordRestoresMinimisedAndNormalWindows) {
  HWND frame = Window(HWND_DESKTOP, 30, 40, 250, 150, WS_VISIBLE, "frame");
  SWP saved;
  // Minimised before saving, so the record holds the icon's place and the normal place survives in
  // the restore words alone.
  ASSERT_TRUE(WinSetWindowPos(frame, NULLHANDLE, 0, 0, 0, 0, SWP_MINIMIZE));
  ASSERT_TRUE(WinQueryWindowPos(frame, &saved));
  USHORT restore[4];
  // The four words lie one step apart, going down from QWS_XRESTORE. The loop that writes them
  // back walks the same way, so the array's order has to match.
  for (int i = 0; i < 4; ++i) restore[i] = WinQueryWindowUShort(frame, QWS_XRESTORE - i);
  ASSERT_TRUE(WinDestroyWindow(frame));

  // The next run: default size first, then the restore words and the state.
  frame = Window(HWND_DESKTOP, 0, 0, 100, 100, WS_VISIBLE, "frame again");
  ASSERT_FALSE(saved.fl & SWP_RESTORE);
  for (int i = 0; i < 4; ++i) ASSERT_TRUE(WinSetWindowUShort(frame, QWS_XRESTORE - i, restore[i]));
  // This minimise must keep the words just written. If it stored the window's current place over
  // them, the restore would give 0, 0 and 100 by 100 instead of the saved place.
  ASSERT_TRUE(WinSetWindowPos(frame, HWND_TOP, 0, 0, 0, 0, SWP_MINIMIZE));
  ASSERT_TRUE(WinSetWindowPos(frame, NULLHANDLE, 0, 0, 0, 0, SWP_RESTORE));
  SWP swp;
  ASSERT_TRUE(WinQueryWindowPos(frame, &swp));
  EXPECT_EQ(swp.x, 30);
  EXPECT_EQ(swp.y, 40);
  EXPECT_EQ(swp.cx, 250);
  EXPECT_EQ(swp.cy, 150);
}

TEST_F(WindowPos, MultWindowPosPlacesEachRecord) {
  HWND parent = Window(HWND_DESKTOP, 0, 0, 300, 300, WS_VISIBLE, "parent");
  HWND a = Window(parent, 0, 0, 10, 10, WS_VISIBLE, "a");
  HWND b = Window(parent, 0, 0, 10, 10, WS_VISIBLE, "b");
  SWP records[2] = {};
  // An SWP starts with the flags, then cy, cx, y, x: this record moves a to x = 5, y = 50, and the
  // next puts b at x = 6, y = 60 with a size of 30 by 20.
  records[0] = {SWP_MOVE, 0, 0, 50, 5, HWND_TOP, a, 0, 0};
  records[1] = {SWP_MOVE | SWP_SIZE, 20, 30, 60, 6, HWND_TOP, b, 0, 0};
  ASSERT_TRUE(WinSetMultWindowPos(hab, records, 2));
  SWP swp;
  ASSERT_TRUE(WinQueryWindowPos(a, &swp));
  EXPECT_EQ(swp.y, 50);
  // No SWP_SIZE in its record, so the zeros there leave the width at 10.
  EXPECT_EQ(swp.cx, 10);
  ASSERT_TRUE(WinQueryWindowPos(b, &swp));
  EXPECT_EQ(swp.y, 60);
  EXPECT_EQ(swp.cx, 30);
  records[0].hwnd = 12345;  // not a window
  // One bad handle makes the whole call report failure, even though the second record is valid.
  EXPECT_FALSE(WinSetMultWindowPos(hab, records, 2));
  EXPECT_FALSE(WinSetWindowPos(HWND_DESKTOP, NULLHANDLE, 0, 0, 1, 1, SWP_SIZE));
}

TEST_F(WindowPos, MapPointsAndWindowFromPoint) {
  HWND top = Window(HWND_DESKTOP, 100, 200, 300, 200, WS_VISIBLE, "top");
  HWND child = Window(top, 10, 20, 100, 50, WS_VISIBLE, "child");
  HWND grandchild = Window(child, 5, 5, 10, 10, WS_VISIBLE, "grandchild");
  HWND hidden = Window(top, 200, 0, 50, 50, 0, "hidden");
  POINTL p[2] = {{1, 2}, {0, 0}};
  ASSERT_TRUE(WinMapWindowPoints(grandchild, HWND_DESKTOP, p, 2));
  EXPECT_EQ(p[0].x, 100 + 10 + 5 + 1);
  EXPECT_EQ(p[0].y, 200 + 20 + 5 + 2);
  // Maps back just the first point, now (116, 227) on the screen. The child's origin lies at (110,
  // 220), which leaves (6, 7).
  ASSERT_TRUE(WinMapWindowPoints(HWND_DESKTOP, child, p, 1));
  EXPECT_EQ(p[0].x, 5 + 1);
  EXPECT_EQ(p[0].y, 5 + 2);

  // Points are relative to top. (16, 26) is (6, 6) in the child and so inside the grandchild; (11,
  // 21) is (1, 1) there and misses it. (210, 10) falls on the hidden window, which is passed over.
  // At x = 300 the point is already outside, as the right edge does not belong to the window.
  struct Case {
    POINTL point;
    BOOL children;
    HWND expected;
  } cases[] = {{{16, 26}, TRUE, grandchild}, {{16, 26}, FALSE, child}, {{11, 21}, TRUE, child},
               {{210, 10}, TRUE, top},       {{300, 10}, TRUE, NULLHANDLE}, {{-1, 10}, TRUE, NULLHANDLE}};
  for (const Case &c : cases) EXPECT_EQ(WinWindowFromPoint(top, &c.point, c.children), c.expected);
  (void)hidden;
  POINTL screen = {150, 250};
  // The point also lies inside the child, but without the children flag the search stops at the
  // desktop's direct children.
  EXPECT_EQ(WinWindowFromPoint(HWND_DESKTOP, &screen, FALSE), top);
}

TEST_F(WindowPos, TaskSizePosCascadesOnTheScreen) {
  SWP a, b;
  ASSERT_TRUE(WinQueryTaskSizePos(hab, 0, &a));
  ASSERT_TRUE(WinQueryTaskSizePos(hab, 0, &b));
  LONG cx = WinQuerySysValue(HWND_DESKTOP, SV_CXSCREEN), cy = WinQuerySysValue(HWND_DESKTOP, SV_CYSCREEN);
  EXPECT_EQ(a.fl, ULONG(SWP_MOVE | SWP_SIZE));
  EXPECT_EQ(a.cx, cx * 3 / 4);
  EXPECT_EQ(a.cy, cy * 3 / 4);
  // Each call hands out the next place of the cascade, to the right and down; y grows upwards, so
  // down means a smaller y.
  EXPECT_GT(b.x, a.x);
  EXPECT_LT(b.y, a.y);
  // The size takes three quarters of the screen, so the cascade has the remaining quarter to move
  // in before a window would leave it.
  for (const SWP &s : {a, b}) {
    EXPECT_GE(s.x, 0);
    EXPECT_GE(s.y, 0);
    EXPECT_LE(s.x + s.cx, cx);
    EXPECT_LE(s.y + s.cy, cy);
  }
}

TEST_F(WindowPos, ShowingAndEnableWindowUpdate) {
  HWND top = Window(HWND_DESKTOP, 0, 0, 100, 100, WS_VISIBLE, "top");
  HWND list = Window(top, 0, 0, 50, 50, WS_VISIBLE, "list");
  Pump();
  log.Clear();
  ASSERT_TRUE(WinEnableWindowUpdate(list, FALSE));
  EXPECT_FALSE(WinIsWindowVisible(list));
  // Invalidated while its update is off: nothing may be painted yet, and turning the update on
  // again must bring the one WM_PAINT checked below.
  ASSERT_TRUE(WinInvalidateRect(list, nullptr, FALSE));
  EXPECT_EQ(Pump(), 0u) << "a window with its update off is not painted";
  ASSERT_TRUE(WinEnableWindowUpdate(list, TRUE));
  EXPECT_TRUE(WinIsWindowVisible(list));
  Pump();
  EXPECT_MESSAGES(log, {{WM_PAINT, msgtest::kPosted, kNoParams, 0, 0, list}});
  // Enabling the update of a window that was hidden does not show it.
  HWND hidden = Window(top, 0, 0, 5, 5, 0, "hidden");
  // Succeeds, yet the window was created without WS_VISIBLE and stays hidden.
  ASSERT_TRUE(WinEnableWindowUpdate(hidden, TRUE));
  EXPECT_FALSE(WinIsWindowVisible(hidden));
}

}  // namespace

namespace {

// Activating a child (a document inside a desktop) gives it the focus, and
// a second time changes nothing.
TEST_F(WindowPos, ActivatingAChildFocusesItOnce) {
  HWND top = Window(HWND_DESKTOP, 0, 0, 200, 150, WS_VISIBLE, "top");
  HWND child = Window(top, 0, 0, 20, 20, WS_VISIBLE, "child");
  ASSERT_TRUE(WinSetWindowPos(child, HWND_TOP, 5, 5, 50, 40, SWP_MOVE | SWP_SIZE | SWP_ACTIVATE));
  EXPECT_EQ(WinQueryFocus(HWND_DESKTOP), child);
  Pump();
  // Clears the messages of the first activation, which may include a WM_SETFOCUS, so the loop
  // below judges the second one alone.
  log.Clear();
  // With SWP_ACTIVATE as the single flag, the zeros neither move nor resize the child.
  ASSERT_TRUE(WinSetWindowPos(child, HWND_TOP, 0, 0, 0, 0, SWP_ACTIVATE));
  EXPECT_EQ(WinQueryFocus(HWND_DESKTOP), child);
  for (const auto &m : log.Take()) EXPECT_NE(m.msg, ULONG(WM_SETFOCUS)) << "a child holding the focus keeps it";
}

}  // namespace
