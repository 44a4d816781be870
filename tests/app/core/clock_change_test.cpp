// The events bag across changes of the clock, in the time zone of Berlin:
// the beginning and end of summer time (a change of local time's offset
// from UTC, no time passing), the clock set by hand, and a resume after a
// suspend (real gaps).  The bag is run a minute at a time in real (UTC)
// time, as the clock's minute changes drive it, and every firing is noted
// at the local minute it happened.
#include <time.h>

#include <cstdio>
#include <cstdlib>
#include <map>
#include <string>
#include <vector>

#include "bag_fixture.h"

namespace {

using bagtest::sameMinute;
using wintest::at;
using Fired = std::map<ULONG, std::vector<std::string>>;

int64_t utcMs(int year, int month, int day, int hours, int minutes) {
  struct tm tm = {};
  tm.tm_year = year - 1900;
  tm.tm_mon = month - 1;
  tm.tm_mday = day;
  tm.tm_hour = hours;
  tm.tm_min = minutes;
  return static_cast<int64_t>(timegm(&tm)) * 1000;
}

std::string localMinute() {
  DATETIME now;
  DosGetDateTime(&now);
  char text[8];
  std::snprintf(text, sizeof text, "%02u:%02u", now.hours, now.minutes);
  return text;
}

// "HH:MM" for every minute from..to of local time, as the wall clock shows
// them in real time.
std::vector<std::string> everyMinute(int64_t from, int64_t to) {
  std::vector<std::string> minutes;
  for (int64_t t = from; t <= to; t += 60000) {
    PlatTestClockSetMs(t);
    minutes.push_back(localMinute());
  }
  return minutes;
}

class ClockChange : public bagtest::BagFixture {
 protected:
  void SetUp() override {
    const char *tz = std::getenv("TZ");
    savedTz_ = tz ? tz : "";
    hadTz_ = tz != nullptr;
    setenv("TZ", "Europe/Berlin", 1);
    tzset();
    BagFixture::SetUp();
    // Without the zone's rules every case below would pass as plain UTC.
    DATETIME winter, summer;
    PlatTestClockSetMs(utcMs(2027, 1, 10, 12, 0));
    DosGetDateTime(&winter);
    PlatTestClockSetMs(utcMs(2027, 7, 10, 12, 0));
    DosGetDateTime(&summer);
    ASSERT_EQ(winter.timezone, -60) << "the time zone Europe/Berlin is not installed (tzdata)";
    ASSERT_EQ(summer.timezone, -120);
  }
  void TearDown() override {
    BagFixture::TearDown();
    if (hadTz_)
      setenv("TZ", savedTz_.c_str(), 1);
    else
      unsetenv("TZ");
    tzset();
  }

  PEVENT program(ULONG key, ULONG frequency, const DATETIME &next, ULONG count = 1) {
    PEVENT e = event(key, IDS_TYPE_PROGRAM, frequency, next, count);
    std::snprintf(e->program, e->cbPath, "C:\\BIN\\EVENT%lu", static_cast<unsigned long>(key));
    return e;
  }

  // The clock's minute changes from `from` to `to` (UTC), a minute apart,
  // each half a second into its minute; what fired is added to `fired`.
  void run(int64_t from, int64_t to, Fired &fired) {
    for (int64_t t = from; t <= to; t += 60000) {
      PlatTestClockSetMs(t + 500);
      size_t before = taken.size();
      minuteChange();
      for (size_t i = before; i < taken.size(); ++i)
        if (taken[i].msg == UM_RUNPROGRAM) fired[taken[i].record.key].push_back(localMinute());
    }
  }

  EVENT pendingOf(ULONG key) {
    for (const EVENT &e : list())
      if (e.key == key && !(e.flags & EVF_DELETED)) return e;
    ADD_FAILURE() << "no pending record of key " << key;
    return EVENT{};
  }

