// Timers on the test clock: ticks fall just after each second boundary.
#include <chrono>
#include <ctime>
#include <future>
#include <thread>
#include <vector>

#include "win_fixture.h"

namespace {

using msgtest::kMp1;
using msgtest::kNoParams;
using msgtest::kPosted;

// A whole second of the clock, far from any edge case of the calendar.
constexpr int64_t kSecond = 1'766'224'800'000;  // 2025-12-20 10:00:00 UTC

// Time stands still here until a test moves it. A test sets the clock, starts a timer and then
// moves the clock on, and checks the WM_TIMER messages in log or the clock readings in ticks. The
// clock has to be set before the timer starts, because the first due time is worked out from it.
class Timers : public WinTest {
 protected:
  void SetUp() override {
    // The base call creates the queue and clears the responders, so the WM_TIMER responder below
    // has to be installed after it.
    WinTest::SetUp();
    hwnd = Make(HWND_OBJECT, 1, NULLHANDLE, HWND_TOP, 0, "clock");
    // Each tick notes the clock's time within its second.
    msgtest::Respond(WM_TIMER, [this](HWND, ULONG, MPARAM, MPARAM) {
      // This is the time at which the tick is handled, not when it was due; a late tick shows up
      // here with its late time.
      ticks.push_back(PlatClockNowMs());
      return MRFROMLONG(0);
    });
    // Drops whatever creating the window recorded, so the expected lists can start with the
    // timer's own messages.
    log.Clear();
  }

  // Moves the test clock on in steps and runs the messages after each.
  void Advance(int64_t ms, int64_t step = 10) {
    for (int64_t done = 0; done < ms; done += step) {
      // The last step is cut short so the total is exact: Advance(599) makes 59 steps of 10 and
      // one of 9. Pumping after every step keeps a tick from being handled later than one step
      // after it is due.
      PlatTestClockAdvanceMs(std::min(step, ms - done));
      PlatTestPumpMessages(hab);
    }
  }

