// The calendar month control at the message level: the month it works out,
// the day button's place, the owner's notifications for picks and for days
// cut back to a shorter month, and clicks that hit no day.
#include "cal_fixture.h"

namespace {

using caltest::Date;

class CalendarMonth : public caltest::CalendarTest {};

TEST_F(CalendarMonth, RegistersItsClassWithEightBytesOfWindowWords) {
  CLASSINFO info{};
  ASSERT_TRUE(WinQueryClassInfo(hab, CAL_MONTH_CLASS, &info));
  EXPECT_EQ(info.pfnWindowProc, CALMONTHWNDPROC);
  EXPECT_EQ(info.cbWindowData, 8u);
  EXPECT_TRUE(info.flClassStyle & CS_SIZEREDRAW);
}

TEST_F(CalendarMonth, WorksOutTheMonthAndPutsTheDayButtonOnTheSelectedDay) {
  struct Case {
    DATETIME date;
    ULONG firstWeekday, days;
    LONG column, row;  // of the selected day
  } cases[] = {
      {Date(1995, 10, 1), 0, 31, 0, 0},    // begins on a Sunday: the top left cell
      {Date(1994, 1, 31), 6, 31, 1, 5},    // begins on a Saturday: the sixth row
      {Date(1999, 10, 31), 5, 31, 0, 5},   // a Friday, too
      {Date(2000, 2, 29), 2, 29, 2, 4},    // leap year
      {Date(1999, 2, 28), 1, 28, 0, 4},
      {Date(2100, 2, 28), 1, 28, 0, 4},    // a century year that is not leap
      {Date(1994, 3, 15), 2, 31, 2, 2},
      {Date(2024, 4, 30), 1, 30, 2, 4},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(std::to_string(c.date.year) + "-" + std::to_string(c.date.month));
    Make(&c.date, 350, 240);
    const CALMONTH &m = Month();
    EXPECT_EQ(m.firstWeekday, c.firstWeekday);
    EXPECT_EQ(m.daysInMonth, c.days);
    // The layer sizes a new window right after WM_CREATE: the cells leave
    // two lines for the title and the day names.
    EXPECT_EQ(m.cxCell, 350 / 7);
    EXPECT_EQ(m.cyCell, (240 - 2 * m.style.lineHeight) / 6);
    EXPECT_EQ(m.style.lcid, CAL_LCID);
    EXPECT_EQ(m.style.alignment, ULONG(STYLE_ALIGN_CENTER));
    // The button stands on the selected day's cell, with the size of a
    // cell as creation reckoned it: two and a quarter lines above.
    const SWP button = PosOf(Button());
    EXPECT_EQ(button.x, c.column * m.cxCell);
    EXPECT_EQ(button.y, (5 - c.row) * m.cyCell);
    EXPECT_EQ(button.cx, 350 / 7);
    EXPECT_EQ(button.cy, (240 - (9 * m.style.lineHeight) / 4) / 6);
    EXPECT_TRUE(WinIsWindowVisible(Button()));
    EXPECT_EQ(Selected().day, c.date.day);
    EXPECT_TRUE(DaysTold().empty()) << "a day that fits is not reported";
    WinDestroyWindow(calendar);
    calendar = NULLHANDLE;
  }
}

TEST_F(CalendarMonth, WithoutControlDataItShowsToday) {
  const DATETIME today = Date(2003, 7, 19, 8, 0);
  PlatTestClockSet(&today);
  Make(nullptr);
  EXPECT_EQ(Selected().day, 19);
  EXPECT_EQ(Selected().month, 7);
  EXPECT_EQ(Selected().year, 2003);
  EXPECT_EQ(Month().firstWeekday, 2u);  // 1 July 2003 was a Tuesday
}

TEST_F(CalendarMonth, ANewShorterMonthCutsTheDayAndTellsTheOwnerOnce) {
  const DATETIME january = Date(2000, 1, 31);
  Make(&january);
  DATETIME february = Date(2000, 2, 1);
  february.day = 31;
  EXPECT_EQ(LONGFROMMR(WinSendMsg(calendar, UM_CALSETDATE, MPFROMP(&february), MPVOID)), 0);
  EXPECT_EQ(Selected().day, 29);
  EXPECT_EQ(Selected().month, 2);
  EXPECT_EQ(february.day, 31) << "the caller's record is only read";
  EXPECT_EQ(DaysTold(), std::vector<LONG>{29});
  Pump();
  const POINTL cell = CellOfDay(29);
  EXPECT_EQ(PosOf(Button()).x, cell.x);
  EXPECT_EQ(PosOf(Button()).y, cell.y);

  // A day that fits the month is taken without a word.
  DATETIME march = Date(1994, 3, 15);
  WinSendMsg(calendar, UM_CALSETDATE, MPFROMP(&march), MPVOID);
  EXPECT_EQ(Selected().day, 15);
  EXPECT_EQ(Selected().year, 1994);
  EXPECT_TRUE(DaysTold().empty());
  EXPECT_EQ(Month().daysInMonth, 31u);
  EXPECT_EQ(Month().firstWeekday, 2u);
}

TEST_F(CalendarMonth, ADateWithoutARealMonthOrNoDateAtAllChangesNothing) {
  const DATETIME shown = Date(1994, 3, 15);
  Make(&shown);
  DATETIME bad = Date(1994, 3, 15);
  bad.month = 13;
  WinSendMsg(calendar, UM_CALSETDATE, MPFROMP(&bad), MPVOID);
  bad.month = 0;
  WinSendMsg(calendar, UM_CALSETDATE, MPFROMP(&bad), MPVOID);
  WinSendMsg(calendar, UM_CALSETDATE, MPVOID, MPVOID);
  EXPECT_EQ(Selected().month, 3);
  EXPECT_EQ(Month().daysInMonth, 31u);
  EXPECT_TRUE(DaysTold().empty());
}

TEST_F(CalendarMonth, PickingADayTellsTheOwnerOnceBeforeTheButtonMoves) {
  const DATETIME shown = Date(1994, 3, 15);
  Make(&shown);
  SWP buttonWhenTold{};
  msgtest::Respond(WM_CONTROL, [&](HWND, ULONG, MPARAM, MPARAM) {
    buttonWhenTold = PosOf(Button());
    return MRFROMLONG(0);
  });
  const POINTL old_cell = CellOfDay(15), new_cell = CellOfDay(24);
  Press(Centre(new_cell));
  EXPECT_EQ(DaysTold(), std::vector<LONG>{24});
  EXPECT_EQ(buttonWhenTold.x, old_cell.x);
  EXPECT_EQ(buttonWhenTold.y, old_cell.y);
  EXPECT_EQ(Selected().day, 24);
  EXPECT_EQ(PosOf(Button()).x, new_cell.x);
  EXPECT_EQ(PosOf(Button()).y, new_cell.y);
  // The button shows itself held down and takes the mouse.
  EXPECT_EQ(Month().fPressed, 1u);
  EXPECT_TRUE(WinIsWindowVisible(Button()));
  EXPECT_EQ(WinQueryCapture(HWND_DESKTOP), Button());
  // The release may reach the control; it hands it to the button.
  Release(Centre(new_cell));
  EXPECT_EQ(Month().fPressed, 0u);
  EXPECT_EQ(WinQueryCapture(HWND_DESKTOP), NULLHANDLE);
  EXPECT_EQ(PlatTestQueryAlarmCount(), 0u);
}

TEST_F(CalendarMonth, AClickOutsideTheDaysBeepsAndChangesNothing) {
  ASSERT_TRUE(WinSetSysValue(HWND_DESKTOP, SV_ALARM, 1));
  const DATETIME shown = Date(1994, 1, 10);  // the first is a Saturday
  Make(&shown, 353, 240);                    // three pels right of the grid
  const LONG top = 240;
  const LONG lh = Month().style.lineHeight;
  struct Case {
    const char *where;
    POINTL at;
  } cases[] = {
      {"the title", {175, top - lh / 2}},
      {"the day names", {175, top - 2 * lh + 2}},
      {"the empty cell before the first", Centre(Cell(5, 0))},
      {"the first cell of the grid", Centre(Cell(0, 0))},
      {"the empty cell after the last", Centre(Cell(2, 5))},
      {"the last cell of the grid", Centre(Cell(6, 5))},
      {"right of the grid", {351, Centre(Cell(3, 2)).y}},
  };
  ULONG alarms = 0;
  for (const Case &c : cases) {
    SCOPED_TRACE(c.where);
    Press(c.at);
    Release(c.at);
    EXPECT_EQ(Selected().day, 10);
    EXPECT_TRUE(DaysTold().empty());
    ASSERT_EQ(PlatTestQueryAlarmCount(), ++alarms);
    PLATALARMCALL call{};
    ASSERT_TRUE(PlatTestQueryAlarmCall(alarms - 1, &call));
    EXPECT_EQ(call.rgfType, ULONG(WA_NOTE));
    EXPECT_TRUE(call.fSounded);
  }
  const POINTL cell = CellOfDay(10);
  EXPECT_EQ(PosOf(Button()).x, cell.x);

  // With the system alarm off nothing sounds.
  ASSERT_TRUE(WinSetSysValue(HWND_DESKTOP, SV_ALARM, 0));
  Press(Centre(Cell(0, 0)));
  for (ULONG i = 0; i < PlatTestQueryAlarmCount(); ++i) {
    PLATALARMCALL call{};
    ASSERT_TRUE(PlatTestQueryAlarmCall(i, &call));
    if (i >= alarms) {
      EXPECT_FALSE(call.fSounded);
    }
  }
  EXPECT_EQ(Selected().day, 10);
  WinSetSysValue(HWND_DESKTOP, SV_ALARM, 1);
}

TEST_F(CalendarMonth, AResizeGivesNewCellsAndTheButtonKeepsItsSize) {
  const DATETIME shown = Date(1994, 3, 15);
  Make(&shown, 350, 240);
  const SWP before = PosOf(Button());
  ASSERT_TRUE(WinSetWindowPos(calendar, NULLHANDLE, 0, 0, 280, 300, SWP_SIZE));
  Pump();
  const CALMONTH &m = Month();
  EXPECT_EQ(m.cxCell, 40);
  EXPECT_EQ(m.cyCell, (300 - 2 * m.style.lineHeight) / 6) << "two lines above the grid after a resize";
  EXPECT_NE(m.hbmGrid, NULLHANDLE);
  BITMAPINFOHEADER2 header{};
  header.cbFix = sizeof header;
  ASSERT_TRUE(GpiQueryBitmapInfoHeader(m.hbmGrid, &header));
  EXPECT_EQ(header.cx, ULONG(7 * m.cxCell));
  EXPECT_EQ(header.cy, ULONG(6 * m.cyCell));
  SWP after = PosOf(Button());
  EXPECT_EQ(after.x, CellOfDay(15).x);
  EXPECT_EQ(after.y, CellOfDay(15).y);
  EXPECT_EQ(after.cx, before.cx);
  EXPECT_EQ(after.cy, before.cy);
  EXPECT_TRUE(DaysTold().empty());

  // A pick moves it to the new cell; it keeps the size of its creation.
  Press(Centre(CellOfDay(3)));
  Release(Centre(CellOfDay(3)));
  after = PosOf(Button());
  EXPECT_EQ(after.x, CellOfDay(3).x);
  EXPECT_EQ(after.y, CellOfDay(3).y);
  EXPECT_EQ(after.cx, before.cx);
  EXPECT_EQ(after.cy, before.cy);
  EXPECT_EQ(DaysTold(), std::vector<LONG>{3});
}

TEST_F(CalendarMonth, TheMouseOnTheScreenPicksADayAndHoldsTheButtonDown) {
  const DATETIME shown = Date(1994, 3, 15);
  Make(&shown);
  auto *headless = plat::display::as_headless(plat::display::the());
  ASSERT_NE(headless, nullptr);
  const plat::display::SurfaceId surface = PlatTestQueryWindowSurface(host);
  ASSERT_NE(surface, 0u);
  // The control lies at (10, 10) of the host, whose surface it is.
  const POINTL at = Centre(CellOfDay(9));
  plat::display::Event event;
  event.surface = surface;
  event.type = plat::display::EventType::MouseDown;
  event.button = plat::display::MouseButton::Left;
  event.x = at.x + 10;
  event.y = at.y + 10;
  event.time_ms = 1000;
  ASSERT_TRUE(headless->inject(event));
  Pump();
  EXPECT_EQ(DaysTold(), std::vector<LONG>{9});
  EXPECT_EQ(Month().fPressed, 1u);
  EXPECT_EQ(WinQueryCapture(HWND_DESKTOP), Button());
  event.type = plat::display::EventType::MouseUp;
  event.buttons = 1;
  event.time_ms = 1100;
  ASSERT_TRUE(headless->inject(event));
  Pump();
  EXPECT_EQ(Month().fPressed, 0u);
  EXPECT_EQ(WinQueryCapture(HWND_DESKTOP), NULLHANDLE);
  EXPECT_EQ(Selected().day, 9);
  EXPECT_TRUE(DaysTold().empty()) << "the release picks nothing";
}

}  // namespace
