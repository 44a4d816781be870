// The date and time dialog at the message level: what it shows at first,
// the time from the scroll bar and from the boxes, the date from the month
// list, the year buttons and the calendar, and how it ends.
#include "datetime_fixture.h"

namespace {

using wintest::at;

// The tests open the dialog on a DATETIME of their own, work its controls by messages and then
// look at three places: the record, which the dialog updates while it is still open, the controls,
// which must agree with it, and the errors that reached the client. Errors are posted, so a test
// pumps the queue before it reads them. Closing shows in the dismissal results, 0 for OK and 1 for
// Cancel.
class DateTimeDialog : public uitest::DateTimeFixture {};

TEST_F(DateTimeDialog, OpensShowingTheRecordsTimeAndDate) {
  struct Case {
    int hours, minutes;
    const char *hour, *minute;
    bool pm;
  } cases[] = {
      {0, 0, "12", "00", false}, {12, 30, "12", "30", true}, {23, 59, "11", "59", true},
      {7, 5, "7", "05", false},  {11, 59, "11", "59", false}, {13, 0, "1", "00", true},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(std::to_string(c.hours) + ":" + std::to_string(c.minutes));
    DATETIME record = at(1994, 3, 15, c.hours, c.minutes, 41, 7);
    HWND dialog = openOn(&record);
    EXPECT_EQ(itemText(dialog, IDC_DTHOUR), c.hour);
    EXPECT_EQ(itemText(dialog, IDC_DTMINUTE), c.minute);
    EXPECT_EQ(checked(dialog, IDC_DTAM), !c.pm);
    EXPECT_EQ(checked(dialog, IDC_DTPM), c.pm);
    // The bar counts minutes since midnight: 7:05 is 425 and 23:59 is 1439.
    EXPECT_EQ(barPos(dialog), c.hours * 60 + c.minutes);
    // Showing the time stores what was shown: the time is unchanged.
    EXPECT_EQ(record.hours, c.hours);
    EXPECT_EQ(record.minutes, c.minutes);
    EXPECT_EQ(record.seconds, 41) << "only OK clears the seconds";
    EXPECT_TRUE(errorsAtClient().empty());
  }
}

TEST_F(DateTimeDialog, FillsTheListsTheBarAndTheDate) {
  DATETIME record = at(1994, 3, 15, 9, 30);
  HWND dialog = openOn(&record);
  EXPECT_EQ(LONGFROMMR(WinSendDlgItemMsg(dialog, IDC_DTHOUR, LM_QUERYITEMCOUNT, MPVOID, MPVOID)), 12);
  // Twelve entries in steps of five, so the last one, index 11, reads "55".
  EXPECT_EQ(LONGFROMMR(WinSendDlgItemMsg(dialog, IDC_DTMINUTE, LM_QUERYITEMCOUNT, MPVOID, MPVOID)), 12);
  char text[16] = "";
  WinSendDlgItemMsg(dialog, IDC_DTMINUTE, LM_QUERYITEMTEXT, MPFROM2SHORT(11, sizeof text), MPFROMP(text));
  EXPECT_STREQ(text, "55");
  WinSendDlgItemMsg(dialog, IDC_DTHOUR, LM_QUERYITEMTEXT, MPFROM2SHORT(0, sizeof text), MPFROMP(text));
  EXPECT_STREQ(text, "1");
  // The reply packs the first position in the low half and the last in the high half; 1439 is 24 *
  // 60 - 1.
  const ULONG range = LONGFROMMR(WinSendDlgItemMsg(dialog, IDC_DTTIMEBAR, SBM_QUERYRANGE, MPVOID, MPVOID));
  EXPECT_EQ(SHORT1FROMMR(MRFROMLONG(range)), 0);
  EXPECT_EQ(SHORT2FROMMR(MRFROMLONG(range)), 1439);

  EXPECT_EQ(LONGFROMMR(WinSendDlgItemMsg(dialog, IDC_DTMONTHS, LM_QUERYITEMCOUNT, MPVOID, MPVOID)), 12);
  WinSendDlgItemMsg(dialog, IDC_DTMONTHS, LM_QUERYITEMTEXT, MPFROM2SHORT(8, sizeof text), MPFROMP(text));
  EXPECT_STREQ(text, "September");
  // List entries count from 0 and months from 1, so March is entry 2.
  EXPECT_EQ(selectedMonth(dialog), 2);
  EXPECT_EQ(itemText(dialog, IDC_DTYEAR), "1994");
  EXPECT_EQ(calendarDate(dialog).day, 15);
  EXPECT_EQ(calendarDate(dialog).month, 3);
  EXPECT_EQ(calendarDate(dialog).year, 1994);
}

// A line step is 5 minutes and a page step 60. From 23:57 a line right would give 24:02 and is
// held at 23:59; from 0:30 a page left is held at 0:00. A slider position is taken as minutes, so
// 725 becomes 12:05.
TEST_F(DateTimeDialog, TheScrollBarMovesTheTimeFromTheRecordAndStopsAtTheEndsOfTheDay) {
  struct Case {
    int hours, minutes;
    USHORT command;
    SHORT slider;
    int newHours, newMinutes;
    const char *hour;
    bool pm;
  } cases[] = {
      {23, 57, SB_LINERIGHT, 0, 23, 59, "11", true},   // clamped, not the next day
      {0, 30, SB_PAGELEFT, 0, 0, 0, "12", false},
      {0, 3, SB_LINELEFT, 0, 0, 0, "12", false},
      {10, 0, SB_LINELEFT, 0, 9, 55, "9", false},
      {11, 30, SB_PAGERIGHT, 0, 12, 30, "12", true},
      {23, 30, SB_PAGERIGHT, 0, 23, 59, "11", true},
      {10, 0, SB_SLIDERTRACK, 725, 12, 5, "12", true},
      {10, 0, SB_SLIDERTRACK, 0, 0, 0, "12", false},
      {10, 0, SB_SLIDERPOSITION, 725, 10, 0, "10", false},  // nothing happens
      {10, 0, SB_ENDSCROLL, 0, 10, 0, "10", false},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(std::to_string(c.hours) + ":" + std::to_string(c.minutes) + " command " +
                 std::to_string(c.command));
    DATETIME record = at(2001, 6, 1, c.hours, c.minutes, 12, 34);
    HWND dialog = openOn(&record);
    // The bar's own place does not count; the record's time does.
    WinSendDlgItemMsg(dialog, IDC_DTTIMEBAR, SBM_SETPOS, MPFROMSHORT(700), MPVOID);
    scroll(dialog, c.command, c.slider);
    EXPECT_EQ(record.hours, c.newHours);
    EXPECT_EQ(record.minutes, c.newMinutes);
    EXPECT_EQ(record.day, 1) << "the date never moves";
    EXPECT_EQ(itemText(dialog, IDC_DTHOUR), c.hour);
    EXPECT_EQ(checked(dialog, IDC_DTPM), c.pm);
    EXPECT_EQ(checked(dialog, IDC_DTAM), !c.pm);
    // Relies on the numeric order of the scroll commands: the line and page steps and
    // SB_SLIDERTRACK come before SB_SLIDERPOSITION and SB_ENDSCROLL.
    const bool moved = c.command <= SB_SLIDERTRACK;
    // When nothing moved, the bar keeps the 700 set above and the record its 12 seconds, which
    // proves that the dialog wrote to neither.
    EXPECT_EQ(barPos(dialog), moved ? c.newHours * 60 + c.newMinutes : 700);
    EXPECT_EQ(record.seconds, moved ? 0 : 12);
    // Just room for two digits and the terminating zero.
    char minute[3];
    std::snprintf(minute, sizeof minute, "%02d", c.newMinutes);
    EXPECT_EQ(itemText(dialog, IDC_DTMINUTE), minute);
  }
}

TEST_F(DateTimeDialog, ATypedMinuteIsAnyValueUpToFiftyNine) {
  DATETIME record = at(2001, 6, 1, 10, 20);
  HWND dialog = openOn(&record);
  type(dialog, IDC_DTMINUTE, "7");
  EXPECT_EQ(record.minutes, 7) << "the list offers multiples of 5, but any minute counts";
  // 10 * 60 + 7: a typed minute moves the bar at once, without OK.
  EXPECT_EQ(barPos(dialog), 607);
  // An emptied box counts as minute 0 and is no error.
  type(dialog, IDC_DTMINUTE, "");
  EXPECT_EQ(record.minutes, 0);
  pump();
  EXPECT_TRUE(errorsAtClient().empty());

  // Out of range gives message 19 and a text that is no number gives 18, in the order typed. The 0
  // from the emptied box stays in the record.
  type(dialog, IDC_DTMINUTE, "75");
  type(dialog, IDC_DTMINUTE, "a5");
  EXPECT_EQ(record.minutes, 0) << "a refused minute is not stored";
  EXPECT_EQ(barPos(dialog), 600);
  pump();
  // Posted to the dialog, which hands them to its owner: source 0, the
  // support library's messages.
  EXPECT_EQ(errorsAtClient(), (std::vector<ULONG>{19, 18}));
}

// With PM on, 1 to 11 gain twelve hours and 12 stays 12; with AM on, 12 becomes 0. So "11" PM is
// 23, and "13" PM is refused.
TEST_F(DateTimeDialog, ATypedHourCountsInTheHalfOfTheDayTheRadioButtonsSay) {
  struct Case {
    bool pm;
    const char *typed;
    int hours;      // -1: refused with message 19
  } cases[] = {
      {true, "12", 12}, {false, "12", 0}, {true, "13", -1}, {true, "1", 13},  {false, "11", 11},
      {false, "0", 0},  {true, "11", 23}, {false, "x", 0},  {false, "24", 12}, {false, "25", -1},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(std::string(c.typed) + (c.pm ? " PM" : " AM"));
    // The starting hour also sets the radio buttons: 17 opens with PM and 5 with AM. No accepted
    // case ends on its starting hour, so a text that had no effect would be noticed.
    DATETIME record = at(2001, 6, 1, c.pm ? 17 : 5, 45);
    HWND dialog = openOn(&record);
    type(dialog, IDC_DTHOUR, c.typed);
    pump();
    if (c.hours < 0) {
      EXPECT_EQ(record.hours, c.pm ? 17 : 5);
      EXPECT_EQ(errorsAtClient(), std::vector<ULONG>{19});
    } else {
      EXPECT_EQ(record.hours, c.hours);
      EXPECT_EQ(barPos(dialog), c.hours * 60 + 45);
      EXPECT_TRUE(errorsAtClient().empty());
    }
  }
}

TEST_F(DateTimeDialog, ChoosingAmOrPmMovesTheTypedHour) {
  DATETIME record = at(2001, 6, 1, 3, 10);
  HWND dialog = openOn(&record);
  WinSendDlgItemMsg(dialog, IDC_DTPM, BM_CLICK, MPVOID, MPVOID);
  EXPECT_TRUE(checked(dialog, IDC_DTPM));
  EXPECT_FALSE(checked(dialog, IDC_DTAM));
  EXPECT_EQ(record.hours, 15);
  // The hour box still holds 3, which PM turns into 15, so the bar goes to 910; AM takes the
  // record back to 3.
  EXPECT_EQ(barPos(dialog), 15 * 60 + 10);
  WinSendDlgItemMsg(dialog, IDC_DTAM, BM_CLICK, MPVOID, MPVOID);
  EXPECT_EQ(record.hours, 3);
}

TEST_F(DateTimeDialog, ANewMonthCutsTheDayToItsLengthAndSetsTheWeekday) {
  struct Case {
    int year;
    int lastOfFebruary;
  } cases[] = {{2000, 29}, {1999, 28}, {1900 + 200, 28}};
  // 2000 is a leap year because it divides by 400; 2100 is not, since it divides by 100 but not by
  // 400.
  for (const Case &c : cases) {
    SCOPED_TRACE(c.year);
    DATETIME record = at(c.year, 1, 31, 8, 0);
    HWND dialog = openOn(&record);
    // Entry 2 is March, which also has 31 days, so the day must stay. Only the next choice,
    // February, has to cut it.
    WinSendDlgItemMsg(dialog, IDC_DTMONTHS, LM_SELECTITEM, MPFROMSHORT(2), MPFROMLONG(TRUE));
    EXPECT_EQ(record.month, 3);
    EXPECT_EQ(record.day, 31);
    // The expected weekday comes from the fixture's at(), not from the dialog.
    EXPECT_EQ(record.weekday, at(c.year, 3, 31, 8, 0).weekday);
    WinSendDlgItemMsg(dialog, IDC_DTMONTHS, LM_SELECTITEM, MPFROMSHORT(1), MPFROMLONG(TRUE));
    EXPECT_EQ(record.month, 2);
    EXPECT_EQ(record.day, c.lastOfFebruary);
    EXPECT_EQ(record.weekday, at(c.year, 2, c.lastOfFebruary, 8, 0).weekday);
    // The calendar shows the date as it is, with the day already fitting.
    EXPECT_EQ(calendarDate(dialog).month, 2);
    EXPECT_EQ(calendarDate(dialog).day, c.lastOfFebruary);
    EXPECT_EQ(record.hours, 8) << "the time stays";
  }
}

TEST_F(DateTimeDialog, TheYearButtonsStepTheYearAndFitTheDay) {
  DATETIME record = at(2000, 2, 29, 8, 0);
  HWND dialog = openOn(&record);
  // 29 February does not exist in 1999, so the day drops to 28 and the weekday is worked out
  // again.
  command(dialog, IDC_DTPREVYEAR);
  EXPECT_EQ(record.year, 1999);
  EXPECT_EQ(record.month, 2);
  EXPECT_EQ(record.day, 28);
  EXPECT_EQ(record.weekday, 0) << "28 February 1999 was a Sunday";
  EXPECT_EQ(itemText(dialog, IDC_DTYEAR), "1999");
  EXPECT_EQ(calendarDate(dialog).year, 1999);
  EXPECT_EQ(calendarDate(dialog).day, 28);
  // Two steps lead through 2000 to 2001. The day stays 28: a day once cut is not restored in
  // passing a leap year.
  command(dialog, IDC_DTNEXTYEAR);
  command(dialog, IDC_DTNEXTYEAR);
  EXPECT_EQ(record.year, 2001);
  EXPECT_EQ(record.day, 28);
  EXPECT_EQ(itemText(dialog, IDC_DTYEAR), "2001");
  EXPECT_TRUE(dismissedWith(dialog).empty());

  // The day count begins in 1901: the year goes no lower.
  DATETIME early = at(1901, 5, 2, 8, 0);
  HWND second = openOn(&early);
  command(second, IDC_DTPREVYEAR);
  EXPECT_EQ(early.year, 1901);
  EXPECT_EQ(itemText(second, IDC_DTYEAR), "1901");
}

TEST_F(DateTimeDialog, APickOnTheCalendarSetsTheDayAndItsWeekday) {
  DATETIME record = at(1994, 3, 15, 8, 0);
  HWND dialog = openOn(&record);
  HWND calendar = WinWindowFromID(dialog, IDC_DTCALENDAR);
  const auto *month = static_cast<const CALMONTH *>(WinQueryWindowPtr(calendar, CAL_QW_MONTH));
  ASSERT_NE(month, nullptr);
  // The cell of the 24th, counted from 0 at the top left: the days before it plus the empty cells
  // before the 1st. March 1994 began on a Tuesday, so with firstWeekday 2 the index is 25, which
  // is column 4 of row 3.
  const ULONG index = 24 + month->firstWeekday - 1;
  const LONG x = LONG(index % 7) * month->cxCell + month->cxCell / 2;
  // Window coordinates grow upwards from the bottom, so row 0 of the six rows is the highest: row
  // 3 lies two cell heights up. Half a cell more aims at the middle.
  const LONG y = LONG(5 - index / 7) * month->cyCell + month->cyCell / 2;
  WinSendMsg(calendar, WM_BUTTON1DOWN, MPFROM2SHORT(x, y), MPVOID);
  WinSendMsg(calendar, WM_BUTTON1UP, MPFROM2SHORT(x, y), MPVOID);
  EXPECT_EQ(record.day, 24);
  EXPECT_EQ(record.weekday, 4) << "24 March 1994 was a Thursday";
  EXPECT_EQ(record.month, 3);

  // A notification of a day the month lacks is not taken.
  WinSendMsg(dialog, WM_CONTROL, MPFROM2SHORT(IDC_DTCALENDAR, CALN_DAYCHANGED), MPFROMLONG(32));
  EXPECT_EQ(record.day, 24);
}

TEST_F(DateTimeDialog, OkChecksTheTypedTimeAndEndsWithZeroAndClearedSeconds) {
  DATETIME record = at(1994, 3, 15, 8, 0, 33, 44);
  HWND dialog = openOn(&record);
  type(dialog, IDC_DTMINUTE, "75");
  pump();
  // Takes away the error that typing raised, so that the next check sees only what OK itself
  // reports.
  errorsAtClient();
  command(dialog, ID_DT_OK);
  EXPECT_TRUE(dismissedWith(dialog).empty()) << "the dialog stays open";
  pump();
  EXPECT_EQ(errorsAtClient(), std::vector<ULONG>{19});
  // A refused OK leaves the seconds alone; they are cleared only when the dialog really ends.
  EXPECT_EQ(record.seconds, 33);

  // A bad hour: only the hour check's error, the minute is not looked at.
  WinSendDlgItemMsg(dialog, IDC_DTPM, BM_SETCHECK, MPFROMSHORT(1), MPVOID);
  WinSendDlgItemMsg(dialog, IDC_DTAM, BM_SETCHECK, MPFROMSHORT(0), MPVOID);
  type(dialog, IDC_DTHOUR, "13");
  pump();
  errorsAtClient();
  command(dialog, ID_DT_OK);
  pump();
  // The minute box still holds 75, so checking it as well would have added a second 19.
  EXPECT_EQ(errorsAtClient(), std::vector<ULONG>{19});
  EXPECT_TRUE(dismissedWith(dialog).empty());

  type(dialog, IDC_DTHOUR, "4");
  type(dialog, IDC_DTMINUTE, "5");
  command(dialog, ID_DT_OK);
  EXPECT_EQ(dismissedWith(dialog), std::vector<ULONG>{0});
  // PM is still on from above, so the typed 4 is stored as 16.
  EXPECT_EQ(record.hours, 16);
  EXPECT_EQ(record.minutes, 5);
  EXPECT_EQ(record.seconds, 0);
  EXPECT_EQ(record.hundredths, 0);
  pump();
  EXPECT_TRUE(errorsAtClient().empty());
}

TEST_F(DateTimeDialog, CancelEndsWithOneAndNoOtherCommandEndsIt) {
  DATETIME record = at(1994, 3, 15, 8, 0);
  HWND dialog = openOn(&record);
  command(dialog, DID_CANCEL);  // Escape
  // The dialog's own button is ID_DT_OK; the standard DID_OK is ignored just as Escape is.
  command(dialog, DID_OK);
  command(dialog, 999);
  EXPECT_TRUE(dismissedWith(dialog).empty());
  command(dialog, ID_DT_CANCEL);
  // A single entry also shows that the three commands before left no result behind.
  EXPECT_EQ(dismissedWith(dialog), std::vector<ULONG>{1});
}

TEST_F(DateTimeDialog, HandsErrorsAndQueriesToItsOwner) {
  DATETIME record = at(1994, 3, 15, 8, 0);
  HWND dialog = openOn(&record);
  // The answer is a pointer to the name, so it is checked for null before it is compared as text.
  auto *name = static_cast<const char *>(PVOIDFROMMR(WinSendMsg(dialog, UM_QUERYMSGFILE, MPVOID, MPVOID)));
  ASSERT_NE(name, nullptr);
  EXPECT_STREQ(name, "TARVO.MSG");
  WinSendMsg(dialog, UM_FATALERROR, MPFROMLONG(ERRORMP1(MSG_SRC_SYSTEM, 8)), MPFROMHWND(dialog));
  EXPECT_EQ(takeOf(owner, UM_FATALERROR).size(), 1u);
}

TEST_F(DateTimeDialog, WithoutARecordItEndsAsCancelled) {
  // The null arrives with WM_INITDLG, so the dialog has already ended with 1 when openOn returns.
  HWND dialog = openOn(nullptr);
  EXPECT_EQ(dismissedWith(dialog), std::vector<ULONG>{1});
  // The window still exists and can get commands; OK without a record must not add a second
  // result.
  command(dialog, ID_DT_OK);
  EXPECT_EQ(dismissedWith(dialog), std::vector<ULONG>{1});
}

}  // namespace
