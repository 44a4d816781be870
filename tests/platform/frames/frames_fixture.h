// A thread with an anchor block, a queue and the recording window class,
// and the module that holds the frame tests' resources.
#pragma once

#include <gtest/gtest.h>

#include <string>

#include "frames_test.h"
#include "plat/dosmsg.h"
#include "plat/testclock.h"
#include "plat/win.h"
#include "plat/wintest.h"
#include "support/message_recorder.h"

class FramesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    hab = WinInitialize(0);
    ASSERT_NE(hab, NULLHANDLE);
    hmq = WinCreateMsgQueue(hab, 0);
    ASSERT_NE(hmq, NULLHANDLE);
    ASSERT_TRUE(msgtest::RegisterRecordingClass(hab));
    msgtest::ClearResponders();
    log.Reset();
    ASSERT_EQ(DosQueryModuleHandle("FRAMETEST", &hmod), NO_ERROR);
  }

  void TearDown() override {
    msgtest::ClearResponders();
    if (hmq) WinDestroyMsgQueue(hmq);
    WinTerminate(hab);
    PlatTestClockOff();
  }

  HWND Recording(HWND parent = HWND_OBJECT, ULONG id = 0, HWND owner = NULLHANDLE, const char *name = nullptr) {
    HWND hwnd = WinCreateWindow(parent, msgtest::kRecordingClass, "", 0, 0, 0, 0, 0, owner, HWND_TOP, id,
                                nullptr, nullptr);
    if (hwnd && name) log.Name(hwnd, name);
    return hwnd;
  }

  static USHORT Attr(HWND menu, USHORT id, BOOL deep, USHORT mask = MIA_DISABLED) {
    return SHORT1FROMMR(WinSendMsg(menu, MM_QUERYITEMATTR, MPFROM2SHORT(id, deep), MPFROMSHORT(mask)));
  }

  static std::string ItemText(HWND menu, USHORT id) {
    char buffer[300] = "";
    WinSendMsg(menu, MM_QUERYITEMTEXT, MPFROM2SHORT(id, sizeof buffer), buffer);
    return buffer;
  }

  static HWND Submenu(HWND menu, USHORT id) {
    MENUITEM item = {};
    if (!WinSendMsg(menu, MM_QUERYITEM, MPFROM2SHORT(id, TRUE), &item)) return NULLHANDLE;
    return item.hwndSubMenu;
  }

  HAB hab = NULLHANDLE;
  HMQ hmq = NULLHANDLE;
  HMODULE hmod = 0;
  msgtest::Recorder &log = msgtest::DefaultRecorder();
};
