// The writer service: hand-overs that rewrite the events file, the write
// semaphore that tells a rewrite in progress, the hourly backup, failed
// rewrites that keep the previous file, and a second copy of the program.
#include <signal.h>
#include <sys/stat.h>
#include <sys/resource.h>

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <thread>
#include <vector>

#include "io_windows.h"
#include "other_copy.h"
#include "app/io/writer_internal.h"
#include "plat/dostest.h"

namespace {

using iotest::Bytes;
using iotest::EventList;
using iotest::IoWindows;
using iotest::kSafetyMs;
using iotest::sameRecord;
using iotest::sampleFixed;
using iotest::Texts;

class Writer : public IoWindows {
 protected:
  std::string linuxName() const { return dir + "/EVENTS.DAT"; }

  // Every record of the events file, which must read to its end.
  std::vector<PEVENT> fileRecords() {
    ULONG version = 0, result = 0;
    std::vector<PEVENT> records = iotest::readAll(linuxName(), &version, &result);
    EXPECT_EQ(version, static_cast<ULONG>(EVENTS_VERSION_301));
    EXPECT_EQ(result, EVENTS_EOF);
    return records;
  }

  // The records of the list that the file must hold, in list order.
  static std::vector<PEVENT> written(const EventList &list) {
    std::vector<PEVENT> out;
    for (PEVENT e = list.head->next; e; e = e->next)
      if (!(e->flags & EVF_DELETED) || (e->flags & EVF_POSTED)) out.push_back(e);
    return out;
  }

  void expectFileHolds(const EventList &list) {
    std::vector<PEVENT> records = fileRecords();
    std::vector<PEVENT> want = written(list);
    ASSERT_EQ(records.size(), want.size());
    for (size_t i = 0; i < want.size(); ++i) {
      want[i]->checksum = eventsFileChecksum(want[i]);
      EXPECT_TRUE(sameRecord(records[i], want[i])) << "record " << i;
    }
    iotest::freeAll(records);
  }

  // A hand-over that must go through, followed by the end of its rewrite.
  void saveWhole(const EventList &list) {
    ASSERT_EQ(writerHandOver(bag, list.head), 1u);
    ASSERT_EQ(waitForRewrite(), 0u);
  }

  // A running writer that has saved a list of two events: the file's
  // bytes, which a rewrite that is broken off must leave as they are.
  Bytes startWithTwoEventsSaved() {
    startWriter(eventsName);
    EventList before;
    before.addMany(2, 1);
    saveWhole(before);
    return iotest::readFile(linuxName());
  }

  // Another copy of the program, started in the mode on the events file,
  // killed the delay after it says it is ready.
  void killCopyAfter(const char *mode, const std::string &runtime, ULONG delay) {
    iotest::OtherCopy copy(mode, eventsName, runtime);
    ASSERT_TRUE(copy.started());
    ASSERT_EQ(copy.readLine(), "ready");
    DosSleep(delay);
    copy.kill();
    copy.wait();
  }

  // A client of the pipe driven by the test.
  HFILE openPipe() {
    HFILE pipe = NULLHANDLE;
    EXPECT_EQ(writerOpenPipe(&pipe), 0u);
    return pipe;
  }

  static ULONG semaphorePosts() {
    HEV sem = NULLHANDLE;
    if (DosOpenEventSem(WRITE_SEMAPHORE_NAME, &sem) != NO_ERROR) return 0xFFFFFFFF;
    ULONG posts = 0;
    DosQueryEventSem(sem, &posts);
    DosCloseEventSem(sem);
    return posts;
  }

