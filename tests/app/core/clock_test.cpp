// The clock at the message level: on the test clock, ticks report the
// minute, the quarters and the halves to the clients that registered.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <string>

#include "window_fixture.h"
#include "app/core/clock.h"

namespace {

using msgtest::kParams;
using msgtest::kPosted;
using msgtest::kSent;
using wintest::at;

// Runs a clock window on simulated time and checks which notifications reach the windows
// registered with it. A test creates a clock just short of a chosen second, registers clients by
// message, starts the clock, then moves time on and reads back what the recording windows got. The
// helpers share the current second, so makeClock comes first, startAndFirstTick next and tickAt
// after that. Two tests also replace the core allocator to make the clock's own allocations fail.
constexpr ULONG kNone = 0xFFFF;

class Clock : public wintest::WindowFixture {
 protected:
  // The base fixture is set up first, because registering the class already uses hab.
  void SetUp() override {
    WindowFixture::SetUp();
    ASSERT_TRUE(WinRegisterClass(hab, CLOCK_CLASS, ClockWndProc, CS_SIZEREDRAW, 4));
  }

  // A clock created half a second before hh:mm:ss, owned by the recording
  // owner and initialised.
  HWND makeClock(int hours, int minutes, int seconds) {
    // For 10:00:20 the test clock ends up at 10:00:19.500, so the 500 ms that startAndFirstTick
    // adds land exactly on second 20.
    DATETIME start = at(2001, 5, 6, hours, minutes, seconds);
    PlatTestClockSet(&start);
    PlatTestClockAdvanceMs(-500);
    second = seconds;
    HWND hwnd = WinCreateWindow(HWND_OBJECT, CLOCK_CLASS, "", 0, 0, 0, 0, 0, owner, HWND_BOTTOM, ID_CLOCK, nullptr,
                                nullptr);
    EXPECT_NE(hwnd, NULLHANDLE);
    // Messages posted during creation are handled here, including a report of failed
    // initialisation, so callers can look at the owner's messages at once.
    pump();
    return hwnd;
  }

  void addClient(HWND clock, HWND client, ULONG kind) {
    WinSendMsg(clock, UM_ADDCLOCKCLIENT, MPFROMHWND(client), MPFROMSHORT(kind));
  }

  // Starts the clock and lets the first tick come at the second given to
  // makeClock.
  void startAndFirstTick(HWND clock) {
    WinSendMsg(clock, UM_STARTCLOCK, MPVOID, MPVOID);
    advance(500);
  }

  // The next tick that comes at second s (later seconds of this minute, or
  // of the next); ticks between are missed, as when the timer is late.
  void tickAt(int s) {
    // From 59 to 0 this gives 1 second, from 10 to 50 it gives 40. The same second again gives 0,
    // which is taken as a whole minute. The argument has to lie in 0..59.
    int ahead = (s - second + 60) % 60;
    if (ahead == 0) ahead = 60;
    // A test that calls advance itself must move by whole minutes if tickAt is to be used
    // afterwards, since only makeClock and tickAt keep this field.
    second = s;
    advance(ahead * 1000);
  }

  // The quarter and half reported to the window since the last look.
  struct Phase {
    // The sentinel lies outside the reported values, so "nothing was reported" can be told from
    // "quarter 0 was reported".
    ULONG quarter = kNone;
    ULONG half = kNone;
    bool minute = false;
  };
  // Second ticks are skipped. If two messages of one kind are waiting, the later value replaces
  // the earlier, so look after each tick to see every change.
  Phase phaseOf(HWND hwnd) {
    Phase phase;
    for (const msgtest::Message &m : takeFor(hwnd)) {
      if (m.msg != UM_QUARTERMINUTE && m.msg != UM_HALFMINUTE && m.msg != UM_MINUTECHANGED) continue;
      EXPECT_EQ(m.delivery, static_cast<unsigned>(kPosted));
      EXPECT_EQ(m.mp2, MPVOID);
      if (m.msg == UM_QUARTERMINUTE) phase.quarter = SHORT1FROMMP(m.mp1);
      if (m.msg == UM_HALFMINUTE) phase.half = SHORT1FROMMP(m.mp1);
      if (m.msg == UM_MINUTECHANGED) phase.minute = true;
    }
    return phase;
  }

