// Windows on the headless display: a WinTest whose top-level windows are
// surfaces of the process's display, with helpers to paint, feed input and
// read the screen back.
#pragma once

#include <map>
#include <mutex>

#include "platform/display/headless/headless_display.h"
#include "plat/gpi.h"
#include "win_fixture.h"

class DisplayTest : public WinTest {
 protected:
  void SetUp() override {
    WinTest::SetUp();
    headless = plat::display::as_headless(plat::display::the());
    ASSERT_NE(headless, nullptr) << "tests run on the headless display";
    log.Ignore(WM_QUERYWINDOWPARAMS);
    log.Ignore(WM_SETWINDOWPARAMS);
    // Every key is offered to the accelerator tables before it is
    // dispatched; these tests look at what comes after.
    log.Ignore(WM_TRANSLATEACCEL);
  }

  void TearDown() override {
    PaintColours().clear();
    WinTest::TearDown();
  }

  // A recording window at a place; top-level when parent is HWND_DESKTOP.
  HWND Window(HWND parent, LONG x, LONG y, LONG cx, LONG cy, ULONG style = WS_VISIBLE, const char *name = nullptr,
              HWND owner = NULLHANDLE, ULONG id = 0) {
    HWND hwnd = WinCreateWindow(parent, msgtest::kRecordingClass, name ? name : "", style, x, y, cx, cy, owner,
                                HWND_TOP, id, nullptr, nullptr);
    if (hwnd && name) log.Name(hwnd, name);
    return hwnd;
  }

  ULONG Pump() { return PlatTestPumpMessages(hab); }

  plat::display::SurfaceId SurfaceOf(HWND hwnd) { return PlatTestQueryWindowSurface(hwnd); }

  plat::display::HeadlessDisplay::SurfaceState StateOf(HWND hwnd) {
    plat::display::HeadlessDisplay::SurfaceState state;
    EXPECT_TRUE(headless->surface_state(SurfaceOf(hwnd), state));
    return state;
  }

  // Windows named here paint their update area in one colour on WM_PAINT
  // (the others keep the default painting).
  static std::map<HWND, LONG> &PaintColours() {
    static std::map<HWND, LONG> colours;
    return colours;
  }

  static void PaintInColour() {
    msgtest::Respond(WM_PAINT, [](HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2) -> MRESULT {
      auto found = PaintColours().find(hwnd);
      if (found == PaintColours().end()) return WinDefWindowProc(hwnd, msg, mp1, mp2);
      RECTL update;
      HPS hps = WinBeginPaint(hwnd, NULLHANDLE, &update);
      RECTL all;
      WinQueryWindowRect(hwnd, &all);
      GpiSetColor(hps, found->second);
      POINTL corner = {0, 0};
      GpiMove(hps, &corner);
      corner = {all.xRight - 1, all.yTop - 1};
      GpiBox(hps, DRO_FILL, &corner, 0, 0);
      WinEndPaint(hps);
      return nullptr;
    });
  }

  plat::display::HeadlessDisplay *headless = nullptr;
};

constexpr LONG kRed = 0xFF0000, kBlue = 0x0000FF, kGreen = 0x00FF00, kWhite = 0xFFFFFF;
