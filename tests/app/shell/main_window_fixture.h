// The main window as the entry point makes it: the frame with menu,
// accelerator table and icon 20000 of the program, id 11000, and the
// client under test inside it.
#pragma once

#include <string>

#include "shell_fixture.h"
#include "b2base/ps.h"
#include "tests/support/memory_ps.h"
#include "tests/support/test_env.h"

namespace shelltest {

class MainWindowFixture : public ShellFixture {
 protected:
  void TearDown() override {
    drain();
    destroyMainWindow();
    ShellFixture::TearDown();
  }

  void makeMainWindow() {
    ULONG flags = CLIENT_FRAME_FLAGS;
    frame = WinCreateStdWindow(HWND_DESKTOP, 0, &flags, CLIENT_CLASS, "", 0, 0, ID_MAINWINDOW, &client);
    ASSERT_NE(frame, NULLHANDLE);
    WinSetWindowUShort(frame, QWS_ID, ID_MAIN_FRAME);
    log.Name(client, "client");
    pump();
    ioHandler = recordingWindow(client, "I/O handler");
    log.Clear();
  }

  void destroyMainWindow() {
    if (frame) WinDestroyWindow(frame);
    frame = NULLHANDLE;
    client = NULLHANDLE;
  }

  // The events-file check and the three steps, in the frame.
  void startMainWindow() {
    nameEventsFile("C:\\EVENTS.DAT");
    makeMainWindow();
    WinSendMsg(client, UM_INITIALIZE, MPVOID, MPVOID);
    pump();
    step(STEP_IOREADY, ioHandler);
    step(STEP_LOADED);
    log.Clear();
  }

  // A WM_QUIT in the queue is taken out: the test goes on after a close.
  bool takeQuit() {
    QMSG quit;
    return WinPeekMsg(hab, &quit, NULLHANDLE, WM_QUIT, WM_QUIT, PM_REMOVE) != FALSE;
  }

  HWND menu() { return WinWindowFromID(frame, FID_MENU); }

  bool itemEnabled(USHORT id) {
    ULONG attributes = LONGFROMMR(WinSendMsg(menu(), MM_QUERYITEMATTR, MPFROM2SHORT(id, TRUE), MPFROMSHORT(MIA_DISABLED)));
    return (attributes & MIA_DISABLED) == 0;
  }

  SWP framePos() {
    SWP swp{};
    WinQueryWindowPos(frame, &swp);
    return swp;
  }

  // The client shows exactly the three lines, centred in its style on lines
  // 3, 5 and 8: compared pel for pel with the same texts drawn on a blank
  // bitmap of the client's size.
  ::testing::AssertionResult showsLines(const std::string &date, const std::string &time,
                                        const std::string &status) {
    WinUpdateWindow(client);
    pump();
    RECTL rect;
    WinQueryWindowRect(client, &rect);
    testps::MemoryPS expected(rect.xRight, rect.yTop);
    STYLE style = data()->style;
    PSCHARSTRINGAT(client, expected.ps, CLIENT_LINE_DATE, date.c_str(), &style);
    PSCHARSTRINGAT(client, expected.ps, CLIENT_LINE_TIME, time.c_str(), &style);
    PSCHARSTRINGAT(client, expected.ps, CLIENT_LINE_STATUS, status.c_str(), &style);
    int differ = 0;
    LONG firstX = -1, firstY = -1;
    for (LONG y = 0; y < rect.yTop; ++y)
      for (LONG x = 0; x < rect.xRight; ++x)
        if (PlatTestQueryWindowPelRGB(client, x, y) != expected.pel(x, y)) {
          if (differ++ == 0) firstX = x, firstY = y;
        }
    if (differ == 0) return ::testing::AssertionSuccess();
    expected.save("expected-status.png");
    PlatTestSaveWindowPNG(client, (testenv::root() + "/shown-status.png").c_str());
    return ::testing::AssertionFailure() << differ << " pels differ from \"" << date << "\" / \"" << time
                                         << "\" / \"" << status << "\", the first at " << firstX << ", "
                                         << firstY;
  }

  HWND frame = NULLHANDLE;
};

}  // namespace shelltest
