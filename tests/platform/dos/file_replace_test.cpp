// Files that are replaced: the old file stays whole until the new one is
// complete, through a killed writer and a failed write; DosCopy likewise.
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>

#include <fcntl.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <functional>

#include "dos_test_support.h"
#include "plat/dostest.h"

namespace {

using dostest::DosTest;
using dostest::list_dir;
using dostest::read_file;
using dostest::write_file;

// Checks that rewriting or copying over a file keeps the old content under its name until the new
// content is complete, and that a failed write leaves the old file and no partial one. Failures
// are provoked in a forked child, either by killing it mid-write or by lowering its file size
// limit, so the test process itself lives on with its own limits. in_child passes the child's
// return codes back through a pipe, and the parent then judges them and the files on disk.
constexpr ULONG kCreateOrReplace = 0x12;  // the events file's open flags
constexpr ULONG kRewriteMode = 0x2121;    // fail on error, sequential, deny write, write only

class FileReplace : public DosTest {
 protected:
  // Runs body in a child process that reports a few codes back through a pipe.
  std::vector<ULONG> in_child(const std::function<void(std::vector<ULONG> *)> &body) {
    // The child sends its codes in one go after body returns; a child that dies earlier delivers
    // none, which the callers' size check catches.
    int fds[2];
    EXPECT_EQ(pipe(fds), 0);
    pid_t pid = fork();
    if (pid == 0) {
      close(fds[0]);
      std::vector<ULONG> codes;
      body(&codes);
      ssize_t ignored = ::write(fds[1], codes.data(), codes.size() * sizeof(ULONG));
      (void)ignored;
      // _exit skips the exit handlers and stream flushing inherited from the test process, which
      // would otherwise run a second time here.
      _exit(0);
    }
    // The parent has to give up its copy of the write end, or the read loop would wait for more
    // after the child is gone.
    close(fds[1]);
    std::vector<ULONG> codes;
    ULONG code;
    while (::read(fds[0], &code, sizeof code) == sizeof code) codes.push_back(code);
    close(fds[0]);
    int status = 0;
    waitpid(pid, &status, 0);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    return codes;
  }

  // Meant for the child only: the hard limit drops along with the soft one, and an ordinary
  // process can't raise it again.
  static void limit_file_size(rlim_t bytes) {
    signal(SIGXFSZ, SIG_IGN);  // the write then fails instead of killing the process
    struct rlimit limit = {bytes, bytes};
    setrlimit(RLIMIT_FSIZE, &limit);
  }

