// A fixture for the dispatcher's windows at the message level: a message
// queue on the test's thread, the test clock, an owner that records what it
// is sent, and helpers to read the log by window.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "app/core/core_services.h"
#include "app/core/recurrence.h"
#include "os2plat.h"
#include "plat/testclock.h"
#include "plat/wintest.h"
#include "tests/support/message_recorder.h"
#include "tarvo/event.h"
#include "tarvo/messages.h"

namespace wintest {

inline DATETIME at(int year, int month, int day, int hours, int minutes, int seconds = 0, int hundredths = 0) {
  DATETIME dt{};
  dt.year = static_cast<USHORT>(year);
  dt.month = static_cast<UCHAR>(month);
  dt.day = static_cast<UCHAR>(day);
  dt.hours = static_cast<UCHAR>(hours);
  dt.minutes = static_cast<UCHAR>(minutes);
  dt.seconds = static_cast<UCHAR>(seconds);
  dt.hundredths = static_cast<UCHAR>(hundredths);
  dt.weekday = TMEDAYOFWEEK(TMEABSOLUTEDAY(&dt));
  return dt;
}

class WindowFixture : public testing::Test {
 protected:
  void SetUp() override {
    coreResetServices();
    recurrenceResetHooks();
    hab = WinInitialize(0);
    ASSERT_NE(hab, NULLHANDLE);
    hmq = WinCreateMsgQueue(hab, 0);
    ASSERT_NE(hmq, NULLHANDLE);
    ASSERT_TRUE(msgtest::RegisterRecordingClass(hab));
    msgtest::ClearResponders();
    log.Reset();
    PlatTestResetMsgBoxes();
    PlatTestResetDlgBoxes();
    PlatTestResetAlarms();
    // Every test starts from profiles without the dispatcher's entries, also
    // when several run in one process.
    PrfWriteProfileData(HINI_USERPROFILE, "Tarvo", nullptr, nullptr, 0);
    PrfWriteProfileData(HINI_PROFILE, "Tarvo", nullptr, nullptr, 0);
    owner = recordingWindow(NULLHANDLE, "owner");
  }

  void TearDown() override {
    drain();
    msgtest::ClearResponders();
    WinDestroyMsgQueue(hmq);
    WinTerminate(hab);
    PlatTestClockOff();
    coreResetServices();
    recurrenceResetHooks();
  }

  HWND recordingWindow(HWND windowOwner, const char *name) {
    HWND hwnd = WinCreateWindow(HWND_OBJECT, msgtest::kRecordingClass, "", 0, 0, 0, 0, 0, windowOwner, HWND_BOTTOM,
                                0, nullptr, nullptr);
    EXPECT_NE(hwnd, NULLHANDLE);
    log.Name(hwnd, name);
    // Its own creation is not what a test looks at; make the recording
    // windows before the windows under test.
    log.Clear();
    return hwnd;
  }

  void pump() { PlatTestPumpMessages(hab); }

  // Runs everything still queued, past a WM_QUIT, so that records in
  // posted messages reach their receivers before the windows go.
  void drain() {
    QMSG quit;
    do pump();
    while (WinPeekMsg(hab, &quit, NULLHANDLE, WM_QUIT, WM_QUIT, PM_REMOVE));
  }

  // Moves the test clock on and runs what fell due.
  void advance(int64_t ms) {
    PlatTestClockAdvanceMs(ms);
    pump();
  }

  // The log, taken, without what reached other windows than hwnd.
  std::vector<msgtest::Message> takeFor(HWND hwnd) {
    std::vector<msgtest::Message> all = log.Take();
    all.erase(std::remove_if(all.begin(), all.end(), [hwnd](const msgtest::Message &m) { return m.hwnd != hwnd; }),
              all.end());
    return all;
  }

  // The messages of one kind that reached hwnd, in order; the rest of the
  // log is dropped.
  std::vector<msgtest::Message> takeOf(HWND hwnd, ULONG msg) {
    std::vector<msgtest::Message> all = takeFor(hwnd);
    all.erase(std::remove_if(all.begin(), all.end(), [msg](const msgtest::Message &m) { return m.msg != msg; }),
              all.end());
    return all;
  }

  HAB hab = NULLHANDLE;
  HMQ hmq = NULLHANDLE;
  HWND owner = NULLHANDLE;
  msgtest::Recorder &log = msgtest::DefaultRecorder();
};

}  // namespace wintest

// Inside a WindowFixture test: compares what reached hwnd with a table.
#define EXPECT_MESSAGES_FOR(hwnd, ...) \
  EXPECT_TRUE(::msgtest::SequenceMatches(log, takeFor(hwnd), std::vector<::msgtest::Expect> __VA_ARGS__))
