// The clipboard calls: text set by the program reaches the display's
// clipboard and an entry field's paste, and text a control copied is read
// back; the clipboard must be open for the data calls.
#include <cstring>
#include <thread>

#include "controls_fixture.h"
#include "plat/winclip.h"

namespace {

using ClipboardCalls = ControlTest;

TEST_F(ClipboardCalls, TextSetByTheProgramIsPastedAndReadBack) {
  EXPECT_FALSE(WinSetClipbrdData(hab, reinterpret_cast<uintptr_t>("closed"), CF_TEXT, CFI_POINTER))
      << "the data calls need the clipboard open";
  ASSERT_TRUE(WinOpenClipbrd(hab));
  EXPECT_TRUE(WinEmptyClipbrd(hab));
  EXPECT_FALSE(WinSetClipbrdData(hab, reinterpret_cast<uintptr_t>("x"), CF_TEXT + 1, CFI_POINTER));
  EXPECT_TRUE(WinSetClipbrdData(hab, reinterpret_cast<uintptr_t>("Posted text"), CF_TEXT, CFI_POINTER));
  EXPECT_TRUE(WinCloseClipbrd(hab));
  EXPECT_EQ(headless->clipboard_utf8(), "Posted text");

  ULONG info = 0;
  EXPECT_TRUE(WinQueryClipbrdFmtInfo(hab, CF_TEXT, &info));
  EXPECT_EQ(info, static_cast<ULONG>(CFI_POINTER));

  HWND field = Control(WC_ENTRYFIELD, "", ES_MARGIN, 10, 10, 200, 20);
  Focus(field);
  Press(plat::display::Key::Insert, plat::display::ModShift);
  char text[64] = "";
  WinQueryWindowText(field, sizeof text, text);
  EXPECT_STREQ(text, "Posted text");

  // What the field copies, the program reads.
  WinSetWindowText(field, "copied");
  WinSendMsg(field, EM_SETSEL, MPFROM2SHORT(0, 6), MPVOID);
  Press(plat::display::Key::Insert, plat::display::ModCtrl);
  ASSERT_TRUE(WinOpenClipbrd(hab));
  auto data = WinQueryClipbrdData(hab, CF_TEXT);
  ASSERT_NE(data, 0u);
  EXPECT_STREQ(reinterpret_cast<const char *>(data), "copied");
  WinCloseClipbrd(hab);
}

TEST_F(ClipboardCalls, AnEmptiedClipboardHoldsNoTextAndOneThreadOpensIt) {
  ASSERT_TRUE(WinOpenClipbrd(hab));
  WinSetClipbrdData(hab, reinterpret_cast<uintptr_t>("something"), CF_TEXT, CFI_POINTER);
  BOOL otherOpened = TRUE;
  std::thread other([&] { otherOpened = WinOpenClipbrd(0); });
  other.join();
  EXPECT_FALSE(otherOpened);
  EXPECT_TRUE(WinEmptyClipbrd(hab));
  EXPECT_EQ(WinQueryClipbrdData(hab, CF_TEXT), 0u);
  WinCloseClipbrd(hab);
  EXPECT_FALSE(WinCloseClipbrd(hab));
  ULONG info = 7;
  EXPECT_FALSE(WinQueryClipbrdFmtInfo(hab, CF_TEXT, &info));
  EXPECT_EQ(info, 0u);
}

}  // namespace