  int second = 0;
};

// Clients are notified in the reverse of the order they were added. Second 20 lies in the quarter
// 15 to 29 and in the first half, hence the values 1 and 0. The first tick reports the minute
// although no minute boundary was crossed.
TEST_F(Clock, FirstTickAtSecondTwentyReportsEveryKindInNewestFirstOrder) {
  HWND clock = makeClock(10, 0, 20);
  HWND minute = recordingWindow(NULLHANDLE, "minute");
  HWND quarter = recordingWindow(NULLHANDLE, "quarter");
  HWND half = recordingWindow(NULLHANDLE, "half");
  HWND each = recordingWindow(NULLHANDLE, "second");
  addClient(clock, minute, CLK_MINUTE);
  addClient(clock, quarter, CLK_QUARTER);
  addClient(clock, half, CLK_HALF);
  addClient(clock, each, CLK_SECOND);
  log.Clear();

  startAndFirstTick(clock);
  EXPECT_MESSAGES(log, {{UM_SECONDTICK, kPosted, kParams, 0, 0, each},
                        {UM_HALFMINUTE, kPosted, kParams, 0, 0, half},
                        {UM_QUARTERMINUTE, kPosted, kParams, 1, 0, quarter},
                        {UM_MINUTECHANGED, kPosted, kParams, 0, 0, minute}});

  tickAt(21);  // nothing changed but the second
  EXPECT_MESSAGES(log, {{UM_SECONDTICK, kPosted, kParams, 0, 0, each}});
}

TEST_F(Clock, QuartersAndHalvesChangeAtTheirSeconds) {
  HWND clock = makeClock(10, 0, 14);
  HWND client = recordingWindow(NULLHANDLE, "client");
  addClient(clock, client, CLK_QUARTER);
  addClient(clock, client, CLK_HALF);
  addClient(clock, client, CLK_MINUTE);
  startAndFirstTick(clock);
  // Quarter 0 and half 0 are reported on the first tick even though neither has just begun; later
  // ticks report only changes.
  Phase first = phaseOf(client);
  EXPECT_EQ(first.quarter, 0u);
  EXPECT_EQ(first.half, 0u);
  EXPECT_TRUE(first.minute);

  // Each row is the second of one tick and what it must report. Seconds 29, 44 and 59 end a
  // quarter and report nothing; 0 starts quarter, half and minute together.
  struct Step {
    int second;
    ULONG quarter;
    ULONG half;
    bool minute;
  } steps[] = {
      {15, 1, kNone, false}, {29, kNone, kNone, false}, {30, 2, 1, false}, {44, kNone, kNone, false},
      {45, 3, kNone, false}, {59, kNone, kNone, false}, {0, 0, 0, true},   {1, kNone, kNone, false},
  };
  for (const Step &step : steps) {
    tickAt(step.second);
    Phase got = phaseOf(client);
    EXPECT_EQ(got.quarter, step.quarter) << "second " << step.second;
    EXPECT_EQ(got.half, step.half) << "second " << step.second;
    EXPECT_EQ(got.minute, step.minute) << "second " << step.second;
  }
}

// Second 50 belongs to quarter 3, but the tick that jumps there from 10 reports only quarter 1.
// The ticks at 51 and 52 report 2 and 3, and at 53 the clock has caught up. The half goes to 1 at
// once.
TEST_F(Clock, LateTicksStepTheQuartersOneAtATime) {
  HWND clock = makeClock(10, 0, 10);
  HWND client = recordingWindow(NULLHANDLE, "client");
  addClient(clock, client, CLK_QUARTER);
  addClient(clock, client, CLK_HALF);
  startAndFirstTick(clock);
  EXPECT_EQ(phaseOf(client).quarter, 0u);

  struct Step {
    int second;
    ULONG quarter;
    ULONG half;
  } steps[] = {{50, 1, 1}, {51, 2, kNone}, {52, 3, kNone}, {53, kNone, kNone}};
  for (const Step &step : steps) {
    tickAt(step.second);
    Phase got = phaseOf(client);
    EXPECT_EQ(got.quarter, step.quarter) << "second " << step.second;
    EXPECT_EQ(got.half, step.half) << "second " << step.second;
  }
}

TEST_F(Clock, OnlyTheMinuteValueIsCompared) {
  HWND clock = makeClock(10, 0, 58);
  HWND client = recordingWindow(NULLHANDLE, "client");
  addClient(clock, client, CLK_MINUTE);
  startAndFirstTick(clock);
  EXPECT_TRUE(phaseOf(client).minute);
  tickAt(59);
  EXPECT_FALSE(phaseOf(client).minute);
  tickAt(0);
  EXPECT_TRUE(phaseOf(client).minute);
  // An hour and a minute later the minute differs; exactly an hour later it
  // would not.
  advance((60 * 60 + 60) * 1000);
  // The time went from 10:01:00 to 11:02:00, so the minute value changed from 1 to 2.
  EXPECT_TRUE(phaseOf(client).minute);
}

TEST_F(Clock, ClientsAreKeptOncePerWindowAndKind) {
  HWND clock = makeClock(10, 0, 14);
  HWND a = recordingWindow(NULLHANDLE, "a");
  HWND b = recordingWindow(NULLHANDLE, "b");
  addClient(clock, a, CLK_QUARTER);
  addClient(clock, a, CLK_QUARTER);  // adds nothing
  addClient(clock, b, CLK_QUARTER);
  startAndFirstTick(clock);
  // The first tick has already reported quarter 0 to both windows; those messages are dropped so
  // that only the tick at 15 is compared.
  log.Clear();

  tickAt(15);
  EXPECT_MESSAGES(log, {{UM_QUARTERMINUTE, kPosted, kParams, 1, 0, b}, {UM_QUARTERMINUTE, kPosted, kParams, 1, 0, a}});

  WinSendMsg(clock, UM_REMOVECLOCKCLIENT, MPFROMHWND(b), MPFROMSHORT(CLK_QUARTER));
  WinSendMsg(clock, UM_REMOVECLOCKCLIENT, MPFROMHWND(b), MPFROMSHORT(CLK_MINUTE));  // not registered: nothing
  log.Clear();
  tickAt(30);
  EXPECT_MESSAGES(log, {{UM_QUARTERMINUTE, kPosted, kParams, 2, 0, a}});
}

TEST_F(Clock, FormatsTheTimeOfTheLastTick) {
  HWND clock = makeClock(9, 41, 30);
  // The message carries only the address of the buffer, not its size, so the caller must provide
  // enough room; the date below takes 20 characters and a terminating zero.
  char time[16];
  char date[40];
  // Before the clock starts: the time of initialisation.
  WinSendMsg(clock, UM_FORMATTIME, MPFROMP(time), MPVOID);
  EXPECT_STREQ(time, " 9:41 AM");

  startAndFirstTick(clock);
  // Time moves to 9:46:30 but no message is handled, so the clock must still format the time it
  // read last.
  PlatTestClockAdvanceMs(5 * 60 * 1000);  // no tick runs yet
  WinSendMsg(clock, UM_FORMATTIME, MPFROMP(time), MPVOID);
  EXPECT_STREQ(time, " 9:41 AM");
  pump();
  WinSendMsg(clock, UM_FORMATTIME, MPFROMP(time), MPVOID);
  EXPECT_STREQ(time, " 9:46 AM");
  WinSendMsg(clock, UM_FORMATDATE, MPFROMP(date), MPVOID);
  EXPECT_STREQ(date, "Sunday, May  6, 2001");
}

TEST_F(Clock, AnswersAndPassesOn) {
  HWND clock = makeClock(10, 0, 0);
  // The answer is given by the recording window, so getting this name back shows that the clock
  // passes the query to its owner and returns the reply.
  msgtest::Respond(UM_QUERYMSGFILE, [](HWND, ULONG, MPARAM, MPARAM) { return MRFROMP(const_cast<char *>("X.MSG")); });
  log.Clear();
  EXPECT_STREQ(static_cast<const char *>(PVOIDFROMMR(WinSendMsg(clock, UM_QUERYMSGFILE, MPVOID, MPVOID))), "X.MSG");
  WinSendMsg(clock, UM_QUERYCONFIG, MPFROMSHORT(CI_WEEKDAYS), MPFROMLONG(9));
  WinSendMsg(clock, UM_ERROR, MPFROMLONG(0x00010008), MPFROMHWND(clock));
  EXPECT_MESSAGES(log, {{UM_QUERYMSGFILE, kSent, kParams, 0, 0, owner},
                        {UM_QUERYCONFIG, kSent, kParams, CI_WEEKDAYS, 9, owner},
                        {UM_ERROR, kSent, kParams, 0x00010008, clock, owner}});
  EXPECT_EQ(LONGFROMMR(WinSendMsg(clock, UM_QUERYCLOSE, MPVOID, MPVOID)), 1u);
  EXPECT_EQ(LONGFROMMR(WinSendMsg(clock, UM_QUERYOWNER, MPVOID, MPVOID)), owner);
}

TEST_F(Clock, NoTimerIsFatalWithLibraryMessage15) {
  HWND clock = makeClock(10, 0, 0);
  // Every timer of the queue taken.
  HWND other = recordingWindow(NULLHANDLE, "other");
  // Timers are started until the system refuses one. Their period of a minute keeps them from
  // firing during the test.
  for (ULONG id = 1; WinStartTimer(hab, other, id, 60000) != 0; ++id) {
  }
  log.Clear();
  WinPostMsg(clock, UM_STARTCLOCK, MPVOID, MPVOID);
  pump();
  EXPECT_MESSAGES_FOR(owner, {{UM_FATALERROR, kSent, kParams, 15, clock}});
}

TEST_F(Clock, NoMemoryIsFatal) {
  // The allocator has to fail before the clock is created, because the clock allocates its data
  // then. The window itself still comes into being, and the failure arrives as a message to the
  // owner.
  coreAlloc = [](size_t) -> void * { return nullptr; };
  HWND clock = makeClock(10, 0, 0);
  EXPECT_MESSAGES_FOR(owner, {{UM_FATALERROR, kSent, kParams, 0x00010008, clock}});
  // A clock without its data starts nothing and notifies nobody.
  coreResetServices();
  // Memory is available again here, yet the clock does not try a second time to get its data.
  addClient(clock, owner, CLK_SECOND);
  startAndFirstTick(clock);
  advance(5000);
  EXPECT_MESSAGES_FOR(owner, {});
}

TEST_F(Clock, NoMemoryForAClientIsFatal) {
  HWND clock = makeClock(10, 0, 0);
  // Replaced only after the clock has its data, so that the allocation for the client is the one
  // that fails.
  coreAlloc = [](size_t) -> void * { return nullptr; };
  addClient(clock, owner, CLK_MINUTE);
  coreResetServices();
  pump();
  EXPECT_MESSAGES_FOR(owner, {{UM_FATALERROR, kSent, kParams, 0x00010008, clock}});
}

}  // namespace
