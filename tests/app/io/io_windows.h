// A fixture with windows on the test's main thread that stand for the
// windows the I/O threads report to: recording object windows whose log the
// test reads, with waits that pump the queue until a message has come
// (generous time-outs only as a safety net).
#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

#include "io_test_support.h"
#include "app/io/writer.h"
#include "plat/testclock.h"
#include "plat/wintest.h"
#include "tests/support/message_recorder.h"
#include "tarvo/messages.h"

namespace iotest {

constexpr ULONG kSafetyMs = 20000;

class IoWindows : public testing::Test {
 protected:
  void SetUp() override {
    coreResetServices();
    dir = testDir();
    eventsName = dosName(dir + "/EVENTS.DAT");
    hab = WinInitialize(0);
    ASSERT_NE(hab, NULLHANDLE);
    hmq = WinCreateMsgQueue(hab, 0);
    ASSERT_NE(hmq, NULLHANDLE);
    ASSERT_TRUE(msgtest::RegisterRecordingClass(hab));
    msgtest::ClearResponders();
    log.Reset();
    handler = makeWindow("handler");
    bag = makeWindow("bag");
    log.Clear();
  }

  void TearDown() override {
    if (writerStarted) {
      EXPECT_EQ(writerStop(kSafetyMs), 0u);
    }
    PlatTestClockOff();
    msgtest::ClearResponders();
    WinDestroyWindow(handler);
    WinDestroyWindow(bag);
    WinDestroyMsgQueue(hmq);
    WinTerminate(hab);
    coreResetServices();
  }

  HWND makeWindow(const std::string &name) {
    HWND w = WinCreateWindow(HWND_OBJECT, msgtest::kRecordingClass, "", 0, 0, 0, 0, 0, NULLHANDLE,
                             HWND_BOTTOM, 0, nullptr, nullptr);
    log.Name(w, name);
    return w;
  }

  static std::string dosName(const std::string &linuxPath) {
    std::string out = "C:" + linuxPath;
    std::replace(out.begin(), out.end(), '/', '\\');
    return out;
  }

  static PSZ heapCopy(const std::string &text) { return strdup(text.c_str()); }

  // Moves what the recorder logged into `got`.
  void collect() {
    for (const msgtest::Message &m : log.Take()) got.push_back(m);
  }

  // Pumps until some received message fits; false after the safety time.
  bool waitFor(const std::function<bool(const msgtest::Message &)> &fits, ULONG timeoutMs = kSafetyMs) {
    for (ULONG waited = 0;; waited += 5) {
      PlatTestPumpMessages(hab);
      collect();
      for (const msgtest::Message &m : got)
        if (fits(m)) return true;
      if (waited >= timeoutMs) return false;
      DosSleep(5);
    }
  }
  bool waitForMessage(HWND to, ULONG msg, ULONG timeoutMs = kSafetyMs) {
    return waitFor([=](const msgtest::Message &m) { return m.hwnd == to && m.msg == msg; }, timeoutMs);
  }

  // What reached a window so far, as (message, mp1) pairs.
  std::vector<std::pair<ULONG, ULONG>> received(HWND to) {
    PlatTestPumpMessages(hab);
    collect();
    std::vector<std::pair<ULONG, ULONG>> out;
    for (const msgtest::Message &m : got)
      if (m.hwnd == to) out.emplace_back(m.msg, LONGFROMMP(m.mp1));
    return out;
  }

  // Starts this process's writer and waits until its pipe exists.
  void startWriter(const std::string &name) {
    writerStart(handler, heapCopy(name));
    writerStarted = true;
    ASSERT_TRUE(waitForMessage(handler, UM_TASKSTATUS));
  }

  // Waits for the end of the rewrite the last hand-over started.
  static ULONG waitForRewrite() {
    HEV sem = NULLHANDLE;
    ULONG rc = DosOpenEventSem(WRITE_SEMAPHORE_NAME, &sem);
    if (rc != NO_ERROR) return rc;
    rc = DosWaitEventSem(sem, kSafetyMs);
    DosCloseEventSem(sem);
    return rc;
  }

  HAB hab = NULLHANDLE;
  HMQ hmq = NULLHANDLE;
  HWND handler = NULLHANDLE;
  HWND bag = NULLHANDLE;
  std::string dir, eventsName;
  bool writerStarted = false;
  std::vector<msgtest::Message> got;
  msgtest::Recorder &log = msgtest::DefaultRecorder();
};

// A list under a dummy head, owned by the object.
struct EventList {
  PEVENT head = eventCreate();
  PEVENT tail = head;
  ~EventList() {
    while (head) {
      PEVENT next = head->next;
      eventFree(head);
      head = next;
    }
  }
  PEVENT add(const EVENT &fixed, const Texts &texts) {
    PEVENT e = makeEvent(fixed, texts);
    tail->next = e;
    tail = e;
    return e;
  }
  // n records with keys from `firstKey` and a message of `messageBytes`.
  void addMany(int n, uint32_t firstKey, size_t messageBytes = 5) {
    for (int i = 0; i < n; ++i) {
      Texts t;
      t.title = "Event " + std::to_string(firstKey + i);
      t.message = std::string(messageBytes, static_cast<char>('a' + i % 26));
      add(sampleFixed(firstKey + i), t);
    }
  }
  size_t size() const {
    size_t n = 0;
    for (PEVENT e = head->next; e; e = e->next) ++n;
    return n;
  }
};

}  // namespace iotest
