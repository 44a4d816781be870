/*
 * Checks that handles go stale for good, that the test clock stands still unless moved, and that
 * the test process has a runtime directory of its own.
 */
#include "platform/core/handle_table.h"

#include <gtest/gtest.h>

#include "plat/testclock.h"

#include <cstdlib>
#include <string>

namespace {

// A removed handle must not reach the object inserted next: the second handle differs from the
// first, and both get and remove answer the old one with null.
TEST(HandleTable, StaleHandleIsRejectedAfterSlotReuse) {
  plat::HandleTable<int> table(3);
  uint32_t first = table.insert(std::make_shared<int>(1));
  ASSERT_NE(first, 0u);
  ASSERT_TRUE(table.remove(first));
  uint32_t second = table.insert(std::make_shared<int>(2));
  EXPECT_NE(first, second);
  EXPECT_EQ(table.get(first), nullptr);
  ASSERT_NE(table.get(second), nullptr);
  EXPECT_EQ(*table.get(second), 2);
  EXPECT_EQ(table.remove(first), nullptr);
}

// The tables differ in their constructor argument, and a handle from one finds nothing in the
// other. Zero is never a valid handle.
TEST(HandleTable, HandlesOfAnotherTableAreRejected) {
  plat::HandleTable<int> a(1), b(2);
  uint32_t h = a.insert(std::make_shared<int>(5));
  EXPECT_EQ(b.get(h), nullptr);
  EXPECT_EQ(a.get(0), nullptr);
}

TEST(TestClock, SetAndAdvanceMoveOnlyWhenTold) {
  DATETIME dt = {};
  dt.year = 2026;
  dt.month = 12;
  dt.day = 20;
  dt.hours = 10;
  dt.minutes = 59;
  dt.seconds = 58;
  PlatTestClockSet(&dt);
  int64_t t0 = PlatClockNowMs();
  EXPECT_EQ(PlatClockNowMs(), t0);
  PlatTestClockAdvanceMs(2500);
  EXPECT_EQ(PlatClockNowMs(), t0 + 2500);
  // The clock is shared by the process, so it is switched off again for the tests that follow.
  PlatTestClockOff();
  EXPECT_FALSE(PlatTestClockActive());
}

}  // namespace

TEST(TestEnvironment, EveryProcessHasItsOwnRuntimeDirectory) {
  const char *dir = getenv("PLAT_RUNTIME_DIR");
  ASSERT_NE(dir, nullptr);
  // Searching backwards from position 0 can only match at the start, so this is a prefix test.
  EXPECT_EQ(std::string(dir).rfind("/tmp/record-test-", 0), 0u);
}
