// Event semaphores: counts, waits, named ones across processes.
#include <gtest/gtest.h>
#include <sched.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <atomic>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>

#include "other_process.h"
#include "plat/dosipc.h"
#include "tests/support/test_env.h"

namespace {

TEST(EventSem, PostsCountUntilReset) {
  HEV hev = 0;
  ASSERT_EQ(DosCreateEventSem(nullptr, &hev, 0, FALSE), NO_ERROR);
  ULONG count = 99;
  EXPECT_EQ(DosQueryEventSem(hev, &count), NO_ERROR);
  EXPECT_EQ(count, 0u);
  EXPECT_EQ(DosPostEventSem(hev), NO_ERROR);
  // ERROR_ALREADY_POSTED is a report and not a refusal: the post still counts, so three posts give
  // a count of 3.
  EXPECT_EQ(DosPostEventSem(hev), ERROR_ALREADY_POSTED);
  EXPECT_EQ(DosPostEventSem(hev), ERROR_ALREADY_POSTED);
  EXPECT_EQ(DosQueryEventSem(hev, &count), NO_ERROR);
  EXPECT_EQ(count, 3u);
  // The reset hands back the count it clears. A second reset finds nothing to clear and hands back
  // 0.
  EXPECT_EQ(DosResetEventSem(hev, &count), NO_ERROR);
  EXPECT_EQ(count, 3u);
  EXPECT_EQ(DosResetEventSem(hev, &count), ERROR_ALREADY_RESET);
  EXPECT_EQ(count, 0u);
  EXPECT_EQ(DosWaitEventSem(hev, SEM_IMMEDIATE_RETURN), ERROR_TIMEOUT);
  EXPECT_EQ(DosCloseEventSem(hev), NO_ERROR);
  EXPECT_EQ(DosPostEventSem(hev), ERROR_INVALID_HANDLE);
  EXPECT_EQ(DosCloseEventSem(hev), ERROR_INVALID_HANDLE);
}

TEST(EventSem, CreatedPostedCountsOneAndReleasesWaiters) {
  HEV hev = 0;
  ASSERT_EQ(DosCreateEventSem(nullptr, &hev, DC_SEM_SHARED, TRUE), NO_ERROR);
  ULONG count = 0;
  EXPECT_EQ(DosQueryEventSem(hev, &count), NO_ERROR);
  EXPECT_EQ(count, 1u);
  // A wait does not use up the post. If it did, the second wait, which has no time limit, would
  // never return.
  EXPECT_EQ(DosWaitEventSem(hev, SEM_IMMEDIATE_RETURN), NO_ERROR);
  EXPECT_EQ(DosWaitEventSem(hev, SEM_INDEFINITE_WAIT), NO_ERROR);
  EXPECT_EQ(DosCloseEventSem(hev), NO_ERROR);
}

TEST(EventSem, PostCountStopsAtItsLimit) {
  HEV hev = 0;
  ASSERT_EQ(DosCreateEventSem(nullptr, &hev, 0, FALSE), NO_ERROR);
  // The first post gives NO_ERROR and the later ones ERROR_ALREADY_POSTED, so the loop rules out
  // only the error of the limit. Post number 65536 is refused and not counted: the reset below
  // still hands back 65535.
  for (int i = 0; i < 65535; ++i) ASSERT_NE(DosPostEventSem(hev), ERROR_TOO_MANY_POSTS) << i;
  EXPECT_EQ(DosPostEventSem(hev), ERROR_TOO_MANY_POSTS);
  ULONG count = 0;
  EXPECT_EQ(DosResetEventSem(hev, &count), NO_ERROR);
  EXPECT_EQ(count, 65535u);
  EXPECT_EQ(DosPostEventSem(hev), NO_ERROR);
  DosCloseEventSem(hev);
}

TEST(EventSem, WaitEndsWithTimeout) {
  HEV hev = 0;
  ASSERT_EQ(DosCreateEventSem(nullptr, &hev, 0, FALSE), NO_ERROR);
  EXPECT_EQ(DosWaitEventSem(hev, 1), ERROR_TIMEOUT);
  // The same outcome as above, compared with the bare number, so that the value of the constant is
  // held fixed too.
  EXPECT_EQ(DosWaitEventSem(hev, 30), 640u);
  DosCloseEventSem(hev);
}

TEST(EventSem, BadArgumentsAreRefused) {
  HEV hev = 0;
  EXPECT_EQ(DosCreateEventSem(nullptr, nullptr, 0, FALSE), ERROR_INVALID_PARAMETER);
  EXPECT_EQ(DosCreateEventSem(nullptr, &hev, 0x100, FALSE), ERROR_INVALID_PARAMETER);
  EXPECT_EQ(DosWaitEventSem(12345, 0), ERROR_INVALID_HANDLE);
  ULONG count;
  EXPECT_EQ(DosQueryEventSem(0, &count), ERROR_INVALID_HANDLE);
  // Without a name the open goes by the handle passed in, and this one was never given out.
  hev = 777;
  EXPECT_EQ(DosOpenEventSem(nullptr, &hev), ERROR_INVALID_HANDLE);
}

// A waiter on another thread; tells when it is inside the wait by the close
// that the wait makes busy.
class Waiter {
 public:
  // Returns only when the thread is inside its wait, so a test can post right afterwards and know
  // that somebody is waiting.
  Waiter(HEV hev, ULONG timeout, bool idle = false) : hev_(hev) {
    // Started in the body and not in the initializer list: result_ is declared after thread_ and
    // would otherwise be initialized while the thread may already be writing to it.
    thread_ = std::thread([this, timeout, idle] {
      tid_ = static_cast<pid_t>(syscall(SYS_gettid));
      if (idle) DosSetPriority(PRTYS_THREAD, PRTYC_IDLETIME, 0, 0);
      result_ = DosWaitEventSem(hev_, timeout);
    });
    // An extra open, so a probing close never closes the semaphore.
    DosOpenEventSem(nullptr, &hev_);
    // With the creator's open the count is 2. While nobody waits, the close succeeds and brings it
    // to 1, and the open brings it back to 2. Once the thread waits, the close is refused and the
    // count stays at 2; join() gives back the extra one.
    while (DosCloseEventSem(hev_) != ERROR_SEM_BUSY) {
      DosOpenEventSem(nullptr, &hev_);
      DosSleep(1);
    }
  }
  // Until the thread sleeps in the kernel on the semaphore's word.
  void until_asleep() {
    // The kernel starts this file with the number of the system call the thread is blocked in. For
    // a running thread it holds a word instead, which does not parse as a number and leads to the
    // plain sleep below, as does a file that cannot be read.
    std::string file = "/proc/self/task/" + std::to_string(tid_.load()) + "/syscall";
    for (int i = 0; i < 10000; ++i) {
      std::ifstream in(file);
      long number = -1;
      if (!(in >> number)) break;
      if (number == SYS_futex) return;
      DosSleep(1);
    }
    DosSleep(200);  // no view into the thread: give it time instead
  }
  // The result is read only after the thread has ended, so it needs no lock.
  APIRET join() {
    thread_.join();
    DosCloseEventSem(hev_);  // the extra open
    return result_;
  }

