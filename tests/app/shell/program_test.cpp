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

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "core/config.h"
#include "io/events_file.h"
#include "os2plat.h"
#include "support/test_env.h"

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

TEST(Program, WithAnEventsFileItStartsTheIoThreadAndLoadsTheFile) {
  std::string file = testenv::root() + "/EVENTS.DAT";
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
  // The file as it was written here: the program rewrites it at once after
  // loading or at the end of the session, whichever comes first.
  struct stat before {};
  ASSERT_EQ(stat(file.c_str(), &before), 0);

  // Everything the child needs is made before the fork: it only redirects
  // its standard error and runs the program.
  std::string log = testenv::root() + "/trace-load.txt";
  std::vector<std::string> variables{"PLAT_TRACE=1"};
  for (char **v = environ; *v; ++v)
    if (std::strncmp(*v, "DISPLAY=", 8) != 0 && std::strncmp(*v, "PLAT_TRACE=", 11) != 0) variables.push_back(*v);
  std::vector<char *> envp;
  for (std::string &v : variables) envp.push_back(v.data());
  envp.push_back(nullptr);
  char *argv[] = {const_cast<char *>(kProgram.c_str()), nullptr};
  int fd = open(log.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
  ASSERT_GE(fd, 0);
  pid_t pid = fork();
  ASSERT_GE(pid, 0);
  if (pid == 0) {
    dup2(fd, 2);
    execve(argv[0], argv, envp.data());
    _exit(127);
  }
  close(fd);
  // Until the client has been told that loading has finished; a minute at
  // most, as a safety net.
  std::string trace;
  bool loaded = false;
  for (int i = 0; i < 600 && !loaded; ++i) {
    usleep(100 * 1000);
    trace = output("cat '" + log + "'");
    loaded = trace.find("WM_USER+41 posted mp1=0x2 ") != std::string::npos;
  }
  // The end of the session: the program saves and closes as a logout would
  // have it.
  kill(pid, SIGTERM);
  int status = 0;
  bool ended = false;
  for (int i = 0; i < 600 && !ended; ++i) {
    usleep(100 * 1000);
    ended = waitpid(pid, &status, WNOHANG) == pid;
  }
  if (!ended) {
    kill(pid, SIGKILL);
    waitpid(pid, &status, 0);
  }
  trace = output("cat '" + log + "'");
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

}  // namespace
