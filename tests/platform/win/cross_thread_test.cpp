// Messages between threads: a sender waits for the receiver's thread and
// meanwhile runs what is sent to its own.  Every wait in these tests is
// bounded by a generous safety time-out; none measures speed.
#include <atomic>
#include <chrono>
#include <future>
#include <thread>

#include "win_fixture.h"

namespace {

using msgtest::kMp1;
using msgtest::kSent;

constexpr auto kSafety = std::chrono::seconds(60);

constexpr ULONG UM_PING = WM_USER + 1;
constexpr ULONG UM_PONG = WM_USER + 2;
constexpr ULONG UM_WHO = WM_USER + 3;
constexpr ULONG UM_STOP = WM_USER + 4;
constexpr ULONG UM_FLOOD = WM_USER + 5;
constexpr ULONG kRounds = 300;

HWND g_main_window = NULLHANDLE;
std::atomic<ULONG> g_flood_total{0};
std::atomic<bool> g_flood_done{false};

// The helper thread's windows: UM_PING sends UM_PONG back to the main
// thread's window and adds its answer; UM_FLOOD sends UM_PONG 1..n to the
// main window; UM_WHO answers the thread id and whether the message came
// from another thread.
MRESULT EXPENTRY HelperProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2) {
  switch (msg) {
    case UM_PING:
      return MRFROMLONG(LONGFROMMP(mp1) + LONGFROMMR(WinSendMsg(g_main_window, UM_PONG, mp1, nullptr)));
    case UM_FLOOD: {
      ULONG total = 0;
      for (ULONG i = 1; i <= LONGFROMMP(mp1); ++i)
        total += LONGFROMMR(WinSendMsg(g_main_window, UM_PONG, MPFROMLONG(i), nullptr));
      g_flood_total = total;
      g_flood_done = true;
      return nullptr;
    }
    case UM_WHO:
      return MRFROMLONG((static_cast<ULONG>(gettid()) << 1) | (WinInSendMsg(0) ? 1 : 0));
    case UM_STOP:
      WinPostMsg(hwnd, WM_QUIT, nullptr, nullptr);
      return nullptr;
    default:
      return WinDefWindowProc(hwnd, msg, mp1, mp2);
  }
}

// A thread with a queue and one object window running its message loop.
class HelperThread {
 public:
  HelperThread() {
    std::promise<HWND> made;
    std::future<HWND> window = made.get_future();
    thread_ = std::thread([this, &made] { Run(made); });
    if (window.wait_for(kSafety) == std::future_status::ready) hwnd_ = window.get();
  }
  ~HelperThread() {
    if (hwnd_) WinPostMsg(hwnd_, UM_STOP, nullptr, nullptr);
    thread_.join();
  }
  HWND hwnd() const { return hwnd_; }
  TID tid() const { return tid_; }

 private:
  void Run(std::promise<HWND> &made) {
    tid_ = static_cast<TID>(gettid());
    HAB hab = WinInitialize(0);
    HMQ hmq = WinCreateMsgQueue(hab, 0);
    WinRegisterClass(hab, "Test - Helper", HelperProc, 0, 4);
    HWND hwnd =
        WinCreateWindow(HWND_OBJECT, "Test - Helper", nullptr, 0, 0, 0, 0, 0, 0, HWND_BOTTOM, 11005, nullptr, nullptr);
    made.set_value(hwnd);
    QMSG qmsg;
    while (WinGetMsg(hab, &qmsg, NULLHANDLE, 0, 0)) WinDispatchMsg(hab, &qmsg);
    WinDestroyWindow(hwnd);
    WinDestroyMsgQueue(hmq);
    WinTerminate(hab);
  }

  std::thread thread_;
  HWND hwnd_ = NULLHANDLE;
  TID tid_ = 0;
};

class CrossThread : public WinTest {
 protected:
  void SetUp() override {
    WinTest::SetUp();
    g_main_window = Make(HWND_OBJECT, 1, NULLHANDLE, HWND_TOP, 0, "main");
    // The main window answers UM_PONG with mp1 * 10.
    msgtest::Respond(UM_PONG, [](HWND, ULONG, MPARAM mp1, MPARAM) { return MRFROMLONG(LONGFROMMP(mp1) * 10); });
    log.Clear();
  }
};

TEST_F(CrossThread, TheReceiverRunsTheProcedureOnItsOwnThread) {
  HelperThread helper;
  ASSERT_NE(helper.hwnd(), NULLHANDLE);
  ULONG answer = LONGFROMMR(WinSendMsg(helper.hwnd(), UM_WHO, nullptr, nullptr));
  EXPECT_EQ(answer >> 1, helper.tid());
  EXPECT_NE(answer >> 1, static_cast<ULONG>(gettid()));
  EXPECT_EQ(answer & 1, 1u);  // WinInSendMsg while it runs
  EXPECT_FALSE(WinInSendMsg(hab));
}

