// Window words, classes, subclassing, text and state.
#include <cstring>
#include <string>
#include <vector>

#include "win_fixture.h"

namespace {

using msgtest::kMp1;
using msgtest::kSent;

using WindowData = WinTest;

// The offsets are four bytes apart, as they were for 32-bit pointers, while a pointer here takes
// eight. Each slot must therefore hold a whole pointer without spilling into the next.
TEST_F(WindowData, PointersAtOffsetsZeroFourAndEightAreKeptWhole) {
  ASSERT_TRUE(WinRegisterClass(hab, "Test - Twelve", msgtest::RecordingWindowProc, 0, 12));
  HWND hwnd = WinCreateWindow(HWND_OBJECT, "Test - Twelve", nullptr, 0, 0, 0, 0, 0, 0, HWND_TOP, 0, nullptr, nullptr);
  ASSERT_NE(hwnd, NULLHANDLE);
  // Stack addresses need all 64 bits.
  int first = 0, second = 0, third = 0;
  // If the address fitted in 32 bits, a store that lost the upper half would go unnoticed, so this
  // is checked first.
  ASSERT_GT(reinterpret_cast<uintptr_t>(&first), 0xFFFFFFFFull);
  EXPECT_EQ(WinQueryWindowPtr(hwnd, QWL_USER), nullptr);
  // All three are written before any is read back, so a write that ran over its neighbour would
  // show.
  ASSERT_TRUE(WinSetWindowPtr(hwnd, 0, &first));
  ASSERT_TRUE(WinSetWindowPtr(hwnd, 4, &second));
  ASSERT_TRUE(WinSetWindowPtr(hwnd, 8, &third));
  EXPECT_EQ(WinQueryWindowPtr(hwnd, QWL_USER), &first);
  EXPECT_EQ(WinQueryWindowPtr(hwnd, 4), &second);
  EXPECT_EQ(WinQueryWindowPtr(hwnd, 8), &third);
  // Past the class's 12 bytes, or between slots: refused, nothing changes.
  EXPECT_FALSE(WinSetWindowPtr(hwnd, 12, &first));
  // Offset 2 lies inside the 12 bytes but is not a multiple of four.
  EXPECT_FALSE(WinSetWindowPtr(hwnd, 2, &first));
  EXPECT_FALSE(WinSetWindowPtr(hwnd, -100, &first));
  EXPECT_EQ(WinQueryWindowPtr(hwnd, 12), nullptr);
  EXPECT_EQ(WinQueryWindowPtr(hwnd, 4), &second);
}

TEST_F(WindowData, ULongAndUShortShareASlot) {
  ASSERT_TRUE(WinRegisterClass(hab, "Test - Six", msgtest::RecordingWindowProc, 0, 6));
  HWND hwnd = WinCreateWindow(HWND_OBJECT, "Test - Six", nullptr, 0, 0, 0, 0, 0, 0, HWND_TOP, 0, nullptr, nullptr);
  ASSERT_TRUE(WinSetWindowUShort(hwnd, 0, 0x1234));
  ASSERT_TRUE(WinSetWindowUShort(hwnd, 2, 0xABCD));
  // The USHORT at offset 0 is the low half of the slot and the one at offset 2 the high half.
  // Writing the ULONG and reading its halves checks the same layout the other way.
  EXPECT_EQ(WinQueryWindowULong(hwnd, 0), 0xABCD1234u);
  ASSERT_TRUE(WinSetWindowULong(hwnd, 0, 0x11223344u));
  EXPECT_EQ(WinQueryWindowUShort(hwnd, 0), 0x3344);
  EXPECT_EQ(WinQueryWindowUShort(hwnd, 2), 0x1122);
  // Six bytes make one full slot and half of another. A USHORT at offset 4 ends exactly at byte 6
  // and is accepted.
  ASSERT_TRUE(WinSetWindowUShort(hwnd, 4, 7));
  EXPECT_EQ(WinQueryWindowUShort(hwnd, 4), 7);
  EXPECT_FALSE(WinSetWindowULong(hwnd, 4, 1));  // needs 8 bytes of data
  EXPECT_FALSE(WinSetWindowULong(hwnd, 2, 1));  // not on a slot
  EXPECT_FALSE(WinSetWindowUShort(hwnd, 1, 1));
  // Offset 6 is the first byte past the data, while offset 1 above is refused for being odd.
  EXPECT_FALSE(WinSetWindowUShort(hwnd, 6, 1));
}

TEST_F(WindowData, SystemWordsAreTheWindowsOwnFields) {
  HWND hwnd = WinCreateWindow(HWND_DESKTOP, msgtest::kRecordingClass, nullptr, WS_VISIBLE | 0x17, 0, 0, 0, 0, 0,
                              HWND_TOP, 11000 - 1, nullptr, nullptr);
  // The window was created with the id 10999, so reading 11000 proves that the write arrived.
  ASSERT_TRUE(WinSetWindowUShort(hwnd, QWS_ID, 11000));
  EXPECT_EQ(WinQueryWindowUShort(hwnd, QWS_ID), 11000);
  EXPECT_EQ(WinQueryWindowULong(hwnd, QWL_STYLE), WS_VISIBLE | 0x17u);
  const LONG restore[] = {QWS_XRESTORE, QWS_YRESTORE, QWS_CXRESTORE, QWS_CYRESTORE, QWS_XMINIMIZE, QWS_YMINIMIZE};
  USHORT value = 100;
  // Each index gets its own value, 100 to 105, and all are written before the reading begins, so
  // two indexes sharing one place would be caught.
  for (LONG index : restore) ASSERT_TRUE(WinSetWindowUShort(hwnd, index, value++));
  value = 100;
  for (LONG index : restore) EXPECT_EQ(WinQueryWindowUShort(hwnd, index), value++) << "index " << index;
  // QWS_CYRESTORE is fourth in the list and so got 103.
  EXPECT_EQ(WinQueryWindowULong(hwnd, QWS_CYRESTORE), 103u);  // a USHORT reads as a ULONG too
  EXPECT_EQ(WinQueryWindowPtr(hwnd, QWP_PFNWP), reinterpret_cast<PVOID>(msgtest::RecordingWindowProc));
  // The queue handle can be read but not replaced, and the next line makes sure the refused write
  // changed nothing.
  EXPECT_FALSE(WinSetWindowULong(hwnd, QWL_HMQ, 0));
  EXPECT_EQ(WinQueryWindowULong(hwnd, QWL_HMQ), hmq);
  EXPECT_FALSE(WinSetWindowULong(hwnd, QWS_ID, 5));  // a USHORT word takes a USHORT
  EXPECT_FALSE(WinSetWindowUShort(hwnd, -99, 5));
  // Changing the style word changes the state it holds.
  ASSERT_TRUE(WinSetWindowULong(hwnd, QWL_STYLE, WS_DISABLED));
  // The write replaces the whole style word: WS_DISABLED comes in and WS_VISIBLE, not being in the
  // new value, is dropped.
  EXPECT_FALSE(WinIsWindowEnabled(hwnd));
  EXPECT_FALSE(WinIsWindowVisible(hwnd));
}

TEST_F(WindowData, ClassInfoNameAndRegisteringAgain) {
  ASSERT_TRUE(WinRegisterClass(hab, "Tarvo - Clock", msgtest::RecordingWindowProc, CS_SIZEREDRAW, 4));
  HWND old_window =
      WinCreateWindow(HWND_OBJECT, "Tarvo - Clock", nullptr, 0, 0, 0, 0, 0, 0, HWND_TOP, 0, nullptr, nullptr);
  CLASSINFO info = {};
  ASSERT_TRUE(WinQueryClassInfo(hab, "Tarvo - Clock", &info));
  EXPECT_EQ(info.flClassStyle, CS_SIZEREDRAW);
  EXPECT_EQ(info.pfnWindowProc, msgtest::RecordingWindowProc);
  EXPECT_EQ(info.cbWindowData, 4u);
  char name[64];
  // The result is the length without the terminating zero.
  EXPECT_EQ(WinQueryClassName(old_window, sizeof name, name), 13);
  EXPECT_STREQ(name, "Tarvo - Clock");
  // The buffer size includes the terminating zero, so 6 bytes hold five characters.
  EXPECT_EQ(WinQueryClassName(old_window, 6, name), 5);
  EXPECT_STREQ(name, "Tarvo");
  // Registered again with more data: new windows get it, old ones keep theirs.
  ASSERT_TRUE(WinRegisterClass(hab, "Tarvo - Clock", msgtest::RecordingWindowProc, CS_SIZEREDRAW, 8));
  HWND new_window =
      WinCreateWindow(HWND_OBJECT, "Tarvo - Clock", nullptr, 0, 0, 0, 0, 0, 0, HWND_TOP, 0, nullptr, nullptr);
  // A slot at offset 4 needs 8 bytes of window data. The new window has them; the old one keeps
  // the 4 it was created with and is refused.
  EXPECT_TRUE(WinSetWindowPtr(new_window, 4, &info));
  EXPECT_FALSE(WinSetWindowPtr(old_window, 4, &info));
  EXPECT_FALSE(WinQueryClassInfo(hab, "tarvo - clock", &info));  // names are exact
  EXPECT_FALSE(WinRegisterClass(hab, "", msgtest::RecordingWindowProc, 0, 0));
  // Window data has an upper limit, and a request for 1 MiB goes beyond it.
  EXPECT_FALSE(WinRegisterClass(hab, "Test - Huge", msgtest::RecordingWindowProc, 0, 1u << 20));
}

// The trail records the order in which the subclass procedures run. They are plain functions
// without a context of their own, so the trail and the procedures to pass on to are globals.
std::vector<std::string> g_trail;
PFNWP g_under_first = nullptr;
PFNWP g_under_second = nullptr;

// A message that is passed on goes to the procedure saved when this one was installed, and that
// one's result is returned unchanged.
MRESULT EXPENTRY FirstSubclass(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2) {
  g_trail.push_back("first");
  if (msg == WM_USER + 1) return MRFROMLONG(111);  // handled here, not passed on
  return g_under_first(hwnd, msg, mp1, mp2);
}

MRESULT EXPENTRY SecondSubclass(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2) {
  g_trail.push_back("second");
  return g_under_second(hwnd, msg, mp1, mp2);
}

TEST_F(WindowData, SubclassesChainToThePreviousProcedure) {
  g_trail.clear();
  HWND hwnd = Make();
  // The saved pointer must be set before the next message reaches the window, since FirstSubclass
  // calls through it.
  g_under_first = WinSubclassWindow(hwnd, FirstSubclass);
  EXPECT_EQ(g_under_first, msgtest::RecordingWindowProc);
  g_under_second = WinSubclassWindow(hwnd, SecondSubclass);
  // The second subclass gets the first one as its predecessor, not the class's procedure, and this
  // is what builds the chain.
  EXPECT_EQ(g_under_second, FirstSubclass);
  log.Clear();
  msgtest::Respond(WM_USER, [](HWND, ULONG, MPARAM, MPARAM) { return MRFROMLONG(42); });
  // The message runs through second and first down to the recording procedure, and the responder's
  // 42 comes back through both.
  EXPECT_EQ(LONGFROMMR(WinSendMsg(hwnd, WM_USER, MPFROMLONG(9), nullptr)), 42u);
  EXPECT_EQ(g_trail, (std::vector<std::string>{"second", "first"}));
  EXPECT_MESSAGES(log, {{WM_USER, kSent, kMp1, 9}});
  g_trail.clear();
  EXPECT_EQ(LONGFROMMR(WinSendMsg(hwnd, WM_USER + 1, nullptr, nullptr)), 111u);
  EXPECT_EQ(g_trail, (std::vector<std::string>{"second", "first"}));
  // FirstSubclass answered this message itself, so it never reached the recording procedure at the
  // bottom.
  EXPECT_MESSAGES(log, {});
  // A null procedure is refused, and the one on top stays in place.
  EXPECT_EQ(WinSubclassWindow(hwnd, nullptr), nullptr);
  EXPECT_EQ(WinQueryWindowPtr(hwnd, QWP_PFNWP), reinterpret_cast<PVOID>(SecondSubclass));
}

TEST_F(WindowData, TextIsKeptTruncatedToTheBufferAndAskedOfTheClass) {
  HWND hwnd = WinCreateWindow(HWND_OBJECT, msgtest::kRecordingClass, "Tarvo - Event Dispatcher", 0, 0, 0, 0, 0, 0,
                              HWND_TOP, 0, nullptr, nullptr);
  char text[64];
  EXPECT_EQ(WinQueryWindowTextLength(hwnd), 24);
  EXPECT_EQ(WinQueryWindowText(hwnd, sizeof text, text), 24);
  EXPECT_STREQ(text, "Tarvo - Event Dispatcher");
  // As with class names, the size counts the terminating zero, so five characters fit in 6 bytes;
  // a size of 0 leaves room for nothing and gives 0.
  EXPECT_EQ(WinQueryWindowText(hwnd, 6, text), 5);
  EXPECT_STREQ(text, "Tarvo");
  EXPECT_EQ(WinQueryWindowText(hwnd, 0, text), 0);
  ASSERT_TRUE(WinSetWindowText(hwnd, "Posted Events"));
  EXPECT_EQ(WinQueryWindowText(hwnd, sizeof text, text), 13);
  EXPECT_STREQ(text, "Posted Events");
  // A null text empties the window text and is not an error.
  ASSERT_TRUE(WinSetWindowText(hwnd, nullptr));
  EXPECT_EQ(WinQueryWindowTextLength(hwnd), 0);
  // A class that keeps its own text answers for it; an overlong answer is
  // still cut to the buffer.
  msgtest::Respond(WM_QUERYWINDOWPARAMS, [](HWND, ULONG, MPARAM mp1, MPARAM) {
    auto *params = static_cast<PWNDPARAMS>(mp1);
    // The copy is made just when the text is asked for, while the length is set for each query.
    // With a buffer of 3 strncpy writes "own" without a terminator, and the length claimed next is
    // far too large.
    if (params->fsStatus & WPM_TEXT) std::strncpy(params->pszText, "own", params->cchText);
    params->cchText = 1000;
    return MRFROMLONG(TRUE);
  });
  // In spite of that answer the caller gets a terminated string that fits: two characters and the
  // zero.
  EXPECT_EQ(WinQueryWindowText(hwnd, 3, text), 2);
  EXPECT_STREQ(text, "ow");
  // A length query has no buffer to protect, so the class's own figure is passed on as it is.
  EXPECT_EQ(WinQueryWindowTextLength(hwnd), 1000);
}

TEST_F(WindowData, EnableAndShowTellTheWindowOnlyOfChanges) {
  HWND parent = Make(HWND_DESKTOP, 1, NULLHANDLE, HWND_TOP, 0, "parent");
  HWND child = Make(parent, 2, NULLHANDLE, HWND_TOP, WS_VISIBLE, "child");
  HWND object = Make(HWND_OBJECT, 3, NULLHANDLE, HWND_TOP, WS_VISIBLE);
  log.Clear();
  // The child has WS_VISIBLE itself, but visibility depends on the whole chain of parents.
  EXPECT_FALSE(WinIsWindowVisible(child));  // its parent is hidden
  EXPECT_TRUE(WinShowWindow(parent, TRUE));
  EXPECT_TRUE(WinShowWindow(parent, TRUE));
  EXPECT_TRUE(WinIsWindowVisible(child));
  EXPECT_FALSE(WinIsWindowVisible(object));  // object windows are never seen
  EXPECT_TRUE(WinEnableWindow(child, FALSE));
  EXPECT_TRUE(WinEnableWindow(child, FALSE));
  EXPECT_FALSE(WinIsWindowEnabled(child));
  EXPECT_TRUE(WinEnableWindow(child, TRUE));
  EXPECT_TRUE(WinIsWindowEnabled(child));
  EXPECT_TRUE(WinShowWindow(parent, FALSE));
  EXPECT_FALSE(WinIsWindowVisible(child));
  // Six calls change or repeat a state and four messages result, since the repeated show and the
  // repeated disable send nothing. The child gets no WM_SHOW when its parent is shown or hidden,
  // because its own style does not change.
  EXPECT_MESSAGES(log, {{WM_SHOW, kSent, kMp1, TRUE, 0, parent},
                        {WM_ENABLE, kSent, kMp1, FALSE, 0, child},
                        {WM_ENABLE, kSent, kMp1, TRUE, 0, child},
                        {WM_SHOW, kSent, kMp1, FALSE, 0, parent}});
  // The desktop window cannot be hidden; the call fails and the window stays visible.
  EXPECT_FALSE(WinShowWindow(HWND_DESKTOP, FALSE));
  EXPECT_TRUE(WinIsWindowVisible(HWND_DESKTOP));
}

}  // namespace
