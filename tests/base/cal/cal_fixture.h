// A calendar month control on the headless display: a white top-level
// window holds it, an object window that records what it is sent is its
// owner, and helpers find the cells of days and read the control's pels.
#pragma once

#include <gtest/gtest.h>

#include <cairo.h>

#include <string>
#include <vector>

#include "b2base/cal.h"
#include "b2base/tme.h"
#include "platform/display/display.h"
#include "platform/display/headless/headless_display.h"
#include "os2plat.h"
#include "plat/testclock.h"
#include "plat/wintest.h"
#include "tests/support/message_recorder.h"

namespace caltest {

constexpr LONG kWhite = 0xFFFFFF, kBlack = 0x000000, kDarkGray = 0x808080, kPaleGray = 0xC0C0C0,
               kYellow = 0xFFFF00;
constexpr USHORT kCalendarId = 150;
constexpr const char *kHostClass = "Test - Calendar Host";

inline DATETIME Date(int year, int month, int day, int hours = 10, int minutes = 15) {
  DATETIME dt{};
  dt.year = USHORT(year);
  dt.month = UCHAR(month);
  dt.day = UCHAR(day);
  dt.hours = UCHAR(hours);
  dt.minutes = UCHAR(minutes);
  dt.weekday = TMEDAYOFWEEK(TMEABSOLUTEDAY(&dt));
  return dt;
}

// A copy of what the screen shows of a window, read pel by pel.
struct Picture {
  LONG width = 0, height = 0;
  std::vector<LONG> pels;  // bottom row first
  LONG at(LONG x, LONG y) const {
    return x >= 0 && y >= 0 && x < width && y < height ? pels[size_t(y) * width + x] : -1;
  }
  // Pels in [x0, x1) x [y0, y1) for which the test holds.
  template <typename Test>
  int count(LONG x0, LONG y0, LONG x1, LONG y1, Test test) const {
    int n = 0;
    for (LONG y = y0; y < y1; ++y)
      for (LONG x = x0; x < x1; ++x) n += test(at(x, y)) ? 1 : 0;
    return n;
  }
  int count(LONG x0, LONG y0, LONG x1, LONG y1, LONG rgb) const {
    return count(x0, y0, x1, y1, [rgb](LONG pel) { return pel == rgb; });
  }
};

// Text is smoothed: a pel of a character is any dark one.
inline bool IsInk(LONG rgb) {
  return rgb >= 0 && ((rgb >> 16) & 0xFF) < 0x70 && ((rgb >> 8) & 0xFF) < 0x70 && (rgb & 0xFF) < 0x70;
}

inline MRESULT EXPENTRY HostProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2) {
  if (msg != WM_PAINT) return WinDefWindowProc(hwnd, msg, mp1, mp2);
  RECTL update;
  HPS hps = WinBeginPaint(hwnd, NULLHANDLE, &update);
  GpiErase(hps);
  WinEndPaint(hps);
  return nullptr;
}

class CalendarTest : public ::testing::Test {
 protected:
  void SetUp() override {
    hab = WinInitialize(0);
    ASSERT_NE(hab, NULLHANDLE);
    hmq = WinCreateMsgQueue(hab, 0);
    ASSERT_NE(hmq, NULLHANDLE);
    ASSERT_TRUE(CALREGISTERMONTHCLASS(hab));
    ASSERT_TRUE(msgtest::RegisterRecordingClass(hab));
    ASSERT_TRUE(WinRegisterClass(hab, kHostClass, HostProc, CS_SIZEREDRAW, 0));
    msgtest::ClearResponders();
    log.Reset();
    PlatTestResetAlarms();
    owner = WinCreateWindow(HWND_OBJECT, msgtest::kRecordingClass, "", 0, 0, 0, 0, 0, NULLHANDLE, HWND_BOTTOM, 0,
                            nullptr, nullptr);
    ASSERT_NE(owner, NULLHANDLE);
    log.Name(owner, "owner");
    host = WinCreateWindow(HWND_DESKTOP, kHostClass, "", WS_VISIBLE, 20, 20, 400, 320, NULLHANDLE, HWND_TOP, 0,
                           nullptr, nullptr);
    ASSERT_NE(host, NULLHANDLE);
    Pump();
    log.Clear();
  }

  void TearDown() override {
    if (calendar) WinDestroyWindow(calendar);
    WinDestroyWindow(host);
    WinDestroyWindow(owner);
    msgtest::ClearResponders();
    WinDestroyMsgQueue(hmq);
    WinTerminate(hab);
    PlatTestClockOff();
  }

  ULONG Pump() { return PlatTestPumpMessages(hab); }

