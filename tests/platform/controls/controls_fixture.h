// The standard controls on the headless display: a top-level recording
// window (the "dialog") owns and holds the controls, so what they tell
// their owner lands in the message log; keys and clicks come through the
// display as a user's would.  The layer runs on the test clock, so the
// caret does not blink and scroll bars repeat only when a test moves time.
#pragma once

#include <string>
#include <utility>
#include <vector>

#include "tests/platform/win/display_fixture.h"
#include "plat/winctl.h"

class ControlTest : public DisplayTest {
 protected:
  static constexpr LONG kDialogWidth = 400, kDialogHeight = 300;

  void SetUp() override {
    DisplayTest::SetUp();
    PlatTestClockSetMs(1700000000000LL);
    dialog = Window(HWND_DESKTOP, 100, 100, kDialogWidth, kDialogHeight, WS_VISIBLE, "dialog");
    ASSERT_NE(dialog, NULLHANDLE);
    PlatTestResetAlarms();
    Pump();
    log.Clear();
  }

  // A control of the dialog, owned by it, below the controls made before
  // (so the order of making is the dialog order).
  HWND Control(PCSZ cls, PCSZ text, ULONG style, LONG x, LONG y, LONG cx, LONG cy, ULONG id = 100,
               PVOID ctl_data = nullptr) {
    HWND hwnd = WinCreateWindow(dialog, cls, text, style | WS_VISIBLE, x, y, cx, cy, dialog, HWND_BOTTOM, id,
                                ctl_data, nullptr);
    EXPECT_NE(hwnd, NULLHANDLE);
    return hwnd;
  }

  // ---- Input ----
  void Focus(HWND hwnd) {
    ASSERT_TRUE(WinSetFocus(HWND_DESKTOP, hwnd));
    Pump();
  }
  void Press(plat::display::Key key, uint16_t mods = 0) {
    ASSERT_TRUE(headless->inject_key(key, mods));
    Pump();
  }
  void Type(std::string_view utf8) {
    ASSERT_TRUE(headless->inject_text(utf8));
    Pump();
  }
  void Ctrl(char32_t letter) {
    ASSERT_TRUE(headless->inject_key(plat::display::Key::None, plat::display::ModCtrl, letter));
    Pump();
  }
  // The point (x, y) of a control on its top-level window's surface.
  POINTL OnSurface(HWND hwnd, LONG x, LONG y) {
    POINTL at = {x, y};
    WinMapWindowPoints(hwnd, dialog, &at, 1);
    return at;
  }
  void Mouse(plat::display::EventType type, HWND hwnd, LONG x, LONG y, uint16_t mods = 0) {
    POINTL at = OnSurface(hwnd, x, y);
    plat::display::Event event;
    event.type = type;
    event.surface = SurfaceOf(dialog);
    event.x = at.x;
    event.y = at.y;
    event.mods = mods;
    if (type != plat::display::EventType::MouseMove) event.button = plat::display::MouseButton::Left;
    // Presses a second apart never make a double click by accident.
    if (type == plat::display::EventType::MouseDown) clicks_ms += 1000;
    event.time_ms = clicks_ms;
    ASSERT_TRUE(headless->inject(event));
    Pump();
  }
  void Down(HWND hwnd, LONG x, LONG y, uint16_t mods = 0) { Mouse(plat::display::EventType::MouseDown, hwnd, x, y, mods); }
  void Move(HWND hwnd, LONG x, LONG y) { Mouse(plat::display::EventType::MouseMove, hwnd, x, y); }
  void Up(HWND hwnd, LONG x, LONG y) { Mouse(plat::display::EventType::MouseUp, hwnd, x, y); }
  void Click(HWND hwnd, LONG x, LONG y, uint16_t mods = 0) {
    Down(hwnd, x, y, mods);
    Up(hwnd, x, y);
  }
  void DoubleClick(HWND hwnd, LONG x, LONG y) {
    Click(hwnd, x, y);
    POINTL at = OnSurface(hwnd, x, y);
    ASSERT_TRUE(headless->inject_click(SurfaceOf(dialog), at.x, at.y, plat::display::MouseButton::Left, clicks_ms + 100));
    Pump();
  }

  // ---- Reading back ----
  static std::string Text(HWND hwnd) {
    char buffer[1024] = "";
    LONG n = WinQueryWindowText(hwnd, sizeof buffer, buffer);
    return std::string(buffer, size_t(n));
  }
  static std::pair<int, int> Selection(HWND hwnd) {
    MRESULT sel = WinSendMsg(hwnd, EM_QUERYSEL, MPVOID, MPVOID);
    return {SHORT1FROMMR(sel), SHORT2FROMMR(sel)};
  }
  // What the dialog heard from its controls (WM_CONTROL, WM_COMMAND,
  // WM_HELP, scroll commands), in order; the rest of the log is dropped.
  std::vector<msgtest::Message> Notices() {
    std::vector<msgtest::Message> notices;
    for (const msgtest::Message &m : log.Take())
      if (m.hwnd == dialog && (m.msg == WM_CONTROL || m.msg == WM_COMMAND || m.msg == WM_HELP ||
                               m.msg == WM_HSCROLL || m.msg == WM_VSCROLL))
        notices.push_back(m);
    return notices;
  }
  // How many WM_CONTROL codes `code` the dialog heard (the log is kept).
  static int Count(const std::vector<msgtest::Message> &notices, ULONG msg, USHORT code) {
    int n = 0;
    for (const msgtest::Message &m : notices)
      if (m.msg == msg && SHORT2FROMMP(m.mp1) == code) ++n;
    return n;
  }

  HWND dialog = NULLHANDLE;
  uint32_t clicks_ms = 10000;
};

#define EXPECT_NOTICES(...) \
  EXPECT_TRUE(::msgtest::SequenceMatches(log, Notices(), std::vector<::msgtest::Expect> __VA_ARGS__))

// WM_CONTROL mp1 for a control id and code.
constexpr uintptr_t Code(USHORT id, USHORT code) { return MAKEULONG(id, code); }
