// The program as a whole: it exports the main client's window procedure
// under its name, a start without an events file ends quietly, and a start
// with one runs the I/O thread, loads the file and saves it again when the
// session ends.
#include <gtest/gtest.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <string>
#include <utility>
#include <vector>

#include "app/core/config.h"
#include "app/io/events_file.h"
#include "os2plat.h"
#include "tests/support/test_env.h"

namespace {

const std::string kProgram = std::string(RECORD_BIN_DIR) + "/record";

std::string output(const std::string &command) {
  std::string text;
  FILE *pipe = popen(command.c_str(), "r");
  if (!pipe) return text;
  char buffer[4096];
  size_t n;
  while ((n = fread(buffer, 1, sizeof buffer, pipe)) > 0) text.append(buffer, n);
  pclose(pipe);
  return text;
}

TEST(Program, ExportsTheMainWindowProcedureByName) {
  if (std::system("command -v nm >/dev/null 2>&1") != 0) GTEST_SKIP() << "no nm";
  std::string symbols = output("nm -D --defined-only '" + kProgram + "'");
  EXPECT_NE(symbols.find(" T CLIENTWNDPROC\n"), std::string::npos);
}

TEST(Program, WithoutAnEventsFileItEndsWithoutAsking) {
  // The test's own profiles, which name no events file; the program's
  // trace shows what it did.
  std::string log = testenv::root() + "/trace.txt";
  std::string command = "env -u DISPLAY PLAT_TEST=1 PLAT_TRACE=1 timeout 60 '" + kProgram + "' 2>'" + log + "'";
  int status = std::system(command.c_str());
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0);
  std::string trace = output("cat '" + log + "'");
  EXPECT_NE(trace.find("dialog box: 10004"), std::string::npos);
  EXPECT_EQ(trace.find("message box"), std::string::npos) << trace.substr(0, 2000);
}

// The program run in a child process with the test's environment, no
// display and its trace on standard error, which goes to a file.
class Child {
 public:
  explicit Child(std::string log) : log_(std::move(log)) {}

