#include "other_process.h"

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <sstream>

#include "dos/pipe_internal.h"
#include "plat/dosipc.h"

extern char **environ;

namespace ipctest {

namespace {

constexpr const char *kAction = "IPC_TEST_ACTION";
constexpr const char *kName = "IPC_TEST_NAME";
constexpr const char *kRuntime = "IPC_TEST_RUNTIME_DIR";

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

int act(const std::string &action, const char *name) {
  HEV hev = 0;
  if (action == "sem-open-post") {
    APIRET open = DosOpenEventSem(name, &hev);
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

OtherProcess::OtherProcess(const std::string &action, const std::string &name, const std::string &runtime_dir) {
  (void)g_acted;
  std::string dir = runtime_dir;
  if (dir.empty()) {
    const char *own = std::getenv("PLAT_RUNTIME_DIR");
    dir = own ? own : "";
  }
  std::vector<std::string> env_strings;
  for (char **e = environ; *e; ++e) env_strings.emplace_back(*e);
  env_strings.push_back(std::string(kAction) + "=" + action);
  env_strings.push_back(std::string(kName) + "=" + name);
  env_strings.push_back(std::string(kRuntime) + "=" + dir);
  std::vector<char *> envp;
  for (std::string &s : env_strings) envp.push_back(s.data());
  envp.push_back(nullptr);
  char arg0[] = "ipc-other";
  char *argv[] = {arg0, nullptr};

  int to_child[2], from_child[2];
  if (pipe2(to_child, O_CLOEXEC) != 0) return;
  if (pipe2(from_child, O_CLOEXEC) != 0) {
    ::close(to_child[0]);
    ::close(to_child[1]);
    return;
  }
  pid_ = fork();
  if (pid_ == 0) {
    dup2(to_child[0], STDIN_FILENO);
    dup2(from_child[1], STDOUT_FILENO);
    execve("/proc/self/exe", argv, envp.data());
    _exit(127);
  }
  ::close(to_child[0]);
  ::close(from_child[1]);
  in_ = to_child[1];
  out_ = from_child[0];
}

OtherProcess::~OtherProcess() {
  close_input();
  wait();
}

std::string OtherProcess::read_line() {
  for (;;) {
    size_t end = buffered_.find('\n');
    if (end != std::string::npos) {
      std::string line = buffered_.substr(0, end);
      buffered_.erase(0, end + 1);
      return line;
    }
    char chunk[256];
    ssize_t got = out_ >= 0 ? ::read(out_, chunk, sizeof chunk) : 0;
    if (got <= 0) {
      std::string rest;
      rest.swap(buffered_);
      return rest;
    }
    buffered_.append(chunk, static_cast<size_t>(got));
  }
}

void OtherProcess::close_input() {
  if (in_ >= 0) ::close(in_);
  in_ = -1;
}

int OtherProcess::wait() {
  if (pid_ <= 0) return -1;
  int status = 0;
  pid_t done = waitpid(pid_, &status, 0);
  pid_ = -1;
  if (out_ >= 0) ::close(out_);
  out_ = -1;
  if (done < 0 || !WIFEXITED(status)) return -1;
  return WEXITSTATUS(status);
}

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
