// DosStartSession: starts a program as an independent process in a session
// of its own.
//
// The process is started by a double fork: the first child makes a new
// session and forks the program's process, reports its id and ends at once,
// so the program is never the dispatcher's child (no zombie, and it lives on
// when the dispatcher ends).  A pipe that closes on exec tells the caller,
// before the call returns, whether exec succeeded.  Everything the children
// need is prepared before the fork: between fork and exec only
// async-signal-safe calls are made.
#include <errno.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "core/cp437.h"
#include "dos/session_args.h"
#include "plat/dosipc.h"

extern char **environ;

namespace {

constexpr size_t kMaxText = 32 * 1024;
constexpr size_t kMaxEnvironment = 64 * 1024;
constexpr const char *kTitleVariable = "OS2PLAT_SESSION_TITLE";

// Where each field ends in the original 32-bit record: a field is given
// when Length reaches its end.
constexpr USHORT kEndRelated = 4;
constexpr USHORT kEndPgmTitle = 12;
constexpr USHORT kEndPgmName = 16;
constexpr USHORT kEndPgmInputs = 20;
constexpr USHORT kEndEnvironment = 28;
constexpr USHORT kEndInheritOpt = 30;
constexpr USHORT kEndSessionType = 32;
constexpr USHORT kEndObjectBuffLen = 60;

std::atomic<ULONG> g_next_session{1};

struct Report {
  int kind;  // kPid or kErrno
  int value;
};
constexpr int kPid = 0;
constexpr int kErrno = 1;

APIRET error_of_errno(int error) {
  switch (error) {
    case ENOENT: return ERROR_FILE_NOT_FOUND;
    case ENOTDIR: return ERROR_PATH_NOT_FOUND;
    case EACCES:
    case EPERM:
    case EISDIR: return ERROR_ACCESS_DENIED;
    case ENOEXEC:
    case ELIBBAD: return ERROR_BAD_EXE_FORMAT;
    case ETXTBSY: return ERROR_SHARING_VIOLATION;
    case ENOMEM:
    case EAGAIN: return ERROR_NOT_ENOUGH_MEMORY;
    case E2BIG: return ERROR_INVALID_PARAMETER;
    case ENAMETOOLONG:
    case ELOOP: return ERROR_FILENAME_EXCED_RANGE;
    case EMFILE:
    case ENFILE: return ERROR_TOO_MANY_OPEN_FILES;
  }
  return ERROR_OPEN_FAILED;
}

bool text_mode(USHORT type) {
  return type == SSF_TYPE_FULLSCREEN || type == SSF_TYPE_WINDOWABLEVIO || type == SSF_TYPE_VDM ||
         type == SSF_TYPE_WINDOWEDVDM;
}

// A string field, bounded; false when it is longer than the bound.
bool bounded(const void *field, std::string *out) {
  out->clear();
  if (!field) return true;
  const char *text = static_cast<const char *>(field);
  size_t length = strnlen(text, kMaxText + 1);
  if (length > kMaxText) return false;
  out->assign(text, length);
  return true;
}

bool parse_environment(const BYTE *block, std::vector<std::string> *entries) {
  const char *p = reinterpret_cast<const char *>(block);
  size_t used = 0;
  while (*p) {
    size_t length = strnlen(p, kMaxEnvironment - used);
    if (used + length >= kMaxEnvironment || !std::strchr(p, '=')) return false;
    entries->emplace_back(p, length);
    used += length + 1;
    p += length + 1;
  }
  return true;
}

// The terminal emulator for a text-mode session, or "" for none.
std::string find_terminal() {
  const char *path = std::getenv("PATH");
  std::string terminal;
  if (const char *own = std::getenv("PLAT_TERMINAL")) {
    if (!*own || plat::session::resolve_program(own, path, &terminal) != NO_ERROR) return "";
    return terminal;
  }
  const char *display = std::getenv("DISPLAY");
  const char *wayland = std::getenv("WAYLAND_DISPLAY");
  if ((!display || !*display) && (!wayland || !*wayland)) return "";
  for (const char *candidate : {"x-terminal-emulator", "xterm"})
    if (plat::session::resolve_program(candidate, path, &terminal) == NO_ERROR) return terminal;
  return "";
}

void note_failure(PSTARTDATA start, const std::string &name) {
  if (start->Length < kEndObjectBuffLen || !start->ObjectBuffer || start->ObjectBuffLen == 0) return;
  size_t n = std::min<size_t>(name.size(), start->ObjectBuffLen - 1);
  std::memcpy(start->ObjectBuffer, name.data(), n);
  start->ObjectBuffer[n] = '\0';
}

// What the program's process does between fork and exec.
[[noreturn]] void become_program(const char *program, char *const *argv, char *const *envp,
                                 int null_fd, const char *directory, int report_fd, int max_fd) {
  sigset_t none;
  sigemptyset(&none);
  sigprocmask(SIG_SETMASK, &none, nullptr);
  struct sigaction plain = {};
  plain.sa_handler = SIG_DFL;
  for (int sig = 1; sig < NSIG; ++sig)
    if (sig != SIGKILL && sig != SIGSTOP) sigaction(sig, &plain, nullptr);
  if (null_fd >= 0) dup2(null_fd, STDIN_FILENO);
  if (directory) {
    if (chdir(directory) != 0) {
      // stays in the inherited directory
    }
  }
  // No descriptor of the dispatcher reaches the program.
  if (syscall(SYS_close_range, 3u, ~0u, 4u /* CLOSE_RANGE_CLOEXEC */) != 0)
    for (int fd = 3; fd < max_fd; ++fd) fcntl(fd, F_SETFD, FD_CLOEXEC);
  execve(program, argv, envp);
  Report failed = {kErrno, errno};
  ssize_t ignored = write(report_fd, &failed, sizeof failed);
  (void)ignored;
  _exit(127);
}

APIRET launch(const std::string &program, const std::vector<std::string> &arguments,
              const std::vector<std::string> &environment, const char *directory, PID *pid) {
  std::vector<char *> argv, envp;
  for (const std::string &a : arguments) argv.push_back(const_cast<char *>(a.c_str()));
  argv.push_back(nullptr);
  for (const std::string &e : environment) envp.push_back(const_cast<char *>(e.c_str()));
  envp.push_back(nullptr);
  long open_max = sysconf(_SC_OPEN_MAX);
  int max_fd = open_max > 0 && open_max < 65536 ? static_cast<int>(open_max) : 65536;

  int null_fd = open("/dev/null", O_RDONLY | O_CLOEXEC);
  int report[2];
  if (pipe2(report, O_CLOEXEC) != 0) {
    if (null_fd >= 0) close(null_fd);
    return ERROR_TOO_MANY_OPEN_FILES;
  }
  pid_t first = fork();
  if (first == 0) {
    close(report[0]);
    setsid();
    pid_t second = fork();
    if (second == 0)
      become_program(program.c_str(), argv.data(), envp.data(), null_fd, directory, report[1], max_fd);
    Report told = second > 0 ? Report{kPid, second} : Report{kErrno, errno};
    ssize_t ignored = write(report[1], &told, sizeof told);
    (void)ignored;
    _exit(0);
  }
  int fork_error = errno;
  close(report[1]);
  if (null_fd >= 0) close(null_fd);
  if (first < 0) {
    close(report[0]);
    return error_of_errno(fork_error);
  }
  while (waitpid(first, nullptr, 0) < 0 && errno == EINTR) {
  }
  // Reads until every writer is gone: the program's copy closes at exec.
  APIRET result = NO_ERROR;
  Report message;
  bool have_pid = false;
  for (;;) {
    ssize_t got = read(report[0], &message, sizeof message);
    if (got < 0 && errno == EINTR) continue;
    if (got != static_cast<ssize_t>(sizeof message)) break;
    if (message.kind == kPid) {
      *pid = static_cast<PID>(message.value);
      have_pid = true;
    } else if (result == NO_ERROR) {
      result = error_of_errno(message.value);
    }
  }
  close(report[0]);
  if (result == NO_ERROR && !have_pid) result = ERROR_NOT_ENOUGH_MEMORY;
  return result;
}

}  // namespace

