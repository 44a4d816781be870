// Calling window procedures, and WinSendMsg within a thread and across.
#include "dispatch.h"

#include "queue.h"
#include "trace.h"

namespace plat::win {
namespace {

thread_local ULONG t_delivery = PLAT_DELIVERY_NONE;
// Depth of messages from other threads that this thread is running now.
thread_local int t_foreign_sends = 0;
// The innermost input this thread handles is a key press.
thread_local bool t_key_press = false;

// Runs on the receiving thread with no lock held. CompleteSend is reached even when the window is
// gone, with a null result, because the sender waits until it is told that the message is done.
void RunSent(MessageQueue &queue, SentMessage &sent) {
  MRESULT result = nullptr;
  std::shared_ptr<Window> window = LookupWindow(sent.hwnd);
  // The window may have gone (or moved to no queue) since the send.
  if (window && window->queue.get() == &queue) {
    ++t_foreign_sends;
    result = CallWindowProcedure(window, sent.msg, sent.mp1, sent.mp2, Delivery::Sent);
    --t_foreign_sends;
  }
  CompleteSend(sent, result);
}

// Puts the message into the window's thread inbox and waits for the reply,
// running meanwhile what other threads send to this one.
MRESULT SendAcrossThreads(const std::shared_ptr<Window> &window, ULONG msg, MPARAM mp1, MPARAM mp2) {
  MessageQueue &target = *window->queue;
  MessageQueue *own = CurrentQueue();
  auto sent = std::make_shared<SentMessage>();
  sent->hwnd = window->hwnd;
  sent->msg = msg;
  sent->mp1 = mp1;
  sent->mp2 = mp2;
  sent->reply = own ? own->signal : std::make_shared<WakeSignal>();
  {
    std::lock_guard<std::mutex> lock(target.signal->mutex);
    if (target.destroyed) return nullptr;
    target.inbox.push_back(sent);
    ++target.events;
    target.signal->notify_locked();
  }
  std::unique_lock<std::mutex> lock(sent->reply->mutex);
  while (!sent->done) {
    if (own && !own->inbox.empty()) {
      lock.unlock();
      RunIncomingSends(*own);
      lock.lock();
      continue;
    }
    sent->reply->cv.wait(lock);
  }
  return sent->result;
}

}  // namespace

MRESULT CallWindowProcedure(const std::shared_ptr<Window> &window, ULONG msg, MPARAM mp1, MPARAM mp2,
                            Delivery delivery) {
  PFNWP proc = window->proc.load(std::memory_order_acquire);
  if (!proc) return nullptr;
  ULONG saved = t_delivery;
  t_delivery = static_cast<ULONG>(delivery);
  // A key press is in hand until the procedure returns, or until a loop
  // inside it dispatches something else (a modal dialog's own messages).
  bool saved_key_press = t_key_press;
  if (msg == WM_CHAR) {
    t_key_press = !(SHORT1FROMMP(mp1) & KC_KEYUP);
  } else if (delivery == Delivery::Posted) {
    t_key_press = false;
  }
  bool tracing = trace::Enabled();
  if (tracing) trace::Call(window->hwnd, msg, mp1, mp2, delivery == Delivery::Sent ? "sent" : "posted");
  MRESULT result = proc(window->hwnd, msg, mp1, mp2);
  if (tracing) trace::Return(window->hwnd, msg, result);
  t_key_press = saved_key_press;
  t_delivery = saved;
  return result;
}

bool KeyPressInHand() { return t_key_press; }

bool RunsOnCallingThread(const Window &window) { return !window.queue || window.queue.get() == CurrentQueue(); }

MRESULT SendToWindow(const std::shared_ptr<Window> &window, ULONG msg, MPARAM mp1, MPARAM mp2) {
  if (RunsOnCallingThread(*window)) return CallWindowProcedure(window, msg, mp1, mp2, Delivery::Sent);
  return SendAcrossThreads(window, msg, mp1, mp2);
}

// The lock covers only taking a message off the inbox, not running it, so a procedure may send, or
// drain this inbox again from inside. The count leaves out what such nested calls ran.
ULONG RunIncomingSends(MessageQueue &queue) {
  ULONG ran = 0;
  for (;;) {
    std::shared_ptr<SentMessage> sent;
    {
      std::lock_guard<std::mutex> lock(queue.signal->mutex);
      if (queue.inbox.empty()) return ran;
      sent = std::move(queue.inbox.front());
      queue.inbox.pop_front();
    }
    RunSent(queue, *sent);
    ++ran;
  }
}

}  // namespace plat::win

using namespace plat::win;

extern "C" {

MRESULT APIENTRY WinSendMsg(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2) {
  std::shared_ptr<Window> window = LookupWindow(hwnd);
  if (!window) {
    if (trace::Enabled()) trace::Note("send to unknown window", hwnd);
    return nullptr;
  }
  return SendToWindow(window, msg, mp1, mp2);
}

BOOL APIENTRY WinInSendMsg(HAB) { return t_foreign_sends > 0 ? TRUE : FALSE; }

ULONG PlatTestQueryDelivery(void) { return t_delivery; }

}  // extern "C"