  // The control on the host at (10, 10), showing *date (none: today).
  HWND Make(const DATETIME *date, LONG cx = 350, LONG cy = 240) {
    DATETIME copy{};
    if (date) copy = *date;
    calendar = WinCreateWindow(host, CAL_MONTH_CLASS, "", WS_VISIBLE, 10, 10, cx, cy, owner, HWND_TOP, kCalendarId,
                               date ? &copy : nullptr, nullptr);
    EXPECT_NE(calendar, NULLHANDLE);
    Pump();
    return calendar;
  }

  const CALMONTH &Month() const { return *static_cast<const CALMONTH *>(WinQueryWindowPtr(calendar, CAL_QW_MONTH)); }
  const DATETIME &Selected() const {
    return *static_cast<const DATETIME *>(WinQueryWindowPtr(calendar, CAL_QW_DATE));
  }
  HWND Button() const { return WinWindowFromID(calendar, CAL_ID_DAYBUTTON); }

  // The cell of grid column c, row r (row 0 at the top): its lower left
  // corner in the control.
  POINTL Cell(LONG c, LONG r) const { return {c * Month().cxCell, (5 - r) * Month().cyCell}; }
  POINTL CellOfDay(ULONG day) const {
    const ULONG i = day + Month().firstWeekday - 1;
    return Cell(LONG(i % 7), LONG(i / 7));
  }
  POINTL Centre(POINTL corner) const { return {corner.x + Month().cxCell / 2, corner.y + Month().cyCell / 2}; }

  void Press(POINTL at) { WinSendMsg(calendar, WM_BUTTON1DOWN, MPFROM2SHORT(at.x, at.y), MPFROM2SHORT(0, 0)); }
  void Release(POINTL at) { WinSendMsg(calendar, WM_BUTTON1UP, MPFROM2SHORT(at.x, at.y), MPFROM2SHORT(0, 0)); }

  SWP PosOf(HWND hwnd) const {
    SWP swp{};
    WinQueryWindowPos(hwnd, &swp);
    return swp;
  }

  // The window as its top-level window's surface shows it now.
  Picture Snap(HWND hwnd) const {
    Picture picture;
    auto *headless = plat::display::as_headless(plat::display::the());
    SWP swp{};
    if (!headless || !WinQueryWindowPos(hwnd, &swp)) return picture;
    HWND top = hwnd;
    while (WinQueryWindow(top, QW_PARENT) != HWND_DESKTOP && WinQueryWindow(top, QW_PARENT)) top = WinQueryWindow(top, QW_PARENT);
    POINTL origin = {0, 0};
    WinMapWindowPoints(hwnd, top, &origin, 1);
    cairo_surface_t *shown = headless->presented(PlatTestQueryWindowSurface(hwnd));
    if (!shown) return picture;
    cairo_surface_flush(shown);
    const int image_width = cairo_image_surface_get_width(shown), image_height = cairo_image_surface_get_height(shown);
    const int stride = cairo_image_surface_get_stride(shown);
    const unsigned char *data = cairo_image_surface_get_data(shown);
    picture.width = swp.cx;
    picture.height = swp.cy;
    picture.pels.assign(size_t(swp.cx) * swp.cy, -1);
    for (LONG y = 0; y < swp.cy; ++y) {
      const LONG row = image_height - 1 - (origin.y + y);
      if (row < 0 || row >= image_height) continue;
      const auto *pels = reinterpret_cast<const uint32_t *>(data + size_t(row) * stride);
      for (LONG x = 0; x < swp.cx; ++x) {
        const LONG column = origin.x + x;
        if (column >= 0 && column < image_width) picture.pels[size_t(y) * swp.cx + x] = LONG(pels[column] & 0xFFFFFF);
      }
    }
    return picture;
  }

  // The days the owner was told of, in order; the log is emptied.
  std::vector<LONG> DaysTold() {
    std::vector<LONG> days;
    for (const msgtest::Message &m : log.Take()) {
      if (m.hwnd != owner || m.msg != WM_CONTROL) continue;
      EXPECT_EQ(SHORT1FROMMP(m.mp1), kCalendarId);
      EXPECT_EQ(SHORT2FROMMP(m.mp1), CALN_DAYCHANGED);
      EXPECT_EQ(m.delivery, msgtest::kSent);
      days.push_back(LONGFROMMP(m.mp2));
    }
    return days;
  }

  HAB hab = NULLHANDLE;
  HMQ hmq = NULLHANDLE;
  HWND owner = NULLHANDLE, host = NULLHANDLE, calendar = NULLHANDLE;
  msgtest::Recorder &log = msgtest::DefaultRecorder();
};

}  // namespace caltest