extern "C" {

APIRET DosStartSession(PSTARTDATA start, PULONG session, PPID pid) {
  if (!start || start->Length < STARTDATA_LENGTH_MIN) return ERROR_INVALID_PARAMETER;
  const USHORT length = start->Length;
  auto given = [&](USHORT end) { return length >= end; };

  USHORT related = given(kEndRelated) ? start->Related : SSF_RELATED_INDEPENDENT;
  if (related == SSF_RELATED_CHILD) return ERROR_NOT_SUPPORTED;
  if (related != SSF_RELATED_INDEPENDENT) return ERROR_INVALID_PARAMETER;
  USHORT type = given(kEndSessionType) ? start->SessionType : SSF_TYPE_DEFAULT;
  if (type != SSF_TYPE_DEFAULT && type != SSF_TYPE_PM && !text_mode(type)) return ERROR_INVALID_PARAMETER;
  USHORT inherit = given(kEndInheritOpt) ? start->InheritOpt : SSF_INHERTOPT_SHELL;

  std::string title, name, inputs;
  if (!bounded(given(kEndPgmTitle) ? start->PgmTitle : nullptr, &title) ||
      !bounded(given(kEndPgmName) ? start->PgmName : nullptr, &name) ||
      !bounded(given(kEndPgmInputs) ? start->PgmInputs : nullptr, &inputs))
    return ERROR_INVALID_PARAMETER;

  std::string program;
  APIRET rc = plat::session::resolve_program(name.c_str(), std::getenv("PATH"), &program);
  if (rc != NO_ERROR) {
    note_failure(start, name);
    return rc;
  }

  // The program sees code page 437; the started program, like the names on
  // disk, sees UTF-8.  The quoting characters are ASCII in both, so the
  // parameters are split first and each argument converted.
  title = plat::cp437::to_utf8(title);

  std::vector<std::string> environment;
  const BYTE *block = given(kEndEnvironment) ? start->Environment : nullptr;
  if (block) {
    if (!parse_environment(block, &environment)) return ERROR_INVALID_PARAMETER;
  } else {
    for (char **e = environ; e && *e; ++e) environment.emplace_back(*e);
  }
  const std::string title_prefix = std::string(kTitleVariable) + "=";
  std::erase_if(environment, [&](const std::string &e) { return e.compare(0, title_prefix.size(), title_prefix) == 0; });
  if (!title.empty()) environment.push_back(title_prefix + title);

  std::vector<std::string> arguments{program};
  for (const std::string &a : plat::session::split_arguments(inputs.c_str()))
    arguments.push_back(plat::cp437::to_utf8(a));
  std::string executable = program;
  if (text_mode(type)) {
    std::string terminal = find_terminal();
    if (!terminal.empty()) {
      std::string shown = title.empty() ? program.substr(program.rfind('/') + 1) : title;
      std::vector<std::string> wrapped{terminal, "-T", shown, "-e"};
      wrapped.insert(wrapped.end(), arguments.begin(), arguments.end());
      arguments = std::move(wrapped);
      executable = terminal;
    }
  }
  const char *home = std::getenv("HOME");
  const char *directory = inherit == SSF_INHERTOPT_PARENT ? nullptr : (home && *home ? home : "/");

  PID started = 0;
  rc = launch(executable, arguments, environment, directory, &started);
  if (rc != NO_ERROR) {
    note_failure(start, name);
    return rc;
  }
  if (session) *session = g_next_session.fetch_add(1);
  if (pid) *pid = started;
  return NO_ERROR;
}

}  // extern "C"
