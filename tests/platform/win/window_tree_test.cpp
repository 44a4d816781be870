// Relations in the window tree: parent, owner, z-order among siblings, ids.
#include <unistd.h>

#include <thread>

#include "win_fixture.h"

namespace {

using WindowTree = WinTest;

// The children are created as c1, c2, c3, c4, owned but stack as c2, c4, c1, c3, owned, so an
// answer that followed creation order would fail here.
TEST_F(WindowTree, QueryWindowFollowsZOrderParentAndOwner) {
  HWND p = Make(HWND_DESKTOP, 1, NULLHANDLE, HWND_TOP, 0, "P");
  HWND c1 = Make(p, 11);                         // [c1]
  HWND c2 = Make(p, 12, NULLHANDLE, HWND_TOP);   // [c2 c1]
  HWND c3 = Make(p, 13, NULLHANDLE, HWND_BOTTOM);  // [c2 c1 c3]
  HWND c4 = Make(p, 14, NULLHANDLE, c2);         // behind c2: [c2 c4 c1 c3]
  HWND owned = Make(p, 15, c1, HWND_BOTTOM);     // [c2 c4 c1 c3 owned]
  // The owner is p but the parent is HWND_OBJECT, so this window must not turn up among p's
  // children: the bottom one stays owned.
  HWND object = Make(HWND_OBJECT, 16, p);
  // Both ends of the sibling list give NULLHANDLE, and so does the command 99. The window owned
  // keeps parent and owner apart: its parent is p, its owner the sibling c1. For object, QW_OWNER
  // gives p while QW_FRAMEOWNER gives nothing.
  struct Case {
    HWND hwnd;
    LONG cmd;
    HWND expected;
  } cases[] = {
      {p, QW_TOP, c2},          {p, QW_BOTTOM, owned},      {c2, QW_NEXT, c4},
      {c4, QW_NEXT, c1},        {c1, QW_NEXT, c3},          {owned, QW_NEXT, NULLHANDLE},
      {c2, QW_PREV, NULLHANDLE}, {c3, QW_PREV, c1},         {c1, QW_PARENT, p},
      {p, QW_PARENT, HWND_DESKTOP}, {object, QW_PARENT, HWND_OBJECT}, {object, QW_OWNER, p},
      {owned, QW_OWNER, c1},    {c1, QW_OWNER, NULLHANDLE}, {owned, QW_FRAMEOWNER, c1},
      {object, QW_FRAMEOWNER, NULLHANDLE}, {c1, QW_TOP, NULLHANDLE}, {p, 99, NULLHANDLE},
      {HWND_DESKTOP, QW_TOP, p}, {HWND_DESKTOP, QW_PARENT, NULLHANDLE},
  };
  for (const Case &c : cases) {
    // A failure is traced by id and command because the handles alone would not tell which row of
    // the table failed.
    SCOPED_TRACE(testing::Message() << "window id " << WinQueryWindowUShort(c.hwnd, QWS_ID) << " cmd " << c.cmd);
    EXPECT_EQ(WinQueryWindow(c.hwnd, c.cmd), c.expected);
  }
}

TEST_F(WindowTree, WindowFromIdFindsTheTopmostChildWithTheId) {
  HWND p = Make(HWND_DESKTOP);
  HWND lower = Make(p, 300);
  // Two siblings share the id 300, and the one higher in z-order has to win although it was made
  // later.
  HWND upper = Make(p, 300, NULLHANDLE, HWND_TOP);
  HWND grandchild = Make(upper, 400);
  EXPECT_EQ(WinWindowFromID(p, 300), upper);
  EXPECT_EQ(WinWindowFromID(p, 400), NULLHANDLE);  // children only, not descendants
  EXPECT_EQ(WinWindowFromID(upper, 400), grandchild);
  // The lookup goes by the present id, not the one given at creation. Once upper has another id,
  // 300 finds lower, which the duplicate had hidden.
  ASSERT_TRUE(WinSetWindowUShort(upper, QWS_ID, FID_CLIENT));
  EXPECT_EQ(WinWindowFromID(p, FID_CLIENT), upper);
  EXPECT_EQ(WinWindowFromID(p, 300), lower);
}

TEST_F(WindowTree, SetParentMovesToTheTopAndRefusesLoops) {
  HWND a = Make(HWND_DESKTOP);
  HWND b = Make(HWND_DESKTOP);
  HWND child = Make(a);
  HWND grandchild = Make(child);
  // Gives b a child beforehand, so that finding the moved window at the top of b proves it was
  // placed above a sibling.
  Make(b);
  ASSERT_TRUE(WinSetParent(child, b, FALSE));
  EXPECT_EQ(WinQueryWindow(child, QW_PARENT), b);
  EXPECT_EQ(WinQueryWindow(b, QW_TOP), child);
  EXPECT_EQ(WinQueryWindow(a, QW_TOP), NULLHANDLE);
  // The grandchild was not moved itself. It changes ancestors because its parent, child, did.
  EXPECT_TRUE(WinIsChild(grandchild, b));
  EXPECT_FALSE(WinIsChild(grandchild, a));
  // The chain is now b, child, grandchild, so putting b below grandchild would close a loop. A
  // window as its own parent is the shortest such loop.
  EXPECT_FALSE(WinSetParent(b, grandchild, FALSE));
  EXPECT_FALSE(WinSetParent(child, child, FALSE));
  // A refused call must leave the old parent in place.
  EXPECT_EQ(WinQueryWindow(b, QW_PARENT), HWND_DESKTOP);
}

TEST_F(WindowTree, SetOwnerAcceptsWindowsAndNone) {
  HWND a = Make(HWND_DESKTOP);
  HWND b = Make(HWND_DESKTOP);
  EXPECT_TRUE(WinSetOwner(a, b));
  EXPECT_EQ(WinQueryWindow(a, QW_OWNER), b);
  EXPECT_FALSE(WinSetOwner(a, a));
  EXPECT_FALSE(WinSetOwner(a, 0x12345678));
  // Neither refusal, for the window itself or for a handle that names no window, may disturb the
  // owner set before.
  EXPECT_EQ(WinQueryWindow(a, QW_OWNER), b);
  EXPECT_TRUE(WinSetOwner(a, HWND_DESKTOP));  // the desktop owns nothing
  EXPECT_EQ(WinQueryWindow(a, QW_OWNER), NULLHANDLE);
}

TEST_F(WindowTree, AnchorBlockProcessAndQueueOfAWindow) {
  HWND hwnd = Make();
  EXPECT_EQ(WinQueryAnchorBlock(hwnd), hab);
  EXPECT_EQ(WinQueryWindowULong(hwnd, QWL_HMQ), hmq);
  PID pid = 0;
  TID tid = 0;
  ASSERT_TRUE(WinQueryWindowProcess(hwnd, &pid, &tid));
  // The ids are the system's own process and thread ids, which is why they can be compared with
  // getpid() and gettid().
  EXPECT_EQ(pid, static_cast<PID>(getpid()));
  EXPECT_EQ(tid, static_cast<TID>(gettid()));
  EXPECT_EQ(WinQueryDesktopWindow(hab, NULLHANDLE), HWND_DESKTOP);
  EXPECT_EQ(WinQueryObjectWindow(HWND_DESKTOP), HWND_OBJECT);
  EXPECT_TRUE(WinIsWindow(hab, HWND_DESKTOP));
}

TEST_F(WindowTree, QueueInfoNamesTheOwningThreadAndTheSize) {
  MQINFO info = {};
  ASSERT_TRUE(WinQueryQueueInfo(HMQ_CURRENT, &info, sizeof info));
  EXPECT_EQ(info.cb, sizeof info);
  EXPECT_EQ(info.pid, static_cast<PID>(getpid()));
  EXPECT_EQ(info.tid, static_cast<TID>(gettid()));
  EXPECT_EQ(info.cmsgs, static_cast<ULONG>(MQ_DEFAULT_SIZE));
  MQINFO same = {};
  ASSERT_TRUE(WinQueryQueueInfo(hmq, &same, sizeof same));
  EXPECT_EQ(same.tid, info.tid);
  // Another thread's queue, by its handle; a thread without one has none.
  std::thread other([&] {
    MQINFO none = {};
    // HMQ_CURRENT is resolved for each thread: the main thread has a queue at this moment, yet the
    // query fails here until this thread makes its own.
    EXPECT_FALSE(WinQueryQueueInfo(HMQ_CURRENT, &none, sizeof none));
    HAB hab2 = WinInitialize(0);
    // Asks for more than the limit; the size reported below is MQ_MAX_SIZE, so a large request is
    // cut down and not refused.
    HMQ hmq2 = WinCreateMsgQueue(hab2, 100000);
    MQINFO theirs = {};
    ASSERT_TRUE(WinQueryQueueInfo(hmq2, &theirs, sizeof theirs));
    EXPECT_EQ(theirs.tid, static_cast<TID>(gettid()));
    EXPECT_EQ(theirs.cmsgs, static_cast<ULONG>(MQ_MAX_SIZE));
    WinDestroyMsgQueue(hmq2);
    WinTerminate(hab2);
  });
  other.join();
  EXPECT_FALSE(WinQueryQueueInfo(0x1234, &info, sizeof info));
  EXPECT_FALSE(WinQueryQueueInfo(hmq, nullptr, sizeof info));
}

TEST_F(WindowTree, OneQueuePerThreadAndOnlyWithAnAnchorBlock) {
  // The fixture has already made hmq on this thread, so a second queue is refused, while a second
  // WinInitialize just hands back the same anchor block.
  EXPECT_EQ(WinCreateMsgQueue(hab, 0), NULLHANDLE);
  EXPECT_EQ(WinInitialize(0), hab);
  EXPECT_EQ(WinCreateMsgQueue(0x1234, 0), NULLHANDLE);
  EXPECT_FALSE(WinDestroyMsgQueue(0x1234));
  EXPECT_FALSE(WinTerminate(0x1234));
  EXPECT_TRUE(WinCancelShutdown(hmq, TRUE));
  EXPECT_FALSE(WinCancelShutdown(0x1234, TRUE));
}

}  // namespace
