// The core's default hooks against real windows: the weekday mask is sent
// for through the caller's window, errors are posted to it.
#include <gtest/gtest.h>

#include <cstring>

#include "core_fixture.h"
#include "plat/win.h"
#include "plat/wintest.h"
#include "tests/support/message_recorder.h"

namespace {

using coretest::date;
using coretest::expectMoment;
using msgtest::kParams;
using msgtest::kPosted;
using msgtest::kSent;

// Runs core calls through the default hooks, with a recording window as the caller and a message
// queue underneath. SetUp restores those hooks first, then opens the queue, the window class and
// the window in that order, since each needs the one before. The tests pass `caller` to the core
// and compare what the recorder saw. A posted message waits in the queue, so those tests pump it
// before they look.
class CoreWindows : public testing::Test {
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
    caller = WinCreateWindow(HWND_OBJECT, msgtest::kRecordingClass, "", 0, 0, 0, 0, 0, NULLHANDLE,
                             HWND_TOP, 0, nullptr, nullptr);
    ASSERT_NE(caller, NULLHANDLE);
    // Creating the window can itself send messages; clearing the log here leaves only what the
    // test causes.
    log.Clear();
  }
  void TearDown() override {
    msgtest::ClearResponders();
    WinDestroyMsgQueue(hmq);
    WinTerminate(hab);
  }

  // The configuration answers with `answer`; only its low byte is the mask.
  void answerWeekdays(ULONG answer) {
    msgtest::Respond(UM_QUERYCONFIG, [answer](HWND, ULONG, MPARAM mp1, MPARAM) {
      return SHORT1FROMMP(mp1) == CI_WEEKDAYS ? MRFROMLONG(answer) : MRFROMLONG(0);
    });
  }

  PEVENT event(ULONG frequency, const DATETIME &when) {
    PEVENT e = eventCreate();
    e->frequency = frequency;
    e->nextTime = when;
    return e;
  }

  HAB hab = NULLHANDLE;
  HMQ hmq = NULLHANDLE;
  HWND caller = NULLHANDLE;
  msgtest::Recorder &log = msgtest::DefaultRecorder();
};

TEST_F(CoreWindows, WeekdayMaskIsTheLowByteOfTheConfigurationsAnswer) {
  // Friday 4 May 9:00 must skip Saturday, whose bit is clear, and land on Sunday 6 May at the same
  // time. The bits set above the low byte must not count.
  answerWeekdays(0x3E01);  // low byte: Sunday only
  PEVENT e = event(IDS_FREQ_WEEKDAYS, date(2001, 5, 4, 9, 0));  // Friday
  EXPECT_EQ(scheduleNext(caller, e), 0u);
  expectMoment(e->nextTime, date(2001, 5, 6, 9, 0));
  EXPECT_MESSAGES(log, {{UM_QUERYCONFIG, kSent, kParams, CI_WEEKDAYS, 0, caller}});
  eventFree(e);
}

TEST_F(CoreWindows, InvalidFrequencyPostsMessage37ToTheCaller) {
  PEVENT e = event(0, date(2001, 5, 4, 9, 0));
  EXPECT_EQ(scheduleNext(caller, e), static_cast<ULONG>(ERROR_INVALID_DATA));
  PlatTestPumpMessages(hab);
  EXPECT_MESSAGES(log, {{UM_ERROR, kPosted, kParams, 37, caller, caller}});
  eventFree(e);
}

TEST_F(CoreWindows, FailedDuplicatePostsLackOfMemory) {
  PEVENT src = eventCreate();
  // Put in after src exists, so that only the duplicate runs out of memory, and taken out again
  // before the messages are pumped.
  coreAlloc = [](size_t) -> void * { return nullptr; };
  EXPECT_EQ(eventDuplicate(caller, src), nullptr);
  coreResetServices();
  PlatTestPumpMessages(hab);
  EXPECT_MESSAGES(log, {{UM_ERROR, kPosted, kParams, 0x00010008, caller, caller}});
  eventFree(src);
}

}  // namespace
