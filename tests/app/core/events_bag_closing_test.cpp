// The events bag at closing: the last save and the bounded wait on the
// write semaphore for the writer to finish that rewrite.  The fake
// hand-over resets the semaphore for the rewrite it starts, as the real one
// does, and a thread of the test plays the writer, which posts it when the
// rewrite is done.
#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "bag_fixture.h"
#include "app/core/exit_status.h"
#include "app/io/events_file.h"
#include "app/io/writer.h"
#include "tests/support/test_env.h"

namespace {

using bagtest::at;
using msgtest::kParams;
using msgtest::kSent;

struct FakeWriter {
  HEV hev = NULLHANDLE;  // the writer's own handle
  std::thread thread;
  std::atomic<bool> rewritten{false};
  std::atomic<int> handOvers{0};
  bool refuseWhileReset = true;  // as the real hand-over: a running rewrite refuses
  void (*rewrite)(FakeWriter &) = nullptr;
};

FakeWriter *g_writer = nullptr;

// The system's own text of an error, as the boxes show it.
std::string systemTextOf(ULONG code) {
  char text[512] = "";
  ULONG length = 0;
  if (DosGetMessage(nullptr, 0, text, sizeof text - 1, code, "OSO001.MSG", &length) != NO_ERROR) return "?";
  std::string t(text, length);
  while (!t.empty() && (t.back() == '\n' || t.back() == '\r')) t.pop_back();
  return t;
}

ULONG semaphoreCount(HEV hev) {
  ULONG count = 0;
  DosQueryEventSem(hev, &count);
  return count;
}

ULONG handOver(HWND, PEVENT) {
  FakeWriter &w = *g_writer;
  if (w.refuseWhileReset && semaphoreCount(w.hev) == 0) return 0;
  ++w.handOvers;
  ULONG posts = 0;
  DosResetEventSem(w.hev, &posts);
  if (w.rewrite) {
    if (w.thread.joinable()) w.thread.join();
    w.thread = std::thread(w.rewrite, std::ref(w));
  }
  return 1;
}

// A rewrite that takes the writer thread a moment.
void slowRewrite(FakeWriter &w) {
  DosSleep(40);
  w.rewritten = true;
  DosPostEventSem(w.hev);
}

class BagClosing : public bagtest::BagFixture {
 protected:
  void SetUp() override {
    BagFixture::SetUp();
    // Rescue copies of this test go to a state directory of its own.
    const char *state = std::getenv("XDG_STATE_HOME");
    savedState = state ? state : "";
    const ::testing::TestInfo *info = ::testing::UnitTest::GetInstance()->current_test_info();
    setenv("XDG_STATE_HOME", (testenv::root() + "/state." + info->test_suite_name() + "." + info->name()).c_str(), 1);
    g_writer = &fake;
    bagHandOver = handOver;
    setTime(at(2001, 5, 6, 10, 0));
  }
  void TearDown() override {
    if (fake.thread.joinable()) fake.thread.join();
    if (fake.hev) DosCloseEventSem(fake.hev);
    BagFixture::TearDown();
    setenv("XDG_STATE_HOME", savedState.c_str(), 1);
    coreResetExitStatus();
  }

  std::string stateRescue() const { return std::string(std::getenv("XDG_STATE_HOME")) + "/tarvo/EVENTS.DAT.RESCUE"; }
  std::string savedState;

  void createSemaphore(bool posted = true) {
    ASSERT_EQ(DosCreateEventSem(WRITE_SEMAPHORE_NAME, &fake.hev, 0, posted), NO_ERROR);
  }

  // A running bag whose list has a change that is not saved yet.
  void dirtyBag() {
    delayWrite = true;
    runningBag();
    add(event(0, IDS_TYPE_MESSAGE, IDS_FREQ_DAYS, at(2001, 5, 7, 9, 0)));
    pump();
    log.Clear();
  }

  ULONG queryClose() { return LONGFROMMR(WinSendMsg(bag, UM_QUERYCLOSE, MPVOID, MPVOID)); }

