// Loading the events file at start-up, pacing off, as the program does it:
// the reader thread reads through its buffer and posts every record to a
// main client, which hands it to a real events bag.  Measured for 10,000
// and 100,000 events, with the heap the loaded list takes per event.
#include <benchmark/benchmark.h>
#include <malloc.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "app/core/events_bag.h"
#include "app/io/events_file.h"
#include "app/io/io_handler.h"
#include "app/io/writer.h"
#include "bench/support/events_bench.h"
#include "os2plat.h"
#include "tarvo/messages.h"

namespace {

std::string scratch() { return benchsupport::scratchDir("/tmp/record-bench-load-XXXXXX"); }

using benchsupport::driveName;

DATETIME moment(ULONG day, ULONG minute) {
  DATETIME dt{};
  TMEABSOLUTEDAYTODATETIME(day, &dt);
  TMEABSOLUTEMINSTODATETIME(minute, &dt);
  return dt;
}

// A file of n events such as a user keeps (short titles, a program for
// every third, short messages), all in the future, written latest first
// as the writer writes the list.
std::string eventsFile(int n) {
  static std::map<int, std::string> made;
  if (made.count(n)) return made[n];
  std::string path = scratch() + "/EVENTS" + std::to_string(n) + ".DAT";
  FILE *f = std::fopen(path.c_str(), "wb");
  std::fwrite(EVENTS_HEADER_301, 1, EVENTS_HEADER_SIZE, f);
  std::vector<BYTE> entry(EVENTS_MAX_ENTRY(260));
  ULONG lastDay = 48000;  // in the 2030s
  for (int i = 0; i < n; ++i) {
    PEVENT e = eventCreate();
    benchsupport::fillUserEvent(e, i);
    ULONG minutesBack = static_cast<ULONG>(i) * 7;
    e->nextTime = moment(lastDay - minutesBack / 1440, 1439 - minutesBack % 1440);
    ULONG size = eventsFileEncodeEntry(e, entry.data());
    std::fwrite(entry.data(), 1, size, f);
    eventFree(e);
  }
  std::fclose(f);
  made[n] = driveName(path);
  return made[n];
}

// ---- The main thread: a main client that routes as the program's does ---

struct MainThread {
  HAB hab = NULLHANDLE;
  HMQ hmq = NULLHANDLE;
  HWND client = NULLHANDLE;
  HWND ioHandler = NULLHANDLE;
  HWND bag = NULLHANDLE;
  std::string eventsName;
  bool loadDone = false;
};

MainThread g_main;

MRESULT EXPENTRY clientProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2) {
  switch (msg) {
    case UM_ADDEVENT:
      if (g_main.bag) return WinSendMsg(g_main.bag, UM_ADDEVENT, mp1, mp2);
      eventFree(static_cast<PEVENT>(PVOIDFROMMP(mp1)));
      return 0;
    case UM_TASKSTATUS:
      if (SHORT1FROMMP(mp1) == 1) g_main.ioHandler = HWNDFROMMP(mp2);
      if (SHORT1FROMMP(mp1) == 2) {
        if (g_main.bag) WinSendMsg(g_main.bag, UM_TASKSTATUS, mp1, mp2);
        g_main.loadDone = true;
      }
      return 0;
    case UM_QUERYCONFIG:
      return SHORT1FROMMP(mp1) == CI_EVENTSFILE ? static_cast<MRESULT>(strdup(g_main.eventsName.c_str()))
                                                : MRFROMLONG(0);
    case UM_POSTEVENT:
    case UM_REFRESHPOSTED:
    case UM_RUNPROGRAM:
      // The desktop's and the I/O handler's copies.
      eventFree(static_cast<PEVENT>(PVOIDFROMMP(mp1)));
      return 0;
    case UM_ERROR:
    case UM_FATALERROR:
      std::fprintf(stderr, "error report 0x%08lx\n", static_cast<unsigned long>(LONGFROMMP(mp1)));
      return 0;
    default:
      return WinDefWindowProc(hwnd, msg, mp1, mp2);
  }
}

template <typename Done>
void pumpUntil(Done done) {
  QMSG q;
  while (!done() && WinGetMsg(g_main.hab, &q, NULLHANDLE, 0, 0)) WinDispatchMsg(g_main.hab, &q);
}

