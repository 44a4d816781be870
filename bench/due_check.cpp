// The events bag's due check of every minute over 10,000 events, measured
// through its window (UM_MINUTECHANGED sent to a running bag), next to a
// plain walk of the same list; the ratio of the two is printed at the end.
//
//   DueCheckNothingDue  every record looked at, none due (the usual minute)
//   DueCheckTenDue      ten every-minute events among them fire each minute:
//                       copies, rescheduling and insertion in order
//   PlainWalk           following the links of the list, nothing else
//   ThreeProgramsDue    three Program events fire together, the list is
//                       saved by a hand-over that copies every record as
//                       the real one does: the time from the minute change
//                       until the third launch request has left the bag
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <functional>
#include <map>
#include <random>
#include <string>
#include <vector>

#include "b2base.h"
#include "app/core/core_services.h"
#include "app/core/events_bag.h"
#include "app/core/events_bag_internal.h"
#include "app/core/object_window.h"
#include "os2plat.h"
#include "plat/wintest.h"
#include "tarvo/messages.h"

namespace {

constexpr int kEvents = 10000;
constexpr int kDue = 10;
constexpr ULONG kFirstDay = 36891;  // 1 January 2002

DATETIME moment(ULONG day, ULONG minute) {
  DATETIME dt{};
  TMEABSOLUTEDAYTODATETIME(day, &dt);
  TMEABSOLUTEMINSTODATETIME(minute, &dt);
  return dt;
}

DATETIME g_now;
void benchNow(PDATETIME now) { *now = g_now; }

// Stands in for the main window: answers the settings (no delayed
// writing, so every change asks) and frees what it is handed.
int g_launches = 0;

MRESULT EXPENTRY OwnerProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2) {
  if (msg == UM_QUERYCONFIG) return MRFROMLONG(SHORT1FROMMP(mp1) == CI_WEEKDAYS ? 0x3E : 0);
  if (msg == UM_RUNPROGRAM) ++g_launches;
  if (coreMessageHandsOverEvent(msg)) {
    coreDropMessage(msg, mp1, mp2);
    return MRFROMLONG(0);
  }
  return WinDefWindowProc(hwnd, msg, mp1, mp2);
}

ULONG noWriter(HWND, PEVENT) { return 1; }

// What the main thread spends on a save: a copy of every record.
ULONG copyingWriter(HWND hwnd, PEVENT head) {
  std::vector<PEVENT> copies;
  for (PEVENT p = head->next; p; p = p->next) copies.push_back(eventDuplicate(hwnd, p));
  for (PEVENT copy : copies) eventFree(copy);
  return 1;
}

struct Bench {
  HAB hab = NULLHANDLE;
  HWND owner = NULLHANDLE;
  HWND bag = NULLHANDLE;

  // A running bag with kEvents future events spread over three years, in
  // order, and `due` every-minute events at the current minute.
  void open(int due, ULONG dueType = IDS_TYPE_MESSAGE) {
    hab = WinInitialize(0);
    WinCreateMsgQueue(hab, MQ_MAX_SIZE);
    WinRegisterClass(hab, "Bench - Owner", OwnerProc, 0, 0);
    WinRegisterClass(hab, EVENTS_BAG_CLASS, EventsBagWndProc, CS_SIZEREDRAW, 4);
    coreQueryDateTime = benchNow;
    bagHandOver = noWriter;
    g_now = moment(kFirstDay - 1, 600);
    owner = WinCreateWindow(HWND_OBJECT, "Bench - Owner", "", 0, 0, 0, 0, 0, NULLHANDLE, HWND_BOTTOM, 0, nullptr, nullptr);
    bag = WinCreateWindow(HWND_OBJECT, EVENTS_BAG_CLASS, "", 0, 0, 0, 0, 0, owner, HWND_BOTTOM, 0, nullptr, nullptr);
    PlatTestPumpMessages(hab);
    fill(due, dueType);
    WinSendMsg(bag, UM_TASKSTATUS, MPFROMSHORT(2), MPVOID);
    PlatTestPumpMessages(hab);
  }

  void fill(int due, ULONG dueType) {
    std::mt19937 random(1);
    std::vector<ULONG> minutes(kEvents);
    for (ULONG &m : minutes) m = random() % (1100 * 1440);
    std::sort(minutes.begin(), minutes.end(), std::greater<ULONG>());
    PEVENT tail = bag::data(bag)->head;
    ULONG key = 1;
    auto append = [&](const DATETIME &when, ULONG frequency, ULONG type) {
      PEVENT e = eventCreate();
      e->key = key++;
      e->type = type;
      if (type == IDS_TYPE_PROGRAM) std::snprintf(e->program, e->cbPath, "C:\\BIN\\JOB%u.EXE", static_cast<unsigned>(key));
      e->frequency = frequency;
      e->nextTime = when;
      tail->next = e;
      tail = e;
    };
    for (ULONG m : minutes) append(moment(kFirstDay + m / 1440, m % 1440), IDS_FREQ_DAYS, IDS_TYPE_MESSAGE);
    for (int i = 0; i < due; ++i) append(g_now, IDS_FREQ_MINUTES, dueType);
  }

