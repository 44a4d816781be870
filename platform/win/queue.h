// Message queues and the thread state behind anchor blocks.
//
// Each thread with windows has one MessageQueue.  Other threads reach it in
// two ways only: they post into its bounded list of posted messages, or they
// put a SentMessage into its inbox and wait for the reply.  Both wake the
// owning thread through the queue's signal.
//
// Lock order: the window tree's mutex (window.h) may be held when a queue's
// signal is locked, never the other way round; a queue's signal is the
// innermost lock of the layer.
#pragma once

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <memory>
#include <mutex>
#include <vector>

#include "platform/display/display.h"
#include "plat/win.h"

namespace plat::win {

// What the owning thread sleeps on: the condition variable while it waits
// for a reply to a send, a futex word while its message loop waits.  The
// loop's sleep is a bare futex so that a timer's tick costs one wake-up and
// nothing more: a condition variable gives its mutex back contended after
// every time-out, and that unlock is a system call that wakes nobody.
struct WakeSignal {
  std::mutex mutex;
  std::condition_variable cv;
  // Guarded by mutex: the loop is asleep on word (or about to be).
  bool loop_asleep = false;
  std::atomic<uint32_t> word{0};

  // With mutex held: wakes the thread, wherever it waits.
  void notify_locked();
  // With mutex held by lock: sleeps in the message loop until notified or
  // for wait_ms (negative: no time-out); returns with the lock held again,
  // also early now and then (a signal), when the loop simply looks again.
  void loop_sleep(std::unique_lock<std::mutex> &lock, int64_t wait_ms);
};

// A message sent to a window of another thread, waiting in that thread's
// inbox.  The receiver writes result and done under reply->mutex.
struct SentMessage {
  HWND hwnd = 0;
  ULONG msg = 0;
  MPARAM mp1 = nullptr;
  MPARAM mp2 = nullptr;
  MRESULT result = nullptr;
  bool done = false;
  std::shared_ptr<WakeSignal> reply;
};

struct Timer {
  HWND hwnd = 0;
  ULONG id = 0;
  ULONG period = 0;
  int64_t due = 0;  // layer clock, ms
};

// A display event waiting to become a message (input.h).
struct InputEvent {
  uint64_t seq = 0;
  display::Event event;
};

struct MessageQueue {
  HMQ hmq = 0;
  HAB hab = 0;
  TID tid = 0;
  std::shared_ptr<WakeSignal> signal = std::make_shared<WakeSignal>();

  // Guarded by signal->mutex.
  size_t capacity = MQ_DEFAULT_SIZE;
  std::deque<QMSG> posted;
  bool quit_pending = false;  // a WM_QUIT that found the queue full ...
  QMSG quit_message = {};     // ... kept here until the queue drains
  std::deque<std::shared_ptr<SentMessage>> inbox;
  std::vector<Timer> timers;
  ULONG next_window_less_timer = TID_USERMAX + 1;
  uint64_t events = 0;  // bumped by every post, send and clock change
  bool destroyed = false;
  bool cancel_shutdown = false;
  std::deque<InputEvent> input;
  uint64_t next_input_seq = 1;

  // Set by every invalidation of a window of the queue; retrieval clears it
  // when it finds nothing to paint.
  std::atomic<bool> paint_hint{false};
};

// The calling thread's queue, or null.
MessageQueue *CurrentQueue();
std::shared_ptr<MessageQueue> CurrentQueueShared();
// The calling thread's anchor block, or 0.
HAB CurrentAnchorBlock();
// The system's id of the calling thread.
TID CurrentThreadId();
std::shared_ptr<MessageQueue> LookupQueue(HMQ hmq);

// Appends a posted message; false when the queue is full or gone.
bool PostToQueue(MessageQueue &queue, const QMSG &qmsg);
// Wakes the thread of the queue (a clock change, a new send).  The caller
// must not hold the queue's signal.
void WakeQueue(MessageQueue &queue);

// Runs every message waiting in the calling thread's inbox; returns how
// many ran.  The caller holds no lock.
ULONG RunIncomingSends(MessageQueue &queue);

// Marks the queue destroyed (no more posts or sends get in), drops its
// posted messages and timers and ends every send still waiting in its inbox
// with result 0.  The caller holds no lock.
void CloseQueue(MessageQueue &queue);

// Hands the reply to a waiting sender.
void CompleteSend(SentMessage &sent, MRESULT result);

// Called when a queue is destroyed: its windows go, with WM_DESTROY when
// notify is set, quietly when the thread is ending.
void DestroyWindowsOfQueue(MessageQueue &queue, bool notify);

}  // namespace plat::win
