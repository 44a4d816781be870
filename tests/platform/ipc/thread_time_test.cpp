// _beginthread, DosSetPriority, DosExit, DosSleep and DosGetDateTime.
#include <gtest/gtest.h>
#include <pthread.h>
#include <sched.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <ctime>

#include "plat/dosipc.h"
#include "plat/testclock.h"

namespace {

// Shared between a test and the thread it starts. The thread fills in its results and posts done
// last, and the test reads them only after waiting for that post. The defaults of -1 and 0xFFFF
// match no expected result, so a step that did not run is noticed.
struct Work {
  HEV done = 0;
  int input = 0;
  int output = 0;
  size_t stack = 0;
  int policy_idle = -1;
  APIRET to_idle = 0xFFFF;
  APIRET to_regular = 0xFFFF;
  int policy_after = -1;
  bool after_exit = false;
};

// Asks for the attributes of the running thread, so it reports the stack really in use, not the
// size requested. On failure it returns 0, which fails the size checks.
size_t own_stack_size() {
  pthread_attr_t attr;
  size_t size = 0;
  if (pthread_getattr_np(pthread_self(), &attr) == 0) {
    pthread_attr_getstacksize(&attr, &size);
    pthread_attr_destroy(&attr);
  }
  return size;
}

void doubler(void *raw) {
  Work *work = static_cast<Work *>(raw);
  work->output = work->input * 2;
  work->stack = own_stack_size();
  DosPostEventSem(work->done);
}

class ThreadTest : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_EQ(DosCreateEventSem(nullptr, &work_.done, 0, FALSE), NO_ERROR); }
  void TearDown() override { DosCloseEventSem(work_.done); }
  // A failing ASSERT here leaves only this helper, not the calling test, but the failure is still
  // recorded. The limit of 60 seconds keeps a thread that never posts from hanging the run.
  void wait_done() { ASSERT_EQ(DosWaitEventSem(work_.done, 60000), NO_ERROR); }
  Work work_;
};

TEST_F(ThreadTest, RunsWithItsArgumentAndAtLeastTheStackAsked) {
  work_.input = 21;
  int tid = _beginthread(doubler, nullptr, 32768, &work_);
  // Thread ids for started threads begin at 2, as 1 stands for the first thread of the process.
  ASSERT_GE(tid, 2);
  wait_done();
  EXPECT_EQ(work_.output, 42);
  EXPECT_GE(work_.stack, 32768u);

  ULONG count;
  // Without the reset the first thread's post would end the next wait at once, and the stack size
  // checked could still be the old one.
  DosResetEventSem(work_.done, &count);
  int big = _beginthread(doubler, nullptr, 8u << 20, &work_);
  ASSERT_GE(big, 2);
  EXPECT_NE(big, tid);
  wait_done();
  EXPECT_GE(work_.stack, 8u << 20);
}

TEST_F(ThreadTest, NoFunctionNoThread) { EXPECT_EQ(_beginthread(nullptr, nullptr, 32768, &work_), -1); }

// Id 0 means the calling thread in both DosSetPriority and sched_getscheduler. The policy is read
// after each change, so the test can compare what the call claimed with what the kernel did.
void idle_and_back(void *raw) {
  Work *work = static_cast<Work *>(raw);
  work->to_idle = DosSetPriority(PRTYS_THREAD, PRTYC_IDLETIME, 31, 0);
  work->policy_idle = sched_getscheduler(0);
  work->to_regular = DosSetPriority(PRTYS_THREAD, PRTYC_REGULAR, 0, 0);
  work->policy_after = sched_getscheduler(0);
  DosPostEventSem(work->done);
}

TEST_F(ThreadTest, IdleTimeClassAndBackAsTheReaderDoes) {
  ASSERT_GE(_beginthread(idle_and_back, nullptr, 32768, &work_), 2);
  wait_done();
  EXPECT_EQ(work_.to_idle, NO_ERROR);
  EXPECT_EQ(work_.policy_idle, SCHED_IDLE);
  // Leaving the idle class needs the right to raise a priority; either it
  // happened or the call says it did not.
  if (work_.to_regular == NO_ERROR) {
    EXPECT_EQ(work_.policy_after, SCHED_OTHER);
  } else {
    EXPECT_EQ(work_.to_regular, ERROR_ACCESS_DENIED);
    EXPECT_EQ(work_.policy_after, SCHED_IDLE);
  }
}

