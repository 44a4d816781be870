// Sending, posting and retrieving messages on one thread.
#include <string>
#include <thread>

#include "platform/win/trace.h"
#include "win_fixture.h"

namespace {

using msgtest::kMp1;
using msgtest::kMp2;
using msgtest::kNoParams;
using msgtest::kOptional;
using msgtest::kParams;
using msgtest::kPosted;
using msgtest::kSent;

using Messages = WinTest;

// Takes every message of the calling thread without waiting and dispatches
// it; returns the last one seen.
ULONG DrainAndDispatch(HAB hab) {
  QMSG qmsg;
  // WM_NULL stands for an empty queue: it is what the caller gets when the loop never runs.
  ULONG last = WM_NULL;
  while (WinPeekMsg(hab, &qmsg, NULLHANDLE, 0, 0, PM_REMOVE)) {
    last = qmsg.msg;
    // The quit has been removed but is not dispatched, and whatever is queued behind it stays
    // there for the next call.
    if (qmsg.msg == WM_QUIT) break;
    WinDispatchMsg(hab, &qmsg);
  }
  return last;
}

TEST_F(Messages, SendOnTheSameThreadIsADirectCallWithTheFullResult) {
  HWND a = Make(HWND_OBJECT, 1, NULLHANDLE, HWND_TOP, 0, "a");
  HWND b = Make(HWND_OBJECT, 2, NULLHANDLE, HWND_TOP, 0, "b");
  log.Clear();
  static int answer;
  msgtest::Respond(WM_USER + 1, [&](HWND hwnd, ULONG, MPARAM mp1, MPARAM) {
    // The delivery seen inside the first handler travels as mp2 of the nested send, which is how
    // kSent gets into the second expected entry. The test on hwnd keeps the nested send to
    // messages for a.
    if (hwnd == a) WinSendMsg(b, WM_USER + 2, mp1, MPFROMLONG(PlatTestQueryDelivery()));
    return MRFROMP(&answer);
  });
  MRESULT result = WinSendMsg(a, WM_USER + 1, MPFROMLONG(5), MPFROMLONG(6));
  EXPECT_EQ(result, &answer);  // a pointer-sized result comes back whole
  // The delivery is known only while a message is being handled, and is back to none once the send
  // has returned.
  EXPECT_EQ(PlatTestQueryDelivery(), static_cast<ULONG>(PLAT_DELIVERY_NONE));
  EXPECT_MESSAGES(log, {{WM_USER + 1, kSent, kParams, 5, 6, a}, {WM_USER + 2, kSent, kParams, 5, kSent, b}});
}

TEST_F(Messages, PostedMessagesArriveInTheOrderPostedAfterSends) {
  HWND a = Make(HWND_OBJECT, 1, NULLHANDLE, HWND_TOP, 0, "a");
  HWND b = Make(HWND_OBJECT, 2, NULLHANDLE, HWND_TOP, 0, "b");
  log.Clear();
  std::vector<msgtest::Expect> expected;
  for (ULONG i = 0; i < 40; ++i) {
    // Every third message goes to b: 0 to b, 1 and 2 to a, 3 to b. The order must hold across both
    // windows, not just within one, and the target in mp2 would expose a mix-up.
    HWND to = i % 3 ? a : b;
    ASSERT_TRUE(WinPostMsg(to, WM_USER + i % 5, MPFROMLONG(i), MPFROMHWND(to)));
    expected.push_back({WM_USER + i % 5, kPosted, kParams, i, to, to});
  }
  WinSendMsg(b, WM_USER + 99, nullptr, nullptr);  // runs at once, before them
  // The send was made last but is logged first. It ran before the pump and is not part of the
  // count of 40.
  expected.insert(expected.begin(), {WM_USER + 99, kSent, kNoParams, 0, 0, b});
  EXPECT_EQ(PlatTestPumpMessages(hab), 40u);
  EXPECT_TRUE(msgtest::SequenceMatches(log, log.Take(), expected));
}

TEST_F(Messages, AFullQueueRefusesPostsUntilItDrains) {
  ASSERT_TRUE(WinDestroyMsgQueue(hmq));
  // The size is fixed when a queue is created, so the fixture's queue is replaced by one with room
  // for three. The recording class is registered again before a window is made.
  hmq = WinCreateMsgQueue(hab, 3);
  ASSERT_NE(hmq, NULLHANDLE);
  ASSERT_TRUE(msgtest::RegisterRecordingClass(hab));
  HWND hwnd = Make();
  log.Clear();
  EXPECT_TRUE(WinPostMsg(hwnd, WM_USER + 1, nullptr, nullptr));
  EXPECT_TRUE(WinPostMsg(hwnd, WM_USER + 2, nullptr, nullptr));
  // A message posted to the queue itself takes up a place like one posted to a window: this is the
  // third and fills it.
  EXPECT_TRUE(WinPostQueueMsg(hmq, WM_USER + 3, nullptr, nullptr));
  EXPECT_FALSE(WinPostMsg(hwnd, WM_USER + 4, nullptr, nullptr));
  EXPECT_FALSE(WinPostQueueMsg(hmq, WM_USER + 4, nullptr, nullptr));
  // A send does not need room in the queue.
  WinSendMsg(hwnd, WM_USER + 5, nullptr, nullptr);
  // WM_QUIT is never lost to a full queue: it comes after the others.
  EXPECT_TRUE(WinPostMsg(hwnd, WM_QUIT, nullptr, nullptr));
  QMSG qmsg;
  ASSERT_TRUE(WinPeekMsg(hab, &qmsg, NULLHANDLE, 0, 0, PM_REMOVE));
  EXPECT_EQ(qmsg.msg, WM_USER + 1u);
  // Taking one message leaves two, so one more fits and the next is refused. The waiting WM_QUIT
  // takes up none of the three places.
  EXPECT_TRUE(WinPostMsg(hwnd, WM_USER + 6, nullptr, nullptr));  // room again
  EXPECT_FALSE(WinPostMsg(hwnd, WM_USER + 7, nullptr, nullptr));
  std::vector<ULONG> order;
  while (WinGetMsg(hab, &qmsg, NULLHANDLE, 0, 0)) order.push_back(qmsg.msg);
  // WM_USER + 6 was posted after the quit and still comes before it, because the quit was posted
  // to a full queue. WinGetMsg returns FALSE for the quit, which ends the loop with qmsg holding
  // it.
  EXPECT_EQ(order, (std::vector<ULONG>{WM_USER + 2, WM_USER + 3, WM_USER + 6}));
  EXPECT_EQ(qmsg.msg, WM_QUIT);
  EXPECT_EQ(qmsg.hwnd, hwnd);
}

TEST_F(Messages, TheDefaultQueueHoldsItsDocumentedSize) {
  HWND hwnd = Make();
  for (int i = 0; i < MQ_DEFAULT_SIZE; ++i) ASSERT_TRUE(WinPostMsg(hwnd, WM_USER, MPFROMLONG(i), nullptr)) << i;
  EXPECT_FALSE(WinPostMsg(hwnd, WM_USER, nullptr, nullptr));
}

TEST_F(Messages, QuitEndsTheLoopAndCloseByDefaultPostsQuit) {
  HWND hwnd = Make(HWND_OBJECT, 1, NULLHANDLE, HWND_TOP, 0, "w");
  log.Clear();
  ASSERT_TRUE(WinPostMsg(hwnd, WM_USER + 1, nullptr, nullptr));
  ASSERT_TRUE(WinPostMsg(hwnd, WM_CLOSE, nullptr, nullptr));
  // This is queued before WM_CLOSE is dispatched, and the quit is posted only during that
  // dispatch. All three messages are therefore handled before the loop ends.
  ASSERT_TRUE(WinPostMsg(hwnd, WM_USER + 2, nullptr, nullptr));
  QMSG qmsg;
  int dispatched = 0;
  while (WinGetMsg(hab, &qmsg, NULLHANDLE, 0, 0)) {
    WinDispatchMsg(hab, &qmsg);
    ++dispatched;
  }
  EXPECT_EQ(dispatched, 3);
  EXPECT_EQ(qmsg.msg, WM_QUIT);
  EXPECT_EQ(qmsg.hwnd, hwnd);
  EXPECT_MESSAGES(log, {{WM_USER + 1, kPosted}, {WM_CLOSE, kPosted}, {WM_USER + 2, kPosted}});
  // The quit was taken; the queue is empty now.
  EXPECT_FALSE(WinPeekMsg(hab, &qmsg, NULLHANDLE, 0, 0, PM_NOREMOVE));
}

TEST_F(Messages, PeekLeavesOrTakesAndFiltersByWindowAndRange) {
  HWND parent = Make(HWND_DESKTOP);
  HWND child = Make(parent);
  HWND other = Make();
  ASSERT_TRUE(WinPostMsg(other, WM_USER + 1, nullptr, nullptr));
  ASSERT_TRUE(WinPostMsg(child, WM_USER + 2, nullptr, nullptr));
  ASSERT_TRUE(WinPostMsg(parent, WM_USER + 3, nullptr, nullptr));
  ASSERT_TRUE(WinPostMsg(NULLHANDLE, WM_USER + 4, nullptr, nullptr));
  QMSG qmsg;
  struct Case {
    HWND filter;
    // Two zeros mean no range. With first above last the range is turned round, so 4 to 2 still
    // finds WM_USER + 1.
    ULONG first, last, fl;
    ULONG expected;  // WM_NULL: none
  } cases[] = {
      {NULLHANDLE, 0, 0, PM_NOREMOVE, WM_USER + 1},
      {parent, 0, 0, PM_NOREMOVE, WM_USER + 2},  // the child counts as the parent's
      {NULLHANDLE, WM_USER + 3, WM_USER + 9, PM_NOREMOVE, WM_USER + 3},
      {NULLHANDLE, WM_USER + 4, WM_USER + 2, PM_NOREMOVE, WM_USER + 1},  // all but those between
      {NULLHANDLE, WM_USER + 5, WM_USER + 9, PM_NOREMOVE, WM_NULL},
      {parent, 0, 0, PM_REMOVE, WM_USER + 2},
      {parent, 0, 0, PM_REMOVE, WM_USER + 3},
      {parent, 0, 0, PM_REMOVE, WM_NULL},
      {NULLHANDLE, 0, 0, PM_REMOVE, WM_USER + 1},
      {NULLHANDLE, 0, 0, PM_REMOVE, WM_USER + 4},
      {NULLHANDLE, 0, 0, PM_REMOVE, WM_NULL},
  };
  int step = 0;
  // The cases share one queue and their order matters. The peeks with PM_NOREMOVE leave it as it
  // was; then the parent's two messages are taken, and WM_USER + 1 and WM_USER + 4 remain for the
  // unfiltered ones.
  for (const Case &c : cases) {
    SCOPED_TRACE(testing::Message() << "step " << step++);
    BOOL found = WinPeekMsg(hab, &qmsg, c.filter, c.first, c.last, c.fl);
    EXPECT_EQ(found, c.expected != WM_NULL);
    if (found) {
      EXPECT_EQ(qmsg.msg, c.expected);
    }
  }
  // This reads the last message found, WM_USER + 4, and so relies on the final failing peek
  // leaving the structure untouched.
  EXPECT_EQ(qmsg.hwnd, NULLHANDLE);  // WinPostMsg(NULLHANDLE) names no window
  EXPECT_FALSE(WinPeekMsg(hab, &qmsg, 0x12345678, 0, 0, PM_REMOVE));
}

TEST_F(Messages, PostsFromAThreadWithoutAQueueArrive) {
  HWND hwnd = Make();
  log.Clear();
  // The values start as the opposite of what is expected, so a call that never ran would fail the
  // test.
  BOOL to_window = FALSE, to_desktop = TRUE, to_own_queue = TRUE;
  std::thread([&] {
    to_window = WinPostMsg(hwnd, WM_USER + 7, MPFROMLONG(1), nullptr);
    to_desktop = WinPostMsg(HWND_DESKTOP, WM_USER, nullptr, nullptr);
    // NULLHANDLE means the calling thread's own queue, and this thread has none. The post to a
    // window succeeds because it goes to the queue of the window's thread.
    to_own_queue = WinPostMsg(NULLHANDLE, WM_USER, nullptr, nullptr);
  }).join();
  EXPECT_TRUE(to_window);
  EXPECT_FALSE(to_desktop);
  EXPECT_FALSE(to_own_queue);
  PlatTestPumpMessages(hab);
  EXPECT_MESSAGES(log, {{WM_USER + 7, kPosted, kMp1, 1, 0, hwnd}});
}

TEST_F(Messages, AMessageForAWindowThatWentIsDropped) {
  HWND hwnd = Make();
  ASSERT_TRUE(WinPostMsg(hwnd, WM_USER, nullptr, nullptr));
  ASSERT_TRUE(WinDestroyWindow(hwnd));
  log.Clear();
  QMSG qmsg;
  // Destroying the window does not take its message out of the queue. It is still retrieved, and
  // it is the dispatch that drops it, with a null result and no call to a window procedure.
  ASSERT_TRUE(WinPeekMsg(hab, &qmsg, NULLHANDLE, 0, 0, PM_REMOVE));
  EXPECT_EQ(WinDispatchMsg(hab, &qmsg), nullptr);
  EXPECT_EQ(WinDispatchMsg(hab, nullptr), nullptr);
  EXPECT_MESSAGES(log, {});
}

TEST_F(Messages, WithoutAQueueThereIsNothingToGet) {
  BOOL got = TRUE;
  std::thread([&] {
    QMSG qmsg;
    // The call has to return at once. If it waited for a message, the join would never finish.
    got = WinGetMsg(WinInitialize(0), &qmsg, NULLHANDLE, 0, 0);
  }).join();
  EXPECT_FALSE(got);
}

TEST_F(Messages, ThePumpLeavesQuitForTheLoop) {
  HWND hwnd = Make();
  ASSERT_TRUE(WinPostMsg(hwnd, WM_USER + 1, nullptr, nullptr));
  ASSERT_TRUE(WinPostMsg(hwnd, WM_QUIT, nullptr, nullptr));
  ASSERT_TRUE(WinPostMsg(hwnd, WM_USER + 2, nullptr, nullptr));
  // The pump stops in front of the quit without taking it. This queue had room, so the quit kept
  // its place in the order, and WM_USER + 2 is still there once WinGetMsg has taken it.
  EXPECT_EQ(PlatTestPumpMessages(hab), 1u);
  QMSG qmsg;
  EXPECT_FALSE(WinGetMsg(hab, &qmsg, NULLHANDLE, 0, 0));
  EXPECT_EQ(DrainAndDispatch(hab), WM_USER + 2u);
}

TEST_F(Messages, TheTraceNamesMessages) {
  HWND hwnd = Make();
  plat::win::trace::SetEnabled(true);
  testing::internal::CaptureStderr();
  WinSendMsg(hwnd, WM_CREATE + 0, nullptr, nullptr);
  WinPostMsg(hwnd, WM_USER + 5, MPFROMLONG(3), nullptr);
  PlatTestPumpMessages(hab);
  std::string trace = testing::internal::GetCapturedStderr();
  // Tracing is switched off again before the checks, so that it does not stay on for the tests
  // that follow.
  plat::win::trace::SetEnabled(false);
  EXPECT_NE(trace.find("WM_CREATE sent"), std::string::npos) << trace;
  EXPECT_NE(trace.find("WM_USER+5 posted"), std::string::npos) << trace;
  EXPECT_STREQ(PlatTestMessageName(WM_TIMER), "WM_TIMER");
  EXPECT_STREQ(PlatTestMessageName(WM_USER + 41), "WM_USER+41");
  // A number without a name is given in hexadecimal, while those from WM_USER up are given as a
  // decimal offset.
  EXPECT_STREQ(PlatTestMessageName(0x0FFE), "0x0FFE");
}

TEST(MessageRecorder, ReportsTheFirstDifference) {
  msgtest::Recorder recorder;
  // The messages are written by hand as window, message, delivery and the two parameters, so the
  // comparison is tested without any window; handle 1 is just a key for the name given below.
  std::vector<msgtest::Message> got = {{1, WM_CREATE, kSent, nullptr, nullptr},
                                       {1, WM_SIZE, kSent, nullptr, MPFROM2SHORT(3, 4)}};
  recorder.Name(1, "frame");
  EXPECT_TRUE(msgtest::SequenceMatches(
      recorder, got, {{WM_CREATE, kSent}, {WM_MOVE, kSent, kOptional}, {WM_SIZE, kSent, kMp2, 0, MAKEULONG(3, 4)}}));
  auto wrong = msgtest::SequenceMatches(recorder, got, {{WM_CREATE, kSent}, {WM_SIZE, kPosted}});
  ASSERT_FALSE(wrong);
  // Entries are counted from 0, so entry 1 is the second. The window appears under the name
  // registered with the recorder.
  EXPECT_NE(std::string(wrong.message()).find("expected entry 1: expected WM_SIZE posted, got WM_SIZE sent to frame"),
            std::string::npos)
      << wrong.message();
  auto short_log = msgtest::SequenceMatches(recorder, got, {{WM_CREATE, kSent}, {WM_SIZE, kSent}, {WM_PAINT, kSent}});
  EXPECT_NE(std::string(short_log.message()).find("the log ended after 2"), std::string::npos);
  auto extra = msgtest::SequenceMatches(recorder, got, {{WM_CREATE, kSent}});
  EXPECT_NE(std::string(extra.message()).find("unexpected message"), std::string::npos);
}

}  // namespace
