/*
 * Checks how presentation parameters pass from a parent window to its child, who is told of a
 * change, and how sizes are limited. Both windows share one procedure that counts
 * WM_PRESPARAMCHANGED in globals, so a count covers the pair and must be reset before the step it
 * measures. The tests set values on either window and read them back through a helper that turns
 * an absent value into a visible marker.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "os2plat.h"
#include "tests/support/message_recorder.h"

namespace {

int g_changes = 0;
ULONG g_lastId = 0;

MRESULT EXPENTRY ParamProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2) {
  if (msg == WM_PRESPARAMCHANGED) {
    ++g_changes;
    g_lastId = LONGFROMMP(mp1);
    return 0;
  }
  return WinDefWindowProc(hwnd, msg, mp1, mp2);
}

class PresParams : public ::testing::Test {
 protected:
  void SetUp() override {
    hab = WinInitialize(0);
    hmq = WinCreateMsgQueue(hab, 0);
    ASSERT_TRUE(WinRegisterClass(hab, "ParamTest", ParamProc, 0, 0));
    parent = WinCreateWindow(HWND_OBJECT, "ParamTest", "", 0, 0, 0, 0, 0, NULLHANDLE, HWND_TOP, 1, nullptr, nullptr);
    child = WinCreateWindow(parent, "ParamTest", "", 0, 0, 0, 0, 0, NULLHANDLE, HWND_TOP, 2, nullptr, nullptr);
    ASSERT_TRUE(parent && child);
    // Reset last, so nothing sent while the windows are created is counted.
    g_changes = 0;
  }
  void TearDown() override {
    // Destroying the parent takes the child with it. The queue and the anchor block go afterwards,
    // in reverse order of creation.
    WinDestroyWindow(parent);
    WinDestroyMsgQueue(hmq);
    WinTerminate(hab);
  }
  std::string query(HWND hwnd, ULONG fs = 0) {
    char buffer[64] = {};
    ULONG found = 0;
    // The result is the number of bytes copied, and 0 means no value was found. The buffer starts
    // zeroed, so a shorter value is always terminated.
    ULONG n = WinQueryPresParam(hwnd, PP_FONTNAMESIZE, 0, &found, sizeof buffer, buffer, fs);
    return n ? std::string(buffer) : std::string("<none>");
  }
  HAB hab;
  HMQ hmq;
  HWND parent, child;
};

TEST_F(PresParams, FontIsInheritedUntilTheChildSetsItsOwn) {
  const char font[] = "10.Helv";
  // sizeof counts the closing zero, so 8 bytes are stored for the 7 characters of this font name.
  ASSERT_TRUE(WinSetPresParam(parent, PP_FONTNAMESIZE, sizeof font, const_cast<char *>(font)));
  EXPECT_EQ(g_changes, 2);  // the parent and the child that inherits it
  EXPECT_EQ(g_lastId, static_cast<ULONG>(PP_FONTNAMESIZE));
  EXPECT_EQ(query(child), "10.Helv");
  EXPECT_EQ(query(child, QPF_NOINHERIT), "<none>");

  const char own[] = "12.Tms Rmn";
  ASSERT_TRUE(WinSetPresParam(child, PP_FONTNAMESIZE, sizeof own, const_cast<char *>(own)));
  // Cleared after the child's own font is set, so the count covers the parent's change alone.
  g_changes = 0;
  ASSERT_TRUE(WinSetPresParam(parent, PP_FONTNAMESIZE, sizeof font, const_cast<char *>(font)));
  EXPECT_EQ(g_changes, 1) << "a child with its own font is not told";
  EXPECT_EQ(query(child), "12.Tms Rmn");

  EXPECT_TRUE(WinRemovePresParam(child, PP_FONTNAMESIZE));
  // With its own value removed the child falls back to the parent's again; inheritance is looked
  // up, not lost.
  EXPECT_EQ(query(child), "10.Helv");
}

TEST_F(PresParams, QueryIsBoundedAndOversizedValuesAreRefused) {
  const char font[] = "10.System Proportional";
  ASSERT_TRUE(WinSetPresParam(parent, PP_FONTNAMESIZE, sizeof font, const_cast<char *>(font)));
  char small[4];
  ULONG found = 0;
  // A buffer that is too small gets the first 4 bytes and no closing zero, so the string below is
  // built with an explicit length.
  EXPECT_EQ(WinQueryPresParam(parent, PP_FONTNAMESIZE, 0, &found, sizeof small, small, 0), 4u);
  EXPECT_EQ(std::string(small, 4), "10.S");
  std::string huge(4096, 'x');
  // 4096 bytes are refused outright and not shortened, while the 23 bytes above were accepted.
  EXPECT_FALSE(WinSetPresParam(parent, PP_FONTNAMESIZE, static_cast<ULONG>(huge.size()), huge.data()));
  EXPECT_FALSE(WinSetPresParam(0x12345, PP_FONTNAMESIZE, sizeof font, const_cast<char *>(font)));
}

}  // namespace
