// The whole dispatch path with nothing faked below the main client: the
// real I/O thread loads an events file holding a Program event, the clock
// reaches its minute, the events bag fires it, and the I/O handler starts a
// real program that records its arguments and its working directory.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <chrono>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "shell_fixture.h"
#include "b2base/io.h"
#include "app/io/events_file.h"
#include "app/io/io_handler.h"
#include "app/io/writer.h"
#include "app/posted/posted.h"
#include "tests/app/io/io_test_support.h"
#include "tests/support/test_env.h"

namespace {

using shelltest::ShellFixture;
using wintest::at;

// Safety net only; the program normally starts well within a second.
constexpr int kSafetyMs = 30000;

std::string dos_name(const std::string &linux_path) {
  std::string name = "C:" + linux_path;
  for (char &c : name)
    if (c == '/') c = '\\';
  return name;
}

bool exists(const std::string &path) {
  struct stat st;
  return stat(path.c_str(), &st) == 0;
}

class Dispatch : public ShellFixture {
 protected:
  void SetUp() override {
    ShellFixture::SetUp();
    ASSERT_EQ(IOSAVEPATH(&savedPath), 0u);  // the launch moves the process
    dir = testenv::root() + "/dispatch";
    mkdir(dir.c_str(), 0700);
    work = dir + "/work";
    mkdir(work.c_str(), 0700);
    output = dir + "/ran.txt";
    script = dir + "/record-args";
    std::ofstream out(script);
    out << "#!/bin/sh\n{ pwd; for a in \"$@\"; do printf '%s\\n' \"$a\"; done; } > '" << output
        << ".tmp'\nmv '" << output << ".tmp' '" << output << "'\n";
    out.close();
    chmod(script.c_str(), 0755);
    // Everything real: the writer behind the bag, the I/O thread behind the
    // client.
    bagHandOver = writerHandOver;
    bagLastRewriteFailed = writerLastRewriteFailed;
    clientStartIoThread = ioStartThread;
  }

  void TearDown() override {
    // The writer and the I/O thread end before the test's windows and the
    // process go, so that nothing runs on into the process's exit.
    if (client && data()->ioHandler) {
      writerStop(kSafetyMs);
      WinPostMsg(data()->ioHandler, WM_QUIT, MPVOID, MPVOID);
    }
    runUntil([] { return ioThreadsRunning() == 0; });
    EXPECT_EQ(ioThreadsRunning(), 0);
    ShellFixture::TearDown();
    IORESTOREPATH(&savedPath);
  }

  void writeEventsFile(const DATETIME &due) {
    events = dir + "/EVENTS.DAT";
    HFILE file = NULLHANDLE;
    ASSERT_EQ(eventsFileCreate(events.c_str(), &file), 0u);
    PEVENT e = eventCreate();
    e->key = 7;
    e->type = IDS_TYPE_PROGRAM;
    e->session = IDS_SESSION_DEFAULT;
    e->frequency = IDS_FREQ_DAYS;
    e->count = 1;
    e->nextTime = due;
    std::strcpy(e->title, "Nightly backup");
    std::strcpy(e->program, dos_name(script).c_str());
    std::strcpy(e->parameters, "--full \"two words\"");
    std::strcpy(e->workingDir, dos_name(work).c_str());
    ASSERT_EQ(eventsFileWriteEntry(file, e), 0u);
    eventFree(e);
    ASSERT_EQ(DosClose(file), 0u);
  }

  // Runs the main thread's messages until cond holds (real time passes for
  // the other threads meanwhile).
  template <typename F>
  bool runUntil(F cond) {
    for (int waited = 0; waited < kSafetyMs; waited += 5) {
      pump();
      if (cond()) return true;
      DosSleep(5);
    }
    return false;
  }

  PSZ savedPath = nullptr;
  std::string dir, work, output, script, events;
};

TEST_F(Dispatch, ADueProgramEventStartsItsProgramWithItsArgumentsAndDirectory) {
  DATETIME start = at(2030, 3, 4, 9, 59, 50);
  PlatTestClockSet(&start);
  writeEventsFile(at(2030, 3, 4, 10, 0));
  nameEventsFile(dos_name(events).c_str());
  makeClient();
  WinSendMsg(client, UM_INITIALIZE, MPVOID, MPVOID);
  // Start-up: the I/O thread's writer is ready, the file is read, the bag
  // has its record and the start-up count has run down.
  ASSERT_TRUE(runUntil([&] { return status() == 0x0001; })) << std::hex << status();
  ASSERT_EQ(LONGFROMMR(WinSendMsg(client, UM_QUERYPENDINGCOUNT, MPVOID, MPVOID)), 1u);
  EXPECT_FALSE(exists(output)) << "nothing runs before its minute";

  PlatTestClockAdvanceMs(10 * 1000);  // 10:00:00
  auto fired = std::chrono::steady_clock::now();
  ASSERT_TRUE(runUntil([&] { return exists(output); })) << "the program never ran";
  auto latency = std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - fired);
  RecordProperty("start_latency_ms", static_cast<int>(latency.count()));

  std::ifstream in(output);
  std::vector<std::string> lines;
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  ASSERT_EQ(lines.size(), 3u);
  char real_work[4096];
  ASSERT_NE(realpath(work.c_str(), real_work), nullptr);
  EXPECT_EQ(lines[0], real_work);
  EXPECT_EQ(lines[1], "--full");
  EXPECT_EQ(lines[2], "two words");

  // The event moved on a day; the fired version stays as posted history.
  EXPECT_EQ(LONGFROMMR(WinSendMsg(client, UM_QUERYPENDINGCOUNT, MPVOID, MPVOID)), 1u);
}

