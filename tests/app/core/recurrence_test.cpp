// Schedule next: every frequency rule, the weekday mask, the month's
// six-day window, invalid frequencies and counts of 0.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "core_fixture.h"

namespace {

using coretest::CoreFixture;
using coretest::date;
using coretest::expectMoment;
using coretest::hooks;

constexpr ULONG kMonToFri = 0x3E;
constexpr ULONG kSundayOnly = 0x01;
constexpr HWND kCaller = 0x1234;

struct RuleCase {
  const char *what;
  ULONG frequency;
  ULONG count;
  DATETIME from;
  DATETIME to;
  ULONG mask = kMonToFri;
};

class Recurrence : public CoreFixture {
 protected:
  PEVENT event(ULONG frequency, ULONG count, const DATETIME &when) {
    PEVENT e = eventCreate();
    e->frequency = frequency;
    e->count = count;
    e->nextTime = when;
    events.push_back(e);
    return e;
  }
  void TearDown() override {
    for (PEVENT e : events) eventFree(e);
    CoreFixture::TearDown();
  }
  std::vector<PEVENT> events;
};

TEST_F(Recurrence, FrequencyRules) {
  const RuleCase cases[] = {
      {"minutes clear seconds", IDS_FREQ_MINUTES, 15, date(2001, 5, 6, 10, 50, 12, 7), date(2001, 5, 6, 11, 5)},
      {"minutes over midnight", IDS_FREQ_MINUTES, 90, date(2001, 12, 31, 23, 30), date(2002, 1, 1, 1, 0)},
      {"2 hours from 23:30", IDS_FREQ_HOURS, 2, date(2001, 5, 6, 23, 30), date(2001, 5, 7, 1, 30)},
      {"days keep the time", IDS_FREQ_DAYS, 3, date(2001, 2, 27, 8, 15, 40, 9), date(2001, 3, 2, 8, 15, 40, 9)},
      {"weeks", IDS_FREQ_WEEKS, 2, date(2000, 2, 20, 7, 0), date(2000, 3, 5, 7, 0)},
      {"weekday Fri -> Mon", IDS_FREQ_WEEKDAYS, 1, date(2001, 5, 4, 9, 0), date(2001, 5, 7, 9, 0)},
      {"weekday Sunday only", IDS_FREQ_WEEKDAYS, 1, date(2001, 5, 6, 9, 0), date(2001, 5, 13, 9, 0), kSundayOnly},
      {"3 weekdays Thu -> Tue", IDS_FREQ_WEEKDAYS, 3, date(2001, 5, 3, 9, 0), date(2001, 5, 8, 9, 0)},
      {"weekday from a Saturday", IDS_FREQ_WEEKDAYS, 1, date(2001, 5, 5, 9, 0), date(2001, 5, 7, 9, 0)},
      {"month 31 Jan -> 28 Feb", IDS_FREQ_MONTHS, 1, date(2001, 1, 31, 12, 0), date(2001, 2, 28, 12, 0)},
      {"month 28 Feb -> 31 Mar", IDS_FREQ_MONTHS, 1, date(2001, 2, 28, 12, 0), date(2001, 3, 31, 12, 0)},
      {"month 30 Jan -> 27 Feb", IDS_FREQ_MONTHS, 1, date(2001, 1, 30), date(2001, 2, 27)},
      {"month 26 Jan -> 23 Feb", IDS_FREQ_MONTHS, 1, date(2001, 1, 26), date(2001, 2, 23)},
      {"month 25 Jan keeps its day", IDS_FREQ_MONTHS, 1, date(2001, 1, 25), date(2001, 2, 25)},
      {"month Dec -> Jan", IDS_FREQ_MONTHS, 1, date(2001, 12, 15), date(2002, 1, 15)},
      {"12 months from Dec", IDS_FREQ_MONTHS, 12, date(2001, 12, 15), date(2002, 12, 15)},
      {"250 months", IDS_FREQ_MONTHS, 250, date(2001, 10, 10), date(2022, 8, 10)},
      {"month from leap day", IDS_FREQ_MONTHS, 1, date(2000, 2, 29), date(2000, 3, 31)},
      {"month 30 Apr -> 31 May", IDS_FREQ_MONTHS, 1, date(2001, 4, 30), date(2001, 5, 31)},
      {"month 31 Mar -> 30 Apr", IDS_FREQ_MONTHS, 1, date(2001, 3, 31), date(2001, 4, 30)},
      {"month into Feb 2100", IDS_FREQ_MONTHS, 1, date(2100, 1, 31), date(2100, 2, 28)},
      {"year", IDS_FREQ_YEARS, 3, date(2001, 7, 4, 6, 30), date(2004, 7, 4, 6, 30)},
      // The day count reads 29 February 2001 as 1 March: date() gives that
      // weekday too.
      {"year from leap day", IDS_FREQ_YEARS, 1, date(2000, 2, 29), date(2001, 2, 29)},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.what);
    hooks().weekdays = c.mask;
    PEVENT e = event(c.frequency, c.count, c.from);
    EXPECT_EQ(scheduleNext(kCaller, e), 0u);
    expectMoment(e->nextTime, c.to);
    EXPECT_EQ(e->frequency, c.frequency);
    EXPECT_EQ(e->count, c.count);
  }
  EXPECT_TRUE(hooks().errors.empty());
  EXPECT_TRUE(hooks().opened.empty());
}