// Without the right to raise a priority the thread stays idle and the call
// says so (a child process that gave the right up).
TEST(Priority, LeavingIdleWithoutTheRightIsRefusedHonestly) {
  // Giving up limits and user id cannot be undone, so it happens in a child. Test assertions there
  // would not reach the parent's results, so each step has its own exit code, 10 to 16, which
  // names the one that failed.
  pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    struct rlimit none = {0, 0};
    if (setrlimit(RLIMIT_NICE, &none) != 0) _exit(10);
    if (geteuid() == 0 && setuid(65534) != 0) _exit(11);  // drops CAP_SYS_NICE
    if (DosSetPriority(PRTYS_THREAD, PRTYC_IDLETIME, 31, 0) != NO_ERROR) _exit(12);
    if (DosSetPriority(PRTYS_THREAD, PRTYC_REGULAR, 0, 0) != ERROR_ACCESS_DENIED) _exit(13);
    if (sched_getscheduler(0) != SCHED_IDLE) _exit(14);
    // The layer still knows the thread as idle: a level change keeps it so.
    if (DosSetPriority(PRTYS_THREAD, PRTYC_NOCHANGE, -5, 0) != NO_ERROR) _exit(15);
    if (sched_getscheduler(0) != SCHED_IDLE) _exit(16);
    // _exit skips the exit handlers and buffered output that the child copied from the test
    // program.
    _exit(0);
  }
  int status = 0;
  ASSERT_EQ(waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0);
}

void report_policy_when_told(void *raw) {
  Work *work = static_cast<Work *>(raw);
  // input is the semaphore to wait for
  DosWaitEventSem(static_cast<HEV>(work->input), 60000);
  work->policy_after = sched_getscheduler(0);
  DosPostEventSem(work->done);
}

TEST_F(ThreadTest, PriorityOfAnotherThreadById) {
  HEV go = 0;
  ASSERT_EQ(DosCreateEventSem(nullptr, &go, 0, FALSE), NO_ERROR);
  // The int field carries the semaphore handle to the thread, which casts it back.
  work_.input = static_cast<int>(go);
  int tid = _beginthread(report_policy_when_told, nullptr, 32768, &work_);
  ASSERT_GE(tid, 2);
  // The thread is held at go until this call has returned, so the policy it reports is the one set
  // from here.
  EXPECT_EQ(DosSetPriority(PRTYS_THREAD, PRTYC_IDLETIME, 0, static_cast<ULONG>(tid)), NO_ERROR);
  DosPostEventSem(go);
  wait_done();
  EXPECT_EQ(work_.policy_after, SCHED_IDLE);
  DosCloseEventSem(go);
}

TEST(Priority, BadArgumentsAreRefused) {
  EXPECT_EQ(DosSetPriority(PRTYS_THREAD, 9, 0, 0), ERROR_INVALID_PARAMETER);
  // Level changes run from -31 to 31; 32 and -32 are the first values outside.
  EXPECT_EQ(DosSetPriority(PRTYS_THREAD, PRTYC_REGULAR, 32, 0), ERROR_INVALID_PARAMETER);
  EXPECT_EQ(DosSetPriority(PRTYS_THREAD, PRTYC_REGULAR, -32, 0), ERROR_INVALID_PARAMETER);
  EXPECT_EQ(DosSetPriority(7, PRTYC_REGULAR, 0, 0), ERROR_INVALID_PARAMETER);
  EXPECT_EQ(DosSetPriority(PRTYS_THREAD, PRTYC_REGULAR, 0, 999999), ERROR_INVALID_THREADID);
  EXPECT_EQ(DosSetPriority(PRTYS_PROCESS, PRTYC_REGULAR, 0, 1), ERROR_INVALID_PROCID);
  EXPECT_EQ(DosSetPriority(PRTYS_THREAD, PRTYC_NOCHANGE, 0, 0), NO_ERROR);
}

struct PostOnUnwind {
  HEV hev;
  ~PostOnUnwind() { DosPostEventSem(hev); }
};

void exit_early(void *raw) {
  Work *work = static_cast<Work *>(raw);
  PostOnUnwind guard{work->done};
  // Ending the thread must unwind its stack: the guard's destructor makes the only post to done,
  // and without it wait_done() would time out. If the call did return, after_exit would be set
  // before the guard posts, so the test would see it.
  DosExit(EXIT_THREAD, 0);
  work->after_exit = true;
}

TEST_F(ThreadTest, ExitThreadEndsOnlyTheThread) {
  ASSERT_GE(_beginthread(exit_early, nullptr, 32768, &work_), 2);
  wait_done();
  EXPECT_FALSE(work_.after_exit);
}

TEST(Exit, ExitProcessEndsWithTheCode) {
  pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    DosExit(EXIT_PROCESS, 7);
    // Reached only if DosExit returns, and then 99 instead of 7 gives it away.
    _exit(99);
  }
  int status = 0;
  ASSERT_EQ(waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 7);
}

