// List boxes, combination boxes and editors on the headless display: a
// recording top-level window that is the parent and owner of the controls
// (so their WM_CONTROL notifications are logged), and keys and clicks fed
// through the display as a user would give them.
#pragma once

#include <string>
#include <vector>

#include "tests/platform/win/display_fixture.h"
#include "platform/win/controls/ctl_lists.h"

class ListsTest : public DisplayTest {
 protected:
  void SetUp() override {
    DisplayTest::SetUp();
    host = Window(HWND_DESKTOP, 100, 100, 400, 300, WS_VISIBLE, "host");
    ASSERT_NE(host, NULLHANDLE);
    Pump();
    log.Clear();
  }

  HWND Control(PCSZ cls, ULONG style, LONG x, LONG y, LONG cx, LONG cy, ULONG id = 1, PCSZ text = "") {
    HWND hwnd = WinCreateWindow(host, cls, text, WS_VISIBLE | style, x, y, cx, cy, host, HWND_TOP, id, nullptr,
                                nullptr);
    EXPECT_NE(hwnd, NULLHANDLE);
    Pump();
    return hwnd;
  }

  void Focus(HWND hwnd) {
    ASSERT_TRUE(WinSetFocus(HWND_DESKTOP, hwnd));
    Pump();
  }

  // A key pressed and released at the focus window.
  void Press(plat::display::Key key, uint16_t mods = 0, char32_t codepoint = 0) {
    ASSERT_TRUE(headless->inject_key(key, mods, codepoint));
    Pump();
  }
  void Type(const char *utf8) {
    ASSERT_TRUE(headless->inject_text(utf8));
    Pump();
  }

  // A click at a point of a window (its coordinates).  Clicks are spaced a
  // second apart unless `twice` makes a double click of this one.
  void Click(HWND hwnd, LONG x, LONG y, uint16_t mods = 0, bool twice = false) {
    POINTL at = Surface(hwnd, x, y);
    clock_ms += 1000;
    Mouse(plat::display::EventType::MouseDown, at, mods);
    Mouse(plat::display::EventType::MouseUp, at, mods);
    if (twice) {
      clock_ms += 10;
      Mouse(plat::display::EventType::MouseDown, at, mods);
      Mouse(plat::display::EventType::MouseUp, at, mods);
    }
    Pump();
  }
  void Press(HWND hwnd, LONG x, LONG y, uint16_t mods = 0) {
    clock_ms += 1000;
    Mouse(plat::display::EventType::MouseDown, Surface(hwnd, x, y), mods);
    Pump();
  }
  void MoveTo(HWND hwnd, LONG x, LONG y) {
    clock_ms += 10;
    Mouse(plat::display::EventType::MouseMove, Surface(hwnd, x, y), 0);
    Pump();
  }
  void Release(HWND hwnd, LONG x, LONG y) {
    clock_ms += 10;
    Mouse(plat::display::EventType::MouseUp, Surface(hwnd, x, y), 0);
    Pump();
  }

  // The WM_CONTROL codes the host was sent since the last call, in order.
  std::vector<USHORT> Notices(USHORT id = 0) {
    std::vector<USHORT> codes;
    for (const msgtest::Message &m : log.Take())
      if (m.msg == WM_CONTROL && m.hwnd == host && (id == 0 || SHORT1FROMMP(m.mp1) == id))
        codes.push_back(SHORT2FROMMP(m.mp1));
    return codes;
  }

  static MRESULT Send(HWND hwnd, ULONG msg, MPARAM mp1 = nullptr, MPARAM mp2 = nullptr) {
    return WinSendMsg(hwnd, msg, mp1, mp2);
  }
  static LONG SendLong(HWND hwnd, ULONG msg, MPARAM mp1 = nullptr, MPARAM mp2 = nullptr) {
    return static_cast<LONG>(LONGFROMMR(WinSendMsg(hwnd, msg, mp1, mp2)));
  }
  static std::string Text(HWND hwnd) {
    char buffer[512];
    WinQueryWindowText(hwnd, sizeof buffer, buffer);
    return buffer;
  }
  static RECTL Rect(HWND hwnd) {
    RECTL r{};
    WinQueryWindowRect(hwnd, &r);
    return r;
  }

  HWND host = NULLHANDLE;
  uint32_t clock_ms = 100000;

 private:
  POINTL Surface(HWND hwnd, LONG x, LONG y) {
    POINTL at{x, y};
    WinMapWindowPoints(hwnd, host, &at, 1);
    return at;
  }
  void Mouse(plat::display::EventType type, POINTL at, uint16_t mods) {
    plat::display::Event event;
    event.type = type;
    event.surface = SurfaceOf(host);
    event.button = type == plat::display::EventType::MouseMove ? plat::display::MouseButton::None
                                                              : plat::display::MouseButton::Left;
    event.x = at.x;
    event.y = at.y;
    event.mods = mods;
    event.time_ms = clock_ms;
    ASSERT_TRUE(headless->inject(event));
  }
};