TEST_F(CrossThread, ASenderRunsWhatIsSentToItWhileItWaits) {
  HelperThread helper;
  ASSERT_NE(helper.hwnd(), NULLHANDLE);
  // The helper's UM_PING sends UM_PONG back to this thread, which is
  // waiting in WinSendMsg: 7 + 7 * 10.
  EXPECT_EQ(LONGFROMMR(WinSendMsg(helper.hwnd(), UM_PING, MPFROMLONG(7), nullptr)), 77u);
  EXPECT_MESSAGES(log, {{UM_PONG, kSent, kMp1, 7, 0, g_main_window}});
}

TEST_F(CrossThread, TwoThreadsSendingToEachOtherAtOnceDoNotDeadlock) {
  HelperThread helper;
  ASSERT_NE(helper.hwnd(), NULLHANDLE);
  log.Ignore(UM_PONG);
  // The helper starts sending to the main window while the main thread
  // sends to the helper, whose procedure sends back to the main thread in
  // turn: each thread keeps waiting for the other and runs the other's
  // messages meanwhile.
  g_flood_total = 0;
  g_flood_done = false;
  ASSERT_TRUE(WinPostMsg(helper.hwnd(), UM_FLOOD, MPFROMLONG(kRounds), nullptr));
  ULONG total = 0;
  for (ULONG i = 1; i <= kRounds; ++i) total += LONGFROMMR(WinSendMsg(helper.hwnd(), UM_PING, MPFROMLONG(i), nullptr));
  // The flood's last sends are run when this thread next looks for messages.
  auto deadline = std::chrono::steady_clock::now() + kSafety;
  while (!g_flood_done && std::chrono::steady_clock::now() < deadline) {
    PlatTestPumpMessages(hab);
    std::this_thread::yield();
  }
  ULONG sum = kRounds * (kRounds + 1) / 2;
  EXPECT_EQ(total, sum * 11);
  ASSERT_TRUE(g_flood_done.load());
  EXPECT_EQ(g_flood_total.load(), sum * 10);
}

TEST_F(CrossThread, AThreadWithoutAQueueMaySendAndWait) {
  HelperThread helper;
  ASSERT_NE(helper.hwnd(), NULLHANDLE);
  auto answer = std::async(std::launch::async, [&] { return LONGFROMMR(WinSendMsg(helper.hwnd(), UM_WHO, nullptr, nullptr)); });
  ASSERT_EQ(answer.wait_for(kSafety), std::future_status::ready);
  EXPECT_EQ(answer.get() >> 1, helper.tid());
}

TEST_F(CrossThread, ASendToAQueueThatIsDestroyedReturnsZero) {
  // The helper runs no loop: it waits until a sender is about to send, then
  // destroys its queue.  Whether the message reached the inbox first or
  // finds the queue gone, the sender gets 0 and the procedure never runs.
  std::promise<HWND> made;
  std::promise<void> sending;
  std::atomic<bool> ran{false};
  std::thread receiver([&] {
    HAB hab = WinInitialize(0);
    HMQ hmq = WinCreateMsgQueue(hab, 0);
    msgtest::RegisterRecordingClass(hab);
    msgtest::Respond(UM_WHO, [&](HWND, ULONG, MPARAM, MPARAM) {
      ran = true;
      return MRFROMLONG(1);
    });
    made.set_value(Make());
    sending.get_future().wait();
    std::this_thread::sleep_for(std::chrono::milliseconds(20));  // lets the send get in first, usually
    WinDestroyMsgQueue(hmq);
    WinTerminate(hab);
  });
  HWND target = made.get_future().get();
  ASSERT_NE(target, NULLHANDLE);
  auto result = std::async(std::launch::async, [&] {
    sending.set_value();
    return WinSendMsg(target, UM_WHO, nullptr, nullptr);
  });
  ASSERT_EQ(result.wait_for(kSafety), std::future_status::ready);
  EXPECT_EQ(result.get(), nullptr);
  receiver.join();
  EXPECT_FALSE(ran.load());
  EXPECT_FALSE(WinIsWindow(hab, target));
}

TEST_F(CrossThread, PostsFromAnotherThreadKeepTheirOrder) {
  HWND hwnd = g_main_window;
  std::thread([&] {
    for (ULONG i = 0; i < 100; ++i) WinPostMsg(hwnd, WM_USER + 10, MPFROMLONG(i), nullptr);
  }).join();
  EXPECT_EQ(PlatTestPumpMessages(hab), 100u);
  std::vector<msgtest::Message> got = log.Take();
  ASSERT_EQ(got.size(), 100u);
  for (ULONG i = 0; i < 100; ++i) EXPECT_EQ(LONGFROMMP(got[i].mp1), i);
}

}  // namespace
