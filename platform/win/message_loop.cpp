// Posting and retrieving messages: WinPostMsg, WinGetMsg, WinPeekMsg,
// WinDispatchMsg and the test pump.
#include <algorithm>

#include "plat/testclock.h"
#include "dispatch.h"
#include "display_glue.h"
#include "input.h"
#include "paint.h"
#include "retrieve.h"
#include "timers.h"
#include "trace.h"

namespace plat::win {
namespace {

// A loop waiting for a timer looks at the clock at least this often, so a
// wall clock that was set back does not leave the timer waiting for the old
// time.  A loop without timers waits until something arrives.
constexpr int64_t kMaxWaitMs = 1000;
constexpr int64_t kUntilWoken = -1;

// The test pump stops after this many messages: a window that answers
// every message with a new post would otherwise keep it going for ever.
constexpr ULONG kMaxPumped = 100000;

// A character the code page cannot hold that no window took up (the
// controls that take characters refuse it aloud themselves) is refused
// aloud here: typing never loses a character without a sound.
void WarnOfUnusedRefusedCharacter(MPARAM mp1) {
  const USHORT fs = SHORT1FROMMP(mp1);
  if ((fs & KC_INVALIDCHAR) && !(fs & KC_KEYUP)) WinAlarm(HWND_DESKTOP, WA_WARNING);
}

void CollectDescendants(HWND hwnd, std::vector<HWND> *out) {
  out->push_back(hwnd);
  std::shared_ptr<Window> window = LookupWindow(hwnd);
  if (!window) return;
  for (HWND child : window->children) CollectDescendants(child, out);
}

// With the queue's signal held.
Found Scan(MessageQueue &queue, const MessageFilter &filter, const RetrieveOptions &options, QMSG *out) {
  for (auto it = queue.posted.begin(); it != queue.posted.end(); ++it) {
    bool quit = it->msg == WM_QUIT;
    // WM_QUIT ends the loop whatever window it names.
    if (!filter.MessageMatches(it->msg) || (!quit && !filter.WindowMatches(it->hwnd))) continue;
    *out = *it;
    if (quit && options.stop_at_quit) return Found::Quit;
    if (options.remove) queue.posted.erase(it);
    return quit ? Found::Quit : Found::Message;
  }
  if (queue.quit_pending && filter.MessageMatches(WM_QUIT)) {
    *out = queue.quit_message;
    if (options.remove && !options.stop_at_quit) queue.quit_pending = false;
    return Found::Quit;
  }
  return Found::Nothing;
}

int64_t WaitMs(MessageQueue &queue, const MessageFilter &filter, int64_t now) {
  // Under the test clock nothing falls due until the clock moves, and
  // moving it wakes the loop.
  if (PlatTestClockActive()) return kMaxWaitMs;
  int64_t next = MsUntilNextTimer(queue, filter, now);
  return next < 0 ? kUntilWoken : std::min(next, kMaxWaitMs);
}

}  // namespace

bool MessageFilter::WindowMatches(HWND hwnd) const {
  return any_window || std::find(windows.begin(), windows.end(), hwnd) != windows.end();
}

bool MakeFilter(HWND hwnd, ULONG first, ULONG last, MessageFilter *filter) {
  filter->first = first;
  filter->last = last;
  if (!hwnd) return true;
  if (!LookupWindow(hwnd)) return false;
  filter->any_window = false;
  std::lock_guard<std::mutex> lock(TreeMutex());
  CollectDescendants(hwnd, &filter->windows);
  return true;
}

// A key taken from the input is offered to the accelerator tables first:
// the focus window hears WM_TRANSLATEACCEL (the default procedure passes it
// to the parent, so the frame's table is tried, and at the top the
// queue's), which may turn it into a command for another window.
void TranslateAccelerators(QMSG *qmsg) {
  if (qmsg->msg != WM_CHAR) return;
  std::shared_ptr<Window> window = LookupWindow(qmsg->hwnd);
  if (!window || !RunsOnCallingThread(*window)) return;
  SendToWindow(window, WM_TRANSLATEACCEL, qmsg, nullptr);
}

// Sent messages first, then posted ones (and WM_QUIT), then input, then due
// timers, and WM_PAINT when nothing else is there.
Found Retrieve(MessageQueue &queue, const MessageFilter &filter, const RetrieveOptions &options, QMSG *out,
               ULONG *ran) {
  for (;;) {
    ULONG sends = RunIncomingSends(queue);
    if (ran) *ran += sends;
    uint64_t seen;
    {
      std::lock_guard<std::mutex> lock(queue.signal->mutex);
      if (!queue.inbox.empty()) continue;
      seen = queue.events;
      Found found = Scan(queue, filter, options, out);
      if (found != Found::Nothing) return found;
      if (queue.destroyed) return Found::Nothing;
    }
    // Input becomes messages without the lock: taking it may activate a
    // window, which runs window procedures.
    if (TakeInput(queue, filter, options.remove, out)) {
      if (options.remove) TranslateAccelerators(out);
      return Found::Message;
    }
    int64_t now = PlatClockNowMs();
    {
      std::lock_guard<std::mutex> lock(queue.signal->mutex);
      if (!queue.inbox.empty()) continue;
      if (TakeDueTimer(queue, filter, now, options.remove, out)) return Found::Message;
    }
    if (TakePaint(queue, filter, out)) return Found::Message;
    FlushHeldSpaces();
    if (!options.wait) return Found::Nothing;
    int64_t release_ms = glue::ReleaseUnusedImages();
    std::unique_lock<std::mutex> lock(queue.signal->mutex);
    if (queue.destroyed) return Found::Nothing;
    if (queue.events != seen) continue;
    // Measured from now rather than from the look at the timers: painting
    // in between must not make the tick late.
    int64_t wait = WaitMs(queue, filter, PlatClockNowMs());
    // An image due to go is let go of on time, not at some later wake-up.
    if (release_ms >= 0 && !PlatTestClockActive() && (wait == kUntilWoken || release_ms < wait)) wait = release_ms;
    queue.signal->loop_sleep(lock, wait);
  }
}

}  // namespace plat::win