 private:
  std::string savedTz_;
  bool hadTz_ = false;
};

// 28 March 2027: at 02:00 the clock goes on to 03:00.
TEST_F(ClockChange, SpringForwardMovesNoMinuteOrHourEventIntoCatchingUp) {
  PlatTestClockSetMs(utcMs(2027, 3, 28, 0, 55));  // 01:55
  runningBag({program(1, IDS_FREQ_MINUTES, at(2027, 3, 28, 2, 14), 15),
              program(2, IDS_FREQ_ONETIME, at(2027, 3, 28, 2, 30)),
              program(3, IDS_FREQ_ONETIME, at(2027, 3, 28, 3, 1)),
              program(4, IDS_FREQ_DAYS, at(2027, 3, 28, 2, 30)),
              program(5, IDS_FREQ_HOURS, at(2027, 3, 28, 2, 10)),
              program(6, IDS_FREQ_MINUTES, at(2027, 3, 28, 1, 58))});
  Fired fired;
  run(utcMs(2027, 3, 28, 0, 55), utcMs(2027, 3, 28, 1, 20), fired);  // to 03:20

  // Fifteen minutes of real time after 01:59 is 03:14, not a catch-up of
  // an hour that never passed.
  EXPECT_EQ(fired[1], std::vector<std::string>{"03:14"});
  // A time that did not exist fires once, at the jump.
  EXPECT_EQ(fired[2], std::vector<std::string>{"03:00"});
  EXPECT_EQ(fired[3], std::vector<std::string>{"03:01"});
  EXPECT_EQ(fired[4], std::vector<std::string>{"03:00"});
  EXPECT_TRUE(sameMinute(pendingOf(4).nextTime, at(2027, 3, 29, 2, 30)));  // wall-clock time kept
  // An hour of real time after 01:10.
  EXPECT_EQ(fired[5], std::vector<std::string>{"03:10"});
  EXPECT_TRUE(sameMinute(pendingOf(5).nextTime, at(2027, 3, 28, 4, 10)));
  // Once every real minute, none twice, none left out.
  EXPECT_EQ(fired[6], everyMinute(utcMs(2027, 3, 28, 0, 58), utcMs(2027, 3, 28, 1, 20)));
}

// The records moved at the change are back in order, and the bag's idea of
// its last record with them: an event earlier than all still goes last.
TEST_F(ClockChange, AfterTheChangeTheListIsInOrderToItsEnd) {
  PlatTestClockSetMs(utcMs(2027, 3, 28, 0, 55));  // 01:55
  runningBag({program(1, IDS_FREQ_DAYS, at(2027, 3, 29, 9, 0)), program(2, IDS_FREQ_MINUTES, at(2027, 3, 28, 3, 30), 15),
              program(3, IDS_FREQ_HOURS, at(2027, 3, 28, 2, 10))});
  Fired fired;
  run(utcMs(2027, 3, 28, 0, 55), utcMs(2027, 3, 28, 1, 2), fired);  // over the jump
  add(event(4, IDS_TYPE_MESSAGE, IDS_FREQ_DAYS, at(2027, 3, 28, 3, 3)));
  pump();
  std::vector<EVENT> records = list();
  ASSERT_GE(records.size(), 4u);
  for (size_t i = 1; i < records.size(); ++i)
    EXPECT_FALSE(TMEISEARLIERTHAN(&records[i - 1].nextTime, &records[i].nextTime) &&
                 !sameMinute(records[i - 1].nextTime, records[i].nextTime))
        << "record " << i - 1 << " before a later one";
  EXPECT_EQ(records.back().key, 4u);
}

// 31 October 2027: at 03:00 the clock goes back to 02:00.
TEST_F(ClockChange, FallBackKeepsMinuteEventsGoingAndFiresNothingTwice) {
  PlatTestClockSetMs(utcMs(2027, 10, 31, 0, 55));  // 02:55 summer time
  runningBag({program(1, IDS_FREQ_MINUTES, at(2027, 10, 31, 2, 58)),
              program(2, IDS_FREQ_ONETIME, at(2027, 10, 31, 2, 59)),
              program(3, IDS_FREQ_DAYS, at(2027, 10, 31, 2, 59)),
              program(4, IDS_FREQ_MINUTES, at(2027, 10, 31, 2, 56), 15)});
  Fired fired;
  run(utcMs(2027, 10, 31, 0, 55), utcMs(2027, 10, 31, 2, 5), fired);  // to 03:05 winter time

  // Every real minute, through the hour that comes twice.
  EXPECT_EQ(fired[1], everyMinute(utcMs(2027, 10, 31, 0, 58), utcMs(2027, 10, 31, 2, 5)));
  EXPECT_EQ(fired[2], std::vector<std::string>{"02:59"});
  EXPECT_EQ(fired[3], std::vector<std::string>{"02:59"});  // not again at the second 02:59
  EXPECT_TRUE(sameMinute(pendingOf(3).nextTime, at(2027, 11, 1, 2, 59)));
  EXPECT_EQ(fired[4], (std::vector<std::string>{"02:56", "02:11", "02:26", "02:41", "02:56"}));
}

// A real gap keeps the catch-up rule: a recurring event far behind fires
// once a minute, a period each time, until it lies ahead, and a one-time
// event once.  Setting the clock back fires nothing again.
TEST_F(ClockChange, TheClockSetByHandKeepsTheCatchUpRule) {
  struct Case {
    const char *name;
    int64_t jumpTo;  // UTC, from 09:05 UTC (10:05 winter time) on 10 January 2027
    std::vector<std::string> quarterly, daily, oneTime;
  } cases[] = {
      {"forward by three hours", utcMs(2027, 1, 10, 12, 0),
       {"10:05", "13:00", "13:01", "13:02", "13:03", "13:04", "13:05", "13:06", "13:07", "13:08", "13:09", "13:10",
        "13:11"},
       {"10:05"},
       {"13:00"}},
      // The wall clock passes 10:05 to 11:12 again: only what lies ahead fires.
      {"back by two hours", utcMs(2027, 1, 10, 7, 0),
       {"10:05", "10:20", "10:35", "10:50", "11:05"},
       {"10:05"},
       {"11:00"}},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    PlatTestClockSetMs(utcMs(2027, 1, 10, 9, 4));
    runningBag({program(1, IDS_FREQ_MINUTES, at(2027, 1, 10, 10, 5), 15),
                program(2, IDS_FREQ_DAYS, at(2027, 1, 10, 10, 5)),
                program(3, IDS_FREQ_ONETIME, at(2027, 1, 10, 11, 0))});
    Fired fired;
    run(utcMs(2027, 1, 10, 9, 4), utcMs(2027, 1, 10, 9, 6), fired);
    run(c.jumpTo, c.jumpTo + 12 * 60000 + (c.jumpTo < utcMs(2027, 1, 10, 9, 0) ? 3 * 3600000 : 0), fired);
    EXPECT_EQ(fired[1], c.quarterly);
    EXPECT_EQ(fired[2], c.daily);
    EXPECT_EQ(fired[3], c.oneTime);
    WinDestroyWindow(bag);
    bag = NULLHANDLE;
    taken.clear();
  }
}

// A suspend is a real gap; one across the beginning of summer time catches
// up only the time that really passed.
TEST_F(ClockChange, AResumeAfterASuspendCatchesUpTheRealTimeOnly) {
  struct Case {
    const char *name;
    int64_t suspend, resume;  // UTC
    DATETIME next;            // of an every-15-minutes event
    std::vector<std::string> fired;
  } cases[] = {
      {"in winter", utcMs(2027, 1, 10, 8, 50), utcMs(2027, 1, 10, 10, 10), at(2027, 1, 10, 10, 0),
       {"11:10", "11:11", "11:12", "11:13", "11:14", "11:15"}},
      {"across the beginning of summer time", utcMs(2027, 3, 28, 0, 50), utcMs(2027, 3, 28, 2, 10),
       at(2027, 3, 28, 2, 0), {"04:10", "04:11", "04:12", "04:13", "04:14", "04:15"}},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    PlatTestClockSetMs(c.suspend);
    runningBag({program(1, IDS_FREQ_MINUTES, c.next, 15)});
    Fired fired;
    run(c.suspend, c.suspend + 60000, fired);
    run(c.resume, c.resume + 10 * 60000, fired);
    EXPECT_EQ(fired[1], c.fired);
    WinDestroyWindow(bag);
    bag = NULLHANDLE;
    taken.clear();
  }
}

}  // namespace