  FakeWriter fake;
};

TEST_F(BagClosing, NothingToSaveClosesAtOnceButBusy) {
  createSemaphore();
  runningBag();
  WinSendMsg(bag, UM_NEXTEVENTKEY, MPVOID, MPVOID);
  EXPECT_EQ(queryClose(), 1u);
  EXPECT_EQ(fake.handOvers.load(), 0);
  EXPECT_EQ(status() & BAG_BUSY, static_cast<ULONG>(BAG_BUSY));
  EXPECT_EQ(profileHighKey(), 2u);
  EXPECT_MESSAGES_FOR(owner, {});
}

TEST_F(BagClosing, WaitsForTheRewriteItHandedOver) {
  createSemaphore();
  fake.rewrite = slowRewrite;
  dirtyBag();
  EXPECT_EQ(queryClose(), 1u);
  EXPECT_EQ(fake.handOvers.load(), 1);
  // The wait lasted until the writer had done this rewrite.
  EXPECT_TRUE(fake.rewritten.load());
  EXPECT_MESSAGES_FOR(owner, {});
  EXPECT_EQ(WinQueryPointer(HWND_DESKTOP), WinQuerySysPointer(HWND_DESKTOP, SPTR_ARROW, FALSE));
}

TEST_F(BagClosing, AWriterThatHangsTimesOut) {
  createSemaphore();
  bagClosingWaitMs = 100;
  dirtyBag();  // and no writer thread posts the semaphore
  EXPECT_EQ(queryClose(), 1u);
  // Whether the list reached the file is not known: it is rescued too.
  EXPECT_MESSAGES_FOR(owner, {{UM_ERROR, kSent, kParams, 0x00010280, bag},
                              {UM_QUERYCONFIG, kSent, kParams, CI_EVENTSFILE, 0},
                              {UM_QUERYMSGFILE, kSent}});
  EXPECT_TRUE(std::filesystem::exists(stateRescue()));
  EXPECT_EQ(PlatTestQueryMsgBoxCount(), 1u);
}

TEST_F(BagClosing, ARewriteThatStillRunsAndHangsTimesOutBeforeTheSave) {
  createSemaphore(false);
  bagClosingWaitMs = 100;
  dirtyBag();
  EXPECT_EQ(queryClose(), 1u);
  EXPECT_EQ(fake.handOvers.load(), 0);
  // The last changes never went to the writer: they are rescued.
  EXPECT_MESSAGES_FOR(owner, {{UM_ERROR, kSent, kParams, 0x00010280, bag},
                              {UM_QUERYCONFIG, kSent, kParams, CI_EVENTSFILE, 0},
                              {UM_QUERYMSGFILE, kSent}});
  EXPECT_TRUE(std::filesystem::exists(stateRescue()));
}

TEST_F(BagClosing, NoSemaphoreIsReportedAndClosingWaitsOutTheBound) {
  bagClosingWaitMs = 50;
  fake.refuseWhileReset = false;  // there is no semaphore to look at
  dirtyBag();
  EXPECT_EQ(queryClose(), 1u);
  EXPECT_MESSAGES_FOR(owner, {{UM_ERROR, kSent, kParams, 0x00040009, bag},
                              {UM_ERROR, kSent, kParams, 0x00010000 | ERROR_SEM_NOT_FOUND, bag}});
}

TEST_F(BagClosing, ARewriteStillRunningIsWaitedForAndTheLastChangesSaved) {
  createSemaphore(false);  // an earlier rewrite runs
  fake.rewrite = slowRewrite;
  dirtyBag();
  std::thread earlier([this] {
    DosSleep(30);
    DosPostEventSem(fake.hev);
  });
  EXPECT_EQ(queryClose(), 1u);
  earlier.join();
  EXPECT_EQ(fake.handOvers.load(), 1);
  EXPECT_TRUE(fake.rewritten.load());
  EXPECT_EQ(status() & BAG_DIRTY, 0u);
  EXPECT_MESSAGES_FOR(owner, {});
}

TEST_F(BagClosing, ShutdownSavesWhatChangedSinceTheInquiry) {
  createSemaphore();
  fake.rewrite = slowRewrite;
  runningBag();
  EXPECT_EQ(queryClose(), 1u);
  EXPECT_EQ(fake.handOvers.load(), 0);
  add(event(0, IDS_TYPE_MESSAGE, IDS_FREQ_DAYS, at(2001, 5, 7, 9, 0)));
  EXPECT_EQ(LONGFROMMR(WinSendMsg(bag, UM_SHUTDOWN, MPVOID, MPVOID)), 1u);
  EXPECT_EQ(fake.handOvers.load(), 1);
  EXPECT_TRUE(fake.rewritten.load());
}

TEST_F(BagClosing, ARefusedCloseEndsTheBusySection) {
  createSemaphore();
  fake.rewrite = slowRewrite;  // the loaded list is saved once more
  runningBag({event(1, IDS_TYPE_MESSAGE, IDS_FREQ_DAYS, at(2001, 5, 6, 10, 0), 1, "x")});
  queryClose();
  EXPECT_MESSAGES_FOR(owner, {});
  minuteChange();
  EXPECT_TRUE(taken.empty());
  WinSendMsg(bag, UM_SETBUSY, MPFROMSHORT(0), MPVOID);
  minuteChange();
  EXPECT_EQ(takenOf(UM_POSTEVENT).size(), 1u);
}

// ---- A closing save that does not reach the file ------------------------

// The rewrite of the closing save fails (a full disk, a read-only file):
// the list goes to a rescue copy, and the user learns why and where.
class BagRescue : public BagClosing {
 protected:
  void SetUp() override {
    BagClosing::SetUp();
    coreResetExitStatus();
    const ::testing::TestInfo *info = ::testing::UnitTest::GetInstance()->current_test_info();
    dir = testenv::root() + "/rescue." + info->name();
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    setEventsDir(dir);
    msgtest::Respond(UM_QUERYCONFIG, [this](HWND, ULONG, MPARAM mp1, MPARAM) {
      switch (SHORT1FROMMP(mp1)) {
        case CI_DELAYWRITE:
          return MRFROMLONG(delayWrite ? 1 : 0);
        case CI_EVENTSFILE:
          return MRFROMP(strdup(("C:" + eventsFile).c_str()));
        default:
          return MRFROMLONG(0);
      }
    });
    msgtest::Respond(UM_QUERYMSGFILE, [](HWND, ULONG, MPARAM, MPARAM) { return MRFROMP(const_cast<char *>("TARVO.MSG")); });
    g_failed = 1;
    bagLastRewriteFailed = [] { return g_failed; };
    bagLastRewriteError = [] { return g_failed ? static_cast<ULONG>(ERROR_DISK_FULL) : 0; };
    createSemaphore();
    fake.rewrite = slowRewrite;
    PlatTestResetMsgBoxes();
  }
  void setEventsDir(const std::string &where) {
    eventsFile = where + "/EVENTS.DAT";
    std::replace(eventsFile.begin(), eventsFile.end(), '/', '\\');
  }