  bool start() {
    // Everything the child needs is made before the fork: it only
    // redirects its standard error and runs the program.
    std::vector<std::string> variables{"PLAT_TRACE=1"};
    for (char **v = environ; *v; ++v)
      if (std::strncmp(*v, "DISPLAY=", 8) != 0 && std::strncmp(*v, "PLAT_TRACE=", 11) != 0) variables.push_back(*v);
    std::vector<char *> envp;
    for (std::string &v : variables) envp.push_back(v.data());
    envp.push_back(nullptr);
    char *argv[] = {const_cast<char *>(kProgram.c_str()), nullptr};
    int fd = open(log_.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    if (fd < 0) return false;
    pid_ = fork();
    if (pid_ == 0) {
      dup2(fd, 2);
      execve(argv[0], argv, envp.data());
      _exit(127);
    }
    close(fd);
    return pid_ > 0;
  }

  std::string trace() const { return output("cat '" + log_ + "'"); }

  // Until the trace holds the text; a minute at most, as a safety net.
  bool waitForTrace(const std::string &text) const {
    for (int i = 0; i < 3000; ++i) {
      if (trace().find(text) != std::string::npos) return true;
      usleep(20 * 1000);
    }
    return false;
  }

  // The end of the session (SIGTERM): the program saves and closes as a
  // logout would have it.  false when it did not end within a minute.
  bool endSession(int *status) {
    kill(pid_, SIGTERM);
    for (int i = 0; i < 600; ++i) {
      usleep(100 * 1000);
      if (waitpid(pid_, status, WNOHANG) == pid_) return true;
    }
    kill(pid_, SIGKILL);
    waitpid(pid_, status, 0);
    return false;
  }

 private:
  std::string log_;
  pid_t pid_ = -1;
};

// The client was told that loading has finished.
const char kLoaded[] = "WM_USER+41 posted mp1=0x2 ";

void writeOneEvent(const std::string &file) {
  HFILE hf = NULLHANDLE;
  ASSERT_EQ(eventsFileCreate(file.c_str(), &hf), 0u);
  PEVENT e = eventCreate();
  e->key = 4;
  e->type = IDS_TYPE_MESSAGE;
  e->frequency = IDS_FREQ_DAYS;
  e->nextTime.year = 2090;  // far ahead: nothing is past due
  std::strcpy(e->title, "Later");
  ASSERT_EQ(eventsFileWriteEntry(hf, e), 0u);
  eventFree(e);
  DosClose(hf);
  ASSERT_TRUE(PrfWriteProfileString(HINI_USERPROFILE, PRF_APP_TARVO, PRF_KEY_EVENTSFILE, file.c_str()));
}

TEST(Program, WithAnEventsFileItStartsTheIoThreadAndLoadsTheFile) {
  std::string file = testenv::root() + "/EVENTS.DAT";
  writeOneEvent(file);
  // The file as it was written here: the program rewrites it at once after
  // loading or at the end of the session, whichever comes first.
  struct stat before {};
  ASSERT_EQ(stat(file.c_str(), &before), 0);

  Child child(testenv::root() + "/trace-load.txt");
  ASSERT_TRUE(child.start());
  bool loaded = child.waitForTrace(kLoaded);
  int status = 0;
  bool ended = child.endSession(&status);
  std::string trace = child.trace();
  ASSERT_TRUE(loaded) << trace.substr(0, 4000);
  ASSERT_TRUE(ended) << trace.substr(trace.size() > 4000 ? trace.size() - 4000 : 0);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  EXPECT_NE(trace.find("WM_USER+41 posted mp1=0x1 "), std::string::npos);  // the I/O handler is ready
  EXPECT_NE(trace.find("WM_USER+20 posted"), std::string::npos);           // the record reached the client
  // The loaded list counts as changed, so the file was rewritten: a new
  // file took the old one's place.
  struct stat after {};
  ASSERT_EQ(stat(file.c_str(), &after), 0);
  EXPECT_NE(after.st_ino, before.st_ino);
  EXPECT_NE(trace.find("WM_SAVEAPPLICATION"), std::string::npos);
}

// The events file's directory goes away while the program runs, so the
// save at the end of the session fails: the events go to a rescue copy in
// the state directory, standard error says why and where, and the exit
// status is 1.
TEST(Program, AFailedSaveAtTheEndOfTheSessionIsRescuedAndEndsWithStatus1) {
  std::string dir = testenv::root() + "/going";
  ASSERT_EQ(mkdir(dir.c_str(), 0700), 0);
  std::string file = dir + "/EVENTS.DAT";
  writeOneEvent(file);
  std::string rescued = std::string(std::getenv("XDG_STATE_HOME")) + "/tarvo/EVENTS.DAT.RESCUE";
  unlink(rescued.c_str());
  // Well away from second 15, where a changed list is saved by itself: the
  // directory must be gone before the loaded list is first saved, also on a
  // slow machine.
  for (time_t now = time(nullptr); now % 60 < 18 || now % 60 > 55; now = time(nullptr)) usleep(200 * 1000);

  Child child(testenv::root() + "/trace-rescue.txt");
  ASSERT_TRUE(child.start());
  bool loaded = child.waitForTrace(kLoaded);
  std::string gone = dir + ".gone";
  ASSERT_EQ(rename(dir.c_str(), gone.c_str()), 0);
  int status = 0;
  bool ended = child.endSession(&status);
  std::string trace = child.trace();
  ASSERT_TRUE(loaded) << trace.substr(0, 4000);
  ASSERT_TRUE(ended) << trace.substr(trace.size() > 4000 ? trace.size() - 4000 : 0);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 1) << status;
  EXPECT_NE(trace.find("record: TRV0021: Tarvo could not save the events file"), std::string::npos)
      << trace.substr(trace.size() > 4000 ? trace.size() - 4000 : 0);
  std::string upper = "C:" + rescued;
  std::replace(upper.begin(), upper.end(), '/', '\\');
  EXPECT_NE(trace.find(upper), std::string::npos);
  // The copy is an events file that holds the event.
  HFILE hf = NULLHANDLE;
  ULONG action = 0;
  ASSERT_EQ(DosOpen(rescued.c_str(), &hf, &action, 0, FILE_NORMAL, OPEN_ACTION_OPEN_IF_EXISTS,
                    OPEN_SHARE_DENYNONE | OPEN_ACCESS_READONLY, nullptr),
            NO_ERROR);
  EXPECT_EQ(eventsFileReadVersion(hf), static_cast<ULONG>(EVENTS_VERSION_301));
  PEVENT e = eventCreate();
  ASSERT_EQ(eventsFileReadEntry(hf, e, EVENTS_VERSION_301), 0u);
  EXPECT_EQ(e->key, 4u);
  eventFree(e);
  DosClose(hf);
}

}  // namespace
