// Cost of the events file's background I/O, as ratios measured in one run:
// - a save of 1,000 and 10,000 events handed over through the writer pipe
//   until the rewrite is on disk, against one buffered write of the same
//   bytes through the same replaced-file path (fsync and rename included
//   in both), and the hand-over alone, which is what the main thread waits
//   for;
// - reading 10,000 entries (the reader's work without its pacing, through
//   its buffer), against
//   reading the same bytes raw, and the whole load through the I/O thread
//   with its posts to a main client.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "app/io/events_file.h"
#include "app/io/io_handler.h"
#include "app/io/writer.h"
#include "bench/support/events_bench.h"
#include "os2plat.h"
#include "tarvo/messages.h"

namespace {

std::string scratch() { return benchsupport::scratchDir("/tmp/record-bench-io-XXXXXX"); }

using benchsupport::driveName;

// A list of n events such as a user keeps (short titles, some programs,
// short messages), held as the events bag holds them: each record with its
// strings at their length, as a copy or a loaded record has them, rather
// than in the full-size buffers of a record just created.
PEVENT makeList(int n) {
  PEVENT head = eventCreate();
  PEVENT tail = head;
  for (int i = 0; i < n; ++i) {
    PEVENT filled = eventCreate();
    benchsupport::fillUserEvent(filled, i);
    PEVENT e = eventClone(filled);
    eventFree(filled);
    tail->next = e;
    tail = e;
  }
  return head;
}

// Frees the head record as well as the events. The next pointer is read before eventFree, since
// the record can't be touched afterwards.
void freeList(PEVENT head) {
  while (head) {
    PEVENT next = head->next;
    eventFree(head);
    head = next;
  }
}

// The entries of the list as the writer produces them.
std::string encodedList(PEVENT head) {
  // The explicit length takes exactly EVENTS_HEADER_SIZE bytes, even if a zero byte is among them.
  std::string bytes(EVENTS_HEADER_301, EVENTS_HEADER_SIZE);
  // One buffer serves all entries. The encoder is not told its size, so it must hold the largest
  // entry makeList can lead to; longer texts there mean checking this number.
  std::vector<BYTE> entry(EVENTS_MAX_ENTRY(260));
  for (PEVENT e = head->next; e; e = e->next) {
    ULONG n = eventsFileEncodeEntry(e, entry.data());
    bytes.append(reinterpret_cast<const char *>(entry.data()), n);
  }
  return bytes;
}

// ---- The main thread's windows ------------------------------------------

struct MainThread {
  HAB hab = NULLHANDLE;
  HMQ hmq = NULLHANDLE;
  HWND client = NULLHANDLE;
  std::string eventsName;
  HWND ioHandler = NULLHANDLE;
};

// Filled by setUpMainThread, except for ioHandler, which clientProc stores when the I/O thread
// reports step 1.
MainThread g_main;
int g_loaded = 0;
bool g_loadDone = false;

MRESULT EXPENTRY clientProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2) {
  switch (msg) {
    case UM_ADDEVENT:
      // The client owns the posted record from here on, so it frees it; the count lets the load
      // benchmark notice missing records.
      eventFree(static_cast<PEVENT>(PVOIDFROMMP(mp1)));
      ++g_loaded;
      return 0;
    case UM_TASKSTATUS:
      if (SHORT1FROMMP(mp1) == 1) g_main.ioHandler = HWNDFROMMP(mp2);
      if (SHORT1FROMMP(mp1) == 2) g_loadDone = true;
      return 0;
    case UM_QUERYCONFIG:
      // The name is looked up at the moment of asking, so changing g_main.eventsName redirects
      // later queries. The answer is a fresh heap copy, left to the asker.
      return SHORT1FROMMP(mp1) == CI_EVENTSFILE ? static_cast<MRESULT>(strdup(g_main.eventsName.c_str()))
                                                : MRFROMLONG(0);
    case UM_ERROR:
    case UM_FATALERROR:
      std::fprintf(stderr, "error report 0x%08lx\n", static_cast<unsigned long>(LONGFROMMP(mp1)));
      return 0;
    default:
      return WinDefWindowProc(hwnd, msg, mp1, mp2);
  }
}

// Tests done before each WinGetMsg, so a condition that already holds never blocks. WM_QUIT also
// ends the loop, but there is no timeout.
template <typename Done>
void pumpUntil(Done done) {
  QMSG q;
  while (!done() && WinGetMsg(g_main.hab, &q, NULLHANDLE, 0, 0)) WinDispatchMsg(g_main.hab, &q);
}

void setUpMainThread() {
  // Named pipes of a folder of its own: another benchmark (or a running
  // dispatcher) of the same user holds the writer's pipe name otherwise.
  setenv("PLAT_RUNTIME_DIR", (scratch() + "/run").c_str(), 1);
  g_main.hab = WinInitialize(0);
  g_main.hmq = WinCreateMsgQueue(g_main.hab, 0);
  WinRegisterClass(g_main.hab, "Bench - Main Client", clientProc, 0, 8);
  g_main.client = WinCreateWindow(HWND_OBJECT, "Bench - Main Client", "", 0, 0, 0, 0, 0, NULLHANDLE,
                                  HWND_BOTTOM, 1, nullptr, nullptr);
  g_main.eventsName = driveName(scratch() + "/EVENTS.DAT");
  // The I/O thread starts the writer, reporting to its handler.
  ioSetReaderPacing(0);
  // Step 1 comes once the writer's pipe exists.
  ioStartThread(g_main.client);
  pumpUntil([] { return g_main.ioHandler != NULLHANDLE; });
}

