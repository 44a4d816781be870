// Threads: _beginthread, DosExit, DosSleep and DosSetPriority over pthreads.
#include <errno.h>
#include <limits.h>
#include <pthread.h>
#include <sched.h>
#include <sys/resource.h>
#include <sys/syscall.h>
#include <sys/types.h>
#include <unistd.h>

#include <algorithm>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <dirent.h>
#include <map>
#include <memory>
#include <mutex>
#include <new>

#include "plat/dosipc.h"

namespace {

#if defined(__SANITIZE_ADDRESS__)
constexpr size_t kStackFloor = 256 * 1024;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
constexpr size_t kStackFloor = 256 * 1024;
#else
constexpr size_t kStackFloor = 64 * 1024;
#endif
#else
constexpr size_t kStackFloor = 64 * 1024;
#endif

constexpr int kLevels = 32;

pid_t linux_tid() { return static_cast<pid_t>(syscall(SYS_gettid)); }

struct Priority {
  ULONG cls = PRTYC_REGULAR;
  int level = 0;
};

// What the layer knows of one thread: its kernel id and its priority as set
// through DosSetPriority.
struct ThreadInfo {
  pid_t kernel_tid = 0;
  Priority priority;
};

struct Registry {
  std::mutex mutex;
  std::condition_variable started;
  std::map<TID, ThreadInfo> threads;
  TID next = 2;
  // Threads the layer did not start (the main thread among them) keep
  // their priority under their kernel id.
  std::map<pid_t, Priority> foreign;
};

Registry &registry() {
  // Never destroyed: threads may outlive static destruction.
  static Registry *r = new Registry;
  return *r;
}

thread_local TID t_current_tid = 0;

int base_nice() {
  static int base = [] {
    errno = 0;
    int n = getpriority(PRIO_PROCESS, static_cast<id_t>(getpid()));
    return errno ? 0 : n;
  }();
  return base;
}

struct StartBlock {
  void (*fn)(void *);
  void *arg;
  TID tid;
};

// Drops the thread from the registry however it ends (return, DosExit).
struct Registration {
  TID tid;
  ~Registration() {
    Registry &r = registry();
    std::lock_guard<std::mutex> lock(r.mutex);
    r.threads.erase(tid);
  }
};

void *thread_main(void *raw) {
  std::unique_ptr<StartBlock> block(static_cast<StartBlock *>(raw));
  Registration registration{block->tid};
  t_current_tid = block->tid;
  {
    Registry &r = registry();
    std::lock_guard<std::mutex> lock(r.mutex);
    r.threads[block->tid].kernel_tid = linux_tid();
  }
  registry().started.notify_all();
  void (*fn)(void *) = block->fn;
  void *arg = block->arg;
  block.reset();
  fn(arg);
  return nullptr;
}

int nice_of(const Priority &p) {
  int base = base_nice();
  switch (p.cls) {
    case PRTYC_REGULAR: return base - p.level / 8;
    case PRTYC_FOREGROUNDSERVER: return base - 4 - p.level / 8;
    case PRTYC_TIMECRITICAL: return base - 8 - p.level / 8;
  }
  return base;
}

// Puts one kernel thread to the priority.  A niceness below the start value
// is a wish: where the system refuses it the thread keeps the start value.
APIRET apply(pid_t kernel_tid, const Priority &p) {
  struct sched_param param = {};
  param.sched_priority = 0;
  int policy = p.cls == PRTYC_IDLETIME ? SCHED_IDLE : SCHED_OTHER;
  int current = sched_getscheduler(kernel_tid);
  if (current < 0) return ERROR_INVALID_THREADID;
  if (policy == SCHED_IDLE) {
    // The niceness stays: the idle policy ignores it, and the thread gets it
    // back unchanged when it leaves the idle class.
    if (sched_setscheduler(kernel_tid, SCHED_IDLE, &param) != 0)
      return errno == ESRCH ? ERROR_INVALID_THREADID : ERROR_ACCESS_DENIED;
    return NO_ERROR;
  }
  if (current != SCHED_OTHER && sched_setscheduler(kernel_tid, SCHED_OTHER, &param) != 0)
    return errno == ESRCH ? ERROR_INVALID_THREADID : ERROR_ACCESS_DENIED;
  int wanted = std::clamp(nice_of(p), -20, 19);
  if (setpriority(PRIO_PROCESS, static_cast<id_t>(kernel_tid), wanted) != 0)
    setpriority(PRIO_PROCESS, static_cast<id_t>(kernel_tid), std::clamp(base_nice(), -20, 19));
  return NO_ERROR;
}

Priority changed(Priority p, ULONG cls, LONG delta) {
  if (cls != PRTYC_NOCHANGE && cls != p.cls) {
    p.cls = cls;
    p.level = 0;
  }
  p.level = std::clamp(p.level + static_cast<int>(delta), 0, kLevels - 1);
  return p;
}

// Changes one thread, known by kernel id; `stored` is the layer's record of
// its priority, updated only when the kernel took the change.
APIRET set_one(pid_t kernel_tid, Priority *stored, ULONG cls, LONG delta) {
  Priority next = changed(*stored, cls, delta);
  APIRET rc = apply(kernel_tid, next);
  if (rc == NO_ERROR) *stored = next;
  return rc;
}

APIRET set_thread(ULONG id, ULONG cls, LONG delta) {
  Registry &r = registry();
  std::lock_guard<std::mutex> lock(r.mutex);
  TID tid = id == 0 ? t_current_tid : id;
  if (tid >= 2) {
    auto it = r.threads.find(tid);
    if (it == r.threads.end() || it->second.kernel_tid == 0) return ERROR_INVALID_THREADID;
    return set_one(it->second.kernel_tid, &it->second.priority, cls, delta);
  }
  pid_t kernel_tid = (id == 1) ? getpid() : linux_tid();
  return set_one(kernel_tid, &r.foreign[kernel_tid], cls, delta);
}

APIRET set_process(ULONG cls, LONG delta) {
  // Every kernel thread of the process, also those the layer did not start.
  DIR *dir = opendir("/proc/self/task");
  if (!dir) return ERROR_ACCESS_DENIED;
  Registry &r = registry();
  std::lock_guard<std::mutex> lock(r.mutex);
  APIRET result = NO_ERROR;
  while (struct dirent *entry = readdir(dir)) {
    char *end = nullptr;
    long value = std::strtol(entry->d_name, &end, 10);
    if (!end || *end != '\0' || value <= 0) continue;
    pid_t kernel_tid = static_cast<pid_t>(value);
    Priority *stored = &r.foreign[kernel_tid];
    for (auto &entry_thread : r.threads)
      if (entry_thread.second.kernel_tid == kernel_tid) stored = &entry_thread.second.priority;
    APIRET rc = set_one(kernel_tid, stored, cls, delta);
    if (rc != NO_ERROR && rc != ERROR_INVALID_THREADID) result = rc;
  }
  closedir(dir);
  return result;
}

}  // namespace