  static APIRET write_all(HFILE file, const std::string &text) {
    ULONG written;
    return DosWrite(file, text.data(), static_cast<ULONG>(text.size()), &written);
  }
};

TEST_F(FileReplace, NewContentAppearsOnlyAtCloseAndKeepsThePermissions) {
  write_file(path("events.dat"), "old content");
  chmod(path("events.dat").c_str(), 0664);
  // A file made anew with mode 0664 would come out as 0644 under this umask, so the check at the
  // end shows that the replacement really takes over the old permissions.
  mode_t saved_umask = umask(022);
  HFILE writer;
  ULONG action;
  ASSERT_EQ(DosOpen("EVENTS.DAT", &writer, &action, 0, FILE_NORMAL, kCreateOrReplace, kRewriteMode,
                    nullptr),
            NO_ERROR);
  EXPECT_EQ(action, static_cast<ULONG>(FILE_TRUNCATED));
  ASSERT_EQ(write_all(writer, "new and longer content"), NO_ERROR);

  // A reader meanwhile sees the whole old file.
  HFILE reader;
  // Mode 0x0040 only reads, which the writer's deny-write share mode allows.
  ASSERT_EQ(DosOpen("events.dat", &reader, &action, 0, FILE_NORMAL, 0x01, 0x0040, nullptr),
            NO_ERROR);
  char buffer[64] = {};
  ULONG got;
  ASSERT_EQ(DosRead(reader, buffer, sizeof buffer, &got), NO_ERROR);
  EXPECT_EQ(std::string(buffer, got), "old content");
  EXPECT_EQ(DosClose(reader), NO_ERROR);
  FILESTATUS3 status;
  ASSERT_EQ(DosQueryPathInfo("events.dat", FIL_STANDARD, &status, sizeof status), NO_ERROR);
  EXPECT_EQ(status.cbFile, 11u);
  // The writer's own view is the new file.
  ASSERT_EQ(DosQueryFileInfo(writer, FIL_STANDARD, &status, sizeof status), NO_ERROR);
  // 22 is the length of the text written so far, though the name still leads to the 11 old bytes.
  EXPECT_EQ(status.cbFile, 22u);

  ASSERT_EQ(DosClose(writer), NO_ERROR);
  EXPECT_EQ(read_file(path("events.dat")), "new and longer content");
  EXPECT_EQ(list_dir(root_), std::vector<std::string>{"events.dat"});
  struct stat st;
  ASSERT_EQ(stat(path("events.dat").c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 07777, 0664u);  // not cut by the umask
  umask(saved_umask);
}

TEST_F(FileReplace, AWriterKilledMidWriteLeavesTheOldFileWhole) {
  std::string old_content(100000, 'o');
  write_file(path("events.dat"), old_content);
  // The child sends a byte here once its first chunk is written, so the kill comes while the
  // rewrite is under way and before any close.
  int ready[2];
  ASSERT_EQ(pipe(ready), 0);
  pid_t pid = fork();
  if (pid == 0) {
    HFILE file;
    ULONG action;
    if (DosOpen(name("events.dat").c_str(), &file, &action, 0, FILE_NORMAL, kCreateOrReplace,
                kRewriteMode, nullptr))
      _exit(1);
    std::string chunk(4096, 'n');
    write_all(file, chunk);
    ssize_t ignored = ::write(ready[1], "w", 1);
    (void)ignored;
    // The child keeps the file open and writes on until it is killed; if a write fails it just
    // waits, so it never gets to DosClose.
    for (;;) {
      if (write_all(file, chunk)) pause();
      usleep(1000);
    }
  }
  // With this end closed, a child that fails to open the file makes the read below return 0 rather
  // than block.
  close(ready[1]);
  char signal_byte;
  ASSERT_EQ(::read(ready[0], &signal_byte, 1), 1);
  close(ready[0]);
  kill(pid, SIGKILL);
  int status;
  waitpid(pid, &status, 0);
  ASSERT_TRUE(WIFSIGNALED(status));

  EXPECT_EQ(read_file(path("events.dat")), old_content);
  // The dead writer's temporary file is cleared by the next rewrite.
  EXPECT_EQ(list_dir(root_).size(), 2u);
  HFILE file;
  ULONG action;
  ASSERT_EQ(DosOpen("events.dat", &file, &action, 0, FILE_NORMAL, kCreateOrReplace, kRewriteMode,
                    nullptr),
            NO_ERROR);
  ASSERT_EQ(write_all(file, "next"), NO_ERROR);
  ASSERT_EQ(DosClose(file), NO_ERROR);
  EXPECT_EQ(read_file(path("events.dat")), "next");
  EXPECT_EQ(list_dir(root_), std::vector<std::string>{"events.dat"});
}

TEST_F(FileReplace, AFailedWriteKeepsTheOldFileAndIsReportedAgainAtClose) {
  std::string old_content = "the whole old file";
  write_file(path("events.dat"), old_content);
  std::string file_name = name("events.dat");
  std::string new_name = name("fresh.dat");
  std::vector<ULONG> codes = in_child([&](std::vector<ULONG> *codes) {
    // The first 2048 bytes fit under 4096, but 8192 more would make 10240. After that failure even
    // a single byte is refused, and the close reports the full disk again.
    limit_file_size(4096);
    HFILE file;
    ULONG action;
    codes->push_back(DosOpen(file_name.c_str(), &file, &action, 0, FILE_NORMAL, kCreateOrReplace,
                             kRewriteMode, nullptr));
    codes->push_back(write_all(file, std::string(2048, 'a')));
    codes->push_back(write_all(file, std::string(8192, 'b')));  // past the limit
    codes->push_back(write_all(file, "c"));
    codes->push_back(DosClose(file));
    // A first rewrite that fails leaves no partial file either.
    codes->push_back(DosOpen(new_name.c_str(), &file, &action, 0, FILE_NORMAL, kCreateOrReplace,
                             kRewriteMode, nullptr));
    codes->push_back(write_all(file, std::string(8192, 'b')));
    codes->push_back(DosClose(file));
  });
  // Codes 0 to 4 come from the rewrite of the existing file, 5 to 7 from the new one; fewer would
  // mean the child did not finish.
  ASSERT_EQ(codes.size(), 8u);
  EXPECT_EQ(codes[0], NO_ERROR);
  EXPECT_EQ(codes[1], NO_ERROR);
  EXPECT_EQ(codes[2], static_cast<ULONG>(ERROR_DISK_FULL));
  EXPECT_EQ(codes[3], static_cast<ULONG>(ERROR_DISK_FULL));
  EXPECT_EQ(codes[4], static_cast<ULONG>(ERROR_DISK_FULL));
  EXPECT_EQ(codes[5], NO_ERROR);
  EXPECT_EQ(codes[6], static_cast<ULONG>(ERROR_DISK_FULL));
  EXPECT_EQ(codes[7], static_cast<ULONG>(ERROR_DISK_FULL));
  EXPECT_EQ(read_file(path("events.dat")), old_content);
  EXPECT_EQ(list_dir(root_), std::vector<std::string>{"events.dat"});
}

// Everything was written, but the new version cannot be put in place: the
// close reports it, the old file stays and no temporary file is left.
TEST_F(FileReplace, AFailedFinalStepIsReportedByTheCloseAndKeepsTheOldFile) {
  write_file(path("events.dat"), "the whole old file");
  HFILE file;
  ULONG action;
  ASSERT_EQ(DosOpen("EVENTS.DAT", &file, &action, 0, FILE_NORMAL, kCreateOrReplace, kRewriteMode, nullptr),
            NO_ERROR);
  ASSERT_EQ(write_all(file, "the new file"), NO_ERROR);
  PlatTestFailNextReplace(ERROR_DISK_FULL);
  EXPECT_EQ(DosClose(file), static_cast<ULONG>(ERROR_DISK_FULL));
  EXPECT_EQ(read_file(path("events.dat")), "the whole old file");
  EXPECT_EQ(list_dir(root_), std::vector<std::string>{"events.dat"});
}

TEST_F(FileReplace, CopyReplacesAnExistingTargetOnlyWhenAskedAndKeepsTheDate) {
  write_file(path("events.dat"), "events");
  // A date well in the past can't be mistaken for the time of the copy.
  struct timespec times[2] = {{1700000000, 0}, {1700000000, 0}};
  ASSERT_EQ(utimensat(AT_FDCWD, path("events.dat").c_str(), times, 0), 0);
  mkdir(path("backups").c_str(), 0777);

  ASSERT_EQ(DosCopy("EVENTS.DAT", "events.bak", 0), NO_ERROR);
  EXPECT_EQ(read_file(path("events.bak")), "events");
  struct stat st;
  ASSERT_EQ(stat(path("events.bak").c_str(), &st), 0);
  EXPECT_EQ(st.st_mtime, 1700000000);

  // Changed content shows which of the following copies really took place.
  write_file(path("events.dat"), "changed");
  EXPECT_EQ(DosCopy("events.dat", "EVENTS.BAK", 0), ERROR_ACCESS_DENIED);
  EXPECT_EQ(read_file(path("events.bak")), "events");
  ASSERT_EQ(DosCopy("events.dat", "EVENTS.BAK", DCPY_EXISTING), NO_ERROR);
  EXPECT_EQ(read_file(path("events.bak")), "changed");
  ASSERT_EQ(DosCopy("events.dat", "events.bak", DCPY_APPEND), NO_ERROR);
  EXPECT_EQ(read_file(path("events.bak")), "changedchanged");

  ASSERT_EQ(DosCopy("events.dat", "Backups", 0), NO_ERROR);  // into a directory
  EXPECT_EQ(read_file(path("backups/events.dat")), "changed");
  EXPECT_EQ(DosCopy("missing.dat", "x", DCPY_EXISTING), ERROR_FILE_NOT_FOUND);
  EXPECT_EQ(DosCopy("no\\missing.dat", "x", DCPY_EXISTING), ERROR_PATH_NOT_FOUND);
  EXPECT_EQ(DosCopy("events.dat", "no\\x", DCPY_EXISTING), ERROR_PATH_NOT_FOUND);
  EXPECT_EQ(DosCopy("events.dat", "x", 0x80), ERROR_INVALID_PARAMETER);

  HFILE file;
  ULONG action;
  // 0x0010 denies reading to others, so the copy can't read its source.
  ASSERT_EQ(DosOpen("events.dat", &file, &action, 0, 0, 0x01, 0x0010, nullptr), NO_ERROR);
  EXPECT_EQ(DosCopy("events.dat", "events.bak", DCPY_EXISTING), ERROR_SHARING_VIOLATION);
  EXPECT_EQ(DosClose(file), NO_ERROR);
  // None of the refused copies has left an "x" behind.
  EXPECT_EQ(list_dir(root_), (std::vector<std::string>{"backups", "events.bak", "events.dat"}));
}

TEST_F(FileReplace, ACopyThatFailsKeepsTheOldBackup) {
  // The source is four times the 4096 byte limit set in the child, so the copy runs out of room
  // partway.
  write_file(path("events.dat"), std::string(16384, 'e'));
  write_file(path("events.bak"), "previous backup");
  std::string from = name("events.dat"), to = name("events.bak");
  std::vector<ULONG> codes = in_child([&](std::vector<ULONG> *codes) {
    limit_file_size(4096);
    codes->push_back(DosCopy(from.c_str(), to.c_str(), DCPY_EXISTING));
  });
  ASSERT_EQ(codes.size(), 1u);
  EXPECT_EQ(codes[0], static_cast<ULONG>(ERROR_DISK_FULL));
  EXPECT_EQ(read_file(path("events.bak")), "previous backup");
  EXPECT_EQ(list_dir(root_), (std::vector<std::string>{"events.bak", "events.dat"}));
}

// A copy lands on the name itself, never where a link planted at that name
// points, and never on a file of another user; the file it reads from may
// well be a link.
TEST_F(FileReplace, ACopyIsNeverWrittenThroughALinkNorOntoAnotherUsersFile) {
  struct Case {
    const char *what;
    const char *planted;  // the entry at the target's name, in its case
    bool link;            // a link to "victim", else a file of another user
    APIRET result;
  };
  const Case cases[] = {
      {"a link at the name", "EVENTS.BAK", true, NO_ERROR},
      {"a link found whatever its case", "events.bak", true, NO_ERROR},
      {"another user's file found whatever its case", "events.bak", false, ERROR_ACCESS_DENIED},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.what);
    std::filesystem::remove_all(root_);
    mkdir(root_.c_str(), 0777);
    write_file(path("events.dat"), "the events");
    write_file(path("victim"), "not ours to change");
    if (c.link) {
      ASSERT_EQ(symlink(path("victim").c_str(), path(c.planted).c_str()), 0);
    } else {
      if (geteuid() != 0) continue;  // only root can give a file away
      write_file(path(c.planted), "theirs");
      ASSERT_EQ(chown(path(c.planted).c_str(), 54321, 54321), 0);
    }
    EXPECT_EQ(DosCopy("EVENTS.DAT", "EVENTS.BAK", DCPY_EXISTING), c.result);
    EXPECT_EQ(read_file(path("victim")), "not ours to change");
    struct stat st;
    ASSERT_EQ(lstat(path(c.planted).c_str(), &st), 0);
    if (c.result == NO_ERROR) {
      EXPECT_TRUE(S_ISREG(st.st_mode));  // the link itself was replaced
      EXPECT_EQ(read_file(path(c.planted)), "the events");
    } else {
      EXPECT_EQ(st.st_uid, 54321u);
      EXPECT_EQ(read_file(path(c.planted)), "theirs");
    }
  }
}

// The events file itself may be a link the user made: a rewrite replaces
// the file it names and leaves the link in place.
TEST_F(FileReplace, AFileThatIsALinkIsRewrittenAtItsTarget) {
  mkdir(path("elsewhere").c_str(), 0777);
  write_file(path("elsewhere/real.dat"), "old");
  ASSERT_EQ(symlink(path("elsewhere/real.dat").c_str(), path("EVENTS.DAT").c_str()), 0);
  HFILE file;
  ULONG action;
  ASSERT_EQ(DosOpen(name("EVENTS.DAT").c_str(), &file, &action, 0, 0, kCreateOrReplace, kRewriteMode, nullptr),
            NO_ERROR);
  ASSERT_EQ(write_all(file, "new"), NO_ERROR);
  ASSERT_EQ(DosClose(file), NO_ERROR);
  struct stat st;
  ASSERT_EQ(lstat(path("EVENTS.DAT").c_str(), &st), 0);
  EXPECT_TRUE(S_ISLNK(st.st_mode));
  EXPECT_EQ(read_file(path("elsewhere/real.dat")), "new");
}

}  // namespace
