// A thread with an anchor block, a queue and the recording window class,
// and the module that holds the frame tests' resources.
#pragma once

#include <gtest/gtest.h>

#include <string>

#include "platform/display/headless/headless_display.h"
#include "frames_test.h"
#include "plat/dosmsg.h"
#include "plat/testclock.h"
#include "plat/win.h"
#include "plat/wintest.h"
#include "tests/support/message_recorder.h"

// Brings up an anchor block, a message queue, the recorder and the headless display for each test,
// and takes them down again. Tests build windows with Recording and Frame, look into menus with
// the static helpers, and send input through Mouse, Click and Key. Frame and the input helpers
// pump the queue before they return, so a test can check the outcome at once. Successive Mouse
// calls share the held button and a running clock.
class FramesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    hab = WinInitialize(0);
    ASSERT_NE(hab, NULLHANDLE);
    hmq = WinCreateMsgQueue(hab, 0);
    ASSERT_NE(hmq, NULLHANDLE);
    ASSERT_TRUE(msgtest::RegisterRecordingClass(hab));
    msgtest::ClearResponders();
    // The recorder is the shared default one, so anything an earlier test left in it is dropped
    // here.
    log.Reset();
    ASSERT_EQ(DosQueryModuleHandle("FRAMETEST", &hmod), NO_ERROR);
    headless = plat::display::as_headless(plat::display::the());
    ASSERT_NE(headless, nullptr) << "tests run on the headless display";
    log.Ignore(WM_QUERYWINDOWPARAMS);
    log.Ignore(WM_SETWINDOWPARAMS);
  }

  void TearDown() override {
    msgtest::ClearResponders();
    // TearDown also runs when an ASSERT in SetUp gave up early, so the queue may not exist yet.
    if (hmq) WinDestroyMsgQueue(hmq);
    WinTerminate(hab);
    PlatTestClockOff();
  }

  HWND Recording(HWND parent = HWND_OBJECT, ULONG id = 0, HWND owner = NULLHANDLE, const char *name = nullptr) {
    HWND hwnd = WinCreateWindow(parent, msgtest::kRecordingClass, "", 0, 0, 0, 0, 0, owner, HWND_TOP, id,
                                nullptr, nullptr);
    if (hwnd && name) log.Name(hwnd, name);
    return hwnd;
  }

  static USHORT Attr(HWND menu, USHORT id, BOOL deep, USHORT mask = MIA_DISABLED) {
    return SHORT1FROMMR(WinSendMsg(menu, MM_QUERYITEMATTR, MPFROM2SHORT(id, deep), MPFROMSHORT(mask)));
  }

  static std::string ItemText(HWND menu, USHORT id) {
    // The buffer starts empty, so a query that stores nothing gives an empty string.
    char buffer[300] = "";
    WinSendMsg(menu, MM_QUERYITEMTEXT, MPFROM2SHORT(id, sizeof buffer), buffer);
    return buffer;
  }

  static HWND Submenu(HWND menu, USHORT id) {
    MENUITEM item = {};
    // TRUE searches nested submenus as well, so an item at any depth can be reached from the menu
    // bar.
    if (!WinSendMsg(menu, MM_QUERYITEM, MPFROM2SHORT(id, TRUE), &item)) return NULLHANDLE;
    return item.hwndSubMenu;
  }

  // A standard frame with a recording client, shown at a place.
  HWND Frame(ULONG fcf, LONG x, LONG y, LONG cx, LONG cy, HWND *client, HWND parent = HWND_DESKTOP,
             const char *title = "Test Frame", ULONG id = IDR_MAIN) {
    ULONG flags = fcf;
    HWND frame = WinCreateStdWindow(parent, 0, &flags, msgtest::kRecordingClass, title, 0, hmod, id, client);
    if (!frame) return NULLHANDLE;
    // Names are given before the window is moved and shown, so messages from that step are logged
    // under them. The names are the same for each frame; a test with several renames the clients
    // itself.
    log.Name(frame, "frame");
    if (client && *client) log.Name(*client, "client");
    WinSetWindowPos(frame, HWND_TOP, x, y, cx, cy, SWP_MOVE | SWP_SIZE | SWP_SHOW);
    Pump();
    return frame;
  }

  ULONG Pump() { return PlatTestPumpMessages(hab); }
  plat::display::SurfaceId SurfaceOf(HWND hwnd) { return PlatTestQueryWindowSurface(hwnd); }

  // Mouse input on a top-level window's surface (surface coordinates).
  bool Mouse(HWND top, plat::display::EventType type, int x, int y, uint32_t time_ms = 0) {
    plat::display::Event event;
    event.type = type;
    event.surface = SurfaceOf(top);
    event.button = type == plat::display::EventType::MouseMove ? plat::display::MouseButton::None
                                                                : plat::display::MouseButton::Left;
    // Carries the buttons held before this event: 0 for a press, 1 for the release that follows
    // it. held_ changes only after the field is filled.
    event.buttons = type == plat::display::EventType::MouseDown ? 0 : held_;
    event.x = x;
    event.y = y;
    // Without a time of its own an event comes 1000 ms after the last such one: the first Click
    // presses at 101000 and releases at 102000. A test that needs a double click has to pass or
    // inject its own times.
    event.time_ms = time_ms ? time_ms : (clock_ms_ += 1000);
    if (type == plat::display::EventType::MouseDown) held_ = 1;
    if (type == plat::display::EventType::MouseUp) held_ = 0;
    bool ok = headless->inject(event);
    Pump();
    return ok;
  }
  bool Click(HWND top, int x, int y) {
    // The release is sent only if the press was accepted.
    return Mouse(top, plat::display::EventType::MouseDown, x, y) && Mouse(top, plat::display::EventType::MouseUp, x, y);
  }
  bool Key(plat::display::Key key, uint16_t mods = 0, char32_t codepoint = 0) {
    bool ok = headless->inject_key(key, mods, codepoint);
    Pump();
    return ok;
  }

  static SWP PosOf(HWND hwnd) {
    // Zeroed first, so a failed query gives a place of all zeros.
    SWP swp = {};
    WinQueryWindowPos(hwnd, &swp);
    return swp;
  }

  HAB hab = NULLHANDLE;
  HMQ hmq = NULLHANDLE;
  HMODULE hmod = 0;
  plat::display::HeadlessDisplay *headless = nullptr;
  uint16_t held_ = 0;
  uint32_t clock_ms_ = 100000;
  msgtest::Recorder &log = msgtest::DefaultRecorder();
};