extern "C" {

int _beginthread(void (*fn)(void *), void *stack, unsigned stack_size, void *arg) {
  (void)stack;  // the thread's stack is its own; see the header
  if (!fn) return -1;
  base_nice();  // fixed before any thread changes its niceness
  pthread_attr_t attr;
  if (pthread_attr_init(&attr) != 0) return -1;
  pthread_attr_setdetachstate(&attr, PTHREAD_CREATE_DETACHED);
  if (stack_size != 0) {
    size_t size = std::max<size_t>({stack_size, kStackFloor, static_cast<size_t>(PTHREAD_STACK_MIN)});
    long page = sysconf(_SC_PAGESIZE);
    if (page > 0) size = (size + page - 1) / page * page;
    if (pthread_attr_setstacksize(&attr, size) != 0) {
      pthread_attr_destroy(&attr);
      return -1;
    }
  }
  StartBlock *block = new (std::nothrow) StartBlock{fn, arg, 0};
  if (!block) {
    pthread_attr_destroy(&attr);
    return -1;
  }
  Registry &r = registry();
  {
    std::lock_guard<std::mutex> lock(r.mutex);
    do {
      block->tid = r.next++;
      if (r.next < 2 || r.next > static_cast<TID>(INT_MAX)) r.next = 2;  // ids stay positive ints
    } while (r.threads.count(block->tid));
    r.threads[block->tid] = ThreadInfo{};
  }
  TID tid = block->tid;
  pthread_t thread;
  int rc = pthread_create(&thread, &attr, thread_main, block);
  pthread_attr_destroy(&attr);
  if (rc != 0) {
    std::lock_guard<std::mutex> lock(r.mutex);
    r.threads.erase(tid);
    delete block;
    return -1;
  }
  // Wait until the thread has told its kernel id, so the id returned can be
  // given to DosSetPriority at once.
  std::unique_lock<std::mutex> lock(r.mutex);
  r.started.wait(lock, [&] {
    auto it = r.threads.find(tid);
    return it == r.threads.end() || it->second.kernel_tid != 0;
  });
  return static_cast<int>(tid);
}

void _endthread(void) { DosExit(EXIT_THREAD, 0); }

VOID DosExit(ULONG action, ULONG result) {
  if (action == EXIT_THREAD && linux_tid() != getpid()) pthread_exit(nullptr);
  std::fflush(nullptr);
  _exit(static_cast<int>(result & 0xFF));
}

APIRET DosSleep(ULONG ms) {
  if (ms == 0) {
    sched_yield();
    return NO_ERROR;
  }
  struct timespec left;
  left.tv_sec = ms / 1000;
  left.tv_nsec = static_cast<long>(ms % 1000) * 1000000L;
  while (nanosleep(&left, &left) != 0 && errno == EINTR) {
  }
  return NO_ERROR;
}

APIRET DosSetPriority(ULONG scope, ULONG priority_class, LONG delta, ULONG id) {
  if (priority_class > PRTYC_FOREGROUNDSERVER) return ERROR_INVALID_PARAMETER;
  if (delta < PRTYD_MINIMUM || delta > PRTYD_MAXIMUM) return ERROR_INVALID_PARAMETER;
  switch (scope) {
    case PRTYS_THREAD:
      return set_thread(id, priority_class, delta);
    case PRTYS_PROCESS:
      if (id != 0 && id != static_cast<ULONG>(getpid())) return ERROR_INVALID_PROCID;
      return set_process(priority_class, delta);
    case PRTYS_PROCESSTREE:
      return ERROR_NOT_SUPPORTED;
  }
  return ERROR_INVALID_PARAMETER;
}

}  // extern "C"
