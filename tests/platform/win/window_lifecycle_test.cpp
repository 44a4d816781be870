// Creating and destroying windows: the messages a window gets, in order.
#include <string>
#include <thread>

#include "win_fixture.h"

namespace {

using msgtest::kMp1;
using msgtest::kMp2;
using msgtest::kNoParams;
using msgtest::kParams;
using msgtest::kSent;

using WindowLifecycle = WinTest;

// Turns an address into an integer so that it can stand in an expected-message table beside the
// MAKEULONG values and be compared with a message parameter.
uintptr_t U(const void *p) { return reinterpret_cast<uintptr_t>(p); }

TEST_F(WindowLifecycle, CreateDeliversControlDataAndCreateStructThenSize) {
  HWND owner = Make(HWND_OBJECT, 1, NULLHANDLE, HWND_TOP, 0, "owner");
  // Creating the owner records messages too, so the log is emptied to leave only those of the
  // window under test.
  log.Clear();
  int control_data = 0;
  CREATESTRUCT seen = {};
  std::string text, class_name;
  HWND parent_during_create = NULLHANDLE;
  // This runs inside WinCreateWindow, before the caller has a handle. The strings are copied here
  // so that the later checks do not depend on how long pszText and pszClass stay valid.
  msgtest::Respond(WM_CREATE, [&](HWND hwnd, ULONG, MPARAM, MPARAM mp2) {
    seen = *static_cast<PCREATESTRUCT>(mp2);
    text = seen.pszText;
    class_name = seen.pszClass;
    parent_during_create = WinQueryWindow(hwnd, QW_PARENT);
    return MRFROMLONG(FALSE);
  });
  HWND hwnd = WinCreateWindow(HWND_DESKTOP, msgtest::kRecordingClass, "Title", WS_VISIBLE, 10, 20, 40, 30, owner,
                              HWND_TOP, 42, &control_data, nullptr);
  ASSERT_NE(hwnd, NULLHANDLE);
  // WM_CREATE is compared by its first parameter only, the control data pointer. WM_SIZE is
  // compared by both: the old size 0x0, then the new one with the width in the low word, so 40x30
  // is 30 * 65536 + 40 = 1966120.
  EXPECT_MESSAGES(log, {{WM_CREATE, kSent, kMp1, U(&control_data), 0, hwnd},
                        {WM_SIZE, kSent, kParams, MAKEULONG(0, 0), MAKEULONG(40, 30), hwnd}});
  EXPECT_EQ(seen.hwndParent, HWND_DESKTOP);
  EXPECT_EQ(class_name, msgtest::kRecordingClass);
  EXPECT_EQ(text, "Title");
  EXPECT_EQ(seen.flStyle, WS_VISIBLE);
  EXPECT_EQ(seen.x, 10);
  EXPECT_EQ(seen.y, 20);
  EXPECT_EQ(seen.cx, 40);
  EXPECT_EQ(seen.cy, 30);
  EXPECT_EQ(seen.hwndOwner, owner);
  EXPECT_EQ(seen.hwndInsertBehind, HWND_TOP);
  EXPECT_EQ(seen.id, 42u);
  EXPECT_EQ(seen.pCtlData, &control_data);
  // The window is in the tree while it handles WM_CREATE.
  EXPECT_EQ(parent_during_create, HWND_DESKTOP);
  EXPECT_EQ(WinQueryWindow(hwnd, QW_OWNER), owner);
  EXPECT_EQ(WinQueryWindowUShort(hwnd, QWS_ID), 42);
}

TEST_F(WindowLifecycle, ParentsOfEachKindAndSizeZeroSendsNoSize) {
  HWND top = Make(HWND_DESKTOP);
  // The last case has a width of 5 and a height of 0: one side that is not zero is enough for
  // WM_SIZE to be sent.
  struct Case {
    HWND parent;
    LONG cx, cy;
    bool size_sent;
  } cases[] = {{HWND_OBJECT, 0, 0, false}, {HWND_DESKTOP, 0, 0, false}, {top, 0, 0, false}, {top, 5, 0, true}};
  for (const Case &c : cases) {
    SCOPED_TRACE(testing::Message() << "parent " << c.parent << " size " << c.cx << "x" << c.cy);
    // Each round starts with an empty log, so the messages from creating the parent do not count
    // in the first case.
    log.Clear();
    HWND hwnd = WinCreateWindow(c.parent, msgtest::kRecordingClass, nullptr, 0, 0, 0, c.cx, c.cy, NULLHANDLE,
                                HWND_TOP, 0, nullptr, nullptr);
    ASSERT_NE(hwnd, NULLHANDLE);
    EXPECT_EQ(WinQueryWindow(hwnd, QW_PARENT), c.parent);
    if (c.size_sent)
      EXPECT_MESSAGES(log, {{WM_CREATE, kSent}, {WM_SIZE, kSent, kMp2, 0, MAKEULONG(5, 0)}});
    else
      EXPECT_MESSAGES(log, {{WM_CREATE, kSent}});
  }
}

TEST_F(WindowLifecycle, CreateAnsweringTrueFailsAndDestroysWhatItMade) {
  HWND refused = NULLHANDLE, child = NULLHANDLE;
  // The child is created from inside this responder, so the responder is entered again for it. The
  // test on id 1 lets the child, which has id 2, succeed and stops the recursion there.
  msgtest::Respond(WM_CREATE, [&](HWND hwnd, ULONG, MPARAM, MPARAM mp2) {
    if (static_cast<PCREATESTRUCT>(mp2)->id != 1) return MRFROMLONG(FALSE);
    refused = hwnd;
    // The refused window is both parent and owner of the child, and is still handling its own
    // WM_CREATE when the child is made.
    child = WinCreateWindow(hwnd, msgtest::kRecordingClass, nullptr, 0, 0, 0, 0, 0, hwnd, HWND_TOP, 2, nullptr,
                            nullptr);
    return MRFROMLONG(TRUE);
  });
  // The caller gets no handle back, so the two handles saved by the responder are the only way to
  // ask about these windows afterwards.
  EXPECT_EQ(Make(HWND_DESKTOP, 1), NULLHANDLE);
  ASSERT_NE(refused, NULLHANDLE);
  ASSERT_NE(child, NULLHANDLE);
  // The refusing window never finished its creation and gets no WM_DESTROY;
  // the child it made is destroyed in the ordinary way.
  EXPECT_MESSAGES(log, {{WM_CREATE, kSent, kNoParams, 0, 0, refused},
                        {WM_CREATE, kSent, kNoParams, 0, 0, child},
                        {WM_DESTROY, kSent, kNoParams, 0, 0, child}});
  EXPECT_FALSE(WinIsWindow(hab, refused));
  EXPECT_FALSE(WinIsWindow(hab, child));
  // The refused window was linked into the tree while it handled WM_CREATE, so a failed creation
  // also has to unlink it from the desktop.
  EXPECT_EQ(WinQueryWindow(HWND_DESKTOP, QW_TOP), NULLHANDLE);
}

TEST_F(WindowLifecycle, CreateFailsWithoutClassParentOrQueue) {
  EXPECT_EQ(WinCreateWindow(HWND_OBJECT, "No Such Class", nullptr, 0, 0, 0, 0, 0, 0, HWND_TOP, 0, nullptr, nullptr),
            NULLHANDLE);
  EXPECT_EQ(WinCreateWindow(HWND_OBJECT, nullptr, nullptr, 0, 0, 0, 0, 0, 0, HWND_TOP, 0, nullptr, nullptr),
            NULLHANDLE);
  // A handle that was valid once makes a harder test of the parent check than a number that never
  // named a window.
  HWND gone = Make();
  ASSERT_TRUE(WinDestroyWindow(gone));
  EXPECT_EQ(Make(gone), NULLHANDLE);
  // Starts as a value other than NULLHANDLE, so the check below passes only if the thread stored
  // the failure.
  HWND made_elsewhere = HWND_DESKTOP;
  std::thread([&] { made_elsewhere = Make(); }).join();  // that thread has no queue
  EXPECT_EQ(made_elsewhere, NULLHANDLE);
  // Both messages belong to the window used as the dead parent. The failed creations send nothing,
  // not even WM_CREATE.
  EXPECT_MESSAGES(log, {{WM_CREATE, kSent}, {WM_DESTROY, kSent}});
}

// Parent P with children A (holding A1) and B; P owns the window O.
class DestroyTree : public WinTest {
 protected:
  // A is put on top of P's children and B at the bottom, which fixes the order in which they are
  // destroyed. O is a sibling of P under the desktop and tied to it by ownership alone, so it is
  // outside P's subtree.
  void SetUp() override {
    WinTest::SetUp();
    p = Make(HWND_DESKTOP, 1, NULLHANDLE, HWND_TOP, 0, "P");
    a = Make(p, 2, NULLHANDLE, HWND_TOP, 0, "A");
    a1 = Make(a, 3, NULLHANDLE, HWND_TOP, 0, "A1");
    b = Make(p, 4, NULLHANDLE, HWND_BOTTOM, 0, "B");
    o = Make(HWND_DESKTOP, 5, p, HWND_TOP, 0, "O");
    log.Clear();
  }
  HWND p = 0, a = 0, a1 = 0, b = 0, o = 0;
};

TEST_F(DestroyTree, ChildrenGoFirstEachAfterItsOwnChildren) {
  ASSERT_TRUE(WinDestroyWindow(p));
  // The walk goes depth first from the topmost child: A1 before its parent A, then B, and P last.
  EXPECT_MESSAGES(log, {{WM_DESTROY, kSent, kNoParams, 0, 0, a1},
                        {WM_DESTROY, kSent, kNoParams, 0, 0, a},
                        {WM_DESTROY, kSent, kNoParams, 0, 0, b},
                        {WM_DESTROY, kSent, kNoParams, 0, 0, p}});
  for (HWND gone : {p, a, a1, b}) EXPECT_FALSE(WinIsWindow(hab, gone));
  // The owned window stays, without an owner.
  EXPECT_TRUE(WinIsWindow(hab, o));
  EXPECT_EQ(WinQueryWindow(o, QW_OWNER), NULLHANDLE);
}

TEST_F(DestroyTree, ChildStillReachesItsParentsDataAtDestroy) {
  // The address of the fixture's member serves as a value that is easy to recognise; nothing reads
  // through it.
  ASSERT_TRUE(WinSetWindowPtr(p, 0, &p));
  void *seen = nullptr;
  msgtest::Respond(WM_DESTROY, [&](HWND hwnd, ULONG, MPARAM, MPARAM) {
    // A1 is a grandchild of P and the first window to go, so P's window words must stay readable
    // while the subtree below it is taken down.
    if (hwnd == a1) seen = WinQueryWindowPtr(p, 0);
    return MRFROMLONG(0);
  });
  ASSERT_TRUE(WinDestroyWindow(p));
  EXPECT_EQ(seen, &p);
}

TEST_F(DestroyTree, TimersStopAndOnlyTheOwningThreadMayDestroy) {
  // Time is set by hand, so the timer can come due only when the test advances the clock.
  PlatTestClockSetMs(1'700'000'000'000);
  ASSERT_EQ(WinStartTimer(hab, p, 7, 1000), 7u);
  // Starts as TRUE so that the refusal has to come from the thread. The join makes the value ready
  // to read.
  BOOL from_other_thread = TRUE;
  std::thread([&] { from_other_thread = WinDestroyWindow(p); }).join();
  EXPECT_FALSE(from_other_thread);
  EXPECT_TRUE(WinIsWindow(hab, p));
  ASSERT_TRUE(WinDestroyWindow(p));
  log.Clear();
  // Five periods of the 1000 ms timer pass, so a timer that had outlived its window would be due
  // when the queue is pumped.
  PlatTestClockAdvanceMs(5000);
  PlatTestPumpMessages(hab);
  EXPECT_MESSAGES(log, {});
  EXPECT_FALSE(WinStopTimer(hab, p, 7));
}

TEST_F(DestroyTree, DestroyingTheQueueDestroysItsWindows) {
  // O belongs to the same queue and would add a WM_DESTROY of its own. Removing it first leaves
  // just P's subtree for the queue to destroy.
  ASSERT_TRUE(WinDestroyWindow(o));
  log.Clear();
  ASSERT_TRUE(WinDestroyMsgQueue(hmq));
  // The handle no longer names a queue, so the fixture must not go on holding it.
  hmq = NULLHANDLE;
  EXPECT_MESSAGES(log, {{WM_DESTROY, kSent, kNoParams, 0, 0, a1},
                        {WM_DESTROY, kSent, kNoParams, 0, 0, a},
                        {WM_DESTROY, kSent, kNoParams, 0, 0, b},
                        {WM_DESTROY, kSent, kNoParams, 0, 0, p}});
  EXPECT_FALSE(WinIsWindow(hab, p));
}

TEST_F(WindowLifecycle, StaleHandlesAreRefusedSafely) {
  HWND gone = Make(HWND_DESKTOP);
  ASSERT_TRUE(WinDestroyWindow(gone));
  // A live window is needed here: if a stale handle were resolved by its slot alone, the calls
  // below would reach this window and show up in its log.
  HWND fresh = Make(HWND_DESKTOP);  // may take the freed slot, never the handle
  EXPECT_NE(fresh, gone);
  log.Clear();
  // Starts as a non-empty string, so the later comparison with "" shows that a failed text query
  // still writes the terminator.
  char text[8] = "x";
  EXPECT_EQ(WinSendMsg(gone, WM_USER, nullptr, nullptr), nullptr);
  EXPECT_FALSE(WinPostMsg(gone, WM_USER, nullptr, nullptr));
  EXPECT_FALSE(WinIsWindow(hab, gone));
  EXPECT_FALSE(WinDestroyWindow(gone));
  EXPECT_EQ(WinQueryWindow(gone, QW_PARENT), NULLHANDLE);
  EXPECT_FALSE(WinSetWindowPtr(gone, 0, text));
  EXPECT_EQ(WinQueryWindowPtr(gone, 0), nullptr);
  EXPECT_FALSE(WinSetWindowText(gone, "y"));
  EXPECT_EQ(WinQueryWindowText(gone, sizeof text, text), 0);
  EXPECT_STREQ(text, "");
  EXPECT_EQ(WinSubclassWindow(gone, msgtest::RecordingWindowProc), nullptr);
  EXPECT_EQ(WinStartTimer(hab, gone, 1, 1000), 0u);
  EXPECT_EQ(WinQueryAnchorBlock(gone), NULLHANDLE);
  // A number that no creation call returned is refused in the same way as a handle that has
  // expired.
  EXPECT_EQ(WinSendMsg(0x12345678, WM_USER, nullptr, nullptr), nullptr);
  // Nothing reached the window that took the slot.
  EXPECT_MESSAGES(log, {});
}

}  // namespace