  // The records of an events file, which must read whole.
  static std::vector<EVENT> recordsOf(const std::string &path) {
    std::vector<EVENT> out;
    HFILE file = NULLHANDLE;
    ULONG action = 0;
    if (DosOpen(path.c_str(), &file, &action, 0, FILE_NORMAL, OPEN_ACTION_OPEN_IF_EXISTS,
                OPEN_SHARE_DENYNONE | OPEN_ACCESS_READONLY, nullptr) != NO_ERROR)
      return out;
    EXPECT_EQ(eventsFileReadVersion(file), static_cast<ULONG>(EVENTS_VERSION_301));
    for (;;) {
      PEVENT e = eventCreate();
      ULONG rc = eventsFileReadEntry(file, e, EVENTS_VERSION_301);
      if (rc != 0) {
        EXPECT_EQ(rc, EVENTS_EOF);
        break;
      }
      EVENT fixed{};
      std::memcpy(&fixed, e, EVENT_FIXED_SIZE);
      out.push_back(fixed);
      eventFree(e);
    }
    DosClose(file);
    return out;
  }

  std::string boxText(ULONG index = 0) {
    PLATMSGBOXCALL call{};
    return PlatTestQueryMsgBoxCall(index, &call) ? call.pszText : "";
  }

  static std::string fileText(const std::string &path) {
    std::ifstream in(path);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
  }

