// Times, long dates and numeric dates as the user sees them.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "b2base.h"
#include "tme_support.h"
#include "plat/dosmsg.h"

using tmetest::date;

namespace {

// Compares the exact text that the TMEFORMAT functions write into buffers sized by the TME_CB_
// constants, and checks the string table behind the day and month names. Most tests walk a table
// of cases: date() builds the record, the function formats it, and both the returned pointer and
// the text are compared. date() leaves the weekday at 0, so the long-date tests set it before
// formatting. The last test feeds out-of-range fields and uses marker bytes to see where writing
// stops.
struct TimeCase {
  int hours, minutes, seconds;
  const char *mins;
  const char *secs;
};

TEST(TmeFormatTime, TwelveHourClockWithPadding) {
  // Hours 0 and 12 both print as 12 and differ only in AM or PM. Hour 13 prints as 1 behind a
  // blank, so the texts of one format are equally long.
  const TimeCase cases[] = {
      {0, 0, 0, "12:00 AM", "12:00:00 AM"},     // midnight
      {12, 0, 0, "12:00 PM", "12:00:00 PM"},    // noon
      {23, 59, 59, "11:59 PM", "11:59:59 PM"},
      {9, 5, 0, " 9:05 AM", " 9:05:00 AM"},     // the hour keeps its blank
      {13, 4, 7, " 1:04 PM", " 1:04:07 PM"},
      {11, 59, 9, "11:59 AM", "11:59:09 AM"},
      {10, 10, 10, "10:10 AM", "10:10:10 AM"},
  };
  for (const auto &c : cases) {
    DATETIME dt = date(2001, 5, 6, c.hours, c.minutes, c.seconds);
    char mins[TME_CB_MINS];
    char secs[TME_CB_SECS];
    EXPECT_EQ(TMEFORMATMINS(mins, &dt), mins);
    EXPECT_STREQ(mins, c.mins);
    EXPECT_EQ(TMEFORMATSECS(secs, &dt), secs);
    EXPECT_STREQ(secs, c.secs);
  }
}

struct DateCase {
  int year, month, day;
  const char *mmdd;
  const char *mmddyyyy;
};

TEST(TmeFormatNumeric, TwoDigitMonthAndDay) {
  // Month and day are padded with a zero, unlike the hour: month 1, day 5 gives "01/05".
  const DateCase cases[] = {
      {1992, 1, 5, "01/05", "01/05/1992"},
      {1992, 12, 25, "12/25", "12/25/1992"},
      {2001, 10, 1, "10/01", "10/01/2001"},
      {2001, 9, 30, "09/30", "09/30/2001"},
  };
  for (const auto &c : cases) {
    DATETIME dt = date(c.year, c.month, c.day);
    char mmdd[TME_CB_MMDD];
    char full[TME_CB_MMDDYYYY];
    EXPECT_EQ(TMEFORMATMMDD(mmdd, &dt), mmdd);
    EXPECT_STREQ(mmdd, c.mmdd);
    EXPECT_EQ(TMEFORMATMMDDYYYY(full, &dt), full);
    EXPECT_STREQ(full, c.mmddyyyy);
  }
}

TEST(TmeFormatDate, NamesFromTheLibrarysStringTable) {
  struct Case {
    DATETIME dt;
    const char *text;
  } cases[] = {
      {date(2000, 1, 1), "Saturday, January  1, 2000"},  // the day keeps its blank
      {date(1992, 9, 30), "Wednesday, September 30, 1992"},
      {date(2001, 5, 6), "Sunday, May  6, 2001"},
      {date(2001, 12, 14), "Friday, December 14, 2001"},
  };
  for (auto &c : cases) {
    // The round trip through the day number fills in the weekday that date() left at 0; this is
    // why the loop variable is not const.
    TMEABSOLUTEDAYTODATETIME(TMEABSOLUTEDAY(&c.dt), &c.dt);  // the weekday
    char buffer[TME_CB_DATE];
    EXPECT_EQ(TMEFORMATDATE(NULLHANDLE, buffer, &c.dt), buffer);
    EXPECT_STREQ(buffer, c.text);
  }
}

// The names live in the string table of the module "B2BASE", ids 500-537.
TEST(TmeDateNames, LibraryStringTableHoldsEveryName) {
  // The order must follow the ids. "May" stands twice: index 18 is the full name (id 518), index
  // 30 the short one (id 530).
  const char *names[] = {
      "Sun", "Mon", "Tue", "Wed", "Thu", "Fri", "Sat",
      "Sunday", "Monday", "Tuesday", "Wednesday", "Thursday", "Friday", "Saturday",
      "January", "February", "March", "April", "May", "June", "July", "August",
      "September", "October", "November", "December",
      "Jan", "Feb", "Mar", "Apr", "May", "Jun", "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
  // Ties the array to the id range, 38 names for 500 to 537, so the index below cannot run past
  // its end.
  static_assert(sizeof names / sizeof names[0] == IDS_TME_LAST - IDS_TME_FIRST + 1);
  HMODULE module = NULLHANDLE;
  ASSERT_EQ(DosQueryModuleHandle("B2BASE", &module), static_cast<APIRET>(NO_ERROR));
  for (ULONG id = IDS_TME_FIRST; id <= IDS_TME_LAST; ++id) {
    char buffer[80];
    WinLoadString(NULLHANDLE, module, id, sizeof buffer, buffer);
    EXPECT_STREQ(buffer, names[id - IDS_TME_FIRST]) << "id " << id;
  }
}

// The weekday is the record's own field, not recomputed from the date.
TEST(TmeFormatDate, TakesTheWeekdayFromTheRecord) {
  DATETIME dt = date(2000, 1, 1);
  dt.weekday = 1;
  char buffer[TME_CB_DATE];
  TMEFORMATDATE(NULLHANDLE, buffer, &dt);
  EXPECT_STREQ(buffer, "Monday, January  1, 2000");
  // A weekday or month outside its range names nothing.
  dt.weekday = 7;
  // Both names come out empty but the punctuation stays: comma and blank, no month, a blank, then
  // the day padded to " 1".
  dt.month = 13;
  TMEFORMATDATE(NULLHANDLE, buffer, &dt);
  EXPECT_STREQ(buffer, ",   1, 2000");
}

// Damaged fields give short texts inside the documented buffer sizes.
TEST(TmeFormat, DamagedFieldsStayInsideTheBuffer) {
  DATETIME dt = date(65535, 200, 255, 255, 255, 255);
  dt.weekday = 9;
  struct Probe {
    size_t size;
    PSZ (*format)(PSZ, PDATETIME);
  } probes[] = {{TME_CB_MINS, TMEFORMATMINS},
                {TME_CB_SECS, TMEFORMATSECS},
                {TME_CB_MMDD, TMEFORMATMMDD},
                {TME_CB_MMDDYYYY, TMEFORMATMMDDYYYY}};
  for (const auto &p : probes) {
    char buffer[64];
    std::memset(buffer, '#', sizeof buffer);
    p.format(buffer, &dt);
    EXPECT_LT(std::strlen(buffer), p.size);
    // The byte just past the documented size must still hold its marker.
    EXPECT_EQ(buffer[p.size], '#');
  }
  char buffer[64];
  std::memset(buffer, '#', sizeof buffer);
  TMEFORMATDATE(NULLHANDLE, buffer, &dt);
  EXPECT_LT(std::strlen(buffer), size_t{TME_CB_DATE});
}

}  // namespace