// Returns 0 once the semaphore is posted, 1 if it can't be opened, and otherwise the wait's own
// error, such as a timeout after 60 seconds.
ULONG waitForRewrite() {
  HEV sem = NULLHANDLE;
  if (DosOpenEventSem(WRITE_SEMAPHORE_NAME, &sem) != NO_ERROR) return 1;
  ULONG rc = DosWaitEventSem(sem, 60000);
  DosCloseEventSem(sem);
  return rc;
}

// ---- Saving ---------------------------------------------------------------

void BM_SaveThroughPipe(benchmark::State &state) {
  PEVENT head = makeList(static_cast<int>(state.range(0)));
  for (auto _ : state) {
    // Evaluated left to right: the failure flag is read only after the wait has succeeded, when it
    // speaks for this rewrite. The wait is part of the measured time.
    if (writerHandOver(g_main.client, head) != 1 || waitForRewrite() != 0 || writerLastRewriteFailed()) {
      state.SkipWithError("save failed");
      break;
    }
  }
  freeList(head);
}
BENCHMARK(BM_SaveThroughPipe)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond)->UseRealTime();

// The part of a save that runs on the main thread: the hand-over alone,
// until it returns (the writer's work goes on behind it, untimed).
void BM_HandOverOnTheMainThread(benchmark::State &state) {
  PEVENT head = makeList(static_cast<int>(state.range(0)));
  for (auto _ : state) {
    if (writerHandOver(g_main.client, head) != 1) {
      state.SkipWithError("hand-over failed");
      break;
    }
    state.PauseTiming();
    if (waitForRewrite() != 0 || writerLastRewriteFailed()) state.SkipWithError("save failed");
    state.ResumeTiming();
  }
  freeList(head);
}
BENCHMARK(BM_HandOverOnTheMainThread)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond)->UseRealTime();

// The two parts of the hand-over's work on the main thread, apart: the
// copies of the list, and a ticket for each copy.
void BM_CopyTheList(benchmark::State &state) {
  PEVENT head = makeList(static_cast<int>(state.range(0)));
  std::vector<PEVENT> copies;
  for (auto _ : state) {
    EVENTBLOCKS blocks;
    eventBlocksBegin(&blocks, 64 * 1024, 64 * 1024);  // as the hand-over does
    eventPrefetchFollowing(head);
    for (PEVENT e = head->next; e; e = e->next) {
      eventPrefetchFollowing(e);  // as the hand-over walks the list
      copies.push_back(eventBlocksClone(&blocks, e));
    }
    eventBlocksEnd(&blocks);
    state.PauseTiming();
    for (PEVENT e : copies) eventFree(e);
    copies.clear();
    state.ResumeTiming();
  }
  freeList(head);
}
BENCHMARK(BM_CopyTheList)->Arg(10000)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_TicketPerRecord(benchmark::State &state) {
  std::vector<ULONG> tickets(static_cast<size_t>(state.range(0)));
  int object = 0;
  for (auto _ : state) {
    for (ULONG &t : tickets) t = PlatTicketIssue(&object);
    state.PauseTiming();
    for (ULONG t : tickets) PlatTicketRedeem(t);
    state.ResumeTiming();
  }
}
BENCHMARK(BM_TicketPerRecord)->Arg(10000)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_SaveOneBufferedWrite(benchmark::State &state) {
  PEVENT head = makeList(static_cast<int>(state.range(0)));
  // A name of its own keeps this file apart from EVENTS.DAT, the one clientProc gives out.
  std::string name = driveName(scratch() + "/PLAIN.DAT");
  for (auto _ : state) {
    std::string bytes = encodedList(head);  // what the writer gathers
    HFILE file;
    ULONG action, written;
    // DosOpen returns 0 on success, so any other value skips the benchmark.
    if (DosOpen(name.c_str(), &file, &action, 0, FILE_NORMAL, 0x12, 0x2121, nullptr)) {
      state.SkipWithError("open failed");
      break;
    }
    DosWrite(file, bytes.data(), static_cast<ULONG>(bytes.size()), &written);
    DosClose(file);
  }
  freeList(head);
}
BENCHMARK(BM_SaveOneBufferedWrite)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond)->UseRealTime();

// ---- Reading --------------------------------------------------------------

std::string readFileName() {
  // The static initializer writes the file on the first call only. Callers fetch the name before
  // their timed loop, so this work is not measured.
  static std::string name = [] {
    PEVENT head = makeList(10000);
    std::string bytes = encodedList(head);
    freeList(head);
    std::string path = scratch() + "/READ.DAT";
    FILE *f = std::fopen(path.c_str(), "wb");
    std::fwrite(bytes.data(), 1, bytes.size(), f);
    std::fclose(f);
    return driveName(path);
  }();
  return name;
}

