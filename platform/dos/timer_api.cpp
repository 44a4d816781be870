// DosStartTimer / DosStopTimer: periodic posts of an event semaphore on the
// layer's clock.
//
// One timer thread serves every timer of the process while the wall clock
// runs.  It sleeps until the next period ends, on a timer of the kernel's
// that also ends the sleep when the wall clock is set, so a clock set back
// or forward is noticed without looking at it now and then.  While the test clock is active the thread only sleeps: the clock's
// listener posts the periods that a change of test time has passed before
// the change returns, so a test sees the posts without waiting.
#include <poll.h>
#include <sys/eventfd.h>
#include <sys/timerfd.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <map>
#include <mutex>
#include <thread>

#include "plat/dosipc.h"
#include "plat/testclock.h"

namespace {

// More missed periods than this at once are a clock change, not lateness.
constexpr int64_t kMaxCatchUp = 64;

struct Timer {
  int64_t period = 0;
  int64_t due = 0;  // layer clock, ms
  HSEM sem = 0;
  bool dead = false;  // its semaphore is gone: nothing more to post
};

struct Timers {
  std::mutex mutex;
  int changed = -1;  // eventfd: the timers or the clock changed
  int clock = -1;    // timerfd on the wall clock, cancelled when it is set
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

// The caller holds the lock.
void signal_change(Timers &t) {
  uint64_t one = 1;
  ssize_t ignored = write(t.changed, &one, sizeof one);
  (void)ignored;
}

void on_clock_change() {
  Timers &t = timers();
  std::lock_guard<std::mutex> lock(t.mutex);
  if (PlatTestClockActive()) fire_due(t, PlatClockNowMs());
  if (t.changed >= 0) signal_change(t);
}

// Arms the wall-clock timer for the layer-clock instant `due` (ms since the
// epoch, as CLOCK_REALTIME counts), or disarms it for -1.
void arm(Timers &t, int64_t due) {
  itimerspec when = {};
  if (due >= 0) {
    when.it_value.tv_sec = due / 1000;
    when.it_value.tv_nsec = (due % 1000) * 1000000;
    if (when.it_value.tv_sec == 0 && when.it_value.tv_nsec == 0) when.it_value.tv_nsec = 1;
  }
  timerfd_settime(t.clock, TFD_TIMER_ABSTIME | TFD_TIMER_CANCEL_ON_SET, &when, nullptr);
}

void drain(int fd) {
  uint64_t count;
  while (read(fd, &count, sizeof count) > 0) {
  }
}

// The earliest end of a period, or -1 when nothing is waited for.
int64_t next_due(const Timers &t) {
  int64_t next = -1;
  for (const auto &entry : t.active)
    if (!entry.second.dead && (next < 0 || entry.second.due < next)) next = entry.second.due;
  return next;
}

void run_timers() {
  Timers &t = timers();
  std::unique_lock<std::mutex> lock(t.mutex);
  for (;;) {
    // While the test clock runs, its listener posts what falls due.
    bool wall = !PlatTestClockActive();
    if (wall) fire_due(t, PlatClockNowMs());
    arm(t, wall ? next_due(t) : -1);
    lock.unlock();
    pollfd fds[2] = {{t.changed, POLLIN, 0}, {t.clock, POLLIN, 0}};
    while (poll(fds, 2, -1) < 0 && errno == EINTR) {
    }
    // A read of the clock timer fails with ECANCELED when the clock was
    // set: either way the loop looks at the clock again.
    drain(t.clock);
    drain(t.changed);
    lock.lock();
  }
}

// The caller holds the lock.
bool start_thread(Timers &t) {
  if (t.thread_started) return true;
  t.changed = eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
  t.clock = timerfd_create(CLOCK_REALTIME, TFD_CLOEXEC | TFD_NONBLOCK);
  if (t.changed < 0 || t.clock < 0) {
    if (t.changed >= 0) close(t.changed);
    if (t.clock >= 0) close(t.clock);
    t.changed = t.clock = -1;
    return false;
  }
  try {
    std::thread(run_timers).detach();
  } catch (...) {
    close(t.changed);
    close(t.clock);
    t.changed = t.clock = -1;
    return false;
  }
  t.thread_started = true;
  return true;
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
  if (!start_thread(t)) return ERROR_NOT_ENOUGH_MEMORY;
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
  signal_change(t);
  return NO_ERROR;
}

APIRET DosStopTimer(HTIMER htimer) {
  Timers &t = timers();
  std::lock_guard<std::mutex> lock(t.mutex);
  if (t.active.erase(htimer) == 0) return ERROR_INVALID_HANDLE;
  signal_change(t);
  return NO_ERROR;
}

}  // extern "C"
