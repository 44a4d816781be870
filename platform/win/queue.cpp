// Anchor blocks, message queues and the state each thread keeps of them.
#include "queue.h"

#include <linux/futex.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <climits>
#include <ctime>

#include <algorithm>
#include <atomic>
#include <cstring>

#include "platform/core/handle_table.h"
#include "plat/testclock.h"
#include "platform/win/controls/ctl_common.h"
#include "display_glue.h"
#include "trace.h"

namespace plat::win {
namespace {

struct AnchorBlock {
  TID tid = 0;
};

// The tables live for the whole process: threads may still run their
// message loops while the process ends.
HandleTable<AnchorBlock> &AnchorBlocks() {
  static auto *table = new HandleTable<AnchorBlock>(0xA);
  return *table;
}

// Anchor blocks alive; when the last goes the display stops delivering.
std::atomic<int> g_anchor_blocks{0};

void AnchorBlockGone() {
  if (g_anchor_blocks.fetch_sub(1) == 1) glue::Disconnect();
}

HandleTable<MessageQueue> &Queues() {
  static auto *table = new HandleTable<MessageQueue>(0x9);
  return *table;
}

// What a thread holds of the windowing layer.  At thread exit a queue that
// was never destroyed is closed, so no sender waits for it forever; its
// windows go quietly, since the thread's code can no longer run.
struct ThreadState {
  HAB hab = 0;
  std::shared_ptr<MessageQueue> queue;

  ~ThreadState() {
    if (queue) {
      DestroyWindowsOfQueue(*queue, false);
      CloseQueue(*queue);
      Queues().remove(queue->hmq);
      queue.reset();
    }
    if (hab) {
      AnchorBlocks().remove(hab);
      AnchorBlockGone();
    }
  }
};

thread_local ThreadState t_state;

// A change of the layer clock may make timers due: wake every waiting loop.
void OnClockChanged() {
  Queues().for_each([](uint32_t, const std::shared_ptr<MessageQueue> &queue) { WakeQueue(*queue); });
}

void ListenToClockOnce() {
  static std::once_flag once;
  std::call_once(once, [] { PlatClockAddListener(&OnClockChanged); });
}

}  // namespace

void WakeSignal::notify_locked() {
  cv.notify_all();
  if (!loop_asleep) return;
  // The sleeper compares the word as it goes to sleep: a change made before
  // it got there keeps it awake.
  word.fetch_add(1, std::memory_order_relaxed);
  syscall(SYS_futex, reinterpret_cast<uint32_t *>(&word), FUTEX_WAKE_PRIVATE, INT_MAX, nullptr, nullptr, 0);
}

void WakeSignal::loop_sleep(std::unique_lock<std::mutex> &lock, int64_t wait_ms) {
  loop_asleep = true;
  uint32_t seen = word.load(std::memory_order_relaxed);
  lock.unlock();
  // The time-out runs on the monotonic clock.
  timespec wait{static_cast<time_t>(wait_ms / 1000), static_cast<long>(wait_ms % 1000) * 1000000L};
  syscall(SYS_futex, reinterpret_cast<uint32_t *>(&word), FUTEX_WAIT_PRIVATE, seen, wait_ms < 0 ? nullptr : &wait,
          nullptr, 0);
  lock.lock();
  loop_asleep = false;
}

MessageQueue *CurrentQueue() { return t_state.queue.get(); }
std::shared_ptr<MessageQueue> CurrentQueueShared() { return t_state.queue; }
HAB CurrentAnchorBlock() { return t_state.hab; }

TID CurrentThreadId() {
  thread_local TID tid = static_cast<TID>(gettid());
  return tid;
}

std::shared_ptr<MessageQueue> LookupQueue(HMQ hmq) { return Queues().get(hmq); }

bool PostToQueue(MessageQueue &queue, const QMSG &qmsg) {
  std::lock_guard<std::mutex> lock(queue.signal->mutex);
  if (queue.destroyed) return false;
  if (queue.posted.size() >= queue.capacity) {
    // WM_QUIT must not be lost to a full queue, or the loop never ends.
    if (qmsg.msg != WM_QUIT) return false;
    queue.quit_pending = true;
    queue.quit_message = qmsg;
  } else {
    queue.posted.push_back(qmsg);
  }
  ++queue.events;
  queue.signal->notify_locked();
  return true;
}

void WakeQueue(MessageQueue &queue) {
  std::lock_guard<std::mutex> lock(queue.signal->mutex);
  ++queue.events;
  queue.signal->notify_locked();
}

void CompleteSend(SentMessage &sent, MRESULT result) {
  std::lock_guard<std::mutex> lock(sent.reply->mutex);
  sent.result = result;
  sent.done = true;
  sent.reply->cv.notify_all();
}

void CloseQueue(MessageQueue &queue) {
  std::deque<std::shared_ptr<SentMessage>> waiting;
  {
    std::lock_guard<std::mutex> lock(queue.signal->mutex);
    queue.destroyed = true;
    queue.posted.clear();
    queue.quit_pending = false;
    queue.timers.clear();
    waiting.swap(queue.inbox);
    ++queue.events;
  }
  // Replies go out without this queue's lock: a sender's lock is taken
  // only on its own.
  for (auto &sent : waiting) CompleteSend(*sent, nullptr);
}

}  // namespace plat::win

