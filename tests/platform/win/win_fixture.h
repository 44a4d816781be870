// A thread with an anchor block, a queue and the recording window class,
// for the windowing tests.
#pragma once

#include <gtest/gtest.h>

#include "tests/support/message_recorder.h"
#include "plat/testclock.h"
#include "plat/win.h"
#include "plat/wintest.h"

class WinTest : public ::testing::Test {
 protected:
  void SetUp() override {
    hab = WinInitialize(0);
    ASSERT_NE(hab, NULLHANDLE);
    hmq = WinCreateMsgQueue(hab, 0);
    ASSERT_NE(hmq, NULLHANDLE);
    ASSERT_TRUE(msgtest::RegisterRecordingClass(hab));
    msgtest::ClearResponders();
    log.Reset();
  }

  void TearDown() override {
    msgtest::ClearResponders();
    if (hmq) WinDestroyMsgQueue(hmq);
    WinTerminate(hab);
    PlatTestClockOff();
  }

  // A recording window; parent HWND_OBJECT unless given.
  HWND Make(HWND parent = HWND_OBJECT, ULONG id = 0, HWND owner = NULLHANDLE, HWND behind = HWND_TOP,
            ULONG style = 0, const char *name = nullptr) {
    HWND hwnd = WinCreateWindow(parent, msgtest::kRecordingClass, "", style, 0, 0, 0, 0, owner, behind, id,
                                nullptr, nullptr);
    if (hwnd && name) log.Name(hwnd, name);
    return hwnd;
  }

  HAB hab = NULLHANDLE;
  HMQ hmq = NULLHANDLE;
  msgtest::Recorder &log = msgtest::DefaultRecorder();
};
