// The events bag at closing: the last save and the bounded wait on the
// write semaphore for the writer to finish that rewrite.  The fake
// hand-over resets the semaphore for the rewrite it starts, as the real one
// does, and a thread of the test plays the writer, which posts it when the
// rewrite is done.
#include <gtest/gtest.h>

#include <atomic>
#include <thread>

#include "app/core/bag_fixture.h"
#include "io/writer.h"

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
    g_writer = &fake;
    bagHandOver = handOver;
    setTime(at(2001, 5, 6, 10, 0));
  }
  void TearDown() override {
    if (fake.thread.joinable()) fake.thread.join();
    if (fake.hev) DosCloseEventSem(fake.hev);
    BagFixture::TearDown();
  }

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
  EXPECT_MESSAGES_FOR(owner, {{UM_ERROR, kSent, kParams, 0x00010280, bag}});
}

TEST_F(BagClosing, ARewriteThatStillRunsAndHangsTimesOutBeforeTheSave) {
  createSemaphore(false);
  bagClosingWaitMs = 100;
  dirtyBag();
  EXPECT_EQ(queryClose(), 1u);
  EXPECT_EQ(fake.handOvers.load(), 0);
  EXPECT_MESSAGES_FOR(owner, {{UM_ERROR, kSent, kParams, 0x00010280, bag}});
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

}  // namespace