  HWND hwnd = NULLHANDLE;
  std::vector<int64_t> ticks;
};

TEST_F(Timers, AOneSecondTimerTicksJustAfterEachSecond) {
  PlatTestClockSetMs(kSecond + 400);
  ASSERT_EQ(WinStartTimer(hab, hwnd, 1, 1000), 1u);
  // Ends at +999, one millisecond short of the boundary. A period counted from the start would not
  // be due until +1400.
  Advance(599);
  EXPECT_MESSAGES(log, {});
  Advance(1, 1);
  EXPECT_MESSAGES(log, {{WM_TIMER, kPosted, kMp1, 1, 0, hwnd}});
  // The check above has used up the first tick, so the log gains just the three for +2000, +3000
  // and +4000.
  Advance(3000);
  EXPECT_MESSAGES(log, {{WM_TIMER, kPosted, kMp1, 1}, {WM_TIMER, kPosted, kMp1, 1}, {WM_TIMER, kPosted, kMp1, 1}});
  EXPECT_EQ(ticks, (std::vector<int64_t>{kSecond + 1000, kSecond + 2000, kSecond + 3000, kSecond + 4000}));
}

TEST_F(Timers, AMinuteChangeIsSeenAtTheBoundary) {
  DATETIME start = {};
  start.year = 2026;
  start.month = 12;
  start.day = 31;
  start.hours = 23;
  start.minutes = 59;
  start.seconds = 58;
  start.hundredths = 70;
  PlatTestClockSet(&start);
  ASSERT_EQ(WinStartTimer(hab, hwnd, 1, 1000), 1u);
  // Runs from 23:59:58.70 to 00:00:01.70, across three second boundaries, the middle one being
  // midnight at the turn of the year.
  Advance(3000);
  ASSERT_EQ(ticks.size(), 3u);
  std::vector<int> minutes, seconds, millis;
  for (int64_t tick : ticks) {
    time_t t = static_cast<time_t>(tick / 1000);
    struct tm local;
    localtime_r(&t, &local);
    minutes.push_back(local.tm_min);
    seconds.push_back(local.tm_sec);
    millis.push_back(static_cast<int>(tick % 1000));
  }
  EXPECT_EQ(minutes, (std::vector<int>{59, 0, 0}));
  EXPECT_EQ(seconds, (std::vector<int>{59, 0, 1}));
  EXPECT_EQ(millis, (std::vector<int>{0, 0, 0}));
}

TEST_F(Timers, ALateTickSkipsWhatItMissedAndKeepsItsPhase) {
  PlatTestClockSetMs(kSecond);
  ASSERT_EQ(WinStartTimer(hab, hwnd, 3, 1000), 3u);
  PlatTestClockAdvanceMs(5500);  // five periods pass without a message loop
  PlatTestPumpMessages(hab);
  // The next tick comes at +6000, in phase with the seconds, and not at +6500, one period after
  // the late one. The missed boundaries yield one tick in total.
  Advance(500);
  EXPECT_EQ(ticks, (std::vector<int64_t>{kSecond + 5500, kSecond + 6000}));
}

TEST_F(Timers, OtherPeriodsCountFromTheStartAndTimersCanBeRestartedOrStopped) {
  PlatTestClockSetMs(kSecond + 123);
  ASSERT_EQ(WinStartTimer(hab, hwnd, 5, 250), 5u);
  // A period of 250 ms is not lined up with the second: 123 + 250 = 373, then 623.
  Advance(500);
  EXPECT_EQ(ticks, (std::vector<int64_t>{kSecond + 373, kSecond + 623}));
  ticks.clear();
  ASSERT_EQ(WinStartTimer(hab, hwnd, 5, 100), 5u);  // the same id again: a new period
  // Counts from the restart at +623. The old period would next fall at +873, beyond this stretch;
  // the silence after the single stop below shows that it did not live on beside the new one.
  Advance(200);
  EXPECT_EQ(ticks, (std::vector<int64_t>{kSecond + 723, kSecond + 823}));
  EXPECT_TRUE(WinStopTimer(hab, hwnd, 5));
  EXPECT_FALSE(WinStopTimer(hab, hwnd, 5));
  // ticks.clear() left the log alone, so it still holds the earlier WM_TIMER messages.
  log.Clear();
  Advance(1000);
  EXPECT_MESSAGES(log, {});
}

TEST_F(Timers, TwoTimersTickInOrderOfDueTime) {
  PlatTestClockSetMs(kSecond + 900);
  ASSERT_EQ(WinStartTimer(hab, hwnd, 2, 50), 2u);    // due at +950
  ASSERT_EQ(WinStartTimer(hab, hwnd, 1, 1000), 1u);  // due at +1000
  PlatTestClockAdvanceMs(100);                       // both due now
  PlatTestPumpMessages(hab);
  // Timer 2 comes first although its id is the higher one: the due time decides.
  EXPECT_MESSAGES(log, {{WM_TIMER, kPosted, kMp1, 2}, {WM_TIMER, kPosted, kMp1, 1}});
}

TEST_F(Timers, ClockSetBackStartsTheTimerAfresh) {
  PlatTestClockSetMs(kSecond + 86'400'000);
  ASSERT_EQ(WinStartTimer(hab, hwnd, 1, 1000), 1u);
  PlatTestClockSetMs(kSecond + 300);  // a day back
  // Without the fresh start the timer would stay due a day ahead and be silent here. Started again
  // at +300, it is due at the next boundary, +1000.
  Advance(700);
  EXPECT_EQ(ticks, (std::vector<int64_t>{kSecond + 1000}));
}

TEST_F(Timers, RefusedForOtherThreadsWindowsAndBadIds) {
  PlatTestClockSetMs(kSecond);
  EXPECT_EQ(WinStartTimer(hab, hwnd, 0, 1000), 0u);
  // The id travels in the low 16 bits of mp1, and 0x10000 does not fit there.
  EXPECT_EQ(WinStartTimer(hab, hwnd, 0x10000, 1000), 0u);
  EXPECT_EQ(WinStartTimer(hab, HWND_DESKTOP, 1, 1000), 0u);
  // Starts nonzero, so the 0 checked below must come from the call.
  ULONG elsewhere = 1;
  std::thread([&] { elsewhere = WinStartTimer(hab, hwnd, 1, 1000); }).join();
  EXPECT_EQ(elsewhere, 0u);
}

TEST_F(Timers, ATimerWithoutAWindowGetsAnIdOfItsOwn) {
  PlatTestClockSetMs(kSecond);
  ULONG first = WinStartTimer(hab, NULLHANDLE, 0, 1000);
  ULONG second = WinStartTimer(hab, NULLHANDLE, 0, 1000);
  EXPECT_GT(first, static_cast<ULONG>(TID_USERMAX));
  EXPECT_NE(first, second);
  PlatTestClockAdvanceMs(1000);
  QMSG qmsg;
  // Takes one of two due ticks. The other is still waiting, so the FALSE from the filtered peek
  // below is the filter's doing and not an empty queue.
  ASSERT_TRUE(WinPeekMsg(hab, &qmsg, NULLHANDLE, WM_TIMER, WM_TIMER, PM_REMOVE));
  EXPECT_EQ(qmsg.hwnd, NULLHANDLE);
  EXPECT_EQ(SHORT1FROMMP(qmsg.mp1), first);
  // A window filter leaves timers without a window alone.
  EXPECT_FALSE(WinPeekMsg(hab, &qmsg, hwnd, 0, 0, PM_NOREMOVE));
  EXPECT_TRUE(WinStopTimer(hab, NULLHANDLE, first));
}

TEST_F(Timers, PeekWithoutRemovingLeavesTheTickDue) {
  PlatTestClockSetMs(kSecond);
  ASSERT_EQ(WinStartTimer(hab, hwnd, 1, 1000), 1u);
  PlatTestClockAdvanceMs(1000);
  QMSG qmsg;
  ASSERT_TRUE(WinPeekMsg(hab, &qmsg, NULLHANDLE, 0, 0, PM_NOREMOVE));
  EXPECT_EQ(qmsg.msg, WM_TIMER);
  ASSERT_TRUE(WinPeekMsg(hab, &qmsg, NULLHANDLE, 0, 0, PM_REMOVE));
  EXPECT_EQ(qmsg.msg, WM_TIMER);
  // The clock has not moved since the removal, and the next tick is due at +2000.
  EXPECT_FALSE(WinPeekMsg(hab, &qmsg, NULLHANDLE, 0, 0, PM_REMOVE));
}

TEST_F(Timers, MovingTheTestClockWakesALoopWaitingOnAnotherThread) {
  PlatTestClockSetMs(kSecond);
  std::promise<void> started;
  auto tick = std::async(std::launch::async, [&] {
    HAB thread_hab = WinInitialize(0);
    HMQ thread_hmq = WinCreateMsgQueue(thread_hab, 0);
    HWND window = WinCreateWindow(HWND_OBJECT, msgtest::kRecordingClass, nullptr, 0, 0, 0, 0, 0, 0, HWND_TOP, 0,
                                  nullptr, nullptr);
    WinStartTimer(thread_hab, window, 9, 1000);
    // Signalled after the timer starts: if the clock moved first, the timer would start at +1000
    // and be due at +2000. The move may still come before or during WinGetMsg, and both must give
    // the tick.
    started.set_value();
    QMSG qmsg;
    BOOL got = WinGetMsg(thread_hab, &qmsg, NULLHANDLE, 0, 0);
    WinDestroyMsgQueue(thread_hmq);
    WinTerminate(thread_hab);
    return got && qmsg.msg == WM_TIMER && SHORT1FROMMP(qmsg.mp1) == 9 ? PlatClockNowMs() : -1;
  });
  started.get_future().wait();
  PlatTestClockAdvanceMs(1000);
  ASSERT_EQ(tick.wait_for(std::chrono::seconds(60)), std::future_status::ready);
  EXPECT_EQ(tick.get(), kSecond + 1000);
}

// A loop asleep in WinGetMsg on the wall clock wakes for what another thread
// hands it and for its timer, and never before the timer's second.
class SleepingLoop : public WinTest {
 protected:
  static constexpr ULONG kPing = WM_USER + 1;
  // Sent, not posted: the window procedure answers it inside the wait, and WinGetMsg does not
  // return it.
  static constexpr ULONG kAsk = WM_USER + 2;
  static constexpr LONG kAnswer = 0x5eed;

