// The layer's clock: wall time, or a test clock that moves only when told.
#include "plat/testclock.h"

#include <atomic>
#include <chrono>
#include <ctime>
#include <mutex>
#include <vector>

namespace {

// Supplies the time in milliseconds since the Unix epoch, from the system clock or from a test
// value, as an atomic flag decides. Each change to the test clock updates the atomics first and
// then calls the listeners, so a listener that reads the clock sees the change.
std::atomic<bool> g_test_active{false};
std::atomic<int64_t> g_test_now{0};
std::mutex g_listeners_mutex;
std::vector<PLATCLOCKLISTENER> g_listeners;

void notify() {
  std::vector<PLATCLOCKLISTENER> copy;
  {
    // Only the copy is made under the lock, so a listener may itself add a listener without
    // deadlock.
    std::lock_guard<std::mutex> lock(g_listeners_mutex);
    copy = g_listeners;
  }
  for (auto listener : copy) listener();
}

}  // namespace

extern "C" {

int64_t PlatClockNowMs(void) {
  if (g_test_active.load()) return g_test_now.load();
  using namespace std::chrono;
  return duration_cast<milliseconds>(system_clock::now().time_since_epoch()).count();
}

void PlatTestClockSetMs(int64_t ms) {
  // The value goes in before the flag, so a reader that sees the flag never gets an older test
  // time.
  g_test_now.store(ms);
  g_test_active.store(true);
  notify();
}

void PlatTestClockSet(const DATETIME *local) {
  struct tm tm = {};
  tm.tm_year = local->year - 1900;
  tm.tm_mon = local->month - 1;
  tm.tm_mday = local->day;
  tm.tm_hour = local->hours;
  tm.tm_min = local->minutes;
  tm.tm_sec = local->seconds;
  // Lets mktime work out whether daylight saving applies.
  tm.tm_isdst = -1;
  time_t t = mktime(&tm);
  PlatTestClockSetMs(static_cast<int64_t>(t) * 1000 + local->hundredths * 10);
}

void PlatTestClockAdvanceMs(int64_t ms) {
  g_test_now.fetch_add(ms);
  notify();
}

void PlatTestClockOff(void) {
  g_test_active.store(false);
  notify();
}

BOOL PlatTestClockActive(void) { return g_test_active.load() ? TRUE : FALSE; }

void PlatClockAddListener(PLATCLOCKLISTENER listener) {
  std::lock_guard<std::mutex> lock(g_listeners_mutex);
  g_listeners.push_back(listener);
}

}  // extern "C"
