// Writers in other processes and threads don't lose each other's keys.
#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <sys/inotify.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "os2plat.h"
#include "tests/support/child_process.h"

namespace {

constexpr int kKeys = 40;
// Values of 60,000 bytes under this many keys: a profile of about a megabyte.
constexpr int kBigKeys = 16;

// Before main(): this program started anew to write big values into the
// profile the variable names until it is killed.  A fresh process, not a
// fork: a fork of a process with other threads may hang on a lock one of
// them held (the sanitizers' allocator), and then no kill lands in a write.
const bool kWriterUntilKilled = [] {
  const char *profile = std::getenv("PRF_TEST_WRITE_UNTIL_KILLED");
  if (!profile) return false;
  setenv("USER_INI", profile, 1);
  // Each value new, or the write changes nothing and leaves the file be.
  std::string value(60000, 'v');
  for (int i = 0;; ++i) {
    value.replace(0, 20, std::to_string(getpid()) + "-" + std::to_string(i));
    PrfWriteProfileString(HINI_USERPROFILE, "Big", std::to_string(i % kBigKeys).c_str(), value.c_str());
  }
}();

void write_keys(const std::string &prefix) {
  for (int i = 0; i < kKeys; ++i) {
    std::string key = prefix + std::to_string(i);
    // A failed write ends the process with status 1, which the parent picks up through waitpid; a
    // forked child must not run on into the test runner. On a thread it ends the whole test
    // program.
    if (!PrfWriteProfileString(HINI_USERPROFILE, "Shared", key.c_str(), key.c_str())) _exit(1);
  }
}

void expect_all_keys(const std::vector<std::string> &prefixes) {
  for (const std::string &prefix : prefixes) {
    for (int i = 0; i < kKeys; ++i) {
      std::string key = prefix + std::to_string(i);
      char buffer[32] = "";
      // The count includes the closing zero, so "first0" answers 7.
      EXPECT_EQ(PrfQueryProfileString(HINI_USERPROFILE, "Shared", key.c_str(), nullptr, buffer, sizeof buffer),
                key.size() + 1)
          << key;
      EXPECT_EQ(key, buffer);
    }
  }
}

TEST(ProfileConcurrency, TwoProcessesWritingDifferentKeysKeepBoth) {
  // Each process has its own copy in memory; only the file lock and the
  // re-read before each write keep the keys of the other.
  ASSERT_TRUE(PrfWriteProfileString(HINI_USERPROFILE, "Shared", "parent", "x"));
  std::vector<pid_t> children;
  for (const char *prefix : {"first", "second"}) {
    pid_t pid = fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
      write_keys(prefix);
      _exit(0);
    }
    children.push_back(pid);
  }
  for (pid_t pid : children) {
    int status = 0;
    ASSERT_EQ(waitpid(pid, &status, 0), pid);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  }
  expect_all_keys({"first", "second"});
  char buffer[4];
  EXPECT_EQ(PrfQueryProfileString(HINI_USERPROFILE, "Shared", "parent", nullptr, buffer, sizeof buffer), 2u);
}

TEST(ProfileConcurrency, ThreadsWritingAndReading) {
  std::vector<std::thread> threads;
  for (const char *prefix : {"t1-", "t2-", "t3-"}) threads.emplace_back(write_keys, std::string(prefix));
  threads.emplace_back([] {
    for (int i = 0; i < 200; ++i) {
      ULONG size = 0;
      PrfQueryProfileSize(HINI_USERPROFILE, "Shared", nullptr, &size);
    }
  });
  for (std::thread &t : threads) t.join();
  expect_all_keys({"t1-", "t2-", "t3-"});
}

// The names in the profile's directory other than the profile and its lock.
std::set<std::string> others_beside(const std::string &profile) {
  std::filesystem::path path(profile);
  std::set<std::string> names;
  for (const auto &entry : std::filesystem::directory_iterator(path.parent_path())) {
    std::string name = entry.path().filename().string();
    if (name != path.filename().string() && name != path.filename().string() + ".lock") names.insert(name);
  }
  return names;
}

// True once a name beginning with the temporary prefix appears in the
// watched directory, false after five seconds without one.
bool temporary_file_appears(int watch, const std::string &prefix) {
  char buffer[4096] __attribute__((aligned(alignof(struct inotify_event))));
  for (;;) {
    struct pollfd ready = {watch, POLLIN, 0};
    if (poll(&ready, 1, 5000) <= 0) return false;
    ssize_t got = read(watch, buffer, sizeof buffer);
    for (ssize_t at = 0; at < got;) {
      const auto *event = reinterpret_cast<const struct inotify_event *>(buffer + at);
      if (event->len && std::string(event->name).rfind(prefix, 0) == 0) return true;
      at += sizeof(struct inotify_event) + event->len;
    }
  }
}

// A writer killed in the middle of replacing the file leaves its temporary
// file; the next write, holding the lock no writer that is alive holds,
// removes it, and leaves the user's own files alone.
TEST(ProfileConcurrency, AWriterKilledMidWriteLeavesNoTemporaryFileForLong) {
  const std::string profile = std::getenv("USER_INI");
  const std::filesystem::path dir = std::filesystem::path(profile).parent_path();
  // A file of some megabytes makes each replacement long enough to be
  // caught in the middle: the kill follows the temporary file's creation.
  const std::string value(60000, 'v');
  for (int i = 0; i < kBigKeys; ++i)
    ASSERT_TRUE(PrfWriteProfileString(HINI_USERPROFILE, "Big", std::to_string(i).c_str(), value.c_str()));
  const std::string mine = std::filesystem::path(profile).filename().string() + ".mine";
  std::ofstream(dir / ("." + mine)) << "kept";
  const std::set<std::string> before = others_beside(profile);
  const std::string prefix = "." + std::filesystem::path(profile).filename().string() + ".~";
  bool left_behind = false;
  for (int attempt = 0; attempt < 20 && !left_behind; ++attempt) {
    int watch = inotify_init1(IN_CLOEXEC);
    ASSERT_GE(watch, 0);
    ASSERT_GE(inotify_add_watch(watch, dir.c_str(), IN_CREATE), 0);
    testsupport::ChildProcess writer("profile-writer", {"PRF_TEST_WRITE_UNTIL_KILLED=" + profile}, false);
    ASSERT_TRUE(writer.started());
    const bool writing = temporary_file_appears(watch, prefix);
    writer.kill();
    writer.wait();
    close(watch);
    ASSERT_TRUE(writing) << "the writer began no write in five seconds";
    left_behind = others_beside(profile) != before;
  }
  ASSERT_TRUE(left_behind) << "no kill landed inside a write";
  ASSERT_TRUE(PrfWriteProfileString(HINI_USERPROFILE, "Big", "after", "y"));
  EXPECT_EQ(others_beside(profile), before);
}

}  // namespace
