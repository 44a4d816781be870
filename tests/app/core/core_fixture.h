// A fixture that puts the scheduling core's service hooks under the test's
// control: a clock that stands where the test puts it, a recorder of error
// reports, an allocator that can be told to fail, and the recurrence hooks.
#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <vector>

#include "app/core/core_services.h"
#include "app/core/recurrence.h"
#include "tarvo/event.h"
#include "tarvo/messages.h"

namespace coretest {

struct PostedError {
  HWND hwnd;
  ULONG mp1;
};

struct OpenedWindow {
  HWND hwnd;
  EVENT copy;  // the fixed part of the copy handed over
};

struct Hooks {
  DATETIME now{};
  std::vector<PostedError> errors;
  std::vector<OpenedWindow> opened;
  std::vector<HWND> weekdayQueries;
  ULONG weekdays = 0x3E;
  ULONG maxPath = 260;
  int allocations = 0;
  int failAllocation = 0;  // 0: never; n: the n-th allocation from now fails
};

inline Hooks &hooks() {
  static Hooks h;
  return h;
}

inline DATETIME date(int year, int month, int day, int hours = 0, int minutes = 0,
                     int seconds = 0, int hundredths = 0) {
  DATETIME dt{};
  dt.year = static_cast<USHORT>(year);
  dt.month = static_cast<UCHAR>(month);
  dt.day = static_cast<UCHAR>(day);
  dt.hours = static_cast<UCHAR>(hours);
  dt.minutes = static_cast<UCHAR>(minutes);
  dt.seconds = static_cast<UCHAR>(seconds);
  dt.hundredths = static_cast<UCHAR>(hundredths);
  dt.weekday = TMEDAYOFWEEK(TMEABSOLUTEDAY(&dt));
  return dt;
}

class CoreFixture : public testing::Test {
 protected:
  void SetUp() override {
    hooks() = Hooks{};
    hooks().now = date(2001, 5, 6, 14, 2, 30, 45);
    coreQueryDateTime = [](PDATETIME now) { *now = hooks().now; };
    coreQueryMaxPathLength = [] { return hooks().maxPath; };
    corePostError = [](HWND hwnd, ULONG mp1) { hooks().errors.push_back({hwnd, mp1}); };
    coreAlloc = [](size_t cb) -> void * {
      Hooks &h = hooks();
      ++h.allocations;
      if (h.failAllocation > 0 && --h.failAllocation == 0) return nullptr;
      return std::malloc(cb);
    };
    recurrenceQueryWeekdays = [](HWND hwnd) {
      hooks().weekdayQueries.push_back(hwnd);
      return hooks().weekdays;
    };
    recurrenceOpenEventWindow = [](HWND hwnd, PEVENT copy) {
      OpenedWindow opened{hwnd, {}};
      std::memcpy(&opened.copy, copy, EVENT_FIXED_SIZE);
      hooks().opened.push_back(opened);
      eventFree(copy);
    };
  }

  void TearDown() override {
    coreResetServices();
    recurrenceResetHooks();
  }
};

// Equal to the minute and in every field a comparison or a text shows.
inline void expectMoment(const DATETIME &got, const DATETIME &want) {
  EXPECT_EQ(got.year, want.year);
  EXPECT_EQ(got.month, want.month);
  EXPECT_EQ(got.day, want.day);
  EXPECT_EQ(got.hours, want.hours);
  EXPECT_EQ(got.minutes, want.minutes);
  EXPECT_EQ(got.seconds, want.seconds);
  EXPECT_EQ(got.hundredths, want.hundredths);
  EXPECT_EQ(got.weekday, want.weekday);
}

}  // namespace coretest
