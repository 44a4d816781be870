// DosStartTimer on the wall clock and on the test clock.
#include <gtest/gtest.h>

#include "plat/dosipc.h"
#include "plat/testclock.h"

namespace {

// Checks that a running timer posts its event semaphore once per period, first against real time
// and then against a clock the tests move by hand. Reading the count here does not reset it, so
// posts add up over a test. The fixture starts a 1000 ms timer on the test clock; its tests then
// move that clock and compare counts.
ULONG count_of(HEV hev) {
  ULONG count = 0;
  EXPECT_EQ(DosQueryEventSem(hev, &count), NO_ERROR);
  return count;
}

TEST(Timer, PostsItsSemaphoreOnTheWallClock) {
  HEV hev = 0;
  ASSERT_EQ(DosCreateEventSem(nullptr, &hev, DC_SEM_SHARED, FALSE), NO_ERROR);
  HTIMER timer = 0;
  ASSERT_EQ(DosStartTimer(10, static_cast<HSEM>(hev), &timer), NO_ERROR);
  for (int tick = 0; tick < 3; ++tick) {
    ASSERT_EQ(DosWaitEventSem(hev, 60000), NO_ERROR) << tick;
    ULONG count = 0;
    DosResetEventSem(hev, &count);
    // Another tick can fall between the wait and the reset, so the count may be more than 1.
    EXPECT_GE(count, 1u);
  }
  EXPECT_EQ(DosStopTimer(timer), NO_ERROR);
  EXPECT_EQ(DosStopTimer(timer), ERROR_INVALID_HANDLE);
  DosCloseEventSem(hev);
}

class TestClockTimer : public ::testing::Test {
 protected:
  void SetUp() override {
    // The test clock is set before the timer starts, so the first period runs from this time.
    PlatTestClockSetMs(1700000000000);
    ASSERT_EQ(DosCreateEventSem(nullptr, &hev_, DC_SEM_SHARED, FALSE), NO_ERROR);
    ASSERT_EQ(DosStartTimer(1000, static_cast<HSEM>(hev_), &timer_), NO_ERROR);
  }
  void TearDown() override {
    DosStopTimer(timer_);
    DosCloseEventSem(hev_);
    PlatTestClockOff();
  }
  HEV hev_ = 0;
  HTIMER timer_ = 0;
};

TEST_F(TestClockTimer, PostsOncePerPeriodOfTestTime) {
  PlatTestClockAdvanceMs(999);
  EXPECT_EQ(count_of(hev_), 0u);
  PlatTestClockAdvanceMs(1);
  EXPECT_EQ(count_of(hev_), 1u);
  PlatTestClockAdvanceMs(3000);  // three more periods at once
  EXPECT_EQ(count_of(hev_), 4u);
  PlatTestClockAdvanceMs(500);
  EXPECT_EQ(count_of(hev_), 4u);
}

TEST_F(TestClockTimer, LargeJumpRestartsThePeriod) {
  // Ten hours hold 36000 periods, yet none is posted. Three missed periods are made up, but a gap
  // this long starts a fresh period instead.
  PlatTestClockAdvanceMs(10LL * 3600 * 1000);
  EXPECT_EQ(count_of(hev_), 0u);
  PlatTestClockAdvanceMs(999);
  EXPECT_EQ(count_of(hev_), 0u);
  PlatTestClockAdvanceMs(1);
  EXPECT_EQ(count_of(hev_), 1u);
}

TEST_F(TestClockTimer, ClockSetBackRestartsThePeriod) {
  PlatTestClockSetMs(1700000000000 - 3600000);
  // The due time from before the step back now lies over an hour ahead. The post after 999 + 1 ms
  // shows that the period began anew.
  PlatTestClockAdvanceMs(999);
  EXPECT_EQ(count_of(hev_), 0u);
  PlatTestClockAdvanceMs(1);
  EXPECT_EQ(count_of(hev_), 1u);
}

TEST_F(TestClockTimer, StoppedTimerPostsNoMore) {
  ASSERT_EQ(DosStopTimer(timer_), NO_ERROR);
  PlatTestClockAdvanceMs(5000);
  EXPECT_EQ(count_of(hev_), 0u);
}

TEST_F(TestClockTimer, TimerOfClosedSemaphoreIsHarmless) {
  HEV other = 0;
  ASSERT_EQ(DosCreateEventSem(nullptr, &other, DC_SEM_SHARED, FALSE), NO_ERROR);
  HTIMER second = 0;
  ASSERT_EQ(DosStartTimer(1000, static_cast<HSEM>(other), &second), NO_ERROR);
  ASSERT_EQ(DosCloseEventSem(other), NO_ERROR);
  // Two periods pass after the second timer has lost its semaphore.
  PlatTestClockAdvanceMs(2000);
  EXPECT_EQ(count_of(hev_), 2u);  // the other timer still runs
  EXPECT_EQ(DosStopTimer(second), NO_ERROR);
}

TEST(Timer, BadArgumentsAreRefused) {
  HTIMER timer = 0;
  HEV hev = 0;
  ASSERT_EQ(DosCreateEventSem(nullptr, &hev, DC_SEM_SHARED, FALSE), NO_ERROR);
  EXPECT_EQ(DosStartTimer(0, static_cast<HSEM>(hev), &timer), ERROR_INVALID_PARAMETER);
  EXPECT_EQ(DosStartTimer(10, static_cast<HSEM>(hev), nullptr), ERROR_INVALID_PARAMETER);
  EXPECT_EQ(DosStartTimer(10, 4242, &timer), ERROR_INVALID_HANDLE);
  EXPECT_EQ(DosStopTimer(0), ERROR_INVALID_HANDLE);
  DosCloseEventSem(hev);
}

}  // namespace
