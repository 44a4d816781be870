#include "other_copy.h"

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <vector>

#include "io_test_support.h"
#include "app/io/writer.h"
#include "plat/testclock.h"
#include "tarvo/messages.h"


namespace iotest {

namespace {

constexpr const char *kAction = "IO_TEST_ACTION";
constexpr const char *kEvents = "IO_TEST_EVENTS";
constexpr const char *kRuntime = "IO_TEST_RUNTIME_DIR";

// What reached the report window of the other copy.
std::vector<std::pair<ULONG, ULONG>> g_received;

MRESULT EXPENTRY reportProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2) {
  if (msg == UM_ERROR || msg == UM_FATALERROR || msg == UM_TASKSTATUS) {
    g_received.emplace_back(msg, LONGFROMMP(mp1));
    return 0;
  }
  return WinDefWindowProc(hwnd, msg, mp1, mp2);
}

// Pumps until a message of the kind has come (at most ten seconds).
ULONG waitFor(HAB hab, ULONG msg) {
  for (int i = 0; i < 2000; ++i) {
    QMSG q;
    while (WinPeekMsg(hab, &q, NULLHANDLE, 0, 0, PM_REMOVE)) WinDispatchMsg(hab, &q);
    for (auto &r : g_received)
      if (r.first == msg) return r.second;
    DosSleep(5);
  }
  return 0;
}

struct List {
  PEVENT head = eventCreate();
  explicit List(int n, size_t messageBytes) {
    PEVENT tail = head;
    for (int i = 0; i < n; ++i) {
      Texts t;
      t.title = "Event " + std::to_string(i);
      t.message = std::string(messageBytes, 'm');
      tail->next = makeEvent(sampleFixed(static_cast<uint32_t>(i + 1)), t);
      tail = tail->next;
    }
  }
};

int act(const std::string &action, const char *events) {
  HAB hab = WinInitialize(0);
  WinCreateMsgQueue(hab, 0);
  WinRegisterClass(hab, "Test - Report", reportProc, 0, 0);
  HWND report = WinCreateWindow(HWND_OBJECT, "Test - Report", "", 0, 0, 0, 0, 0, NULLHANDLE, HWND_BOTTOM,
                                0, nullptr, nullptr);
  if (action == "second-copy") {
    // The first copy's pipe is there: the writer cannot serve, and the
    // hand-over meets a pipe of another process.
    writerStart(report, strdup(events));
    ULONG fatal = waitFor(hab, UM_FATALERROR);
    g_received.clear();
    List list(3, 10);
    ULONG handed = writerHandOver(report, list.head);
    ULONG second = waitFor(hab, UM_FATALERROR);
    std::printf("%lu %lu %lu\n", static_cast<unsigned long>(fatal), static_cast<unsigned long>(handed),
                static_cast<unsigned long>(second));
  } else if (action == "rewrite-forever") {
    writerStart(report, strdup(events));
    waitFor(hab, UM_TASKSTATUS);
    List list(1500, 1500);
    for (bool first = true;; first = false) {
      if (writerHandOver(report, list.head) == 1) {
        HEV sem = NULLHANDLE;
        DosOpenEventSem(WRITE_SEMAPHORE_NAME, &sem);
        DosWaitEventSem(sem, 20000);
        DosCloseEventSem(sem);
      }
      if (first) {
        std::printf("ready\n");
        std::fflush(stdout);
      }
    }
  } else if (action == "backup-forever") {
    // Every rewrite comes an hour after the one before, so each begins by
    // copying the events file to its backup.
    DATETIME start = {9, 0, 0, 0, 1, 3, 2002, -60, 5, 0};
    PlatTestClockSet(&start);
    writerStart(report, strdup(events));
    waitFor(hab, UM_TASKSTATUS);
    List list(1500, 1500);
    for (int rewrite = 1;; ++rewrite) {
      PlatTestClockAdvanceMs(WRITER_BACKUP_PERIOD);
      if (writerHandOver(report, list.head) == 1) {
        HEV sem = NULLHANDLE;
        DosOpenEventSem(WRITE_SEMAPHORE_NAME, &sem);
        DosWaitEventSem(sem, 20000);
        DosCloseEventSem(sem);
      }
      if (rewrite == 2) {  // the file and a backup of it are there
        std::printf("ready\n");
        std::fflush(stdout);
      }
    }
  } else {
    return 2;
  }
  std::fflush(stdout);
  return 0;
}

// Before main(): when started as the other copy, act and end.  Its own
// scratch directory is dropped at once (a killed copy could not), and it
// uses the runtime directory it was told.
const int g_acted = [] {
  const char *action = std::getenv(kAction);
  if (!action) return 0;
  std::error_code ignored;
  if (const char *root = std::getenv("PLAT_TEST_ROOT")) std::filesystem::remove_all(root, ignored);
  if (const char *dir = std::getenv(kRuntime)) setenv("PLAT_RUNTIME_DIR", dir, 1);
  _exit(act(action, std::getenv(kEvents)));
}();

}  // namespace

namespace {

std::vector<std::string> otherCopyEnvironment(const std::string &action, const std::string &eventsName,
                                              const std::string &runtimeDir) {
  (void)g_acted;
  std::filesystem::create_directories(runtimeDir);
  return {std::string(kAction) + "=" + action, std::string(kEvents) + "=" + eventsName,
          std::string(kRuntime) + "=" + runtimeDir};
}

}  // namespace

OtherCopy::OtherCopy(const std::string &action, const std::string &eventsName, const std::string &runtimeDir)
    : child_("record-other-copy", otherCopyEnvironment(action, eventsName, runtimeDir), false) {}

OtherCopy::~OtherCopy() { child_.kill(); }

}  // namespace iotest
