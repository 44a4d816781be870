/*
 * Starts this test program a second time and has the copy carry out one action on a named
 * semaphore, pipe or channel. The parent side packs the action, the object's name and the runtime
 * directory into environment variables; in the child a static initializer finds them, runs the
 * action and exits before main(). Results come back as lines of decimal numbers on standard
 * output, and closing the child's standard input lets a holding action go on. run_other does the
 * whole exchange in one call, while OtherProcess lets a test act between the lines.
 */
#include "other_process.h"

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <sstream>

#include "platform/dos/pipe_internal.h"
#include "plat/desk.h"
#include "plat/dosipc.h"


namespace ipctest {

namespace {

constexpr const char *kAction = "IPC_TEST_ACTION";
constexpr const char *kName = "IPC_TEST_NAME";
constexpr const char *kRuntime = "IPC_TEST_RUNTIME_DIR";

// One call makes one line, flushed at once: the parent acts on a line while the action is still
// under way, and _exit() in die() would drop text left in the buffer. A space follows every
// number, so {0} arrives as "0 ".
void say(std::initializer_list<unsigned long> values) {
  for (unsigned long v : values) std::printf("%lu ", v);
  std::printf("\n");
  std::fflush(stdout);
}

// Ends at once, holding whatever it opened, as a crash would; only the
// scratch directory of this process is removed.
[[noreturn]] void die() {
  std::error_code ignored;
  if (const char *root = std::getenv("PLAT_TEST_ROOT")) std::filesystem::remove_all(root, ignored);
  _exit(0);
}

void wait_for_end_of_input() {
  char c;
  while (read(STDIN_FILENO, &c, 1) > 0) {
  }
}

// The return value becomes the exit status: 0 for a known action, 2 for an unknown one. Failed
// calls show in the printed numbers, not in the status.
int act(const std::string &action, const char *name) {
  HEV hev = 0;
  if (action == "sem-open-post") {
    APIRET open = DosOpenEventSem(name, &hev);
    // After a failed open its error stands in for the calls that are skipped, so the line still
    // has four numbers.
    APIRET post = open == NO_ERROR ? DosPostEventSem(hev) : open;
    ULONG count = 0;
    if (open == NO_ERROR) DosQueryEventSem(hev, &count);
    say({open, post, count, open == NO_ERROR ? DosCloseEventSem(hev) : open});
  } else if (action == "sem-open") {
    APIRET open = DosOpenEventSem(name, &hev);
    say({open});
    if (open == NO_ERROR) DosCloseEventSem(hev);
  } else if (action == "sem-wait") {
    APIRET open = DosOpenEventSem(name, &hev);
    // Printed before the wait starts, so that the parent knows the semaphore is open and can post
    // it.
    say({open});
    say({open == NO_ERROR ? DosWaitEventSem(hev, 60000) : open});
  } else if (action == "sem-create-posted-and-die") {
    say({DosCreateEventSem(name, &hev, DC_SEM_SHARED, TRUE)});
    die();
  } else if (action == "sem-create") {
    APIRET rc = DosCreateEventSem(name, &hev, 0, FALSE);
    say({rc});
    if (rc == NO_ERROR) DosCloseEventSem(hev);
  } else if (action == "sem-hold") {
    say({DosOpenEventSem(name, &hev)});
    wait_for_end_of_input();
    DosCloseEventSem(hev);
  } else if (action == "pipe-try") {
    HFILE client = 0;
    APIRET open = plat::pipe_open_client(name, 1, &client);
    APIRET wait = DosWaitNPipe(name, 100);
    HPIPE server = 0;
    APIRET create = DosCreateNPipe(name, &server, NP_NOINHERIT, NP_TYPE_MESSAGE | NP_READMODE_MESSAGE | 1, 8,
                                   4096, 0);
    say({open, wait, create});
  } else if (action == "pipe-create-and-die") {
    HPIPE server = 0;
    say({DosCreateNPipe(name, &server, NP_NOINHERIT, NP_TYPE_MESSAGE | NP_READMODE_MESSAGE | 1, 8, 4096, 0)});
    die();
  } else if (action == "channel-listen-and-die") {
    HCHANNEL channel = 0;
    APIRET open = PlatChannelOpen(name, 0, &channel);
    say({open, open == NO_ERROR ? PlatChannelListen(channel, NULLHANDLE, 0) : open});
    die();
  } else if (action == "channel-hold") {
    HCHANNEL channel = 0;
    APIRET open = PlatChannelOpen(name, 0, &channel);
    say({open});
    wait_for_end_of_input();
    if (open == NO_ERROR) PlatChannelClose(channel);
  } else {
    return 2;
  }
  return 0;
}

// Before main(): when started as the other process, act and end.  The
// test environment has given this process a runtime directory of its own;
// the action uses the one it was told.
const int g_acted = [] {
  const char *action = std::getenv(kAction);
  if (!action) return 0;
  if (const char *dir = std::getenv(kRuntime)) setenv("PLAT_RUNTIME_DIR", dir, 1);
  std::exit(act(action, std::getenv(kName)));
}();

}  // namespace

namespace {

std::vector<std::string> otherEnvironment(const std::string &action, const std::string &name,
                                          const std::string &runtime_dir) {
  (void)g_acted;
  std::string dir = runtime_dir;
  if (dir.empty()) {
    const char *own = std::getenv("PLAT_RUNTIME_DIR");
    dir = own ? own : "";
  }
  return {std::string(kAction) + "=" + action, std::string(kName) + "=" + name, std::string(kRuntime) + "=" + dir};
}

}  // namespace

OtherProcess::OtherProcess(const std::string &action, const std::string &name, const std::string &runtime_dir)
    : child_("ipc-other", otherEnvironment(action, name, runtime_dir), true) {}

// Reads until the output ends and only then closes the input. An action that holds its object
// until its input ends would therefore never finish here; such actions need OtherProcess.
std::vector<unsigned long> run_other(const std::string &action, const std::string &name,
                                     const std::string &runtime_dir) {
  OtherProcess other(action, name, runtime_dir);
  std::vector<unsigned long> numbers;
  std::string all, line;
  while (!(line = other.read_line()).empty()) all += line + " ";
  std::istringstream in(all);
  unsigned long value;
  while (in >> value) numbers.push_back(value);
  other.close_input();
  other.wait();
  return numbers;
}

}  // namespace ipctest
