// Safe posting: a full queue makes WNDPOSTSAMESAFE send instead and
// WNDPOSTMSGSAFE try again until the receiver has room (or send, when the
// queue is the poster's own); the wait pointer.
#include <gtest/gtest.h>

#include <atomic>
#include <thread>

#include "b2base/wnd.h"
#include "os2plat.h"
#include "plat/wintest.h"

namespace {

// Checks the posting helpers against an object window whose queue is created with room for four
// messages, so that it can be filled quickly. The window procedure counts the test message, and
// separately the times it arrived by posting, which is how a send is told from a post. Filler
// messages take up room without touching the counters. The retry test needs a second thread, since
// the thread that owns the queue must be free to drain it.
std::atomic<int> g_received{0};
std::atomic<int> g_posted{0};

// Reads the delivery kind while the message is being handled, the moment at which it describes
// this message.
MRESULT EXPENTRY CountingProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2) {
  if (msg == WM_USER + 1) {
    g_received++;
    if (PlatTestQueryDelivery() == PLAT_DELIVERY_POSTED) g_posted++;
    return 0;
  }
  return WinDefWindowProc(hwnd, msg, mp1, mp2);
}

class SafePosting : public ::testing::Test {
 protected:
  void SetUp() override {
    hab = WinInitialize(0);
    hmq = WinCreateMsgQueue(hab, 4);
    ASSERT_TRUE(WinRegisterClass(hab, "PostTest", CountingProc, 0, 0));
    hwnd = WinCreateWindow(HWND_OBJECT, "PostTest", "", 0, 0, 0, 0, 0, NULLHANDLE, HWND_BOTTOM, 1, nullptr, nullptr);
    ASSERT_NE(hwnd, NULLHANDLE);
    // The counters are global and outlive the fixture, so each test has to start them at zero.
    g_received = 0;
    g_posted = 0;
  }
  void TearDown() override {
    WinDestroyWindow(hwnd);
    WinDestroyMsgQueue(hmq);
    WinTerminate(hab);
  }
  // Posts until WinPostMsg answers FALSE. It uses WM_USER + 2, which CountingProc leaves to the
  // default procedure.
  void fill_queue() {
    while (WinPostMsg(hwnd, WM_USER + 2, MPVOID, MPVOID)) {
    }
  }
  HAB hab;
  HMQ hmq;
  HWND hwnd;
};

TEST_F(SafePosting, PostSameSendsWhenTheQueueIsFull) {
  // 1 means posted and 0 means sent. A posted message waits for a message loop, so the counter is
  // still 0 here.
  EXPECT_EQ(WNDPOSTSAMESAFE(hwnd, WM_USER + 1, MPVOID, MPVOID), 1u);
  EXPECT_EQ(g_received.load(), 0);  // still queued
  fill_queue();
  EXPECT_EQ(WNDPOSTSAMESAFE(hwnd, WM_USER + 1, MPVOID, MPVOID), 0u);
  EXPECT_EQ(g_received.load(), 1);  // handled at once by the send
}

TEST_F(SafePosting, PostMsgPostsOnceWhenThereIsRoom) {
  EXPECT_EQ(WNDPOSTMSGSAFE(hwnd, WM_USER + 1, MPVOID, MPVOID), 1u);
  PlatTestPumpMessages(hab);
  EXPECT_EQ(g_received.load(), 1);
  EXPECT_EQ(g_posted.load(), 1);
}

TEST_F(SafePosting, PostMsgRetriesUntilTheReceiverHasRoom) {
  fill_queue();
  // Another thread posts; this thread drains its queue a moment later.
  std::atomic<ULONG> result{99};
  std::thread poster([&] { result = WNDPOSTMSGSAFE(hwnd, WM_USER + 1, MPVOID, MPVOID); });
  // Gives the poster time to meet the full queue before draining starts.
  DosSleep(30);
  QMSG qmsg;
  // 99 is an answer the helper does not give in these tests, so it marks the poster as still
  // trying. Each pass makes room for its next attempt.
  while (result.load() == 99) {
    while (WinPeekMsg(hab, &qmsg, NULLHANDLE, 0, 0, PM_REMOVE)) WinDispatchMsg(hab, &qmsg);
    DosSleep(5);
  }
  // The message may have been queued after the last pass of the loop, so the queue is drained once
  // more after the join and before counting.
  poster.join();
  while (WinPeekMsg(hab, &qmsg, NULLHANDLE, 0, 0, PM_REMOVE)) WinDispatchMsg(hab, &qmsg);
  EXPECT_EQ(result.load(), 1u);
  EXPECT_EQ(g_received.load(), 1);
  EXPECT_EQ(g_posted.load(), 1);  // never sent in its place
}

// A window of the poster's own thread: its queue can only drain when the
// poster returns, so waiting for room would wait for nothing.  The message
// is delivered at once by a send, not lost after the retries.
TEST_F(SafePosting, PostMsgToItsOwnFullQueueSendsWithoutWaiting) {
  fill_queue();
  EXPECT_EQ(WNDPOSTMSGSAFE(hwnd, WM_USER + 1, MPVOID, MPVOID), 1u);
  EXPECT_EQ(g_received.load(), 1);
  EXPECT_EQ(g_posted.load(), 0);
  // With room again it posts as before.
  PlatTestPumpMessages(hab);
  EXPECT_EQ(WNDPOSTMSGSAFE(hwnd, WM_USER + 1, MPVOID, MPVOID), 1u);
  PlatTestPumpMessages(hab);
  EXPECT_EQ(g_received.load(), 2);
  EXPECT_EQ(g_posted.load(), 1);
}

// A window that is gone never makes room: the post fails at once instead
// of after the retries (some 16 seconds).
TEST_F(SafePosting, PostMsgToAWindowThatIsGoneFailsAtOnce) {
  HWND gone = WinCreateWindow(HWND_OBJECT, "PostTest", "", 0, 0, 0, 0, 0, NULLHANDLE, HWND_BOTTOM, 2, nullptr, nullptr);
  ASSERT_TRUE(WinDestroyWindow(gone));
  ULONG result = 99;
  std::thread poster([&] { result = WNDPOSTMSGSAFE(gone, WM_USER + 1, MPVOID, MPVOID); });
  for (int waited = 0; waited < 2000 && result == 99; waited += 10) DosSleep(10);
  EXPECT_EQ(result, 0u) << "still retrying after two seconds";
  poster.join();
  EXPECT_EQ(g_received.load(), 0);
}

TEST(WaitPointer, SetsWaitThenArrow) {
  WNDLOADWAITPOINTER(1);
  EXPECT_EQ(WinQueryPointer(HWND_DESKTOP), WinQuerySysPointer(HWND_DESKTOP, SPTR_WAIT, FALSE));
  WNDLOADWAITPOINTER(0);
  EXPECT_EQ(WinQueryPointer(HWND_DESKTOP), WinQuerySysPointer(HWND_DESKTOP, SPTR_ARROW, FALSE));
}

}  // namespace