 private:
  HEV hev_;
  std::atomic<pid_t> tid_{0};
  std::thread thread_;
  APIRET result_ = 0xFFFF;
};

TEST(EventSem, PostReleasesWaiterAndCloseIsBusyMeanwhile) {
  HEV hev = 0;
  ASSERT_EQ(DosCreateEventSem(nullptr, &hev, 0, FALSE), NO_ERROR);
  Waiter waiter(hev, SEM_INDEFINITE_WAIT);
  // The refused close takes nothing off the open count, so the close after the join is still the
  // one that ends the semaphore.
  EXPECT_EQ(DosCloseEventSem(hev), ERROR_SEM_BUSY);
  EXPECT_EQ(DosPostEventSem(hev), NO_ERROR);
  EXPECT_EQ(waiter.join(), NO_ERROR);
  EXPECT_EQ(DosCloseEventSem(hev), NO_ERROR);
  EXPECT_EQ(DosCloseEventSem(hev), ERROR_INVALID_HANDLE);
}

// A post releases the threads waiting at that moment even when a reset
// follows at once (the writer resets the write semaphore right after).  The
// waiter sleeps on the semaphore first; it shares one processor with this
// thread at idle priority, so it cannot look at the semaphore between the
// post and the reset.
TEST(EventSem, PostFollowedByResetStillReleasesWaiter) {
  cpu_set_t one;
  CPU_ZERO(&one);
  CPU_SET(sched_getcpu(), &one);
  // Must come before the waiter is made, because a new thread takes over the processor mask of the
  // thread that starts it.
  ASSERT_EQ(sched_setaffinity(0, sizeof one, &one), 0);
  HEV hev = 0;
  ASSERT_EQ(DosCreateEventSem(nullptr, &hev, 0, FALSE), NO_ERROR);
  // The limit of a minute turns a lost wake-up into ERROR_TIMEOUT instead of a hanging test.
  Waiter waiter(hev, 60000, true);
  waiter.until_asleep();
  ULONG count = 0;
  EXPECT_EQ(DosPostEventSem(hev), NO_ERROR);
  // When the waiter runs again the semaphore is already reset. It must still return NO_ERROR, so
  // it cannot decide by the present state alone.
  EXPECT_EQ(DosResetEventSem(hev, &count), NO_ERROR);
  EXPECT_EQ(waiter.join(), NO_ERROR);
  DosCloseEventSem(hev);
}

TEST(NamedEventSem, OneHandlePerProcessWithOpenCounts) {
  HEV created = 0, opened = 0;
  ASSERT_EQ(DosCreateEventSem("\\SEM32\\Test\\Counted", &created, 0, FALSE), NO_ERROR);
  // Case does not matter in a name, and a forward slash stands for a backslash. The open finds the
  // handle this process already has and raises its count to 2.
  ASSERT_EQ(DosOpenEventSem("\\sem32\\TEST/counted", &opened), NO_ERROR);
  EXPECT_EQ(opened, created);
  EXPECT_EQ(DosCloseEventSem(opened), NO_ERROR);
  EXPECT_EQ(DosPostEventSem(created), NO_ERROR);  // still open once
  EXPECT_EQ(DosCloseEventSem(created), NO_ERROR);
  // The second close brought the count to 0, and with it the name went.
  EXPECT_EQ(DosOpenEventSem("\\SEM32\\Test\\Counted", &opened), ERROR_SEM_NOT_FOUND);
}

TEST(NamedEventSem, NamesAreCheckedAndUnique) {
  HEV hev = 0, other = 0;
  ASSERT_EQ(DosCreateEventSem("\\SEM32\\Test\\Unique", &hev, 0, FALSE), NO_ERROR);
  EXPECT_EQ(DosCreateEventSem("\\SEM32\\TEST\\UNIQUE", &other, 0, FALSE), ERROR_DUPLICATE_NAME);
  EXPECT_EQ(DosOpenEventSem("\\SEM32\\Test\\Missing", &other), ERROR_SEM_NOT_FOUND);
  const std::string too_long = "\\SEM32\\" + std::string(300, 'x');
  // In turn: another prefix, no leading backslash, nothing after the prefix, a prefix cut short,
  // and a name of 7 + 300 = 307 characters.
  for (const char *bad : {"\\PIPE\\Test", "SEM32\\Test", "\\SEM32\\", "\\SEM3", too_long.c_str()}) {
    EXPECT_EQ(DosCreateEventSem(bad, &other, 0, FALSE), ERROR_INVALID_NAME) << bad;
    EXPECT_EQ(DosOpenEventSem(bad, &other), ERROR_INVALID_NAME) << bad;
  }
  DosCloseEventSem(hev);
}

TEST(NamedEventSem, SecondProcessSeesPostsBothWays) {
  const char *name = "\\SEM32\\Test\\Shared";
  HEV hev = 0;
  ASSERT_EQ(DosCreateEventSem(name, &hev, 0, FALSE), NO_ERROR);
  // The other process posts: open, post, count 1, close.
  std::vector<unsigned long> told = ipctest::run_other("sem-open-post", name);
  ASSERT_EQ(told.size(), 4u);
  EXPECT_EQ(told[0], NO_ERROR);
  EXPECT_EQ(told[1], NO_ERROR);
  EXPECT_EQ(told[2], 1u);
  EXPECT_EQ(told[3], NO_ERROR);
  ULONG count = 0;
  EXPECT_EQ(DosQueryEventSem(hev, &count), NO_ERROR);
  EXPECT_EQ(count, 1u);
  // This process posts while the other one waits.
  EXPECT_EQ(DosResetEventSem(hev, &count), NO_ERROR);
  // The reset above matters: with the earlier post still standing, the wait would return without a
  // new one.
  ipctest::OtherProcess waiter("sem-wait", name);
  ASSERT_TRUE(waiter.started());
  // The "0 " is NO_ERROR from the open, with the space that say() adds. Whether the post below
  // comes before or during the wait makes no difference, since a post stands until a reset.
  EXPECT_EQ(waiter.read_line(), "0 ");
  EXPECT_EQ(DosPostEventSem(hev), NO_ERROR);
  EXPECT_EQ(waiter.read_line(), "0 ");
  EXPECT_EQ(waiter.wait(), 0);
  DosCloseEventSem(hev);
}

TEST(NamedEventSem, AnotherRuntimeDirectorySeesNothing) {
  const char *name = "\\SEM32\\Test\\Private";
  HEV hev = 0;
  ASSERT_EQ(DosCreateEventSem(name, &hev, 0, FALSE), NO_ERROR);
  // The same name is tried from two directories. Elsewhere it is not found and can be created,
  // while in this process's own directory it is a duplicate, so a name is unique only within its
  // runtime directory.
  std::string elsewhere = testenv::root() + "/elsewhere";
  ASSERT_EQ(mkdir(elsewhere.c_str(), 0700), 0);
  std::vector<unsigned long> told = ipctest::run_other("sem-open", name, elsewhere);
  ASSERT_EQ(told.size(), 1u);
  EXPECT_EQ(told[0], ERROR_SEM_NOT_FOUND);
  told = ipctest::run_other("sem-create", name, elsewhere);
  ASSERT_EQ(told.size(), 1u);
  EXPECT_EQ(told[0], NO_ERROR);
  told = ipctest::run_other("sem-create", name);
  ASSERT_EQ(told.size(), 1u);
  EXPECT_EQ(told[0], ERROR_DUPLICATE_NAME);
  DosCloseEventSem(hev);
}

TEST(NamedEventSem, LivesWhileAnyProcessHasItOpen) {
  const char *name = "\\SEM32\\Test\\Held";
  HEV hev = 0;
  // Created posted, so that the state found later can be told from that of a new semaphore.
  ASSERT_EQ(DosCreateEventSem(name, &hev, 0, TRUE), NO_ERROR);
  ipctest::OtherProcess holder("sem-hold", name);
  // Waiting for this line makes sure the other process has the semaphore open before this one
  // closes it; otherwise the close could be the last and the semaphore would be gone.
  ASSERT_EQ(holder.read_line(), "0 ");
  EXPECT_EQ(DosCloseEventSem(hev), NO_ERROR);
  // Still there, with its state, through the other process.
  ASSERT_EQ(DosOpenEventSem(name, &hev), NO_ERROR);
  ULONG count = 0;
  EXPECT_EQ(DosQueryEventSem(hev, &count), NO_ERROR);
  EXPECT_EQ(count, 1u);
  EXPECT_EQ(DosCloseEventSem(hev), NO_ERROR);
  holder.close_input();
  // The holder closes the semaphore before it ends, so after this wait nobody has it open and the
  // open below must fail.
  EXPECT_EQ(holder.wait(), 0);
  EXPECT_EQ(DosOpenEventSem(name, &hev), ERROR_SEM_NOT_FOUND);
}

TEST(NamedEventSem, DeadProcessLeavesNoSemaphore) {
  const char *name = "\\SEM32\\Test\\Orphan";
  // The other process ends without closing, leaving a posted semaphore behind under this name.
  std::vector<unsigned long> told = ipctest::run_other("sem-create-posted-and-die", name);
  ASSERT_EQ(told.size(), 1u);
  ASSERT_EQ(told[0], NO_ERROR);
  HEV hev = 0;
  EXPECT_EQ(DosOpenEventSem(name, &hev), ERROR_SEM_NOT_FOUND);
  ASSERT_EQ(DosCreateEventSem(name, &hev, 0, FALSE), NO_ERROR);
  ULONG count = 99;
  EXPECT_EQ(DosQueryEventSem(hev, &count), NO_ERROR);
  EXPECT_EQ(count, 0u);  // started anew, not the dead one's posted state
  DosCloseEventSem(hev);
}

class RuntimeDir : public ::testing::Test {
 protected:
  // The umask can take bits away from the mode given to mkdir, so chmod sets the exact one: with a
  // umask of 022, 0777 would become 0755.
  std::string make(mode_t mode) {
    std::string dir = testenv::root() + "/rt" + std::to_string(++made_);
    EXPECT_EQ(mkdir(dir.c_str(), 0700), 0);
    EXPECT_EQ(chmod(dir.c_str(), mode), 0);
    return dir;
  }
  // The answer tells whether the directory was accepted. The variable stays set when this method
  // returns.
  APIRET create_in(const std::string &dir) {
    setenv("PLAT_RUNTIME_DIR", dir.c_str(), 1);
    HEV hev = 0;
    APIRET rc = DosCreateEventSem("\\SEM32\\Test\\Dir", &hev, 0, FALSE);
    if (rc == NO_ERROR) DosCloseEventSem(hev);
    return rc;
  }
  int made_ = 0;
};

TEST_F(RuntimeDir, WritableByOthersIsRefused) {
  EXPECT_EQ(create_in(make(0777)), ERROR_ACCESS_DENIED);
  // 0730 lets the group write but not read, and others do nothing at all; write permission for the
  // group is enough for the refusal.
  EXPECT_EQ(create_in(make(0730)), ERROR_ACCESS_DENIED);
}

TEST_F(RuntimeDir, ReadableByOthersIsTightened) {
  std::string dir = make(0755);
  EXPECT_EQ(create_in(dir), NO_ERROR);
  struct stat st;
  ASSERT_EQ(stat(dir.c_str(), &st), 0);
  // Read permission for others is no ground for a refusal, but the directory comes out with 0700
  // in place of 0755.
  EXPECT_EQ(st.st_mode & 0777, 0700u);
}

TEST_F(RuntimeDir, LinkOrFileIsRefused) {
  // The target itself would be accepted, so the refusal is due to the link.
  std::string target = make(0700);
  std::string link = testenv::root() + "/link";
  ASSERT_EQ(symlink(target.c_str(), link.c_str()), 0);
  EXPECT_EQ(create_in(link), ERROR_ACCESS_DENIED);
  std::string file = testenv::root() + "/plain";
  FILE *f = fopen(file.c_str(), "w");
  ASSERT_TRUE(f);
  fclose(f);
  EXPECT_EQ(create_in(file), ERROR_ACCESS_DENIED);
}

TEST_F(RuntimeDir, MissingDirectoryIsMadePrivate) {
  std::string dir = testenv::root() + "/fresh";
  EXPECT_EQ(create_in(dir), NO_ERROR);
  struct stat st;
  ASSERT_EQ(stat(dir.c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0700u);
}

TEST_F(RuntimeDir, OwnedByAnotherUserIsRefused) {
  // Root could use the directory in spite of its mode 0700, so the refusal has to come from a look
  // at the owner.
  if (geteuid() != 0) GTEST_SKIP() << "needs root to give a directory away";
  std::string dir = make(0700);
  ASSERT_EQ(chown(dir.c_str(), 65534, 65534), 0);
  EXPECT_EQ(create_in(dir), ERROR_ACCESS_DENIED);
}

}  // namespace
