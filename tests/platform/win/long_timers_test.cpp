// Timers of several seconds: the first tick comes a period after the start,
// on a second boundary, not at the next second.
#include <map>
#include <vector>

#include "win_fixture.h"

namespace {

constexpr int64_t kSecond = 1'766'224'800'000;  // a whole second of the clock

using LongTimers = WinTest;

TEST_F(LongTimers, FirstTickEndsTheFirstPeriodOnASecondBoundary) {
  HWND hwnd = Make(HWND_OBJECT, 1, NULLHANDLE, HWND_TOP, 0, "timer");
  std::map<USHORT, std::vector<int64_t>> ticks;
  msgtest::Respond(WM_TIMER, [&](HWND, ULONG, MPARAM mp1, MPARAM) {
    ticks[SHORT1FROMMP(mp1)].push_back(PlatClockNowMs());
    return MRFROMLONG(0);
  });
  PlatTestClockSetMs(kSecond + 400);
  ASSERT_EQ(WinStartTimer(hab, hwnd, 1, 60000), 1u);
  ASSERT_EQ(WinStartTimer(hab, hwnd, 2, 1000), 2u);
  for (int step = 0; step < 1300; ++step) {  // 130 s in steps of 100 ms
    PlatTestClockAdvanceMs(100);
    PlatTestPumpMessages(hab);
  }
  EXPECT_EQ(ticks[1], (std::vector<int64_t>{kSecond + 60000, kSecond + 120000}));
  ASSERT_FALSE(ticks[2].empty());
  EXPECT_EQ(ticks[2].front(), kSecond + 1000) << "a one-second timer still ticks at the next second";
  EXPECT_EQ(ticks[2].size(), 130u);
}

}  // namespace
