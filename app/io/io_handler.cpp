// The I/O thread and the I/O handler window.  The handler lives on its own
// thread with its own queue; the main client only ever posts to it.  It
// passes the questions it cannot answer (configuration, keys, the message
// file) on to its owner, the main client, and posts error reports there.
#include "io_handler.h"

#include <atomic>
#include <cstdint>
#include <cstdlib>

#include "io_thread.h"
#include "io_post.h"
#include "writer.h"
#include "tarvo/messages.h"

namespace {

// Window data, held through QWL_USER.
struct IoHandlerData {
  ULONG outstanding;  // start-up tasks still open: the writer's readiness
  HWND mainClient;
};

std::atomic<int> g_threads{0};
// RECORD_READER_PACING replaces the pause for the whole-process
// benchmarks, which load thousands of records.
std::atomic<ULONG> g_readerPacing{ioReaderPacingFrom(std::getenv("RECORD_READER_PACING"))};

constexpr ULONG kWriterReadyStep = 5;

HWND ownerOf(HWND hwnd) { return WinQueryWindow(hwnd, QW_OWNER); }

IoHandlerData *dataOf(HWND hwnd) { return static_cast<IoHandlerData *>(WinQueryWindowPtr(hwnd, QWL_USER)); }

HWND mainOf(HWND hwnd) {
  IoHandlerData *data = dataOf(hwnd);
  return data && data->mainClient ? data->mainClient : ownerOf(hwnd);
}

void onInitialize(HWND hwnd, HWND mainClient) {
  IoHandlerData *data = dataOf(hwnd);
  if (!data) return;
  data->mainClient = mainClient;
  // Sent to itself, and so on to the main client: a heap copy of the name.
  PSZ name = static_cast<PSZ>(PVOIDFROMMP(WinSendMsg(hwnd, UM_QUERYCONFIG, MPFROMSHORT(CI_EVENTSFILE), 0)));
  if (!name) {
    // Without the name there is no writer and start-up cannot finish.
    WinPostMsg(hwnd, UM_FATALERROR, MPFROMLONG(ERRORMP1_NOMEMORY), MPFROMHWND(hwnd));
    return;
  }
  writerStart(hwnd, name);
}

void onTaskStatus(HWND hwnd, ULONG step) {
  IoHandlerData *data = dataOf(hwnd);
  if (step != kWriterReadyStep) {
    WinPostMsg(hwnd, UM_FATALERROR, MPFROMLONG(ERRORMP1(MSG_SRC_APP, 8)), MPFROMHWND(hwnd));
    return;
  }
  if (!data || data->outstanding == 0) return;
  // Gives the writer thread time to reach DosConnectNPipe.
  DosSleep(IO_WRITER_READY_WAIT);
  if (--data->outstanding == 0)
    ioPostMsgSafe(mainOf(hwnd), UM_TASKSTATUS, MPFROMSHORT(1), MPFROMHWND(hwnd));
}

void onRunProgram(HWND hwnd, PEVENT event) {
  if (!event) return;
  if (event->program && event->program[0]) ioLaunch(mainOf(hwnd), event);
  eventFree(event);
}

MRESULT EXPENTRY ioHandlerProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2) {
  switch (msg) {
    case WM_CREATE: {
      IoHandlerData *data = static_cast<IoHandlerData *>(std::calloc(1, sizeof(IoHandlerData)));
      if (data) {
        data->outstanding = 1;
        WinSetWindowPtr(hwnd, QWL_USER, data);
      } else {
        WinPostMsg(hwnd, UM_FATALERROR, MPFROMLONG(ERRORMP1_NOMEMORY), MPFROMHWND(hwnd));
      }
      break;
    }
    case WM_DESTROY:
      std::free(dataOf(hwnd));
      WinSetWindowPtr(hwnd, QWL_USER, nullptr);
      break;
    case UM_INITIALIZE:
      onInitialize(hwnd, HWNDFROMMP(mp1));
      return 0;
    case UM_TASKSTATUS:
      onTaskStatus(hwnd, SHORT1FROMMP(mp1));
      return 0;
    case UM_LOADEVENTS:
      if (dataOf(hwnd)) ioStartLoading(hwnd, mainOf(hwnd));
      break;
    case UM_RUNPROGRAM:
      onRunProgram(hwnd, static_cast<PEVENT>(PVOIDFROMMP(mp1)));
      return 0;
    case UM_QUERYCLOSE:
      return MRFROMLONG(1);
    case UM_QUERYOWNER:
      return MRFROMLONG(mainOf(hwnd));
    case UM_QUERYCONFIG:
    case UM_NEXTEVENTKEY:
    case UM_QUERYMSGFILE:
      return WinSendMsg(mainOf(hwnd), msg, mp1, mp2);
    case UM_ERROR:
    case UM_FATALERROR:
    case UM_DELETEEVENT:
      ioPostMsgSafe(mainOf(hwnd), msg, mp1, mp2);
      return 0;
    default:
      break;
  }
  return WinDefWindowProc(hwnd, msg, mp1, mp2);
}

void ioThread(void *arg) {
  HWND mainClient = static_cast<HWND>(reinterpret_cast<uintptr_t>(arg));
  HAB hab = WinInitialize(0);
  HMQ hmq = WinCreateMsgQueue(hab, TARVO_QUEUE_SIZE);
  // This queue gets no WM_QUIT when the system shuts down: the main thread
  // decides when the program ends.
  WinCancelShutdown(hmq, TRUE);
  HWND handler = NULLHANDLE;
  if (WinRegisterClass(hab, IO_HANDLER_CLASS, ioHandlerProc, CS_SIZEREDRAW, 8))
    handler = WinCreateWindow(HWND_OBJECT, IO_HANDLER_CLASS, "", 0, 0, 0, 0, 0, mainClient, HWND_BOTTOM,
                              ID_IO_HANDLER, nullptr, nullptr);
  if (handler) {
    WinSendMsg(handler, UM_INITIALIZE, MPFROMHWND(mainClient), 0);
    QMSG qmsg;
    while (WinGetMsg(hab, &qmsg, NULLHANDLE, 0, 0)) WinDispatchMsg(hab, &qmsg);
    WinDestroyWindow(handler);
  } else {
    ioPostMsgSafe(mainClient, UM_FATALERROR, MPFROMLONG(ERRORMP1_NOMEMORY), MPFROMHWND(mainClient));
  }
  WinDestroyMsgQueue(hmq);
  WinTerminate(hab);
  ioNoteThread(-1);
}

}  // namespace

void ioNoteThread(int change) { g_threads.fetch_add(change); }
int ioThreadsRunning(void) { return g_threads.load(); }
void ioSetReaderPacing(ULONG ms) { g_readerPacing.store(ms); }

ULONG ioReaderPacingFrom(const char *setting) {
  if (!setting || !*setting) return IO_READER_PACING;
  char *end = nullptr;
  unsigned long ms = std::strtoul(setting, &end, 10);
  if (*end || setting[0] == '-' || ms > 60000) return IO_READER_PACING;
  return static_cast<ULONG>(ms);
}
ULONG ioReaderPacing(void) { return g_readerPacing.load(); }

int ioStartThread(HWND mainClient) {
  ioNoteThread(+1);
  int tid = _beginthread(ioThread, nullptr, IO_THREAD_STACK,
                         reinterpret_cast<void *>(static_cast<uintptr_t>(mainClient)));
  if (tid == -1) ioNoteThread(-1);
  return tid;
}