HFILE openForReading(const std::string &name) {
  HFILE file = NULLHANDLE;
  ULONG action = 0;
  DosOpen(name.c_str(), &file, &action, 0, FILE_NORMAL, 1, 0x2120, nullptr);
  return file;
}

// As the reader thread reads: through its buffer, into records made in
// blocks like one new record.  The reader hands every record on and frees
// none, so the records are kept and freed one by one outside the timing,
// as the events bag frees them later.
void BM_ReadEntries(benchmark::State &state) {
  std::string name = readFileName();
  std::vector<PEVENT> records;
  records.reserve(10000);
  for (auto _ : state) {
    HFILE file = openForReading(name);
    EVENTSSOURCE source;
    eventsSourceOpen(&source, file);
    ULONG version = eventsSourceReadVersion(&source);
    PEVENT blank = eventCreate();
    EVENTBLOCKS blocks;
    eventBlocksBegin(&blocks, 64 * 1024, 64 * 1024);  // the reader thread's blocks
    for (;;) {
      PEVENT e = nullptr;
      if (eventsSourceReadMade(&source, &blocks, blank, version, &e) != 0) break;
      records.push_back(e);
    }
    eventBlocksEnd(&blocks);
    eventFree(blank);
    eventsSourceClose(&source);
    DosClose(file);
    state.PauseTiming();
    if (records.size() != 10000) state.SkipWithError("not every entry read");
    for (PEVENT e : records) eventFree(e);
    records.clear();
    state.ResumeTiming();
  }
}
BENCHMARK(BM_ReadEntries)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_ReadRaw(benchmark::State &state) {
  std::string name = readFileName();
  // Allocated outside the loop to keep it out of the timing. One DosRead must fetch the whole
  // file, which leaves about 838 bytes for each of the 10,000 entries.
  std::vector<char> buffer(8 << 20);
  for (auto _ : state) {
    HFILE file = openForReading(name);
    ULONG got = 0;
    DosRead(file, buffer.data(), static_cast<ULONG>(buffer.size()), &got);
    DosClose(file);
    benchmark::DoNotOptimize(got);
  }
}
BENCHMARK(BM_ReadRaw)->Unit(benchmark::kMillisecond)->UseRealTime();

// The whole load: UM_LOADEVENTS to UM_TASKSTATUS 2, every record posted to
// the main client and freed there.
void BM_LoadThroughIoThread(benchmark::State &state) {
  // Points clientProc's answer at the prepared file; the usual name is put back after the loop for
  // whatever runs next.
  g_main.eventsName = readFileName();
  for (auto _ : state) {
    g_loaded = 0;
    // Cleared before posting, or the second pass would find the flag still set and pumpUntil would
    // return at once.
    g_loadDone = false;
    WinPostMsg(g_main.ioHandler, UM_LOADEVENTS, 0, 0);
    pumpUntil([] { return g_loadDone; });
    if (g_loaded != 10000) state.SkipWithError("not every record loaded");
  }
  g_main.eventsName = driveName(scratch() + "/EVENTS.DAT");
}
BENCHMARK(BM_LoadThroughIoThread)->Unit(benchmark::kMillisecond)->UseRealTime();

// Collects the times to print the ratios after the usual report.
class RatioReporter : public benchsupport::TimesReporter {
 public:
  void Finalize() override {
    ConsoleReporter::Finalize();
    ratio("save of 1000 through the pipe / one buffered write", "BM_SaveThroughPipe/1000/real_time",
          "BM_SaveOneBufferedWrite/1000/real_time");
    ratio("save of 10000 through the pipe / one buffered write", "BM_SaveThroughPipe/10000/real_time",
          "BM_SaveOneBufferedWrite/10000/real_time");
    figure("main thread blocked by the hand-over of 10000 (ms)", "BM_HandOverOnTheMainThread/10000/real_time");
    ratio("reading 10000 entries / reading the bytes raw", "BM_ReadEntries/real_time", "BM_ReadRaw/real_time");
    ratio("load of 10000 through the I/O thread / reading the bytes raw", "BM_LoadThroughIoThread/real_time",
          "BM_ReadRaw/real_time");
  }

 private:
  void ratio(const char *what, const std::string &a, const std::string &b) {
    if (!times_.count(a) || !times_.count(b) || times_[b] <= 0) return;
    std::printf("ratio  %-62s %8.2f\n", what, times_[a] / times_[b]);
  }
  void figure(const char *what, const std::string &a) {
    if (times_.count(a)) std::printf("figure %-62s %8.2f\n", what, times_[a]);
  }
};

}  // namespace

int main(int argc, char **argv) {
  setUpMainThread();
  benchmark::Initialize(&argc, argv);
  RatioReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  // Stopped only after the last benchmark, since the save runs hand their lists to the writer.
  writerStop(10000);
  benchmark::Shutdown();
  return 0;
}
