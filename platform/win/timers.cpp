// Window timers on the layer clock.
//
// A timer whose period is a whole number of seconds falls due on second
// boundaries of the clock (first at the last one within a period from now)
// and then every period after it, so a one-second timer ticks just after
// each second of the wall clock (or of the test clock).  Other periods count
// from the start.  A tick that comes late skips the periods it missed but
// keeps its phase.
#include <algorithm>

#include "plat/testclock.h"
#include "dispatch.h"
#include "timers.h"
#include "window.h"

namespace plat::win {
namespace {

constexpr size_t kMaxTimersPerQueue = 1024;

// A period of whole seconds first ends at the last second boundary within
// one period from now: a one-second timer ticks at the next boundary, a
// one-minute timer about a minute later (not within the first second).
int64_t FirstDue(ULONG period, int64_t now) {
  if (period % 1000 == 0) return (now + period) / 1000 * 1000;
  return now + period;
}

// A clock set back by more than a period (the test clock, or the user
// correcting the wall clock) starts the timer afresh from the new time.
void Realign(Timer &timer, int64_t now) {
  if (timer.due > now + static_cast<int64_t>(timer.period)) timer.due = FirstDue(timer.period, now);
}

void ScheduleNext(Timer &timer, int64_t now) {
  int64_t period = timer.period;
  int64_t missed = (now - timer.due) / period;
  timer.due += (missed + 1) * period;
}

bool Matches(const MessageFilter &filter, const Timer &timer) {
  if (!filter.MessageMatches(WM_TIMER)) return false;
  if (!timer.hwnd) return filter.any_window;
  return filter.WindowMatches(timer.hwnd);
}

ULONG NextWindowLessId(MessageQueue &queue) {
  for (ULONG tries = 0; tries <= 0xFFFF - TID_USERMAX; ++tries) {
    ULONG id = queue.next_window_less_timer;
    queue.next_window_less_timer = id >= 0xFFFF ? TID_USERMAX + 1 : id + 1;
    bool used = std::any_of(queue.timers.begin(), queue.timers.end(),
                            [id](const Timer &timer) { return !timer.hwnd && timer.id == id; });
    if (!used) return id;
  }
  return 0;
}

}  // namespace

bool TakeDueTimer(MessageQueue &queue, const MessageFilter &filter, int64_t now, bool remove, QMSG *out) {
  Timer *first = nullptr;
  for (Timer &timer : queue.timers) {
    Realign(timer, now);
    if (timer.due > now || !Matches(filter, timer)) continue;
    if (!first || timer.due < first->due) first = &timer;
  }
  if (!first) return false;
  *out = QMSG{};
  out->hwnd = first->hwnd;
  out->msg = WM_TIMER;
  out->mp1 = MPFROMSHORT(first->id);
  out->time = static_cast<ULONG>(now);
  if (remove) ScheduleNext(*first, now);
  return true;
}

int64_t MsUntilNextTimer(MessageQueue &queue, const MessageFilter &filter, int64_t now) {
  int64_t next = -1;
  for (Timer &timer : queue.timers) {
    Realign(timer, now);
    if (!Matches(filter, timer)) continue;
    int64_t wait = std::max<int64_t>(timer.due - now, 0);
    if (next < 0 || wait < next) next = wait;
  }
  return next;
}

void StopTimersOfWindow(MessageQueue &queue, HWND hwnd) {
  std::lock_guard<std::mutex> lock(queue.signal->mutex);
  auto &timers = queue.timers;
  timers.erase(std::remove_if(timers.begin(), timers.end(), [hwnd](const Timer &timer) { return timer.hwnd == hwnd; }),
               timers.end());
}

}  // namespace plat::win

using namespace plat::win;

extern "C" {

ULONG APIENTRY WinStartTimer(HAB, HWND hwnd, ULONG idTimer, ULONG dtTimeout) {
  std::shared_ptr<MessageQueue> queue;
  if (hwnd) {
    std::shared_ptr<Window> window = LookupWindow(hwnd);
    // A timer ticks in the thread that owns the window, which must be this one.
    if (!window || !window->queue || window->queue.get() != CurrentQueue()) return 0;
    if (idTimer == 0 || idTimer > 0xFFFF) return 0;
    queue = window->queue;
  } else {
    queue = CurrentQueueShared();
    if (!queue) return 0;
  }
  ULONG period = std::max<ULONG>(dtTimeout, 1);
  int64_t now = PlatClockNowMs();
  std::lock_guard<std::mutex> lock(queue->signal->mutex);
  if (!hwnd) idTimer = NextWindowLessId(*queue);
  if (idTimer == 0) return 0;
  auto existing = std::find_if(queue->timers.begin(), queue->timers.end(),
                               [&](const Timer &timer) { return timer.hwnd == hwnd && timer.id == idTimer; });
  if (existing == queue->timers.end()) {
    if (queue->timers.size() >= kMaxTimersPerQueue) return 0;
    existing = queue->timers.insert(queue->timers.end(), Timer{hwnd, idTimer, period, 0});
  }
  existing->period = period;
  existing->due = FirstDue(period, now);
  return idTimer;
}

BOOL APIENTRY WinStopTimer(HAB, HWND hwnd, ULONG idTimer) {
  std::shared_ptr<MessageQueue> queue;
  if (hwnd) {
    std::shared_ptr<Window> window = LookupWindow(hwnd);
    if (!window || !window->queue) return FALSE;
    queue = window->queue;
  } else {
    queue = CurrentQueueShared();
    if (!queue) return FALSE;
  }
  std::lock_guard<std::mutex> lock(queue->signal->mutex);
  auto &timers = queue->timers;
  auto found = std::find_if(timers.begin(), timers.end(),
                            [&](const Timer &timer) { return timer.hwnd == hwnd && timer.id == idTimer; });
  if (found == timers.end()) return FALSE;
  timers.erase(found);
  return TRUE;
}

}  // extern "C"