// Handles what is still queued (the bag's own posts).
void drain() {
  QMSG q;
  while (WinPeekMsg(g_main.hab, &q, NULLHANDLE, 0, 0, PM_REMOVE)) WinDispatchMsg(g_main.hab, &q);
}

void setUpMainThread() {
  // Named pipes of a folder of its own: another benchmark (or a running
  // dispatcher) of the same user holds the writer's pipe name otherwise.
  setenv("PLAT_RUNTIME_DIR", (scratch() + "/run").c_str(), 1);
  setenv("USER_INI", (scratch() + "/OS2.INI").c_str(), 1);
  setenv("SYSTEM_INI", (scratch() + "/OS2SYS.INI").c_str(), 1);
  g_main.hab = WinInitialize(0);
  g_main.hmq = WinCreateMsgQueue(g_main.hab, 0);
  WinRegisterClass(g_main.hab, "Bench - Main Client", clientProc, 0, 8);
  WinRegisterClass(g_main.hab, EVENTS_BAG_CLASS, EventsBagWndProc, CS_SIZEREDRAW, 4);
  g_main.client = WinCreateWindow(HWND_OBJECT, "Bench - Main Client", "", 0, 0, 0, 0, 0, NULLHANDLE,
                                  HWND_BOTTOM, 1, nullptr, nullptr);
  g_main.eventsName = driveName(scratch() + "/EVENTS.DAT");
  ioSetReaderPacing(0);
  ioStartThread(g_main.client);
  pumpUntil([] { return g_main.ioHandler != NULLHANDLE; });
}

size_t heapInUse() {
  struct mallinfo2 m = mallinfo2();
  return m.uordblks + m.hblkhd;
}

std::map<int, double> g_bytesPerEvent;

// UM_LOADEVENTS to the end of start-up's loading step, every record in the
// bag's list.  The heap the list takes is read before the bag goes.
void BM_LoadIntoTheBag(benchmark::State &state) {
  int n = static_cast<int>(state.range(0));
  g_main.eventsName = eventsFile(n);
  for (auto _ : state) {
    state.PauseTiming();
    malloc_trim(0);
    size_t before = heapInUse();
    g_main.bag = WinCreateWindow(HWND_OBJECT, EVENTS_BAG_CLASS, "", 0, 0, 0, 0, 0, g_main.client, HWND_BOTTOM,
                                 ID_EVENTS_BAG, nullptr, nullptr);
    drain();
    g_main.loadDone = false;
    state.ResumeTiming();

    WinPostMsg(g_main.ioHandler, UM_LOADEVENTS, 0, 0);
    pumpUntil([] { return g_main.loadDone; });
    drain();

    state.PauseTiming();
    ULONG pending = LONGFROMMR(WinSendMsg(g_main.bag, UM_QUERYPENDINGCOUNT, 0, 0));
    if (pending != static_cast<ULONG>(n)) state.SkipWithError("not every event in the list");
    g_bytesPerEvent[n] = static_cast<double>(heapInUse() - before) / n;
    WinDestroyWindow(g_main.bag);
    g_main.bag = NULLHANDLE;
    drain();
    state.ResumeTiming();
  }
  state.counters["bytes_per_event"] = g_bytesPerEvent[n];
}
BENCHMARK(BM_LoadIntoTheBag)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond)->UseRealTime();

class FigureReporter : public benchsupport::TimesReporter {
 public:
  void Finalize() override {
    ConsoleReporter::Finalize();
    for (int n : {10000, 100000}) {
      std::string name = "BM_LoadIntoTheBag/" + std::to_string(n) + "/real_time";
      if (times_.count(name))
        std::printf("figure loading %6d events, pacing off (ms)          %10.1f\n", n, times_[name]);
    }
    for (auto &[n, bytes] : g_bytesPerEvent)
      std::printf("figure heap per loaded event, %6d events (bytes)     %10.0f\n", n, bytes);
  }
};

}  // namespace

int main(int argc, char **argv) {
  setUpMainThread();
  benchmark::Initialize(&argc, argv);
  FigureReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  writerStop(10000);
  benchmark::Shutdown();
  return 0;
}
