// The event list and the date arithmetic under load: inserting an event in
// order and the minute's due-check walk over lists of 1,000 and 100,000
// events, and the two date functions the scheduler calls most.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdint>
#include <functional>
#include <random>
#include <vector>

#include "b2base.h"
#include "tarvo/event.h"

namespace {

DATETIME moment(ULONG day, ULONG minute) {
  DATETIME dt{};
  TMEABSOLUTEDAYTODATETIME(day, &dt);
  TMEABSOLUTEMINSTODATETIME(minute, &dt);
  return dt;
}

// A list of n pending events spread over about three years from 2001,
// built in order directly (inserting each one would take quadratic time).
struct EventList {
  PEVENT head = nullptr;
  explicit EventList(int n, uint32_t seed = 1) {
    head = eventCreate();
    std::mt19937 random(seed);
    std::vector<ULONG> minutes(static_cast<size_t>(n));
    for (auto &m : minutes) m = random() % (1100 * 1440);
    std::sort(minutes.begin(), minutes.end(), std::greater<ULONG>());
    PEVENT tail = head;
    for (int i = 0; i < n; ++i) {
      PEVENT e = eventCreate();
      e->key = static_cast<ULONG>(i + 1);
      ULONG m = minutes[static_cast<size_t>(i)];
      e->nextTime = moment(36891 + m / 1440, m % 1440);
      tail->next = e;
      tail = e;
    }
  }
  ~EventList() {
    while (head) {
      PEVENT next = head->next;
      eventFree(head);
      head = next;
    }
  }
};

// One event inserted at a random place, then taken out again so the list
// keeps its length.
void BM_InsertInOrder(benchmark::State &state) {
  EventList list(static_cast<int>(state.range(0)));
  PEVENT e = eventCreate();
  std::mt19937 random(7);
  std::vector<DATETIME> times(4096);
  for (auto &t : times) t = moment(36891 + random() % 1100, random() % 1440);
  size_t i = 0;
  for (auto _ : state) {
    e->nextTime = times[i++ % times.size()];
    PEVENT previous = eventInsertInOrder(e, list.head);
    previous->next = e->next;
  }
  eventFree(e);
  state.SetLabel("per insert");
}
BENCHMARK(BM_InsertInOrder)->Arg(1000)->Arg(100000);

// The minute's due check when nothing is due: every record is looked at.
void BM_DueCheckWalk(benchmark::State &state) {
  EventList list(static_cast<int>(state.range(0)));
  DATETIME now = moment(36890, 0);  // before every event
  for (auto _ : state) {
    ULONG due = 0;
    for (PEVENT p = list.head->next; p; p = p->next)
      if (!(p->flags & EVF_DELETED) && TMEISEARLIERTHAN(&p->nextTime, &now)) ++due;
    benchmark::DoNotOptimize(due);
  }
  state.SetItemsProcessed(state.iterations() * state.range(0));
  state.SetLabel("per walk");
}
BENCHMARK(BM_DueCheckWalk)->Arg(1000)->Arg(100000);

void BM_TmeAbsoluteDay(benchmark::State &state) {
  std::vector<DATETIME> dates(1024);
  for (size_t i = 0; i < dates.size(); ++i) dates[i] = moment(366 + static_cast<ULONG>(i) * 71, 0);
  size_t i = 0;
  for (auto _ : state) benchmark::DoNotOptimize(TMEABSOLUTEDAY(&dates[i++ & 1023]));
}
BENCHMARK(BM_TmeAbsoluteDay);

void BM_TmeAddMinsToDateTime(benchmark::State &state) {
  DATETIME dt = moment(36891, 600);
  for (auto _ : state) {
    // Steps that cross midnight about every other call.
    TMEADDMINSTODATETIME(719, &dt);
    benchmark::DoNotOptimize(dt);
  }
}
BENCHMARK(BM_TmeAddMinsToDateTime);

}  // namespace

BENCHMARK_MAIN();
