// The I/O handler fixture: a fake main client on the test's thread that
// answers the events-file name and takes the records, and an I/O thread
// started against it.
#pragma once

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "io_windows.h"
#include "app/io/io_handler.h"

namespace iotest {

struct Loaded {
  ULONG key;
  std::string title;
};

inline std::vector<Loaded> g_loaded;

class IoHandler : public IoWindows {
 protected:
  void SetUp() override {
    IoWindows::SetUp();
    mainClient = makeWindow("main client");
    log.Clear();
    g_loaded.clear();
    ioSetReaderPacing(1);
    answerEventsFile(eventsName);
    // The bag's part: it owns every record it gets.
    msgtest::Respond(UM_ADDEVENT, [](HWND, ULONG, MPARAM mp1, MPARAM) {
      PEVENT e = static_cast<PEVENT>(PVOIDFROMMP(mp1));
      g_loaded.push_back({e->key, e->title});
      eventFree(e);
      return MRFROMLONG(0);
    });
    msgtest::Respond(UM_QUERYMSGFILE, [](HWND, ULONG, MPARAM, MPARAM) {
      return static_cast<MRESULT>(const_cast<char *>("TARVO.MSG"));
    });
  }

  void TearDown() override {
    if (ioHandler) WinPostMsg(ioHandler, WM_QUIT, 0, 0);
    for (ULONG waited = 0; ioThreadsRunning() > 0 && waited < kSafetyMs; waited += 5) {
      PlatTestPumpMessages(hab);
      DosSleep(5);
    }
    EXPECT_EQ(ioThreadsRunning(), 0);
    ioSetReaderPacing(IO_READER_PACING);
    WinDestroyWindow(mainClient);
    IoWindows::TearDown();
  }

  void answerEventsFile(const std::string &name) {
    msgtest::Respond(UM_QUERYCONFIG, [name](HWND, ULONG, MPARAM mp1, MPARAM) {
      if (SHORT1FROMMP(mp1) != CI_EVENTSFILE) return MRFROMLONG(0);
      return static_cast<MRESULT>(strdup(name.c_str()));
    });
  }

  // Starts the I/O thread and waits for start-up step 1.
  void start() {
    ASSERT_NE(ioStartThread(mainClient), -1);
    writerStarted = true;
    ASSERT_TRUE(waitFor([this](const msgtest::Message &m) {
      return m.hwnd == mainClient && m.msg == UM_TASKSTATUS && SHORT1FROMMP(m.mp1) == 1;
    }));
    for (const msgtest::Message &m : got)
      if (m.msg == UM_TASKSTATUS) ioHandler = HWNDFROMMP(m.mp2);
    ASSERT_NE(ioHandler, NULLHANDLE);
  }

  // Loads and waits for step 2; the main client's messages of the load.
  std::vector<msgtest::Message> load() {
    got.clear();
    WinPostMsg(ioHandler, UM_LOADEVENTS, 0, 0);
    EXPECT_TRUE(waitFor([this](const msgtest::Message &m) {
      return m.hwnd == mainClient && m.msg == UM_TASKSTATUS && SHORT1FROMMP(m.mp1) == 2;
    }));
    return mainMessages();
  }

  std::vector<msgtest::Message> mainMessages() {
    PlatTestPumpMessages(hab);
    collect();
    std::vector<msgtest::Message> out;
    for (const msgtest::Message &m : got)
      if (m.hwnd == mainClient) out.push_back(m);
    return out;
  }

  void writeRaw(const char *header, const std::vector<Bytes> &entries) {
    Bytes content;
    iotest::putHeader(content, header);
    for (const Bytes &e : entries) content.insert(content.end(), e.begin(), e.end());
    iotest::writeFile(dir + "/EVENTS.DAT", content);
  }

  HWND mainClient = NULLHANDLE;
  HWND ioHandler = NULLHANDLE;
};

}  // namespace iotest