  static ULONG g_failed;
  std::string dir, eventsFile;
};

ULONG BagRescue::g_failed = 0;

TEST_F(BagRescue, AskedToCloseTheListGoesBesideTheEventsFileAndABoxSaysWhyAndWhere) {
  dirtyBag();
  std::vector<EVENT> want = list();
  EXPECT_EQ(queryClose(), 1u);
  std::string rescued = dir + "/EVENTS.DAT.RESCUE";
  std::vector<EVENT> got = recordsOf(rescued);
  ASSERT_EQ(got.size(), want.size());
  for (size_t i = 0; i < want.size(); ++i) EXPECT_EQ(got[i].key, want[i].key);
  ASSERT_EQ(PlatTestQueryMsgBoxCount(), 1u);
  std::string text = boxText();
  EXPECT_NE(text.find("EVENTS.DAT.RESCUE"), std::string::npos) << text;
  EXPECT_NE(text.find("could not save the events file"), std::string::npos) << text;
  std::string reason = systemTextOf(ERROR_DISK_FULL);
  EXPECT_NE(text.find(reason.substr(0, reason.find_first_of("\r\n"))), std::string::npos) << text;
  EXPECT_EQ(coreExitStatus(), 1);
}

TEST_F(BagRescue, WhereTheDirectoryTakesNoFileTheStateDirectoryDoes) {
  setEventsDir(dir + "/missing");
  dirtyBag();
  EXPECT_EQ(queryClose(), 1u);
  std::string rescued = stateRescue();
  EXPECT_EQ(recordsOf(rescued).size(), list().size());
  ASSERT_EQ(PlatTestQueryMsgBoxCount(), 1u);
  std::string upper = rescued;
  std::replace(upper.begin(), upper.end(), '/', '\\');
  EXPECT_NE(boxText().find(upper), std::string::npos) << boxText();
}

TEST_F(BagRescue, AtTheEndOfTheSessionTheTextGoesToStandardError) {
  dirtyBag();
  testing::internal::CaptureStderr();
  EXPECT_EQ(LONGFROMMR(WinSendMsg(bag, UM_SHUTDOWN, MPVOID, MPVOID)), 1u);
  std::string err = testing::internal::GetCapturedStderr();
  EXPECT_EQ(PlatTestQueryMsgBoxCount(), 0u);
  EXPECT_NE(err.find("EVENTS.DAT.RESCUE"), std::string::npos) << err;
  EXPECT_NE(err.find("could not save the events file"), std::string::npos) << err;
  EXPECT_FALSE(recordsOf(dir + "/EVENTS.DAT.RESCUE").empty());
  EXPECT_EQ(coreExitStatus(), 1);
}

// An earlier rescue copy is never replaced, and a name planted as a link
// is passed over, never written through.
TEST_F(BagRescue, EarlierCopiesAndPlantedLinksAreLeftAlone) {
  std::ofstream(dir + "/EVENTS.DAT.RESCUE") << "an earlier session's copy";
  std::ofstream(dir + "/victim") << "not ours";
  ASSERT_EQ(symlink((dir + "/victim").c_str(), (dir + "/EVENTS.DAT.RESCUE2").c_str()), 0);
  dirtyBag();
  EXPECT_EQ(queryClose(), 1u);
  EXPECT_EQ(fileText(dir + "/EVENTS.DAT.RESCUE"), "an earlier session's copy");
  EXPECT_EQ(fileText(dir + "/victim"), "not ours");
  EXPECT_EQ(recordsOf(dir + "/EVENTS.DAT.RESCUE3").size(), list().size());
}

// Asked to close and then shut down with nothing changed in between: one
// copy, one message.  A change after it is rescued anew.
TEST_F(BagRescue, OneCopyAndOneMessageUntilTheListChanges) {
  dirtyBag();
  EXPECT_EQ(queryClose(), 1u);
  testing::internal::CaptureStderr();
  WinSendMsg(bag, UM_SHUTDOWN, MPVOID, MPVOID);
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
  EXPECT_EQ(PlatTestQueryMsgBoxCount(), 1u);
  EXPECT_FALSE(std::filesystem::exists(dir + "/EVENTS.DAT.RESCUE2"));

  add(event(0, IDS_TYPE_MESSAGE, IDS_FREQ_DAYS, at(2001, 5, 9, 9, 0)));
  testing::internal::CaptureStderr();
  WinSendMsg(bag, UM_SHUTDOWN, MPVOID, MPVOID);
  EXPECT_NE(testing::internal::GetCapturedStderr().find("EVENTS.DAT.RESCUE2"), std::string::npos);
  EXPECT_EQ(recordsOf(dir + "/EVENTS.DAT.RESCUE2").size(), list().size());
}

TEST_F(BagRescue, WhenNoCopyCanBeWrittenTheLossIsSaid) {
  setEventsDir(dir + "/missing");
  std::ofstream(dir + "/not-a-directory") << "x";
  setenv("XDG_STATE_HOME", (dir + "/not-a-directory").c_str(), 1);
  dirtyBag();
  EXPECT_EQ(queryClose(), 1u);
  ASSERT_EQ(PlatTestQueryMsgBoxCount(), 1u);
  EXPECT_NE(boxText().find("No rescue copy could be written"), std::string::npos) << boxText();
  EXPECT_EQ(coreExitStatus(), 1);
}

TEST_F(BagRescue, ASaveThatWentThroughNeedsNoCopyAndTheStatusStays0) {
  g_failed = 0;
  dirtyBag();
  EXPECT_EQ(queryClose(), 1u);
  EXPECT_EQ(PlatTestQueryMsgBoxCount(), 0u);
  EXPECT_FALSE(std::filesystem::exists(dir + "/EVENTS.DAT.RESCUE"));
  EXPECT_EQ(coreExitStatus(), 0);
}

}  // namespace