TEST_F(Recurrence, LeapDayOfACommonYearFallsDueOnTheFirstOfMarch) {
  PEVENT e = event(IDS_FREQ_YEARS, 1, date(2000, 2, 29, 0, 0));
  scheduleNext(kCaller, e);
  DATETIME lastOfFebruary = date(2001, 2, 28, 23, 59);
  DATETIME firstOfMarch = date(2001, 3, 1, 0, 0);
  EXPECT_EQ(TMEISEARLIERTHAN(&e->nextTime, &lastOfFebruary), 0u);
  EXPECT_EQ(TMEISEARLIERTHAN(&e->nextTime, &firstOfMarch), 1u);
  EXPECT_EQ(e->nextTime.weekday, 4);  // Thursday, 1 March 2001
}

TEST_F(Recurrence, OneTimeMovesFiveMinutesFromNow) {
  struct Case {
    DATETIME now;
    DATETIME to;
  } cases[] = {
      {date(2001, 5, 6, 14, 2, 30, 45), date(2001, 5, 6, 14, 7)},
      {date(2001, 5, 6, 23, 57, 10), date(2001, 5, 7, 0, 2)},
  };
  for (const auto &c : cases) {
    hooks().now = c.now;
    PEVENT e = event(IDS_FREQ_ONETIME, 1, date(1999, 1, 1, 8, 0));
    EXPECT_EQ(scheduleNext(kCaller, e), 0u);
    expectMoment(e->nextTime, c.to);
  }
}

TEST_F(Recurrence, WeekdayMaskIsAskedThroughTheCallersWindow) {
  PEVENT e = event(IDS_FREQ_WEEKDAYS, 1, date(2001, 5, 4, 9, 0));
  scheduleNext(kCaller, e);
  ASSERT_EQ(hooks().weekdayQueries.size(), 1u);
  EXPECT_EQ(hooks().weekdayQueries[0], kCaller);
  // Other rules do not ask.
  PEVENT d = event(IDS_FREQ_DAYS, 1, date(2001, 5, 4, 9, 0));
  scheduleNext(kCaller, d);
  EXPECT_EQ(hooks().weekdayQueries.size(), 1u);
}

// A mask that names no weekday (bit 7 alone, or 0) would never end the
// step; it is taken as Monday to Friday.
TEST_F(Recurrence, MaskWithoutWeekdaysFallsBackToMondayToFriday) {
  for (ULONG mask : {0x00u, 0x80u, 0x100u}) {
    hooks().weekdays = mask;
    PEVENT e = event(IDS_FREQ_WEEKDAYS, 1, date(2001, 5, 4, 9, 0));  // Friday
    scheduleNext(kCaller, e);
    expectMoment(e->nextTime, date(2001, 5, 7, 9, 0));
  }
}

