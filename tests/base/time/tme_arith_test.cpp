// Day numbers, minute and second counts, carries and comparisons.
#include <gtest/gtest.h>

#include <chrono>

#include "b2base.h"
#include "tme_support.h"

using tmetest::date;

namespace {

// One date with its expected day number and weekday. Weekdays run from 0 for Sunday to 6 for
// Saturday and equal the number modulo 7: 366 % 7 is 2, a Tuesday, and 1827 % 7 is 0, a Sunday.
struct DayCase {
  int year, month, day;
  ULONG number;
  int weekday;
};

TEST(TmeAbsoluteDay, KnownDates) {
  const DayCase cases[] = {
      {1901, 1, 1, 366, 2},     // the first day of the count, a Tuesday
      {1903, 12, 31, 1460, 4},  // last day before the first leap year
      {1904, 1, 1, 1461, 5},    // leap years take one day off the year's part
      {1904, 3, 1, 1521, 2},    // ... and count 29 February
      {1905, 1, 1, 1827, 0},
      {2000, 1, 1, 36525, 6},   // a Saturday
      {2000, 2, 29, 36584, 2},
  };
  for (const auto &c : cases) {
    // The time of day is deliberately not midnight: the day number must depend on the date fields
    // alone.
    DATETIME dt = date(c.year, c.month, c.day, 13, 45, 30);
    SCOPED_TRACE(testing::Message() << c.year << "-" << c.month << "-" << c.day);
    EXPECT_EQ(TMEABSOLUTEDAY(&dt), c.number);
    EXPECT_EQ(TMEDAYOFWEEK(c.number), c.weekday);
  }
}

// The day field counts on from the end of the previous month and needs no lower bound of 1. 1
// March 1904 is 1521, so day 0 of March gives 1520, the number of 29 February.
TEST(TmeAbsoluteDay, DayZeroIsTheLastDayOfThePreviousMonth) {
  DATETIME first = date(1904, 3, 1);
  DATETIME zeroth = date(1904, 3, 0);
  DATETIME leapDay = date(1904, 2, 29);
  EXPECT_EQ(TMEABSOLUTEDAY(&zeroth), TMEABSOLUTEDAY(&first) - 1);
  EXPECT_EQ(TMEABSOLUTEDAY(&zeroth), TMEABSOLUTEDAY(&leapDay));
}

// Every day from 1 January 1901 to 28 February 2100 against the Gregorian
// calendar of the standard library: number, weekday and the way back.
TEST(TmeAbsoluteDay, AgreesWithTheGregorianCalendarUntilFebruary2100) {
  using namespace std::chrono;
  const sys_days origin = year_month_day{year{1901}, January, day{1}};
  // The range stops here because the next day is where the library's count and the Gregorian
  // calendar part.
  const sys_days last = year_month_day{year{2100}, February, day{28}};
  int mismatches = 0;
  // Stopping after five mismatches keeps a broken formula from reporting some 72,000 days one by
  // one.
  for (sys_days d = origin; d <= last && mismatches < 5; d += days{1}) {
    year_month_day ymd{d};
    DATETIME dt = date(int(ymd.year()), unsigned(ymd.month()), unsigned(ymd.day()));
    // The origin itself has number 366, so the distance from it is shifted by that much. 1 January
    // 1904 is 1095 days after the origin and gets 1461.
    ULONG expected = 366 + static_cast<ULONG>((d - origin).count());
    ULONG number = TMEABSOLUTEDAY(&dt);
    DATETIME back{};
    // The way back starts from the expected number, not the computed one, so an error in one
    // direction does not show up as an error in the other.
    TMEABSOLUTEDAYTODATETIME(expected, &back);
    bool same = number == expected &&
                TMEDAYOFWEEK(number) == weekday{d}.c_encoding() &&
                back.year == dt.year && back.month == dt.month &&
                back.day == dt.day && back.weekday == weekday{d}.c_encoding();
    if (!same) {
      ++mismatches;
      ADD_FAILURE() << "at " << int(ymd.year()) << "-" << unsigned(ymd.month())
                    << "-" << unsigned(ymd.day()) << ": number " << number
                    << " expected " << expected << ", back " << back.year << "-"
                    << int(back.month) << "-" << int(back.day);
    }
  }
}

// The day count keeps every fourth year a leap year: 2100 gets a 29 February.
TEST(TmeAbsoluteDay, CountsTwentyNinthFebruary2100) {
  DATETIME feb28 = date(2100, 2, 28);
  DATETIME mar1 = date(2100, 3, 1);
  ULONG n = TMEABSOLUTEDAY(&feb28);
  // Two days, not one, lie between these dates because the count puts a 29 February between them.
  // TMEDAYSINMONTH follows the Gregorian rule and answers 28 for the same month, so the two must
  // not be mixed around this date.
  EXPECT_EQ(TMEABSOLUTEDAY(&mar1), n + 2);
  DATETIME between{};
  TMEABSOLUTEDAYTODATETIME(n + 1, &between);
  EXPECT_EQ(between.year, 2100);
  EXPECT_EQ(between.month, 2);
  EXPECT_EQ(between.day, 29);
}

TEST(TmeAbsoluteDayToDateTime, IsTheExactInverseFromDay366On) {
  // Up to the last day of year 9999.
  DATETIME end = date(9999, 12, 31);
  // The bound comes from the count itself, so it includes the extra leap days of 2100 and later
  // century years.
  const ULONG last = TMEABSOLUTEDAY(&end);
  for (ULONG n = 366; n <= last; ++n) {
    DATETIME dt{};
    TMEABSOLUTEDAYTODATETIME(n, &dt);
    // FAIL leaves the test at the first bad day, so a broken inverse yields one message instead of
    // millions.
    if (TMEABSOLUTEDAY(&dt) != n || dt.weekday != n % 7) {
      FAIL() << "day " << n << " gives " << dt.year << "-" << int(dt.month)
             << "-" << int(dt.day);
    }
  }
}

TEST(TmeAbsoluteDayToDateTime, SetsOnlyTheDateFields) {
  // Numbers at the edges of a year: 1826 is the 366th day of leap year 1904, and one more would be
  // 1 January 1905.
  struct Case {
    ULONG number;
    int year, month, day, weekday;
  } cases[] = {{1461, 1904, 1, 1, 5}, {1826, 1904, 12, 31, 6}, {366, 1901, 1, 1, 2}};
  for (const auto &c : cases) {
    // Every field starts with a value that differs from the expected date or is recognisable
    // afterwards, so a stray write to the time, timezone or reserved field shows.
    DATETIME dt = date(1950, 6, 15, 7, 8, 9, 10);
    dt.timezone = -120;
    dt.reserved = 0x5A;
    EXPECT_EQ(TMEABSOLUTEDAYTODATETIME(c.number, &dt), &dt);
    EXPECT_EQ(dt.year, c.year);
    EXPECT_EQ(dt.month, c.month);
    EXPECT_EQ(dt.day, c.day);
    EXPECT_EQ(dt.weekday, c.weekday);
    EXPECT_EQ(dt.hours, 7);
    EXPECT_EQ(dt.minutes, 8);
    EXPECT_EQ(dt.seconds, 9);
    EXPECT_EQ(dt.hundredths, 10);
    EXPECT_EQ(dt.timezone, -120);
    EXPECT_EQ(dt.reserved, 0x5A);
  }
}

TEST(TmeCounts, MinutesAndSecondsOfTheDay) {
  // The 99 hundredths must be dropped, not rounded up into the next second.
  DATETIME dt = date(2001, 5, 6, 23, 59, 58, 99);
  EXPECT_EQ(TMEABSOLUTEMINS(&dt), 23u * 60 + 59);
  EXPECT_EQ(TMEABSOLUTESECS(&dt), 23u * 3600 + 59 * 60 + 58);

  DATETIME t = date(2001, 5, 6, 1, 2, 3, 4);
  // 754 is 12 * 60 + 34. Seconds and hundredths are cleared, while the date stays as it was.
  TMEABSOLUTEMINSTODATETIME(754, &t);
  EXPECT_EQ(t.hours, 12);
  EXPECT_EQ(t.minutes, 34);
  EXPECT_EQ(t.seconds, 0);
  EXPECT_EQ(t.hundredths, 0);
  EXPECT_EQ(t.day, 6);

  t = date(2001, 5, 6, 1, 2, 3, 4);
  // 45296 is 12 * 3600 + 34 * 60 + 56; only the hundredths are cleared here.
  TMEABSOLUTESECSTODATETIME(45296, &t);
  EXPECT_EQ(t.hours, 12);
  EXPECT_EQ(t.minutes, 34);
  EXPECT_EQ(t.seconds, 56);
  EXPECT_EQ(t.hundredths, 0);
}

// The amount is signed because days may be subtracted; the minute and second tests cast it to
// ULONG and use no negative amounts.
struct AddCase {
  DATETIME start;
  LONG amount;
  DATETIME expected;
};

// Weekday is left out of the comparison; the minutes test checks it separately.
void expectSameMoment(const DATETIME &got, const DATETIME &want) {
  EXPECT_EQ(got.year, want.year);
  EXPECT_EQ(got.month, want.month);
  EXPECT_EQ(got.day, want.day);
  EXPECT_EQ(got.hours, want.hours);
  EXPECT_EQ(got.minutes, want.minutes);
  EXPECT_EQ(got.seconds, want.seconds);
  EXPECT_EQ(got.hundredths, want.hundredths);
}

// Adding minutes also clears seconds and hundredths, even when the amount is 0. 3000 minutes are
// two days of 1440 plus 120, so 10:00 becomes 12:00 two days later.
TEST(TmeAdd, MinutesCarryIntoTheDate) {
  const AddCase cases[] = {
      {date(2001, 5, 6, 23, 0, 40, 50), 60, date(2001, 5, 7, 0, 0)},
      {date(2001, 5, 6, 23, 58, 12, 3), 1, date(2001, 5, 6, 23, 59)},
      {date(2001, 5, 6, 10, 0), 3000, date(2001, 5, 8, 12, 0)},
      {date(2000, 12, 31, 23, 59), 1, date(2001, 1, 1, 0, 0)},
      {date(2000, 2, 28, 23, 30), 60, date(2000, 2, 29, 0, 30)},
      {date(2001, 5, 6, 10, 0, 30), 0, date(2001, 5, 6, 10, 0)},
  };
  for (const auto &c : cases) {
    DATETIME dt = c.start;
    EXPECT_EQ(TMEADDMINSTODATETIME(static_cast<ULONG>(c.amount), &dt), &dt);
    expectSameMoment(dt, c.expected);
    // The weekday must be refreshed along with the date, or a carry past midnight would leave the
    // old one.
    EXPECT_EQ(dt.weekday, TMEDAYOFWEEK(TMEABSOLUTEDAY(&dt)));
  }
}

// 23:59:59 plus 1 reaches exactly 86400 seconds, which must become 0:00:00 of the next day and not
// hour 24. Hundredths are cleared, also for an amount of 0.
TEST(TmeAdd, SecondsCarryIntoTheDate) {
  const AddCase cases[] = {
      {date(2001, 5, 6, 23, 59, 59, 50), 1, date(2001, 5, 7, 0, 0, 0)},
      {date(2001, 5, 6, 10, 0, 0), 86400 * 2 + 61, date(2001, 5, 8, 10, 1, 1)},
      {date(2001, 5, 6, 10, 0, 0, 77), 0, date(2001, 5, 6, 10, 0, 0)},
  };
  for (const auto &c : cases) {
    DATETIME dt = c.start;
    TMEADDSECSTODATETIME(static_cast<ULONG>(c.amount), &dt);
    expectSameMoment(dt, c.expected);
  }
}

// Unlike the minute and second functions, this one leaves the time untouched down to the
// hundredths. Going back 365 days from 1 January 2001 lands on 2 January 2000, since 2000 has 366
// days.
TEST(TmeAdd, DaysMoveBothWaysAndKeepTheTime) {
  const AddCase cases[] = {
      {date(1904, 3, 1, 8, 15, 20, 30), -1, date(1904, 2, 29, 8, 15, 20, 30)},
      {date(1904, 2, 29, 8, 15), 366, date(1905, 3, 1, 8, 15)},
      {date(2001, 1, 31, 9, 0), 28, date(2001, 2, 28, 9, 0)},
      {date(2001, 1, 1), -365, date(2000, 1, 2)},
  };
  for (const auto &c : cases) {
    DATETIME dt = c.start;
    TMEADDDAYSTODATETIME(c.amount, &dt);
    expectSameMoment(dt, c.expected);
  }
}

// Century years are leap years only when divisible by 400. A month outside 1 to 12 answers 0 days.
TEST(TmeDaysInMonth, GregorianLeapRule) {
  struct Case {
    ULONG month, year, days;
  } cases[] = {{2, 1900, 28}, {2, 2000, 29}, {2, 2100, 28}, {2, 2004, 29},
               {2, 2001, 28}, {1, 2001, 31}, {4, 2001, 30}, {12, 2001, 31},
               {0, 2001, 0},  {13, 2001, 0}};
  for (const auto &c : cases)
    EXPECT_EQ(TMEDAYSINMONTH(c.month, c.year), c.days) << c.month << "/" << c.year;
}

TEST(TmeIsEarlierThan, MinuteResolution) {
  struct Case {
    DATETIME a, b;
    // Despite the function's name, equal minutes answer 1 in both directions: the result means
    // "not later than".
    ULONG aNotLater, bNotLater;
  } cases[] = {
      // Seconds and hundredths never count.
      {date(2001, 5, 6, 10, 15, 59, 99), date(2001, 5, 6, 10, 15, 0), 1, 1},
      {date(2001, 5, 6, 23, 59), date(2001, 5, 7, 0, 0), 1, 0},
      {date(2001, 5, 6, 10, 14), date(2001, 5, 6, 10, 15), 1, 0},
      {date(2000, 12, 31, 12, 0), date(2001, 1, 1, 11, 0), 1, 0},
  };
  for (auto &c : cases) {
    EXPECT_EQ(TMEISEARLIERTHAN(&c.a, &c.b), c.aNotLater);
    EXPECT_EQ(TMEISEARLIERTHAN(&c.b, &c.a), c.bNotLater);
  }
}

// Packs a date as year since 1980 from bit 9, month from bit 5 and day in the low five bits, so
// later dates compare greater. 6 May 2001 is 21 * 512 + 5 * 32 + 6 = 10918. The year must lie in
// 1980 to 2107 to fit.
USHORT fileDate(int year, int month, int day) {
  return static_cast<USHORT>(((year - 1980) << 9) | (month << 5) | day);
}

// Hours start at bit 11, minutes at bit 5, and seconds are stored in steps of two, so an odd
// second is lost.
USHORT fileTime(int hours, int minutes, int seconds) {
  return static_cast<USHORT>((hours << 11) | (minutes << 5) | (seconds / 2));
}

TEST(TmeCheckFileDates, ComparesToTheMinute) {
  struct Case {
    USHORT d1, t1, d2, t2;
    // 0 when the first stamp is earlier, 1 when both fall in the same minute, 2 when the first is
    // later.
    ULONG result;
  } cases[] = {
      {fileDate(2001, 5, 6), fileTime(10, 15, 2), fileDate(2001, 5, 6), fileTime(10, 15, 58), 1},
      {fileDate(2001, 5, 6), fileTime(10, 15, 0), fileDate(2001, 5, 6), fileTime(10, 16, 0), 0},
      {fileDate(2001, 5, 6), fileTime(11, 0, 0), fileDate(2001, 5, 6), fileTime(10, 59, 0), 2},
      {fileDate(2001, 5, 7), fileTime(0, 0, 0), fileDate(2001, 5, 6), fileTime(23, 59, 0), 2},
      {fileDate(2001, 4, 30), fileTime(23, 0, 0), fileDate(2001, 5, 1), fileTime(0, 0, 0), 0},
      {fileDate(2000, 12, 31), fileTime(0, 0, 0), fileDate(2001, 1, 1), fileTime(0, 0, 0), 0},
      {fileDate(2002, 1, 1), fileTime(0, 0, 0), fileDate(2001, 12, 31), fileTime(0, 0, 0), 2},
  };
  for (const auto &c : cases)
    EXPECT_EQ(TMECHECKFILEDATES(c.d1, c.t1, c.d2, c.t2), c.result);
}

// Damaged records (a month of 0 or 200, any day number) give numbers without
// meaning but stay inside the tables and the record's field ranges.
TEST(TmeOutOfRange, StaysInsideTheTables) {
  // 0 and 13 sit just outside the valid months; the larger values would reach far past a table of
  // twelve entries.
  for (int month : {0, 13, 200, 255}) {
    DATETIME dt = date(2001, month, 15);
    ULONG n = TMEABSOLUTEDAY(&dt);
    DATETIME back{};
    TMEABSOLUTEDAYTODATETIME(n, &back);
    // Only the range is checked, since the date that comes back has no defined value.
    EXPECT_GE(back.month, 1);
    EXPECT_LE(back.month, 12);
  }
  // The small numbers lie below 366, where the count begins; the large ones are the signed and
  // unsigned 32-bit maximums, where an intermediate sum could wrap.
  for (ULONG n : {0u, 1u, 365u, 0x7FFFFFFFu, 0xFFFFFFFFu}) {
    DATETIME dt{};
    TMEABSOLUTEDAYTODATETIME(n, &dt);
    EXPECT_GE(dt.month, 1);
    EXPECT_LE(dt.month, 12);
    EXPECT_LT(dt.weekday, 7);
  }
}

}  // namespace