  // Waits (pumping) until the write semaphore is reset by the writer.
  bool waitUntilReset() {
    for (ULONG waited = 0; waited < kSafetyMs; waited += 5) {
      if (semaphorePosts() == 0) return true;
      DosSleep(5);
    }
    return false;
  }
};

TEST_F(Writer, AHandOverRewritesTheFileWithTheRecordsThatAreNotDeletedOnly) {
  startWriter(eventsName);
  EventList list;
  list.addMany(3, 1);
  list.head->next->next->flags = EVF_DELETED;  // deleted, not posted: left out
  list.tail->flags = EVF_DELETED | EVF_POSTED;  // still shown: written
  saveWhole(list);
  expectFileHolds(list);
  std::vector<PEVENT> records = fileRecords();
  EXPECT_EQ(records.size(), 2u);
  iotest::freeAll(records);
  EXPECT_EQ(writerLastRewriteFailed(), 0u);
  // Only the pipe's readiness was reported; nothing reached the bag.
  EXPECT_EQ(received(handler), (std::vector<std::pair<ULONG, ULONG>>{{UM_TASKSTATUS, 5}}));
  EXPECT_TRUE(received(bag).empty());
}

TEST_F(Writer, AListLargerThanThePipeBufferIsHandedOverWhole) {
  startWriter(eventsName);
  EventList list;
  list.addMany(3000, 1);  // 24000 bytes of messages through a 4096-byte buffer
  saveWhole(list);
  expectFileHolds(list);
}

// The writer keeps the tickets of a rewrite and takes the copies in once
// the list is through, but never more than 65,536 at once: beyond, it takes
// in those it kept and goes on keeping, in the order they came.
TEST_F(Writer, AListLongerThanTheTicketsTheWriterKeepsIsWrittenWholeInOrder) {
  startWriter(eventsName);
  EventList list;
  list.addMany(70000, 1, 3);
  saveWhole(list);
  expectFileHolds(list);
}

// The writer gets copies of the records: once the hand-over has returned,
// the main thread changes and frees records of the list while the writer
// is still encoding them, and the file holds the list as it was handed
// over.
TEST_F(Writer, AListChangedWhileTheRewriteGoesOnIsWrittenAsItWasHandedOver) {
  startWriter(eventsName);
  EventList list, asHandedOver;
  list.addMany(3000, 1, 40);
  asHandedOver.addMany(3000, 1, 40);
  ASSERT_EQ(writerHandOver(bag, list.head), 1u);
  int i = 0;
  for (PEVENT e = list.head; e->next; ++i) {
    PEVENT record = e->next;
    if (i % 2) {
      e->next = record->next;
      if (list.tail == record) list.tail = e;
      eventFree(record);
      continue;
    }
    ASSERT_EQ(eventSetString(record, EVS_TITLE, "changed after the hand-over, longer than before"), 0u);
    eventReplaceMessage(record, strdup("changed"));
    record->key += 100000;
    e = record;
  }
  ASSERT_EQ(waitForRewrite(), 0u);
  expectFileHolds(asHandedOver);
}

// The hand-over resets the semaphore before the writer gets to WP_OPEN:
// a wait right after it returned is a wait for this rewrite, so the file
// holds the new list when the wait ends.  Here the writer first spends a
// while on the hourly backup of a large file, before its own reset.
TEST_F(Writer, AWaitAfterAHandOverEndsWithTheNewFileInPlace) {
  DATETIME start = {9, 0, 0, 0, 1, 3, 2002, -60, 5, 0};
  PlatTestClockSet(&start);
  startWriter(eventsName);
  iotest::writeFile(linuxName(), Bytes(32 << 20, 'x'));
  PlatTestClockAdvanceMs(WRITER_BACKUP_PERIOD);
  EventList list;
  list.addMany(3, 100);
  saveWhole(list);
  expectFileHolds(list);
  EXPECT_EQ(iotest::readFile(dir + "/EVENTS.BAK").size(), size_t{32} << 20);
}

TEST_F(Writer, AHandOverWhileARewriteIsOpenReturns0AndSendsNothing) {
  Bytes old = startWithTwoEventsSaved();

  HFILE pipe = openPipe();
  ASSERT_EQ(writerSend(pipe, WP_OPEN, 0), 0u);
  ASSERT_TRUE(waitUntilReset());
  EventList list;
  list.addMany(5, 10);
  EXPECT_EQ(writerHandOver(bag, list.head), 0u);
  // The open rewrite is broken off; the file is as before and nothing was
  // reported for the refused hand-over.
  ASSERT_EQ(writerSend(pipe, WP_ABORT, 0), 0u);
  DosClose(pipe);
  ASSERT_EQ(waitForRewrite(), 0u);
  EXPECT_EQ(iotest::readFile(linuxName()), old);
  EXPECT_TRUE(received(bag).empty());
  EXPECT_EQ(writerLastRewriteFailed(), 1u);
  // The next hand-over goes through.
  saveWhole(list);
  expectFileHolds(list);
  EXPECT_EQ(writerLastRewriteFailed(), 0u);
}

TEST_F(Writer, AClientThatGoesAwayInARewriteLeavesTheFileAndPostsTheSemaphore) {
  Bytes old = startWithTwoEventsSaved();

  HFILE pipe = openPipe();
  ASSERT_EQ(writerSend(pipe, WP_OPEN, 0), 0u);
  PEVENT copy = eventCreate();
  ASSERT_EQ(writerSend(pipe, WP_RECORD, PlatTicketIssue(copy)), 0u);
  ASSERT_TRUE(waitUntilReset());
  DosClose(pipe);
  ASSERT_EQ(waitForRewrite(), 0u);
  EXPECT_EQ(iotest::readFile(linuxName()), old);
  EXPECT_EQ(writerLastRewriteFailed(), 1u);
}

TEST_F(Writer, UnknownCodesLongMessagesAndBadTicketsAreIgnored) {
  startWriter(eventsName);
  HFILE pipe = openPipe();
  ULONG written = 0;
  ULONG longMessage[3] = {WP_STOP, 0, 0};  // not 8 bytes: not a message of ours
  ASSERT_EQ(DosWrite(pipe, longMessage, sizeof longMessage, &written), 0u);
  ASSERT_EQ(writerSend(pipe, 99, 0), 0u);
  ASSERT_EQ(writerSend(pipe, WP_OPEN, 0), 0u);
  ASSERT_EQ(writerSend(pipe, WP_RECORD, 0x7777), 0u);  // never issued
  ASSERT_EQ(writerSend(pipe, WP_NEWNAME, 0x7778), 0u);
  ASSERT_EQ(writerSend(pipe, WP_CLOSE, 0), 0u);
  DosClose(pipe);
  // Listening again once it has dealt with all of them.
  ASSERT_EQ(DosWaitNPipe(WRITER_PIPE_NAME, kSafetyMs), 0u);
  // The writer still serves, with the name it had.
  EventList list;
  list.addMany(1, 1);
  saveWhole(list);
  expectFileHolds(list);
}

// Messages written one behind the other in one pipe write are served as
// if each had come alone; a write of another length is none of ours.
TEST_F(Writer, MessagesBatchedInOneWriteAreServedInOrder) {
  startWriter(eventsName);
  EventList list;
  list.addMany(3, 1);
  std::vector<ULONG> words = {WP_OPEN, 0};
  for (PEVENT e = list.head->next; e; e = e->next) {
    words.push_back(WP_RECORD);
    words.push_back(PlatTicketIssue(eventDuplicate(bag, e)));
  }
  words.push_back(WP_CLOSE);
  words.push_back(0);
  HFILE pipe = openPipe();
  ULONG oddBatch[5] = {WP_OPEN, 0, WP_STOP, 0, 0};  // 20 bytes: dropped whole
  ULONG written = 0;
  ASSERT_EQ(DosWrite(pipe, oddBatch, sizeof oddBatch, &written), 0u);
  ASSERT_EQ(DosWrite(pipe, words.data(), static_cast<ULONG>(words.size() * 4), &written), 0u);
  DosClose(pipe);
  ASSERT_EQ(waitForRewrite(), 0u);
  ASSERT_EQ(DosWaitNPipe(WRITER_PIPE_NAME, kSafetyMs), 0u);
  expectFileHolds(list);
  EXPECT_EQ(writerLastRewriteFailed(), 0u);
}

// A stop in the middle of a batch ends the writer; the copies behind it are
// freed (the sanitizer build checks for leaks) and the file is untouched.
TEST_F(Writer, AStopInsideABatchEndsTheWriterAndFreesWhatFollows) {
  Bytes old = startWithTwoEventsSaved();
  ULONG words[] = {WP_STOP, 0, WP_OPEN, 0, WP_RECORD, PlatTicketIssue(eventCreate()), WP_NEWNAME,
                   PlatTicketIssue(strdup("C:\\OTHER.DAT")), WP_CLOSE, 0};
  HFILE pipe = openPipe();
  ULONG written = 0;
  ASSERT_EQ(DosWrite(pipe, words, sizeof words, &written), 0u);
  DosClose(pipe);
  for (ULONG waited = 0; writerRunning() > 0 && waited < kSafetyMs; waited += 5) DosSleep(5);
  ASSERT_EQ(writerRunning(), 0);
  writerStarted = false;  // nothing left to stop
  EXPECT_EQ(PlatTicketRedeem(words[5]), nullptr);
  EXPECT_EQ(PlatTicketRedeem(words[7]), nullptr);
  EXPECT_EQ(iotest::readFile(linuxName()), old);
}

TEST_F(Writer, ANewNameIsUsedFromTheNextRewriteOn) {
  startWriter(eventsName);
  ASSERT_EQ(writerNewName(heapCopy(dosName(dir + "/OTHER.DAT"))), 0u);
  EventList list;
  list.addMany(2, 1);
  saveWhole(list);
  EXPECT_FALSE(iotest::exists(linuxName()));
  ULONG version = 0, result = 0;
  std::vector<PEVENT> records = iotest::readAll(dir + "/OTHER.DAT", &version, &result);
  EXPECT_EQ(records.size(), 2u);
  iotest::freeAll(records);
}

// ---- Backups -------------------------------------------------------------

TEST_F(Writer, TheFirstRewriteAnHourAfterTheStartBacksUpThePreviousFileOnce) {
  DATETIME start = {9, 0, 0, 0, 1, 3, 2002, -60, 5, 0};
  PlatTestClockSet(&start);
  startWriter(eventsName);
  std::string backupName = dir + "/EVENTS.BAK";

  EventList one;
  one.addMany(1, 1);
  saveWhole(one);
  EXPECT_FALSE(iotest::exists(backupName));  // within the first hour

  PlatTestClockAdvanceMs(WRITER_BACKUP_PERIOD - 60000);
  EventList two;
  two.addMany(2, 1);
  saveWhole(two);
  EXPECT_FALSE(iotest::exists(backupName));
  Bytes afterTwo = iotest::readFile(linuxName());

  PlatTestClockAdvanceMs(60000);  // the hour is up
  EventList three;
  three.addMany(3, 1);
  saveWhole(three);
  EXPECT_EQ(iotest::readFile(backupName), afterTwo);
  expectFileHolds(three);

  PlatTestClockAdvanceMs(60000);  // a minute later: no new backup
  EventList four;
  four.addMany(4, 1);
  saveWhole(four);
  EXPECT_EQ(iotest::readFile(backupName), afterTwo);
  EXPECT_TRUE(received(handler).size() == 1);  // only the readiness: the copies were silent
}

// The events file is personal data: a new one, and its backup, are the
// user's alone, whatever the umask; a mode the user gave it is kept.
TEST_F(Writer, ANewEventsFileAndItsBackupAreReadableByTheUserOnly) {
  DATETIME start = {9, 0, 0, 0, 1, 3, 2002, -60, 5, 0};
  PlatTestClockSet(&start);
  mode_t savedUmask = umask(022);
  startWriter(eventsName);
  EventList one;
  one.addMany(1, 1);
  saveWhole(one);
  struct stat st;
  ASSERT_EQ(stat(linuxName().c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 07777, 0600u);

  PlatTestClockAdvanceMs(WRITER_BACKUP_PERIOD);
  saveWhole(one);
  ASSERT_EQ(stat((dir + "/EVENTS.BAK").c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 07777, 0600u);

  ASSERT_EQ(chmod(linuxName().c_str(), 0640), 0);
  saveWhole(one);
  ASSERT_EQ(stat(linuxName().c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 07777, 0640u);
  umask(savedUmask);
}

// A link planted at the backup's name, in any case, in a directory others
// may write: the backup replaces the link and never touches what it points
// to.
TEST_F(Writer, TheBackupIsNeverWrittenThroughALinkPlantedAtItsName) {
  DATETIME start = {9, 0, 0, 0, 1, 3, 2002, -60, 5, 0};
  PlatTestClockSet(&start);
  std::string victim = dir + "/victim";
  iotest::writeFile(victim, Bytes{'k', 'e', 'e', 'p'});
  std::string planted = dir + "/events.bak";
  ASSERT_EQ(symlink(victim.c_str(), planted.c_str()), 0);
  startWriter(eventsName);
  EventList one;
  one.addMany(1, 1);
  saveWhole(one);
  Bytes before = iotest::readFile(linuxName());
  PlatTestClockAdvanceMs(WRITER_BACKUP_PERIOD);
  EventList two;
  two.addMany(2, 1);
  saveWhole(two);
  EXPECT_EQ(iotest::readFile(victim), (Bytes{'k', 'e', 'e', 'p'}));
  EXPECT_EQ(iotest::readFile(planted), before);
  struct stat st;
  ASSERT_EQ(lstat(planted.c_str(), &st), 0);
  EXPECT_TRUE(S_ISREG(st.st_mode));
  expectFileHolds(two);
}

// ---- Failed rewrites -----------------------------------------------------

// A file-size limit stands for a full disk: the write of the new file fails.
class FileSizeLimit {
 public:
  explicit FileSizeLimit(rlim_t bytes) {
    oldHandler_ = signal(SIGXFSZ, SIG_IGN);  // the write fails instead of killing us
    getrlimit(RLIMIT_FSIZE, &old_);
    struct rlimit limit = old_;
    limit.rlim_cur = bytes;
    setrlimit(RLIMIT_FSIZE, &limit);
  }
  ~FileSizeLimit() {
    setrlimit(RLIMIT_FSIZE, &old_);
    signal(SIGXFSZ, oldHandler_);
  }

 private:
  struct rlimit old_;
  sighandler_t oldHandler_;
};

TEST_F(Writer, AWriteErrorKeepsThePreviousFileReportsItAndCountsAsFailed) {
  startWriter(eventsName);
  EventList small;
  small.addMany(3, 1);
  saveWhole(small);
  Bytes old = iotest::readFile(linuxName());

  EventList big;
  big.addMany(200, 10, 400);  // about 120 KB
  {
    FileSizeLimit limit(32 * 1024);
    saveWhole(big);  // handed over whole: the failure comes later
    EXPECT_TRUE(waitForMessage(handler, UM_ERROR));
  }
  EXPECT_EQ(received(handler).back(),
            (std::pair<ULONG, ULONG>(UM_ERROR, ERRORMP1(MSG_SRC_SYSTEM, ERROR_DISK_FULL))));
  EXPECT_EQ(iotest::readFile(linuxName()), old);
  EXPECT_EQ(writerLastRewriteFailed(), 1u);
  // No stray staging file is left beside it.
  size_t entries = 0;
  for (auto &e : std::filesystem::directory_iterator(dir)) entries += e.is_regular_file() ? 1 : 0;
  EXPECT_EQ(entries, 1u);

  // A later rewrite that goes through whole clears the mark.
  saveWhole(big);
  expectFileHolds(big);
  EXPECT_EQ(writerLastRewriteFailed(), 0u);
}

// The new file is written whole but cannot be put in place (the flush or
// the rename at its close fails): the previous file stays, the error is
// reported and the list counts as unsaved.
TEST_F(Writer, AFailedFinalStepKeepsThePreviousFileReportsItAndCountsAsFailed) {
  startWriter(eventsName);
  EventList small;
  small.addMany(3, 1);
  saveWhole(small);
  Bytes old = iotest::readFile(linuxName());

  EventList more;
  more.addMany(5, 1);
  PlatTestFailNextReplace(ERROR_DISK_FULL);
  saveWhole(more);
  EXPECT_TRUE(waitForMessage(handler, UM_ERROR));
  EXPECT_EQ(received(handler).back(),
            (std::pair<ULONG, ULONG>(UM_ERROR, ERRORMP1(MSG_SRC_SYSTEM, ERROR_DISK_FULL))));
  EXPECT_EQ(iotest::readFile(linuxName()), old);
  EXPECT_EQ(writerLastRewriteFailed(), 1u);

  saveWhole(more);
  expectFileHolds(more);
  EXPECT_EQ(writerLastRewriteFailed(), 0u);
}

// A disk that stays full: the first failed rewrite is reported, the
// retries at the save points after it fail quietly, and the first rewrite
// that goes through again says so once.
TEST_F(Writer, AFullDiskIsReportedOnceRetriedQuietlyAndTheSaveThatGoesThroughSaysSoOnce) {
  startWriter(eventsName);
  EventList big;
  big.addMany(200, 10, 400);  // about 120 KB
  auto errors = [&] {
    std::vector<ULONG> codes;
    for (const auto &[msg, mp1] : received(handler))
      if (msg == UM_ERROR) codes.push_back(mp1);
    return codes;
  };
  {
    FileSizeLimit limit(32 * 1024);
    for (int retry = 0; retry < 3; ++retry) {
      saveWhole(big);
      EXPECT_EQ(writerLastRewriteFailed(), 1u);
    }
    DosSleep(20);
    EXPECT_EQ(errors(), (std::vector<ULONG>{ERRORMP1(MSG_SRC_SYSTEM, ERROR_DISK_FULL)}));
  }
  saveWhole(big);
  expectFileHolds(big);
  saveWhole(big);
  DosSleep(20);
  EXPECT_EQ(errors(), (std::vector<ULONG>{ERRORMP1(MSG_SRC_SYSTEM, ERROR_DISK_FULL), ERRORMP1(MSG_SRC_APP, 23)}));

  // A new failure after that is news again.
  FileSizeLimit limit(32 * 1024);
  saveWhole(big);
  DosSleep(20);
  EXPECT_EQ(errors().size(), 3u);
  EXPECT_EQ(errors().back(), ERRORMP1(MSG_SRC_SYSTEM, ERROR_DISK_FULL));
}

TEST_F(Writer, AFileThatCannotBeCreatedIsReportedAndTheSemaphorePosted) {
  startWriter(dosName(dir + "/missing/EVENTS.DAT"));
  EventList list;
  list.addMany(2, 1);
  saveWhole(list);
  EXPECT_TRUE(waitForMessage(handler, UM_ERROR));
  EXPECT_EQ(received(handler).back(),
            (std::pair<ULONG, ULONG>(UM_ERROR, ERRORMP1(MSG_SRC_SYSTEM, ERROR_PATH_NOT_FOUND))));
  EXPECT_EQ(semaphorePosts(), 1u);
  EXPECT_EQ(writerLastRewriteFailed(), 1u);
}

TEST_F(Writer, ADuplicateThatCannotBeMadeIsReportedOnceAndDropsTheRewrite) {
  Bytes old = startWithTwoEventsSaved();

  EventList list;
  // The copies are made in blocks, the first of 64 KB: it holds the first
  // record with its long message, and the block the second one needs
  // cannot be had.
  list.addMany(3, 10, 40000);
  static int allocations;
  allocations = 0;
  coreAlloc = [](size_t cb) -> void * { return ++allocations == 2 ? nullptr : std::malloc(cb); };
  EXPECT_EQ(writerHandOver(bag, list.head), 0u);
  coreResetServices();
  ASSERT_EQ(waitForRewrite(), 0u);
  EXPECT_TRUE(waitForMessage(bag, UM_ERROR));
  EXPECT_EQ(received(bag), (std::vector<std::pair<ULONG, ULONG>>{{UM_ERROR, ERRORMP1_NOMEMORY}}));
  EXPECT_EQ(iotest::readFile(linuxName()), old);
  EXPECT_EQ(writerLastRewriteFailed(), 1u);
}

// ---- Opening the pipe ----------------------------------------------------

TEST_F(Writer, AHandOverBeforeThePipeExistsWaitsForItAndGoesThrough) {
  EventList list;
  list.addMany(4, 1);
  std::thread later([this] {
    DosSleep(200);
    writerStart(handler, heapCopy(eventsName));
  });
  writerStarted = true;
  EXPECT_EQ(writerHandOver(bag, list.head), 1u);
  later.join();
  // The hand-over met no semaphore to reset: wait for the file instead.
  for (ULONG waited = 0; waited < kSafetyMs && !iotest::exists(linuxName()); waited += 10) DosSleep(10);
  ASSERT_EQ(waitForRewrite(), 0u);
  expectFileHolds(list);
  EXPECT_TRUE(received(bag).empty());
}

TEST_F(Writer, WithoutAWriterTheHandOverGivesUpAndReportsAFatalError) {
  EventList list;
  list.addMany(1, 1);
  EXPECT_EQ(writerHandOver(bag, list.head), 0u);
  EXPECT_TRUE(waitForMessage(bag, UM_FATALERROR));
  EXPECT_EQ(received(bag), (std::vector<std::pair<ULONG, ULONG>>{
                               {UM_FATALERROR, ERRORMP1(MSG_SRC_SYSTEM, ERROR_FILE_NOT_FOUND)}}));
  EXPECT_FALSE(iotest::exists(linuxName()));
}

// ---- Other processes -----------------------------------------------------

TEST_F(Writer, ASecondCopyOfTheProgramStopsWithFatalErrorsAndLeavesTheFileAlone) {
  startWriter(eventsName);
  EventList list;
  list.addMany(3, 1);
  saveWhole(list);
  Bytes old = iotest::readFile(linuxName());

  iotest::OtherCopy second("second-copy", eventsName, std::getenv("PLAT_RUNTIME_DIR"));
  ASSERT_TRUE(second.started());
  std::string line = second.readLine();
  EXPECT_EQ(second.wait(), 0);
  unsigned long writerFatal = 0, handed = 9, handOverFatal = 0;
  ASSERT_EQ(std::sscanf(line.c_str(), "%lu %lu %lu", &writerFatal, &handed, &handOverFatal), 3) << line;
  EXPECT_EQ(writerFatal, ERRORMP1(MSG_SRC_SYSTEM, ERROR_PIPE_BUSY));
  EXPECT_EQ(handed, 0u);
  EXPECT_EQ(handOverFatal, ERRORMP1(MSG_SRC_SYSTEM, ERROR_ACCESS_DENIED));
  EXPECT_EQ(iotest::readFile(linuxName()), old);

  // The first copy goes on saving.
  EventList more;
  more.addMany(5, 1);
  saveWhole(more);
  expectFileHolds(more);
}

// A copy killed at any moment of its rewrites leaves a whole file: the
// previous one or the new one.
TEST_F(Writer, ACopyKilledDuringARewriteLeavesAFileThatReadsWhole) {
  for (ULONG delay : {0u, 23u, 71u, 160u}) {
    SCOPED_TRACE(delay);
    ASSERT_NO_FATAL_FAILURE(killCopyAfter("rewrite-forever", dir + "/runtime-" + std::to_string(delay), delay));
    std::vector<PEVENT> records = fileRecords();
    EXPECT_EQ(records.size(), 1500u);
    iotest::freeAll(records);
  }
}

// A copy killed while it copies the events file to its backup leaves both
// whole: the events file as it was, the backup the previous one or a whole
// new copy.
TEST_F(Writer, ACopyKilledDuringTheHourlyBackupLeavesTheFileAndTheBackupWhole) {
  const std::string backupName = dir + "/EVENTS.BAK";
  for (ULONG delay : {0u, 2u, 5u, 11u, 23u, 47u}) {
    SCOPED_TRACE(delay);
    ASSERT_NO_FATAL_FAILURE(killCopyAfter("backup-forever", dir + "/runtime-backup-" + std::to_string(delay), delay));
    std::vector<PEVENT> records = fileRecords();
    EXPECT_EQ(records.size(), 1500u);
    iotest::freeAll(records);
    ULONG version = 0, result = 0;
    std::vector<PEVENT> backup = iotest::readAll(backupName, &version, &result);
    EXPECT_EQ(version, static_cast<ULONG>(EVENTS_VERSION_301));
    EXPECT_EQ(result, EVENTS_EOF);
    EXPECT_EQ(backup.size(), 1500u);
    iotest::freeAll(backup);
  }
}

}  // namespace