// The weekday step taken one day at a time, exactly as the rule reads.
ULONG literalWeekdayStep(ULONG day, ULONG count, ULONG mask) {
  for (ULONG i = 0; i < count; ++i) {
    ++day;
    ULONG weekday = TMEDAYOFWEEK(day);
    while (!((mask >> weekday) & 1)) {
      ++day;
      weekday = (weekday + 1) % 7;
    }
  }
  return day;
}

TEST_F(Recurrence, WeekdayStepMatchesTheDayByDayRuleForEveryMask) {
  for (ULONG mask = 1; mask <= 0x7F; ++mask) {
    hooks().weekdays = mask;
    for (int startDay = 1; startDay <= 7; ++startDay) {
      for (ULONG count = 1; count <= 16; ++count) {
        DATETIME from = date(2001, 5, startDay, 9, 0);
        PEVENT e = eventCreate();
        e->frequency = IDS_FREQ_WEEKDAYS;
        e->count = count;
        e->nextTime = from;
        scheduleNext(kCaller, e);
        ULONG got = TMEABSOLUTEDAY(&e->nextTime);
        ULONG want = literalWeekdayStep(TMEABSOLUTEDAY(&from), count, mask);
        eventFree(e);
        ASSERT_EQ(got, want) << "mask " << mask << " from day " << startDay << " count " << count;
      }
    }
  }
}

TEST_F(Recurrence, HugeWeekdayCountEndsAtOnce) {
  hooks().weekdays = kMonToFri;
  DATETIME monday = date(2001, 5, 7, 9, 0);
  PEVENT e = event(IDS_FREQ_WEEKDAYS, 5 * 100000, monday);
  scheduleNext(kCaller, e);
  // From a day in the mask, five steps of Monday to Friday are one week.
  EXPECT_EQ(TMEABSOLUTEDAY(&e->nextTime), TMEABSOLUTEDAY(&monday) + 7 * 100000);
  PEVENT huge = event(IDS_FREQ_WEEKDAYS, 0xFFFFFFFFu, monday);
  scheduleNext(kCaller, huge);  // meaningless date, but it returns
  EXPECT_LT(huge->nextTime.weekday, 7);
}

TEST_F(Recurrence, InvalidFrequencyOpensAWindowAndReportsMessage37) {
  for (ULONG frequency : {0u, 409u, 418u, 999u, 0xFFFFFFFFu}) {
    SCOPED_TRACE(frequency);
    hooks().errors.clear();
    hooks().opened.clear();
    PEVENT e = event(frequency, 3, date(2001, 5, 6, 10, 20, 30, 40));
    e->key = 17;
    EVENT before;
    std::memcpy(&before, e, EVENT_FIXED_SIZE);

    EXPECT_EQ(scheduleNext(kCaller, e), static_cast<ULONG>(ERROR_INVALID_DATA));
    // Only the frequency changed.
    EXPECT_EQ(e->frequency, static_cast<ULONG>(IDS_FREQ_NONE));
    before.frequency = IDS_FREQ_NONE;
    EXPECT_EQ(std::memcmp(e, &before, EVENT_FIXED_SIZE), 0);
    // An event window on a copy, for the caller's owner to find.
    ASSERT_EQ(hooks().opened.size(), 1u);
    EXPECT_EQ(hooks().opened[0].hwnd, kCaller);
    EXPECT_EQ(std::memcmp(&hooks().opened[0].copy, e, EVENT_FIXED_SIZE), 0);
    ASSERT_EQ(hooks().errors.size(), 1u);
    EXPECT_EQ(hooks().errors[0].hwnd, kCaller);
    EXPECT_EQ(hooks().errors[0].mp1, 37u);  // source 0: the library's file
  }
}