  struct Woken {
    BOOL got = FALSE;
    ULONG msg = 0;
    ULONG id = 0;
    int64_t at = 0;  // wall clock ms when WinGetMsg returned
  };

  static MRESULT EXPENTRY Answering(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2) {
    if (msg == kAsk) return MRFROMLONG(kAnswer);
    return WinDefWindowProc(hwnd, msg, mp1, mp2);
  }

  // Starts the loop on a thread of its own, with a timer of that period
  // (0: none), and returns once it is about to wait.  rounds: how many
  // messages it takes before it reports the last.
  void Start(ULONG period_ms, int rounds = 1) {
    PlatTestClockOff();
    std::promise<HWND> ready;
    // Taken before the promise moves into the lambda, which is mutable so that it can set the
    // value.
    std::future<HWND> window_made = ready.get_future();
    woken = std::async(std::launch::async, [this, period_ms, rounds, ready = std::move(ready)]() mutable {
      HAB thread_hab = WinInitialize(0);
      HMQ thread_hmq = WinCreateMsgQueue(thread_hab, 0);
      WinRegisterClass(thread_hab, "SleepingLoop", Answering, 0, 0);
      HWND window = WinCreateWindow(HWND_OBJECT, "SleepingLoop", nullptr, 0, 0, 0, 0, 0, 0, HWND_TOP, 0, nullptr,
                                    nullptr);
      if (period_ms) WinStartTimer(thread_hab, window, 9, period_ms);
      // Published last, so whoever receives the handle finds the queue, the window and the timer
      // in place.
      ready.set_value(window);
      Woken last;
      for (int round = 0; round < rounds; ++round) {
        QMSG qmsg = {};
        last.got = WinGetMsg(thread_hab, &qmsg, NULLHANDLE, 0, 0);
        last.at = PlatClockNowMs();
        last.msg = qmsg.msg;
        last.id = SHORT1FROMMP(qmsg.mp1);
        // WM_QUIT makes WinGetMsg return FALSE and ends the loop before its rounds are used up.
        if (!last.got) break;
      }
      WinDestroyMsgQueue(thread_hmq);
      WinTerminate(thread_hab);
      return last;
    });
    window = window_made.get();
  }