// A thousand events due at 10:00: 900 Program events that append their
// parameter to flood.txt and 100 Message events (each a document on the
// desktop, the dearest part under the sanitizers); loaded without the
// reader's pauses and started up.
class Flood : public Dispatch {
 protected:
  static constexpr int kPrograms = 900;
  static constexpr int kMessages = 100;

  void SetUp() override {
    Dispatch::SetUp();
    ran = dir + "/flood.txt";
    std::remove(ran.c_str());
    std::string appender = dir + "/append-arg";
    {
      std::ofstream out(appender);
      out << "#!/bin/sh\nprintf '%s\\n' \"$1\" >> '" << ran << "'\n";
    }
    chmod(appender.c_str(), 0755);
    DATETIME start = at(2030, 3, 4, 9, 59, 50);
    PlatTestClockSet(&start);
    events = dir + "/EVENTS.DAT";
    HFILE file = NULLHANDLE;
    ASSERT_EQ(eventsFileCreate(events.c_str(), &file), 0u);
    for (int i = 0; i < kPrograms + kMessages; ++i) {
      PEVENT e = eventCreate();
      e->key = static_cast<ULONG>(i + 1);
      bool program = i < kPrograms;
      e->type = program ? IDS_TYPE_PROGRAM : IDS_TYPE_MESSAGE;
      e->session = IDS_SESSION_DEFAULT;
      e->frequency = IDS_FREQ_DAYS;
      e->count = 1;
      e->nextTime = at(2030, 3, 4, 10, 0);
      std::snprintf(e->title, 32, "Flood %d", i);
      if (program) {
        std::strcpy(e->program, dos_name(appender).c_str());
        std::snprintf(e->parameters, 16, "%d", i);
      } else {
        std::free(e->message);
        e->message = strdup(("Message " + std::to_string(i)).c_str());
      }
      ASSERT_EQ(eventsFileWriteEntry(file, e), 0u);
      eventFree(e);
    }
    ASSERT_EQ(DosClose(file), 0u);
    ioSetReaderPacing(0);
    nameEventsFile(dos_name(events).c_str());
    makeClient();
    WinSendMsg(client, UM_INITIALIZE, MPVOID, MPVOID);
    ASSERT_TRUE(runUntil([&] { return status() == 0x0001; })) << std::hex << status();
    ASSERT_EQ(pending(), static_cast<ULONG>(kPrograms + kMessages));
    PlatTestResetAlarms();
  }

  ULONG pending() { return LONGFROMMR(WinSendMsg(client, UM_QUERYPENDINGCOUNT, MPVOID, MPVOID)); }

  int postedCount() {
    auto *desktop = static_cast<PPOSTEDDESKTOP>(WinQueryWindowPtr(data()->desktop, QWL_POSTEDDESKTOP));
    return desktop ? desktop->postedCount : -1;
  }

  int programsRun() {
    std::ifstream in(ran);
    int n = 0;
    for (std::string line; std::getline(in, line);) ++n;
    return n;
  }

  std::string ran;
};

// Every program starts and every message is posted with its sound, and
// nothing waits on the way, though the posts between the windows far
// outnumber what a queue of the default size holds.
TEST_F(Flood, AThousandEventsDueInOneMinuteAllFire) {
  PlatTestClockAdvanceMs(10 * 1000);  // 10:00:00
  auto fired = std::chrono::steady_clock::now();
  ASSERT_TRUE(runUntil([&] { return postedCount() == kMessages && programsRun() == kPrograms; }))
      << postedCount() << " documents, " << programsRun() << " programs";
  auto took = std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - fired);
  RecordProperty("flood_ms", static_cast<int>(took.count()));
  pump();
  EXPECT_EQ(PlatTestQueryAlarmCount(), static_cast<ULONG>(kMessages));
  // Every event moved on a day and is pending again.
  EXPECT_EQ(pending(), static_cast<ULONG>(kPrograms + kMessages));
}

// The end of the session in the middle of that minute, as the layer makes
// it of a SIGTERM (WM_SAVEAPPLICATION, then WM_QUIT, from another thread):
// the message loop ends soon after, and the closing save leaves every event
// moved on in the file.
TEST_F(Flood, TheEndOfTheSessionDuringTheFloodEndsTheProgramAfterSaving) {
  HMQ queue = hmq;
  HWND main = client;
  std::thread session([&] {
    for (int i = 0; i < 6000 && programsRun() == 0; ++i) DosSleep(5);
    while (!WinPostMsg(main, WM_SAVEAPPLICATION, MPVOID, MPVOID)) DosSleep(1);
    WinPostQueueMsg(queue, WM_QUIT, MPVOID, MPVOID);
  });
  PlatTestClockAdvanceMs(10 * 1000);  // 10:00:00
  auto started = std::chrono::steady_clock::now();
  QMSG qmsg;
  while (WinGetMsg(hab, &qmsg, NULLHANDLE, 0, 0)) WinDispatchMsg(hab, &qmsg);
  session.join();
  WinSendMsg(client, UM_SHUTDOWN, MPVOID, MPVOID);  // as the entry point does after its loop
  auto took = std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - started);
  RecordProperty("session_end_ms", static_cast<int>(took.count()));

  ULONG version = 0, result = 0;
  std::vector<PEVENT> saved = iotest::readAll(events, &version, &result);
  EXPECT_EQ(result, EVENTS_EOF);
  int movedOn = 0;
  for (PEVENT e : saved)
    if (!(e->flags & EVF_DELETED) && e->nextTime.day == 5) ++movedOn;
  EXPECT_EQ(movedOn, kPrograms + kMessages);
  iotest::freeAll(saved);
}

}  // namespace