using namespace plat::win;

extern "C" {

HAB APIENTRY WinInitialize(ULONG) {
  if (t_state.hab) return t_state.hab;
  auto block = std::make_shared<AnchorBlock>();
  block->tid = CurrentThreadId();
  t_state.hab = AnchorBlocks().insert(block);
  if (t_state.hab) g_anchor_blocks.fetch_add(1);
  // The standard controls are there for every program from the start.
  if (t_state.hab) ctl::RegisterStandardClasses(t_state.hab);
  return t_state.hab;
}

BOOL APIENTRY WinTerminate(HAB hab) {
  if (!hab || hab != t_state.hab) return FALSE;
  if (t_state.queue) WinDestroyMsgQueue(t_state.queue->hmq);
  AnchorBlocks().remove(hab);
  t_state.hab = 0;
  AnchorBlockGone();
  return TRUE;
}

HMQ APIENTRY WinCreateMsgQueue(HAB hab, LONG cmsg) {
  if (!hab || hab != t_state.hab || t_state.queue) return NULLHANDLE;
  auto queue = std::make_shared<MessageQueue>();
  queue->hab = hab;
  queue->tid = CurrentThreadId();
  queue->capacity = cmsg <= 0 ? MQ_DEFAULT_SIZE : std::min<size_t>(static_cast<size_t>(cmsg), MQ_MAX_SIZE);
  queue->hmq = Queues().insert(queue);
  if (!queue->hmq) return NULLHANDLE;
  t_state.queue = queue;
  ListenToClockOnce();
  glue::EnsureDisplay();
  return queue->hmq;
}

BOOL APIENTRY WinDestroyMsgQueue(HMQ hmq) {
  std::shared_ptr<MessageQueue> queue = t_state.queue;
  if (!queue || !hmq || queue->hmq != hmq) return FALSE;
  DestroyWindowsOfQueue(*queue, true);
  // Windows made by the WM_DESTROY handlers above go without messages.
  DestroyWindowsOfQueue(*queue, false);
  CloseQueue(*queue);
  Queues().remove(hmq);
  t_state.queue.reset();
  return TRUE;
}

BOOL APIENTRY WinQueryQueueInfo(HMQ hmq, PMQINFO pmqi, ULONG cbCopy) {
  if (!pmqi || cbCopy == 0) return FALSE;
  std::shared_ptr<MessageQueue> queue = hmq == HMQ_CURRENT ? t_state.queue : LookupQueue(hmq);
  if (!queue) return FALSE;
  MQINFO info = {};
  info.cb = sizeof info;
  info.pid = static_cast<PID>(getpid());
  info.tid = queue->tid;
  {
    std::lock_guard<std::mutex> lock(queue->signal->mutex);
    info.cmsgs = static_cast<ULONG>(queue->capacity);
  }
  std::memcpy(pmqi, &info, std::min<size_t>(cbCopy, sizeof info));
  return TRUE;
}

BOOL APIENTRY WinCancelShutdown(HMQ hmq, BOOL fCancelAlways) {
  std::shared_ptr<MessageQueue> queue = LookupQueue(hmq);
  if (!queue) return FALSE;
  std::lock_guard<std::mutex> lock(queue->signal->mutex);
  queue->cancel_shutdown = fCancelAlways != FALSE;
  return TRUE;
}

}  // extern "C"
