// DosStartSession: starts a program as an independent process in a session
// of its own.
//
// The program must never be the dispatcher's child (no zombie, and it lives
// on when the dispatcher ends), so it is started from an intermediate
// process that makes a new session, spawns the program and ends at once.
// Both processes share the dispatcher's memory instead of copying it (clones
// in the manner of vfork, each on a small stack of its own), so starting a
// program costs the same however large the dispatcher has grown.  A failed
// exec leaves its error in that shared memory, so it is known before the
// call returns.  Everything the children need is prepared before the first
// clone: between clone and exec only system calls are made.
#include <errno.h>
#include <fcntl.h>
#include <sched.h>
#include <signal.h>
#include <sys/mman.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <atomic>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "platform/core/cp437.h"
#include "session_args.h"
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

// Session numbers are this process's own counter, not kernel session ids. One is taken only after
// a successful launch, and only when the caller asked for it.
std::atomic<ULONG> g_next_session{1};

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
  // Looking one byte past the bound tells a full field from an overlong one: 32768 characters
  // pass, 32769 give false, and nothing further is read.
  size_t length = strnlen(text, kMaxText + 1);
  if (length > kMaxText) return false;
  out->assign(text, length);
  return true;
}

// The block is a run of NUL-terminated NAME=value strings closed by an empty one; an entry without
// an equals sign fails the whole block.
bool parse_environment(const BYTE *block, std::vector<std::string> *entries) {
  const char *p = reinterpret_cast<const char *>(block);
  size_t used = 0;
  while (*p) {
    size_t length = strnlen(p, kMaxEnvironment - used);
    // strnlen returns the whole remaining allowance when it meets no terminator, which makes the
    // sum reach kMaxEnvironment. That test must come first, as strchr runs on until a terminator.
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
  // A set PLAT_TERMINAL is final: empty or unresolvable, it means no terminal, without falling
  // back to the display check and the candidates below.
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

// Gives the caller the name that failed, cut to fit: an ObjectBuffLen of 8 keeps seven characters
// and the terminator. Length is tested first because a shorter record does not hold the buffer
// fields.
void note_failure(PSTARTDATA start, const std::string &name) {
  if (start->Length < kEndObjectBuffLen || !start->ObjectBuffer || start->ObjectBuffLen == 0) return;
  size_t n = std::min<size_t>(name.size(), start->ObjectBuffLen - 1);
  std::memcpy(start->ObjectBuffer, name.data(), n);
  start->ObjectBuffer[n] = '\0';
}

// What the two processes that start the program are given: all of it is
// ready before the first clone, since they share the dispatcher's memory and
// must not allocate.
struct SpawnPlan {
  const char *program;
  char *const *argv;
  char *const *envp;
  const char *directory;  // nullptr: the inherited one
  int null_fd;            // becomes standard input, -1 for none
  int max_fd;
  char *program_stack;    // top of the program process's stack until exec
  // Filled by the children before the first clone returns.
  pid_t pid;
  int error;
};

// The kernel's record of a signal's action (the library's differs).
struct KernelSigaction {
  void (*handler)(int);
  unsigned long flags;
  void (*restorer)(void);
  uint64_t mask;
};
constexpr int kKernelSignals = 64;

// The program's process until exec: signals as a fresh process has them,
// input from /dev/null and no descriptor of the dispatcher.  Handlers are
// reset before the mask is opened, so none of the dispatcher's handlers
// can run in memory it shares with the dispatcher.
// The kernel's own calls, not the library's wrappers: a wrapper (or a
// sanitizer's) may keep state in memory the dispatcher shares.
int become_program(void *argument) {
  SpawnPlan *plan = static_cast<SpawnPlan *>(argument);
  KernelSigaction plain = {};
  plain.handler = SIG_DFL;
  for (int sig = 1; sig <= kKernelSignals; ++sig)
    if (sig != SIGKILL && sig != SIGSTOP) syscall(SYS_rt_sigaction, sig, &plain, nullptr, sizeof(uint64_t));
  uint64_t none = 0;
  syscall(SYS_rt_sigprocmask, SIG_SETMASK, &none, nullptr, sizeof none);
  if (plan->null_fd >= 0) dup2(plan->null_fd, STDIN_FILENO);
  if (syscall(SYS_close_range, 3u, ~0u, 4u /* CLOSE_RANGE_CLOEXEC */) != 0)
    for (int fd = 3; fd < plan->max_fd; ++fd) fcntl(fd, F_SETFD, FD_CLOEXEC);
  execve(plan->program, plan->argv, plan->envp);
  plan->error = errno;
  _exit(127);
}

// The intermediate process: a new session and the directory, which the
// program inherits; it ends as soon as the program has been started.
int intermediate(void *argument) {
  SpawnPlan *plan = static_cast<SpawnPlan *>(argument);
  setsid();
  if (plan->directory && chdir(plan->directory) != 0) {
    // stays in the inherited directory
  }
  // CLONE_VFORK: this process goes on once the program has called exec (or
  // failed to), so the error, if any, is in the plan.
  pid_t pid = clone(become_program, plan->program_stack, CLONE_VM | CLONE_VFORK | SIGCHLD, plan);
  if (pid < 0) plan->error = errno;
  plan->pid = pid;
  _exit(0);
}

// Each child's stack: only a handful of system calls run on it.
constexpr size_t kChildStack = 64 * 1024;

APIRET launch(const std::string &program, const std::vector<std::string> &arguments,
              const std::vector<std::string> &environment, const char *directory, PID *pid) {
  std::vector<char *> argv, envp;
  for (const std::string &a : arguments) argv.push_back(const_cast<char *>(a.c_str()));
  argv.push_back(nullptr);
  for (const std::string &e : environment) envp.push_back(const_cast<char *>(e.c_str()));
  envp.push_back(nullptr);
  long open_max = sysconf(_SC_OPEN_MAX);
  int max_fd = open_max > 0 && open_max < 65536 ? static_cast<int>(open_max) : 65536;

  // Two stacks in one mapping: the intermediate's above, the program's below.
  char *stacks = static_cast<char *>(mmap(nullptr, 2 * kChildStack, PROT_READ | PROT_WRITE,
                                          MAP_PRIVATE | MAP_ANONYMOUS | MAP_STACK, -1, 0));
  if (stacks == MAP_FAILED) return ERROR_NOT_ENOUGH_MEMORY;
  int null_fd = open("/dev/null", O_RDONLY | O_CLOEXEC);
  SpawnPlan plan{program.c_str(), argv.data(), envp.data(), directory, null_fd, max_fd, stacks + kChildStack, 0, 0};
  // No handler of the dispatcher may run in the children, which share its
  // memory: every signal stays blocked until the program's handlers are
  // reset.
  sigset_t all, saved;
  sigfillset(&all);
  pthread_sigmask(SIG_SETMASK, &all, &saved);
  pid_t middle = clone(intermediate, stacks + 2 * kChildStack, CLONE_VM | CLONE_VFORK | SIGCHLD, &plan);
  int clone_error = errno;
  pthread_sigmask(SIG_SETMASK, &saved, nullptr);
  if (middle > 0)
    while (waitpid(middle, nullptr, 0) < 0 && errno == EINTR) {
    }
  munmap(stacks, 2 * kChildStack);
  if (null_fd >= 0) close(null_fd);
  if (middle < 0) return error_of_errno(clone_error);
  if (plan.error != 0) return error_of_errno(plan.error);
  if (plan.pid <= 0) return ERROR_NOT_ENOUGH_MEMORY;
  *pid = static_cast<PID>(plan.pid);
  return NO_ERROR;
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
