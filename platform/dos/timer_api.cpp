// DosStartTimer / DosStopTimer: periodic posts of an event semaphore on the
// layer's clock.
//
// One timer thread serves every timer of the process while the wall clock
// runs.  While the test clock is active the thread only sleeps: the clock's
// listener posts the periods that a change of test time has passed before
// the change returns, so a test sees the posts without waiting.
#include <chrono>
#include <condition_variable>
#include <map>
#include <mutex>
#include <thread>

#include "plat/dosipc.h"
#include "plat/testclock.h"

namespace {

// More missed periods than this at once are a clock change, not lateness.
constexpr int64_t kMaxCatchUp = 64;
// The thread looks at the wall clock at least this often, so a clock set
// back or forward is noticed.
constexpr int64_t kLongestSleepMs = 10000;

struct Timer {
  int64_t period = 0;
  int64_t due = 0;  // layer clock, ms
  HSEM sem = 0;
  bool dead = false;  // its semaphore is gone: nothing more to post
};

struct Timers {
  std::mutex mutex;
  std::condition_variable changed;
  std::map<HTIMER, Timer> active;
  HTIMER next = 1;
  bool thread_started = false;
  bool listening = false;
};

Timers &timers() {
  static auto *t = new Timers;  // never destroyed: its thread outlives statics
  return *t;
}

// Posts every timer that has fallen due at `now`; the caller holds the lock.
void fire_due(Timers &t, int64_t now) {
  for (auto &entry : t.active) {
    Timer &timer = entry.second;
    if (timer.dead) continue;
    if (now < timer.due - timer.period) {  // clock went back
      timer.due = now + timer.period;
      continue;
    }
    if (now < timer.due) continue;
    int64_t missed = (now - timer.due) / timer.period + 1;
    timer.due += missed * timer.period;
    if (missed > kMaxCatchUp) {  // clock jumped ahead
      timer.due = now + timer.period;
      continue;
    }
    for (int64_t i = 0; i < missed; ++i) {
      APIRET rc = DosPostEventSem(static_cast<HEV>(timer.sem));
      if (rc == ERROR_INVALID_HANDLE) {
        timer.dead = true;
        break;
      }
    }
  }
}

void on_clock_change() {
  Timers &t = timers();
  std::lock_guard<std::mutex> lock(t.mutex);
  if (PlatTestClockActive()) fire_due(t, PlatClockNowMs());
  t.changed.notify_all();
}

void run_timers() {
  Timers &t = timers();
  std::unique_lock<std::mutex> lock(t.mutex);
  for (;;) {
    if (PlatTestClockActive()) {
      t.changed.wait(lock);
      continue;
    }
    int64_t now = PlatClockNowMs();
    fire_due(t, now);
    int64_t sleep = kLongestSleepMs;
    bool any = false;
    for (auto &entry : t.active) {
      if (entry.second.dead) continue;
      any = true;
      sleep = std::min(sleep, entry.second.due - now);
    }
    if (!any) {
      t.changed.wait(lock);
    } else if (sleep > 0) {
      t.changed.wait_for(lock, std::chrono::milliseconds(sleep));
    }
  }
}

}  // namespace

extern "C" {

APIRET DosStartTimer(ULONG ms, HSEM hsem, PHTIMER htimer) {
  if (!htimer || ms == 0) return ERROR_INVALID_PARAMETER;
  ULONG count = 0;
  if (DosQueryEventSem(static_cast<HEV>(hsem), &count) != NO_ERROR) return ERROR_INVALID_HANDLE;
  Timers &t = timers();
  std::lock_guard<std::mutex> lock(t.mutex);
  if (!t.listening) {
    PlatClockAddListener(on_clock_change);
    t.listening = true;
  }
  if (!t.thread_started) {
    try {
      std::thread(run_timers).detach();
    } catch (...) {
      return ERROR_NOT_ENOUGH_MEMORY;
    }
    t.thread_started = true;
  }
  HTIMER handle;
  do {
    handle = t.next++;
    if (t.next == 0) t.next = 1;
  } while (t.active.count(handle));
  Timer timer;
  timer.period = ms;
  timer.due = PlatClockNowMs() + ms;
  timer.sem = hsem;
  t.active[handle] = timer;
  *htimer = handle;
  t.changed.notify_all();
  return NO_ERROR;
}

APIRET DosStopTimer(HTIMER htimer) {
  Timers &t = timers();
  std::lock_guard<std::mutex> lock(t.mutex);
  if (t.active.erase(htimer) == 0) return ERROR_INVALID_HANDLE;
  t.changed.notify_all();
  return NO_ERROR;
}

}  // extern "C"
