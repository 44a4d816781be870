// Update regions, the order of WM_PAINT, and pixels painted through
// WinBeginPaint and WinGetPS landing where they belong.
#include <atomic>
#include <chrono>
#include <future>
#include <string>
#include <thread>

#include "display_fixture.h"
#include "tests/support/test_env.h"

namespace {

using msgtest::kNoParams;
using msgtest::kPosted;
using msgtest::kSent;

using Paint = DisplayTest;

// The calls are made in the opposite order to the one expected. The grandchild is invalidated
// first yet painted last, and the WM_USER posted after every invalidation arrives before the first
// WM_PAINT. The two windows without WS_VISIBLE get no WM_PAINT.
TEST_F(Paint, PaintComesLastParentsBeforeChildrenAndOnlyForVisibleWindows) {
  HWND top = Window(HWND_DESKTOP, 0, 0, 200, 200, WS_VISIBLE, "top");
  HWND child = Window(top, 10, 10, 50, 50, WS_VISIBLE, "child");
  HWND grandchild = Window(child, 5, 5, 10, 10, WS_VISIBLE, "grandchild");
  HWND hidden = Window(top, 100, 100, 50, 50, 0, "hidden");
  HWND elsewhere = Window(HWND_DESKTOP, 300, 0, 50, 50, 0, "elsewhere");
  // Uses up the creation messages and first paints, so the log holds just what the invalidations
  // below cause.
  Pump();
  log.Clear();
  ASSERT_TRUE(WinInvalidateRect(grandchild, nullptr, FALSE));
  ASSERT_TRUE(WinInvalidateRect(top, nullptr, FALSE));  // no WS_CLIPCHILDREN: the children too
  ASSERT_TRUE(WinInvalidateRect(hidden, nullptr, TRUE));
  ASSERT_TRUE(WinInvalidateRect(elsewhere, nullptr, TRUE));
  ASSERT_TRUE(WinPostMsg(child, WM_USER, nullptr, nullptr));
  Pump();
  EXPECT_MESSAGES(log, {{WM_USER, kPosted, kNoParams, 0, 0, child},
                        {WM_PAINT, kPosted, kNoParams, 0, 0, top},
                        {WM_PAINT, kPosted, kNoParams, 0, 0, child},
                        {WM_PAINT, kPosted, kNoParams, 0, 0, grandchild}});
  EXPECT_EQ(Pump(), 0u) << "the default painting validated every window";
}

TEST_F(Paint, ClipChildrenKeepsInvalidationToTheWindowUnlessAsked) {
  HWND top = Window(HWND_DESKTOP, 0, 0, 200, 200, WS_VISIBLE | WS_CLIPCHILDREN, "top");
  HWND child = Window(top, 10, 10, 50, 50, WS_VISIBLE, "child");
  Pump();
  log.Clear();
  // With WS_CLIPCHILDREN on the parent and FALSE as the last argument, the child is left out. The
  // same call with TRUE below reaches it.
  ASSERT_TRUE(WinInvalidateRect(top, nullptr, FALSE));
  Pump();
  EXPECT_MESSAGES(log, {{WM_PAINT, kPosted, kNoParams, 0, 0, top}});
  RECTL part = {0, 0, 20, 20};  // covers the child's lower left corner
  ASSERT_TRUE(WinInvalidateRect(top, &part, TRUE));
  RECTL update;
  // Rectangles are in the coordinates of the window asked about, with the origin at the lower
  // left. The part runs from 0 to 20 in the parent and the child starts at 10, so they share 10 to
  // 20, which is 0 to 10 in the child.
  ASSERT_TRUE(WinQueryUpdateRect(child, &update));
  EXPECT_EQ(update.xLeft, 0);
  EXPECT_EQ(update.yBottom, 0);
  EXPECT_EQ(update.xRight, 10);
  EXPECT_EQ(update.yTop, 10);
  Pump();
  EXPECT_MESSAGES(log, {{WM_PAINT, kPosted, kNoParams, 0, 0, top}, {WM_PAINT, kPosted, kNoParams, 0, 0, child}});
}

TEST_F(Paint, UpdateRectGrowsValidatesAndBeginPaintReportsIt) {
  HWND top = Window(HWND_DESKTOP, 0, 0, 200, 100, WS_VISIBLE, "top");
  Pump();
  RECTL update;
  // Returns FALSE when nothing is waiting to be painted, here because Pump has already handled the
  // first paint.
  EXPECT_FALSE(WinQueryUpdateRect(top, &update));
  // Fields are in the order left, bottom, right, top.
  RECTL a = {10, 10, 20, 20}, b = {50, 5, 60, 15}, outside = {150, 50, 400, 400};
  ASSERT_TRUE(WinInvalidateRect(top, &a, FALSE));
  ASSERT_TRUE(WinInvalidateRect(top, &b, FALSE));
  ASSERT_TRUE(WinQueryUpdateRect(top, &update));
  // The query gives the box around both rectangles: left is the smaller of 10 and 50, bottom the
  // smaller of 10 and 5, right the larger of 20 and 60, top the larger of 20 and 15.
  EXPECT_EQ(update.xLeft, 10);
  EXPECT_EQ(update.yBottom, 5);
  EXPECT_EQ(update.xRight, 60);
  EXPECT_EQ(update.yTop, 20);
  ASSERT_TRUE(WinValidateRect(top, &a, FALSE));
  ASSERT_TRUE(WinQueryUpdateRect(top, &update));
  // Validating a leaves b alone, so the left edge moves from 10 to 50. The two parts are tracked
  // separately, not merged into one box.
  EXPECT_EQ(update.xLeft, 50);
  ASSERT_TRUE(WinInvalidateRect(top, &outside, FALSE));
  ASSERT_TRUE(WinQueryUpdateRect(top, &update));
  // The rectangle 150,50 to 400,400 is cut to the 200 by 100 window. With b still invalid the box
  // becomes 50,5 to 200,100, the same one WinBeginPaint reports below.
  EXPECT_EQ(update.xRight, 200) << "cut to the window";
  EXPECT_EQ(update.yTop, 100);

  RECTL painted = {};
  // This answer takes the place of the default painting, so it has to call WinBeginPaint itself.
  // That call both fills in the rectangle and validates the window, which is why the last query
  // finds nothing.
  msgtest::Respond(WM_PAINT, [&](HWND hwnd, ULONG, MPARAM, MPARAM) -> MRESULT {
    HPS hps = WinBeginPaint(hwnd, NULLHANDLE, &painted);
    WinEndPaint(hps);
    return nullptr;
  });
  Pump();
  EXPECT_EQ(painted.xLeft, 50);
  EXPECT_EQ(painted.yBottom, 5);
  EXPECT_EQ(painted.xRight, 200);
  EXPECT_EQ(painted.yTop, 100);
  EXPECT_FALSE(WinQueryUpdateRect(top, &update));
}

TEST_F(Paint, AWindowThatDoesNotValidateIsNotPaintedForEver) {
  HWND top = Window(HWND_DESKTOP, 0, 0, 50, 50, WS_VISIBLE, "top");
  // Returns without WinBeginPaint, so the handler itself validates nothing. The window must still
  // get just one WM_PAINT, or Pump would never run out of messages.
  msgtest::Respond(WM_PAINT, [](HWND, ULONG, MPARAM, MPARAM) -> MRESULT { return nullptr; });
  EXPECT_EQ(Pump(), 1u);
  RECTL update;
  EXPECT_FALSE(WinQueryUpdateRect(top, &update));
}

TEST_F(Paint, ChildPixelsLandInTheTopLevelSurfaceAndArePresented) {
  PaintInColour();
  HWND top = Window(HWND_DESKTOP, 100, 100, 200, 150, WS_VISIBLE | WS_CLIPCHILDREN, "top");
  // Sits at 20,30 in the parent and is 40 by 25, so it covers 20 to 59 across and 30 to 54 up. The
  // checks below read its corner pixels as red and their neighbours at 19, 60 and 55 as blue.
  HWND child = Window(top, 20, 30, 40, 25, WS_VISIBLE, "child");
  PaintColours()[top] = CLR_BLUE;
  PaintColours()[child] = CLR_RED;
  Pump();
  // Window coordinates of the child, and the surface around it.
  EXPECT_EQ(PlatTestQueryWindowPelRGB(child, 0, 0), kRed);
  EXPECT_EQ(PlatTestQueryWindowPelRGB(child, 39, 24), kRed);
  EXPECT_EQ(PlatTestQueryWindowPelRGB(top, 20, 30), kRed);
  EXPECT_EQ(PlatTestQueryWindowPelRGB(top, 59, 54), kRed);
  EXPECT_EQ(PlatTestQueryWindowPelRGB(top, 19, 30), kBlue);
  EXPECT_EQ(PlatTestQueryWindowPelRGB(top, 60, 54), kBlue);
  EXPECT_EQ(PlatTestQueryWindowPelRGB(top, 20, 55), kBlue);
  EXPECT_EQ(PlatTestQueryWindowPelRGB(top, 0, 0), kBlue);
  EXPECT_EQ(PlatTestQueryWindowPelRGB(top, 199, 149), kBlue);
  // The width is 200, so 199 is the last column. A point outside the window reads as -1 instead of
  // a colour.
  EXPECT_EQ(PlatTestQueryWindowPelRGB(top, 200, 0), -1);

  plat::display::HeadlessDisplay::SurfaceState state = StateOf(top);
  // A lower bound, so extra presents do not fail the test.
  EXPECT_GE(state.presents, 2);
  std::string file = testenv::root() + "/child.png";
  EXPECT_TRUE(PlatTestSaveWindowPNG(child, file.c_str()));
  cairo_surface_t *png = cairo_image_surface_create_from_png(file.c_str());
  ASSERT_EQ(cairo_surface_status(png), CAIRO_STATUS_SUCCESS);
  // The saved picture has the child's own 40 by 25 size, although its pixels live in the surface
  // of the 200 by 150 parent.
  EXPECT_EQ(cairo_image_surface_get_width(png), 40);
  EXPECT_EQ(cairo_image_surface_get_height(png), 25);
  cairo_surface_destroy(png);
}

TEST_F(Paint, PaintIsClippedToTheUpdateRegionSiblingsAboveAndTheParent) {
  PaintInColour();
  HWND top = Window(HWND_DESKTOP, 0, 0, 200, 200, WS_VISIBLE | WS_CLIPCHILDREN, "top");
  HWND lower = Window(top, 10, 10, 100, 100, WS_VISIBLE, "lower");
  HWND upper = Window(top, 50, 50, 100, 100, WS_VISIBLE, "upper");  // above lower, made later
  // Covers 180 to 229 in a parent that ends at 199, so part of it must be cut off.
  HWND sticking_out = Window(top, 180, 180, 50, 50, WS_VISIBLE, "sticking out");
  PaintColours()[top] = CLR_WHITE;
  PaintColours()[lower] = CLR_BLUE;
  PaintColours()[upper] = CLR_GREEN;
  PaintColours()[sticking_out] = CLR_BLUE;
  Pump();
  EXPECT_EQ(PlatTestQueryWindowPelRGB(top, 60, 60), kGreen) << "the upper sibling stays on top";
  EXPECT_EQ(PlatTestQueryWindowPelRGB(top, 20, 20), kBlue);
  EXPECT_EQ(PlatTestQueryWindowPelRGB(top, 199, 199), kBlue);

  // Only the invalid part is painted again.
  PaintColours()[lower] = CLR_RED;
  // The four calls below leave just this 10 by 10 corner invalid: the whole window is added,
  // everything is validated, then the corner is added again. A validation that failed to clear the
  // rest would turn pixel 10,10 red.
  RECTL part = {0, 0, 10, 10};
  ASSERT_TRUE(WinInvalidateRect(lower, &part, FALSE));
  ASSERT_TRUE(WinInvalidateRect(lower, nullptr, FALSE));
  ASSERT_TRUE(WinValidateRect(lower, nullptr, FALSE));
  ASSERT_TRUE(WinInvalidateRect(lower, &part, FALSE));
  Pump();
  EXPECT_EQ(PlatTestQueryWindowPelRGB(lower, 0, 0), kRed);
  EXPECT_EQ(PlatTestQueryWindowPelRGB(lower, 9, 9), kRed);
  EXPECT_EQ(PlatTestQueryWindowPelRGB(lower, 10, 10), kBlue);
  // Point 50,50 of the lower window is 60,60 in the parent, where the upper window lies over it.
  EXPECT_EQ(PlatTestQueryWindowPelRGB(lower, 50, 50), kGreen);

  // All of the lower window again: still under the upper one.
  ASSERT_TRUE(WinInvalidateRect(lower, nullptr, FALSE));
  Pump();
  // The upper window starts at 50 in the parent, which is 40 in the lower one. So 39 is the last
  // pixel the lower window may paint and 40 still belongs to its sibling.
  EXPECT_EQ(PlatTestQueryWindowPelRGB(lower, 39, 39), kRed);
  EXPECT_EQ(PlatTestQueryWindowPelRGB(lower, 40, 40), kGreen);
}

TEST_F(Paint, MovingAChildRepaintsWhereItWasAndWhereItIs) {
  PaintInColour();
  HWND top = Window(HWND_DESKTOP, 0, 0, 200, 200, WS_VISIBLE | WS_CLIPCHILDREN, "top");
  HWND child = Window(top, 10, 10, 30, 30, WS_VISIBLE, "child");
  PaintColours()[top] = CLR_WHITE;
  PaintColours()[child] = CLR_RED;
  Pump();
  ASSERT_EQ(PlatTestQueryWindowPelRGB(top, 15, 15), kRed);
  // SWP_MOVE alone changes the position, so the zero width and height are ignored. The place left
  // behind must be repainted by the parent, or the old red would stay at 15,15. Hiding and
  // destroying the child below depend on the same repaint.
  ASSERT_TRUE(WinSetWindowPos(child, NULLHANDLE, 100, 100, 0, 0, SWP_MOVE));
  Pump();
  EXPECT_EQ(PlatTestQueryWindowPelRGB(top, 15, 15), kWhite);
  EXPECT_EQ(PlatTestQueryWindowPelRGB(top, 105, 105), kRed);
  ASSERT_TRUE(WinShowWindow(child, FALSE));
  Pump();
  EXPECT_EQ(PlatTestQueryWindowPelRGB(top, 105, 105), kWhite);
  ASSERT_TRUE(WinShowWindow(child, TRUE));
  Pump();
  EXPECT_EQ(PlatTestQueryWindowPelRGB(top, 105, 105), kRed);
  ASSERT_TRUE(WinDestroyWindow(child));
  Pump();
  EXPECT_EQ(PlatTestQueryWindowPelRGB(top, 105, 105), kWhite);
}

TEST_F(Paint, GetPSDrawsOutsidePaintAndReleaseShowsIt) {
  HWND top = Window(HWND_DESKTOP, 0, 0, 100, 100, WS_VISIBLE, "top");
  HWND child = Window(top, 50, 50, 20, 20, WS_VISIBLE, "child");
  Pump();
  // Draws without any WM_PAINT. The drawing stays out of the visible pixels until the space is
  // released.
  HPS hps = WinGetPS(top);
  ASSERT_NE(hps, NULLHANDLE);
  GpiSetColor(hps, CLR_RED);
  POINTL corner = {0, 0};
  GpiMove(hps, &corner);
  // A box includes both corners, so 0,0 to 99,99 fills the 100 by 100 window.
  corner = {99, 99};
  GpiBox(hps, DRO_FILL, &corner, 0, 0);
  EXPECT_EQ(PlatTestQueryWindowPelRGB(top, 10, 10), kWhite) << "not shown before it is released";
  ASSERT_TRUE(WinReleasePS(hps));
  EXPECT_EQ(PlatTestQueryWindowPelRGB(top, 10, 10), kRed);
  // Without WS_CLIPCHILDREN the parent draws over its children.
  EXPECT_EQ(PlatTestQueryWindowPelRGB(child, 5, 5), kRed);
  // A released handle is no longer valid, and a second release returns FALSE.
  EXPECT_FALSE(WinReleasePS(hps));

  // A space still held is shown when the queue waits.
  HPS held = WinGetPS(child);
  GpiSetColor(held, CLR_BLUE);
  corner = {0, 0};
  GpiMove(held, &corner);
  corner = {19, 19};
  GpiBox(held, DRO_FILL, &corner, 0, 0);
  EXPECT_EQ(PlatTestQueryWindowPelRGB(child, 5, 5), kRed);
  // Nothing is released here. Running out of messages is enough to show the blue box, so a program
  // that keeps its space for a long time still sees its drawing.
  Pump();  // the queue runs out of messages
  EXPECT_EQ(PlatTestQueryWindowPelRGB(child, 5, 5), kBlue);
  WinReleasePS(held);
  // No presentation space is given out for the desktop itself.
  EXPECT_EQ(WinGetPS(HWND_DESKTOP), NULLHANDLE);
}

TEST_F(Paint, SizingATopLevelWindowPaintsWhatIsNew) {
  HWND plain = Window(HWND_DESKTOP, 0, 0, 100, 100, WS_VISIBLE, "plain");
  // Uses the same recording procedure in a class with CS_SIZEREDRAW, so the class style is what
  // the two windows are compared on.
  ASSERT_TRUE(WinRegisterClass(hab, "Test - Size redraw", msgtest::RecordingWindowProc, CS_SIZEREDRAW, 0));
  HWND redraw = WinCreateWindow(HWND_DESKTOP, "Test - Size redraw", "", WS_VISIBLE, 200, 0, 100, 100, NULLHANDLE,
                                HWND_TOP, 0, nullptr, nullptr);
  Pump();
  // Index 0 belongs to the plain window and index 1 to the redraw one, chosen by the comparison in
  // the handler. The handler goes in after the first Pump, so the full paints at creation are not
  // recorded.
  RECTL painted[2] = {};
  msgtest::Respond(WM_PAINT, [&](HWND hwnd, ULONG, MPARAM, MPARAM) -> MRESULT {
    HPS hps = WinBeginPaint(hwnd, NULLHANDLE, &painted[hwnd == redraw]);
    WinEndPaint(hps);
    return nullptr;
  });
  ASSERT_TRUE(WinSetWindowPos(plain, NULLHANDLE, 0, 0, 150, 100, SWP_SIZE));
  ASSERT_TRUE(WinSetWindowPos(redraw, NULLHANDLE, 0, 0, 150, 100, SWP_SIZE));
  Pump();
  // Growing from 100 to 150 uncovers just the columns from 100 to 150. The rest keeps its pixels.
  EXPECT_EQ(painted[0].xLeft, 100) << "only the new strip";
  EXPECT_EQ(painted[0].xRight, 150);
  EXPECT_EQ(painted[1].xLeft, 0) << "CS_SIZEREDRAW: all of it";
  EXPECT_EQ(painted[1].xRight, 150);
}

// Invalidating a window of another thread wakes that thread's loop, which
// paints it.
TEST_F(Paint, InvalidationFromAnotherThreadWakesTheWindowsLoop) {
  std::promise<HWND> made;
  std::promise<void> painted_again;
  std::atomic<int> paints{0};
  msgtest::Respond(WM_PAINT, [&](HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2) -> MRESULT {
    // Tests for exactly 2 because setting a promise a second time throws. The first paint is the
    // one at creation, the second the one caused by the other thread.
    if (++paints == 2) painted_again.set_value();
    return WinDefWindowProc(hwnd, msg, mp1, mp2);
  });
  std::thread worker([&] {
    // Messages go to the queue of the thread that made the window, so the worker needs its own
    // anchor block and queue before it creates one.
    HAB worker_hab = WinInitialize(0);
    HMQ worker_hmq = WinCreateMsgQueue(worker_hab, 0);
    HWND hwnd = WinCreateWindow(HWND_DESKTOP, msgtest::kRecordingClass, "", WS_VISIBLE, 0, 0, 50, 50, NULLHANDLE,
                                HWND_TOP, 0, nullptr, nullptr);
    PlatTestPumpMessages(worker_hab);  // the first paint
    // The handle is passed on only after the first paint is done. Earlier, the invalidation could
    // join that paint and the count would never reach 2.
    made.set_value(hwnd);
    QMSG qmsg;
    while (WinGetMsg(worker_hab, &qmsg, NULLHANDLE, 0, 0)) WinDispatchMsg(worker_hab, &qmsg);
    WinDestroyMsgQueue(worker_hmq);
    WinTerminate(worker_hab);
  });
  HWND hwnd = made.get_future().get();
  RECTL part = {0, 0, 10, 10};
  // This thread runs no loop while it waits, so the second paint has to come from the worker
  // waking inside WinGetMsg.
  ASSERT_TRUE(WinInvalidateRect(hwnd, &part, FALSE));
  // A generous safety net only; the paint comes at once.
  EXPECT_EQ(painted_again.get_future().wait_for(std::chrono::seconds(30)), std::future_status::ready);
  // WM_QUIT makes WinGetMsg return FALSE and ends the worker's loop. The join must follow before
  // the promises and the counter, which the worker uses by reference, go out of scope.
  WinPostMsg(hwnd, WM_QUIT, nullptr, nullptr);
  worker.join();
  EXPECT_EQ(paints.load(), 2);
}

}  // namespace