using namespace plat::win;

namespace {

QMSG MakeQmsg(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2) {
  QMSG qmsg = {};
  qmsg.hwnd = hwnd;
  qmsg.msg = msg;
  qmsg.mp1 = mp1;
  qmsg.mp2 = mp2;
  qmsg.time = static_cast<ULONG>(PlatClockNowMs());
  return qmsg;
}

BOOL Post(const std::shared_ptr<MessageQueue> &queue, HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2) {
  bool accepted = queue && PostToQueue(*queue, MakeQmsg(hwnd, msg, mp1, mp2));
  if (trace::Enabled()) trace::Post(hwnd, msg, mp1, mp2, accepted);
  return accepted ? TRUE : FALSE;
}

}  // namespace

extern "C" {

BOOL APIENTRY WinPostMsg(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2) {
  if (!hwnd) return Post(CurrentQueueShared(), hwnd, msg, mp1, mp2);
  std::shared_ptr<Window> window = LookupWindow(hwnd);
  // The roots have no queue to post to.
  return Post(window ? window->queue : nullptr, hwnd, msg, mp1, mp2);
}

BOOL APIENTRY WinPostQueueMsg(HMQ hmq, ULONG msg, MPARAM mp1, MPARAM mp2) {
  return Post(LookupQueue(hmq), NULLHANDLE, msg, mp1, mp2);
}

BOOL APIENTRY WinGetMsg(HAB, PQMSG pqmsg, HWND hwndFilter, ULONG msgFirst, ULONG msgLast) {
  if (!pqmsg) return FALSE;
  *pqmsg = QMSG{};
  MessageQueue *queue = CurrentQueue();
  MessageFilter filter;
  // Without a queue, or filtering on a window that does not exist, there
  // is nothing to wait for: the loop ends.
  if (!queue || !MakeFilter(hwndFilter, msgFirst, msgLast, &filter)) return FALSE;
  RetrieveOptions options;
  Found found = Retrieve(*queue, filter, options, pqmsg, nullptr);
  return found == Found::Message ? TRUE : FALSE;
}

BOOL APIENTRY WinPeekMsg(HAB, PQMSG pqmsg, HWND hwndFilter, ULONG msgFirst, ULONG msgLast, ULONG fl) {
  if (!pqmsg) return FALSE;
  MessageQueue *queue = CurrentQueue();
  MessageFilter filter;
  if (!queue || !MakeFilter(hwndFilter, msgFirst, msgLast, &filter)) return FALSE;
  RetrieveOptions options;
  options.remove = (fl & PM_REMOVE) != 0;
  options.wait = false;
  QMSG qmsg = {};
  if (Retrieve(*queue, filter, options, &qmsg, nullptr) == Found::Nothing) return FALSE;
  *pqmsg = qmsg;
  return TRUE;
}

MRESULT APIENTRY WinDispatchMsg(HAB, PQMSG pqmsg) {
  if (!pqmsg) return nullptr;
  std::shared_ptr<Window> window = LookupWindow(pqmsg->hwnd);
  // A message for a window that has gone is dropped.
  if (!window || !RunsOnCallingThread(*window)) return nullptr;
  if (pqmsg->msg != WM_PAINT) {
    MRESULT result = CallWindowProcedure(window, pqmsg->msg, pqmsg->mp1, pqmsg->mp2, Delivery::Posted);
    if (pqmsg->msg == WM_CHAR && !result) WarnOfUnusedRefusedCharacter(pqmsg->mp1);
    return result;
  }
  uint64_t serial = UpdateSerialOf(window);
  MRESULT result = CallWindowProcedure(window, pqmsg->msg, pqmsg->mp1, pqmsg->mp2, Delivery::Posted);
  AfterPaint(window, serial);
  return result;
}

ULONG PlatTestPumpMessages(HAB hab) {
  MessageQueue *queue = CurrentQueue();
  if (!queue) return 0;
  MessageFilter everything;
  RetrieveOptions options;
  options.wait = false;
  options.stop_at_quit = true;
  ULONG ran = 0;
  while (ran < kMaxPumped) {
    QMSG qmsg = {};
    if (Retrieve(*queue, everything, options, &qmsg, &ran) != Found::Message) break;
    WinDispatchMsg(hab, &qmsg);
    ++ran;
  }
  return ran;
}

}  // extern "C"