  // Call it once for each Start, since get() uses up the future.
  Woken Result() {
    EXPECT_EQ(woken.wait_for(std::chrono::seconds(30)), std::future_status::ready);
    return woken.get();
  }

  HWND window = NULLHANDLE;
  std::future<Woken> woken;
};

TEST_F(SleepingLoop, APostFromAnotherThreadWakesALoopWithoutTimers) {
  Start(0);
  ASSERT_TRUE(WinPostMsg(window, kPing, MPVOID, MPVOID));
  Woken w = Result();
  EXPECT_TRUE(w.got);
  EXPECT_EQ(w.msg, kPing);
}

TEST_F(SleepingLoop, APostComesWithoutWaitingForADistantTimer) {
  // An hour is far beyond the 30 seconds Result allows, so the timer cannot be what wakes the
  // loop.
  Start(3'600'000);
  ASSERT_TRUE(WinPostMsg(window, kPing, MPVOID, MPVOID));
  Woken w = Result();
  EXPECT_EQ(w.msg, kPing);
}

TEST_F(SleepingLoop, ASendFromAnotherThreadIsAnsweredByTheSleepingLoop) {
  Start(3'600'000);
  EXPECT_EQ(LONGFROMMR(WinSendMsg(window, kAsk, MPVOID, MPVOID)), kAnswer);
  ASSERT_TRUE(WinPostMsg(window, WM_QUIT, MPVOID, MPVOID));
  Woken w = Result();
  EXPECT_FALSE(w.got);  // the send ran inside the wait; WM_QUIT ended it
}

TEST_F(SleepingLoop, AOneSecondTimerTicksAfterEachWallClockSecondNeverBefore) {
  int64_t started = PlatClockNowMs();
  Start(1000, 2);
  Woken w = Result();
  ASSERT_TRUE(w.got);
  EXPECT_EQ(w.msg, static_cast<ULONG>(WM_TIMER));
  // Started at 5300 ms, say, the first tick comes no earlier than 6000 and the second no earlier
  // than 7000, which is (5 + 2) * 1000.
  EXPECT_EQ(w.id, 9u);
  // The second tick: at or after the second boundary after the first.
  EXPECT_GE(w.at, (started / 1000 + 2) * 1000);
}

}  // namespace