  PEVENT head() { return bag::data(bag)->head; }

  void close() {
    WinDestroyWindow(bag);
    WinDestroyWindow(owner);
    coreResetServices();
    bagResetHooks();
    WinTerminate(hab);
  }
};

void BM_PlainWalk(benchmark::State &state) {
  Bench b;
  b.open(0);
  for (auto _ : state) {
    ULONG n = 0;
    for (PEVENT p = b.head()->next; p; p = p->next) ++n;
    benchmark::DoNotOptimize(n);
  }
  state.SetItemsProcessed(state.iterations() * kEvents);
  b.close();
}
BENCHMARK(BM_PlainWalk)->Unit(benchmark::kMicrosecond);

void BM_DueCheckNothingDue(benchmark::State &state) {
  Bench b;
  b.open(0);
  for (auto _ : state) WinSendMsg(b.bag, UM_MINUTECHANGED, MPVOID, MPVOID);
  state.SetItemsProcessed(state.iterations() * kEvents);
  b.close();
}
BENCHMARK(BM_DueCheckNothingDue)->Unit(benchmark::kMicrosecond);

void BM_DueCheckTenDue(benchmark::State &state) {
  Bench b;
  b.open(kDue);
  for (auto _ : state) {
    WinSendMsg(b.bag, UM_MINUTECHANGED, MPVOID, MPVOID);
    state.PauseTiming();
    // What the minute leaves behind: its posted messages, the superseded
    // records (purged at second 45), and the clock one minute on.
    PlatTestPumpMessages(b.hab);
    WinSendMsg(b.bag, UM_QUARTERMINUTE, MPFROMSHORT(3), MPVOID);
    TMEADDMINSTODATETIME(1, &g_now);
    state.ResumeTiming();
  }
  state.SetItemsProcessed(state.iterations() * kEvents);
  b.close();
}
BENCHMARK(BM_DueCheckTenDue)->Unit(benchmark::kMicrosecond);

void BM_ThreeProgramsDue(benchmark::State &state) {
  Bench b;
  b.open(3, IDS_TYPE_PROGRAM);
  bagHandOver = copyingWriter;
  for (auto _ : state) {
    g_launches = 0;
    auto start = std::chrono::steady_clock::now();
    WinSendMsg(b.bag, UM_MINUTECHANGED, MPVOID, MPVOID);
    QMSG q;
    while (g_launches < 3 && WinPeekMsg(b.hab, &q, NULLHANDLE, 0, 0, PM_REMOVE)) WinDispatchMsg(b.hab, &q);
    state.SetIterationTime(std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
    if (g_launches < 3) state.SkipWithError("not every program asked for");
    PlatTestPumpMessages(b.hab);
    WinSendMsg(b.bag, UM_QUARTERMINUTE, MPFROMSHORT(3), MPVOID);
    TMEADDMINSTODATETIME(1, &g_now);
  }
  b.close();
}
BENCHMARK(BM_ThreeProgramsDue)->UseManualTime()->Unit(benchmark::kMillisecond);

// Keeps the real time per iteration of each run, for the ratio.
class RatioReporter : public benchmark::ConsoleReporter {
 public:
  void ReportRuns(const std::vector<Run> &runs) override {
    for (const Run &run : runs)
      if (run.run_type == Run::RT_Iteration) times_[run.benchmark_name()] = run.GetAdjustedRealTime();
    ConsoleReporter::ReportRuns(runs);
  }
  void Finalize() override {
    ConsoleReporter::Finalize();
    if (double t = find("BM_ThreeProgramsDue/manual_time"); t > 0)
      std::printf("figure third of three programs asked for, 10000 events (ms) %.3f\n", t);
    double walk = find("BM_PlainWalk");
    if (walk <= 0) return;
    for (const char *name : {"BM_DueCheckNothingDue", "BM_DueCheckTenDue"})
      if (double t = find(name); t > 0) std::printf("%s / BM_PlainWalk = %.1f\n", name, t / walk);
  }

 private:
  double find(const std::string &name) const {
    auto it = times_.find(name);
    return it == times_.end() ? 0 : it->second;
  }
  std::map<std::string, double> times_;
};

// Profiles and named objects in a scratch directory, never the user's.
void scratchEnvironment() {
  char pattern[] = "/tmp/record-bench-XXXXXX";
  const char *dir = mkdtemp(pattern);
  if (!dir) return;
  std::string root = dir;
  setenv("USER_INI", (root + "/OS2.INI").c_str(), 1);
  setenv("SYSTEM_INI", (root + "/OS2SYS.INI").c_str(), 1);
  setenv("PLAT_RUNTIME_DIR", root.c_str(), 1);
}

}  // namespace

int main(int argc, char **argv) {
  scratchEnvironment();
  benchmark::Initialize(&argc, argv);
  RatioReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  benchmark::Shutdown();
  return 0;
}