TEST_F(Recurrence, InvalidFrequencyWithoutMemoryStillReports) {
  PEVENT e = event(500, 1, date(2001, 5, 6, 10, 20));
  hooks().failAllocation = 1;
  scheduleNext(kCaller, e);
  EXPECT_TRUE(hooks().opened.empty());
  ASSERT_EQ(hooks().errors.size(), 2u);
  EXPECT_EQ(hooks().errors[0].mp1, 0x00010008u);  // the copy failed
  EXPECT_EQ(hooks().errors[1].mp1, 37u);
}

// A count of 0 steps like a count of 1: the time always moves forward.
TEST_F(Recurrence, CountZeroStepsOnce) {
  DATETIME from = date(2001, 5, 4, 9, 0);  // a Friday
  for (ULONG frequency = IDS_FREQ_ONETIME; frequency <= IDS_FREQ_YEARS; ++frequency) {
    SCOPED_TRACE(frequency);
    hooks().now = from;
    PEVENT zero = event(frequency, 0, from);
    PEVENT one = event(frequency, 1, from);
    EXPECT_EQ(scheduleNext(kCaller, zero), 0u);
    scheduleNext(kCaller, one);
    expectMoment(zero->nextTime, one->nextTime);
    EXPECT_EQ(TMEISEARLIERTHAN(&zero->nextTime, &from), 0u);
    EXPECT_EQ(zero->count, 0u);  // the record keeps what it holds
  }
}

// The past-due reschedule: repeat until the event lies in the future, and
// stop when the frequency has become none.
TEST_F(Recurrence, PastDueLoopEndsForEveryFrequencyAndCount) {
  hooks().now = date(2001, 5, 6, 12, 0);
  for (ULONG frequency : {0u, 409u, 410u, 411u, 412u, 413u, 414u, 415u, 416u, 417u}) {
    for (ULONG count : {0u, 1u, 255u}) {
      PEVENT e = event(frequency, count, date(2001, 5, 1, 8, 0));
      int steps = 0;
      while (TMEISEARLIERTHAN(&e->nextTime, &hooks().now) && steps < 20000) {
        scheduleNext(kCaller, e);
        ++steps;
        if (e->frequency == IDS_FREQ_NONE) break;
      }
      EXPECT_LT(steps, 20000) << frequency << " x " << count;
    }
  }
}

// The due check of the events bag, reduced to the list operations it uses:
// each due record is marked deleted, a copy moves on and is inserted in
// front of it, and the walk goes on from the record's successor.  The walk
// must end even when every record holds a count of 0.
TEST_F(Recurrence, DueCheckWalkEndsWithCountZero) {
  hooks().now = date(2001, 5, 6, 12, 0);
  PEVENT head = eventCreate();
  for (ULONG key = 1; key <= 9; ++key) {
    PEVENT e = eventCreate();
    e->key = key;
    e->count = 0;
    e->frequency = IDS_FREQ_MINUTES + (key % 7);
    e->nextTime = date(2001, 5, 6, 12, 0);
    eventInsertInOrder(e, head);
  }
  int fired = 0;
  for (PEVENT p = head->next; p && fired < 1000; p = p->next) {
    if ((p->flags & EVF_DELETED) || !TMEISEARLIERTHAN(&p->nextTime, &hooks().now)) continue;
    ++fired;
    PEVENT last = eventMarkDeleted(p->key, head);
    PEVENT copy = eventDuplicate(kCaller, last);
    copy->flags = (copy->flags & ~static_cast<ULONG>(EVF_DELETED)) | EVF_POSTED;
    scheduleNext(kCaller, copy);
    eventInsertInOrder(copy, head);
  }
  EXPECT_EQ(fired, 9);
  EXPECT_EQ(eventCountPending(head), 9u);
  for (PEVENT p = head->next; p; p = p->next)
    if (!(p->flags & EVF_DELETED)) {
      EXPECT_EQ(TMEISEARLIERTHAN(&p->nextTime, &hooks().now), 0u);
    }
  while (head) {
    PEVENT next = head->next;
    eventFree(head);
    head = next;
  }
}

}  // namespace
