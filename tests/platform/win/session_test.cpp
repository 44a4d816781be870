// The end of the session, close requests from the screen, and what the
// windowing core takes from the display: screen size, bell, pointer shape.
#include "display_fixture.h"
#include "platform/win/sysvalues.h"

namespace {

using msgtest::kNoParams;
using msgtest::kPosted;
using plat::display::Cursor;

using Session = DisplayTest;

TEST_F(Session, SessionEndSavesEveryMainWindowThenEndsTheLoopOfTheFirst) {
  HWND main = Window(HWND_DESKTOP, 0, 0, 300, 200, WS_VISIBLE, "main");
  HWND client = Window(main, 0, 0, 300, 180, WS_VISIBLE, "client");
  HWND desktop = Window(HWND_DESKTOP, 0, 0, 300, 200, WS_VISIBLE, "posted desktop");
  HWND dialog = Window(HWND_DESKTOP, 0, 0, 100, 100, WS_VISIBLE, "dialog", client);
  HWND object = Window(HWND_OBJECT, 0, 0, 0, 0, 0, "object");
  (void)dialog;
  (void)object;
  Pump();
  log.Clear();
  msgtest::Respond(WM_CLOSE, [](HWND, ULONG, MPARAM, MPARAM) { return MRESULT(nullptr); });
  headless->inject_session_end();
  Pump();
  // Main windows are the top-level windows without an owner, topmost first.
  EXPECT_MESSAGES(log, {{WM_SAVEAPPLICATION, kPosted, kNoParams, 0, 0, desktop},
                        {WM_SAVEAPPLICATION, kPosted, kNoParams, 0, 0, main}});
  // Nobody is asked to close: the loop ends.
  QMSG qmsg;
  EXPECT_FALSE(WinGetMsg(hab, &qmsg, NULLHANDLE, 0, 0));
  EXPECT_EQ(qmsg.msg, ULONG(WM_QUIT));

  // A queue that cancels shutdowns is asked to save, and its loop goes on.
  ASSERT_TRUE(WinCancelShutdown(hmq, TRUE));
  headless->inject_session_end();
  Pump();
  EXPECT_MESSAGES(log, {{WM_SAVEAPPLICATION, kPosted, kNoParams, 0, 0, desktop},
                        {WM_SAVEAPPLICATION, kPosted, kNoParams, 0, 0, main}});
  EXPECT_FALSE(WinPeekMsg(hab, &qmsg, NULLHANDLE, WM_QUIT, WM_QUIT, PM_NOREMOVE));
}

TEST_F(Session, ASignalEndsTheSessionToo) {
  HWND main = Window(HWND_DESKTOP, 0, 0, 300, 200, WS_VISIBLE, "main");
  Pump();
  log.Clear();
  msgtest::Respond(WM_CLOSE, [](HWND, ULONG, MPARAM, MPARAM) { return MRESULT(nullptr); });
  ASSERT_EQ(raise(SIGTERM), 0) << "a top-level window watches the session signals";
  // The display's own thread turns the signal into the end of the session.
  QMSG qmsg;
  ASSERT_TRUE(WinGetMsg(hab, &qmsg, NULLHANDLE, 0, 0));
  EXPECT_EQ(qmsg.msg, ULONG(WM_SAVEAPPLICATION));
  EXPECT_EQ(qmsg.hwnd, main);
  EXPECT_FALSE(WinGetMsg(hab, &qmsg, NULLHANDLE, 0, 0));
  EXPECT_EQ(qmsg.msg, ULONG(WM_QUIT));
}

TEST_F(Session, CloseRequestBecomesCloseOfThatWindow) {
  HWND a = Window(HWND_DESKTOP, 0, 0, 100, 100, WS_VISIBLE, "a");
  HWND b = Window(HWND_DESKTOP, 0, 0, 100, 100, WS_VISIBLE, "b");
  (void)a;
  Pump();
  log.Clear();
  ASSERT_TRUE(headless->inject_close(SurfaceOf(b)));
  QMSG qmsg;
  ASSERT_TRUE(WinPeekMsg(hab, &qmsg, NULLHANDLE, 0, 0, PM_NOREMOVE));
  EXPECT_EQ(qmsg.msg, ULONG(WM_CLOSE));
  EXPECT_EQ(qmsg.hwnd, b);
  // The default procedure ends the loop.
  Pump();
  EXPECT_FALSE(WinGetMsg(hab, &qmsg, NULLHANDLE, 0, 0));
}

TEST_F(Session, ScreenSizeAlarmAndPointerComeFromTheDisplay) {
  plat::display::Rect screen = headless->screen();
  EXPECT_EQ(WinQuerySysValue(HWND_DESKTOP, SV_CXSCREEN), screen.width);
  EXPECT_EQ(WinQuerySysValue(HWND_DESKTOP, SV_CYSCREEN), screen.height);

  int beeps = headless->beeps();
  ASSERT_TRUE(WinSetSysValue(HWND_DESKTOP, SV_ALARM, 1));
  ASSERT_TRUE(WinAlarm(HWND_DESKTOP, WA_NOTE));
  EXPECT_EQ(headless->beeps(), beeps + 1);
  ASSERT_TRUE(WinSetSysValue(HWND_DESKTOP, SV_ALARM, 0));
  ASSERT_TRUE(WinAlarm(HWND_DESKTOP, WA_ERROR));
  EXPECT_EQ(headless->beeps(), beeps + 1) << "SV_ALARM off sounds nothing";
  WinSetSysValue(HWND_DESKTOP, SV_ALARM, 1);

  HWND top = Window(HWND_DESKTOP, 0, 0, 100, 100, WS_VISIBLE, "top");
  ASSERT_TRUE(WinSetPointer(HWND_DESKTOP, WinQuerySysPointer(HWND_DESKTOP, SPTR_WAIT, FALSE)));
  EXPECT_EQ(StateOf(top).cursor, Cursor::Wait);
  HWND later = Window(HWND_DESKTOP, 0, 0, 100, 100, WS_VISIBLE, "later");
  EXPECT_EQ(StateOf(later).cursor, Cursor::Wait) << "a new window takes the current shape";
  // Moving over a window that does not set its own pointer shows the arrow.
  ASSERT_TRUE(WinSetActiveWindow(HWND_DESKTOP, top));
  plat::display::Event move;
  move.type = plat::display::EventType::MouseMove;
  move.surface = SurfaceOf(top);
  ASSERT_TRUE(headless->inject(move));
  Pump();
  EXPECT_EQ(StateOf(top).cursor, Cursor::Arrow);
  EXPECT_EQ(StateOf(later).cursor, Cursor::Arrow);
}

TEST_F(Session, PointersLoadOnlyFromResourcesThatExist) {
  EXPECT_EQ(WinLoadPointer(HWND_DESKTOP, 0, 54321), NULLHANDLE);
  EXPECT_EQ(WinLoadPointer(HWND_DESKTOP, 0xDEAD, 1), NULLHANDLE);
  EXPECT_FALSE(WinDestroyPointer(WinQuerySysPointer(HWND_DESKTOP, SPTR_ARROW, FALSE)));
}

}  // namespace