TEST(Sleep, ReturnsAlsoUnderAStoppedTestClock) {
  // The test clock stands still from here, so a sleep measured by it would never end. Both sleeps
  // have to run on real time.
  PlatTestClockSetMs(0);
  EXPECT_EQ(DosSleep(0), NO_ERROR);
  EXPECT_EQ(DosSleep(5), NO_ERROR);
  PlatTestClockOff();
}

class DateTime : public ::testing::Test {
 protected:
  void SetUp() override {
    const char *tz = std::getenv("TZ");
    if (tz) saved_ = tz, had_ = true;
    // Central European time written out as a rule: one hour ahead of UTC, with summer time from
    // the last Sunday in March to the last Sunday in October. The expected values then depend
    // neither on the machine's zone nor on its zone files.
    setenv("TZ", "CET-1CEST,M3.5.0,M10.5.0/3", 1);
    // Makes the C library take up the changed TZ; TearDown needs the same call after restoring it.
    tzset();
  }
  void TearDown() override {
    PlatTestClockOff();
    if (had_) setenv("TZ", saved_.c_str(), 1);
    else unsetenv("TZ");
    tzset();
  }
  std::string saved_;
  bool had_ = false;
};

TEST_F(DateTime, ReadsLocalTimeOfTheTestClock) {
  struct Case {
    int64_t utc_ms;
    int year, month, day, hours, minutes, seconds, hundredths, weekday, timezone;
  };
  // The timezone field counts minutes west of UTC, hence -60 in winter and -120 in summer.
  // Hundredths are cut, not rounded: 789 ms gives 78. For -10 ms the second rounds down to -1 with
  // 990 ms left, so the local time is 00:59:59.99 on 1970-01-01, a Thursday.
  const Case cases[] = {
      // 2024-01-15 12:34:56.789 UTC, a Monday in winter time
      {1705322096789, 2024, 1, 15, 13, 34, 56, 78, 1, -60},
      // 2024-07-04 22:30:00.000 UTC: the next local day, summer time
      {1720132200000, 2024, 7, 5, 0, 30, 0, 0, 5, -120},
      // 2000-02-29 00:00:00.000 local (23:00 UTC the day before), a Tuesday
      {951778800000, 2000, 2, 29, 0, 0, 0, 0, 2, -60},
      // 10 ms before 1970 UTC: the remainder is counted forward
      {-10, 1970, 1, 1, 0, 59, 59, 99, 4, -60},
  };
  for (const Case &c : cases) {
    PlatTestClockSetMs(c.utc_ms);
    DATETIME dt = {};
    ASSERT_EQ(DosGetDateTime(&dt), NO_ERROR);
    EXPECT_EQ(dt.year, c.year) << c.utc_ms;
    EXPECT_EQ(dt.month, c.month) << c.utc_ms;
    EXPECT_EQ(dt.day, c.day) << c.utc_ms;
    EXPECT_EQ(dt.hours, c.hours) << c.utc_ms;
    EXPECT_EQ(dt.minutes, c.minutes) << c.utc_ms;
    EXPECT_EQ(dt.seconds, c.seconds) << c.utc_ms;
    EXPECT_EQ(dt.hundredths, c.hundredths) << c.utc_ms;
    EXPECT_EQ(dt.weekday, c.weekday) << c.utc_ms;
    EXPECT_EQ(dt.timezone, c.timezone) << c.utc_ms;
  }
}

TEST_F(DateTime, FollowsTheTestClockAsItMoves) {
  // The weekday is left at 0, which happens to be right for this date; the 1 expected after the
  // clock moves on shows that it is worked out from the date.
  DATETIME set = {};
  set.year = 2023;
  set.month = 12;
  set.day = 31;
  set.hours = 23;
  set.minutes = 59;
  set.seconds = 59;
  PlatTestClockSet(&set);
  DATETIME dt = {};
  ASSERT_EQ(DosGetDateTime(&dt), NO_ERROR);
  EXPECT_EQ(dt.year, 2023);
  EXPECT_EQ(dt.seconds, 59);
  EXPECT_EQ(dt.weekday, 0);  // a Sunday
  // One second carries through every field: 2023-12-31 23:59:59 becomes 2024-01-01 00:00:00, a
  // Monday.
  PlatTestClockAdvanceMs(1000);
  ASSERT_EQ(DosGetDateTime(&dt), NO_ERROR);
  EXPECT_EQ(dt.year, 2024);
  EXPECT_EQ(dt.month, 1);
  EXPECT_EQ(dt.day, 1);
  EXPECT_EQ(dt.hours, 0);
  EXPECT_EQ(dt.weekday, 1);
  EXPECT_EQ(DosGetDateTime(nullptr), ERROR_INVALID_PARAMETER);
}

}  // namespace
