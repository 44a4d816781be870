// The list controls on the headless display: inserting 10,000 items into a
// list box (at the end, at the front as the events list is filled, and
// sorted), painting a list box of 10,000 items, and a full repaint of a
// multi-line editor holding 300 lines (with word wrap, and after a change
// of width that wraps every line again), and how sorted insertion scales.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "os2plat.h"
#include "plat/wintest.h"

namespace {

constexpr int kItems = 10000;
constexpr int kLines = 300;

struct Layer {
  HAB hab = NULLHANDLE;
  HWND host = NULLHANDLE;
  std::vector<std::string> texts;

  // Makes what every benchmark here shares: the queue, the host window and the item texts. The
  // display variable has to be set before WinInitialize so that it is in place when the window
  // system starts.
  Layer() {
    setenv("PLAT_DISPLAY", "headless", 1);
    hab = WinInitialize(0);
    WinCreateMsgQueue(hab, 0);
    WinRegisterClass(hab, "Bench - Host", WinDefWindowProc, 0, 0);
    host = WinCreateWindow(HWND_DESKTOP, "Bench - Host", "Bench", WS_VISIBLE, 0, 0, 700, 520, NULLHANDLE, HWND_TOP,
                           0, nullptr, nullptr);
    // Texts in no order, as titles come.
    for (int i = 0; i < kItems; ++i) {
      char text[64];
      // 7919 shares no factor with 10,000, so each number from 0 to 9999 turns up exactly once, in
      // the order 0, 7919, 5838, 3757 and so on. The zero padding makes text order agree with
      // number order. The largest product, about 79 million, fits an int.
      std::snprintf(text, sizeof text, "Event %05d weekly meeting", (i * 7919) % kItems);
      texts.push_back(text);
    }
    PlatTestPumpMessages(hab);
  }

  // A new, empty list box each call; the caller destroys it. LS_NOADJUSTPOS keeps the height as
  // given instead of trimming it to whole items.
  HWND List() {
    return WinCreateWindow(host, WC_LISTBOX, "", WS_VISIBLE | LS_NOADJUSTPOS, 10, 10, 300, 400, host, HWND_TOP, 1,
                           nullptr, nullptr);
  }
};

Layer &TheLayer() {
  // Built on first use and kept until the program ends. The benchmarks call this ahead of their
  // loops, so the setup is not timed.
  static Layer layer;
  return layer;
}

// Times creating a list and filling it with all the texts. `where` goes out as the insert
// position, so it may be an index or one of the LIT_ values.
void Insert(benchmark::State &state, SHORT where) {
  Layer &layer = TheLayer();
  for (auto _ : state) {
    HWND list = layer.List();
    for (const std::string &text : layer.texts)
      WinSendMsg(list, LM_INSERTITEM, MPFROMSHORT(where), const_cast<char *>(text.c_str()));
    // Destroying a full list is kept out of the figure, and the pump clears what is left in the
    // queue so the next pass does not pay for it.
    state.PauseTiming();
    WinDestroyWindow(list);
    PlatTestPumpMessages(layer.hab);
    state.ResumeTiming();
  }
  state.SetItemsProcessed(state.iterations() * kItems);
}

void BM_ListInsert10000AtEnd(benchmark::State &state) { Insert(state, LIT_END); }
void BM_ListInsert10000AtFront(benchmark::State &state) { Insert(state, 0); }
void BM_ListInsert10000Sorted(benchmark::State &state) { Insert(state, LIT_SORTASCENDING); }

// Sorted insertion of n items: the time per item should not grow with n.
void BM_ListInsertSortedScaling(benchmark::State &state) {
  Layer &layer = TheLayer();
  const size_t n = static_cast<size_t>(state.range(0));
  std::vector<std::string> texts;
  for (size_t i = 0; i < n; ++i) {
    char text[64];
    // None of the sizes registered below is a multiple of the prime 7919, so the n numbers are
    // again all different.
    std::snprintf(text, sizeof text, "Event %05zu weekly meeting", (i * 7919) % n);
    texts.push_back(text);
  }
  for (auto _ : state) {
    HWND list = layer.List();
    for (const std::string &text : texts)
      WinSendMsg(list, LM_INSERTITEM, MPFROMSHORT(LIT_SORTASCENDING), const_cast<char *>(text.c_str()));
    state.PauseTiming();
    WinDestroyWindow(list);
    PlatTestPumpMessages(layer.hab);
    state.ResumeTiming();
  }
  // Reported as items per second, so runs of different sizes can be compared directly.
  state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(n));
}

void BM_ListRepaintWith10000Items(benchmark::State &state) {
  Layer &layer = TheLayer();
  HWND list = layer.List();
  for (const std::string &text : layer.texts)
    WinSendMsg(list, LM_INSERTITEM, MPFROMSHORT(LIT_END), const_cast<char *>(text.c_str()));
  WinSendMsg(list, LM_SELECTITEM, MPFROMSHORT(kItems / 2), MPFROMLONG(TRUE));
  // Paints left over from filling and selecting are finished here; otherwise the first timed pass
  // would include them.
  PlatTestPumpMessages(layer.hab);
  for (auto _ : state) {
    WinInvalidateRect(list, nullptr, FALSE);
    benchmark::DoNotOptimize(PlatTestPumpMessages(layer.hab));
  }
  WinDestroyWindow(list);
  PlatTestPumpMessages(layer.hab);
}

// Makes a word-wrapping editor holding kLines lines, already painted. The import reads through a
// pointer into `buffer`, so the string must not be changed or resized between setting the buffer
// and importing. The caller destroys the window.
HWND Editor(Layer &layer, std::string &buffer) {
  HWND mle = WinCreateWindow(layer.host, WC_MLE, "", WS_VISIBLE | MLS_BORDER | MLS_VSCROLL | MLS_WORDWRAP, 10, 10,
                             640, 480, layer.host, HWND_TOP, 2, nullptr, nullptr);
  buffer.clear();
  for (int i = 0; i < kLines; ++i) {
    char line[96];
    std::snprintf(line, sizeof line, "%03d  Tuesday, 14 March 1995  9:30 AM\tWeekly staff meeting, room 4\r\n", i);
    buffer += line;
  }
  // The limit is raised before the import so the whole text is accepted. Each line is 67 bytes
  // with its CR LF, which gives 20,100 bytes for 300 lines.
  WinSendMsg(mle, MLM_SETTEXTLIMIT, MPFROMLONG(buffer.size()), nullptr);
  WinSendMsg(mle, MLM_SETIMPORTEXPORT, buffer.data(), MPFROMLONG(buffer.size()));
  // The import starts at offset 0, and the editor moves this value on past the inserted text.
  IPT at = 0;
  WinSendMsg(mle, MLM_IMPORT, &at, MPFROMLONG(buffer.size()));
  PlatTestPumpMessages(layer.hab);
  return mle;
}

void BM_Mle300LinesFullRepaint(benchmark::State &state) {
  Layer &layer = TheLayer();
  std::string buffer;
  HWND mle = Editor(layer, buffer);
  for (auto _ : state) {
    WinInvalidateRect(mle, nullptr, FALSE);
    benchmark::DoNotOptimize(PlatTestPumpMessages(layer.hab));
  }
  // This is the editor's own count, which includes breaks made by wrapping and so can differ from
  // kLines. It is asked for after the loop and is not timed.
  state.counters["lines"] = static_cast<double>(LONGFROMMR(WinSendMsg(mle, MLM_QUERYLINECOUNT, nullptr, nullptr)));
  WinDestroyWindow(mle);
  PlatTestPumpMessages(layer.hab);
}

void BM_Mle300LinesRewrapAndRepaint(benchmark::State &state) {
  Layer &layer = TheLayer();
  std::string buffer;
  HWND mle = Editor(layer, buffer);
  bool wide = false;
  for (auto _ : state) {
    wide = !wide;
    // The editor is created 640 wide, so the first pass goes to 600, the second back to 640, and
    // so on. Starting with 640 would make the first pass a change to the same width. With SWP_SIZE
    // alone the zero position is ignored.
    WinSetWindowPos(mle, NULLHANDLE, 0, 0, wide ? 600 : 640, 480, SWP_SIZE);
    benchmark::DoNotOptimize(WinSendMsg(mle, MLM_QUERYLINECOUNT, nullptr, nullptr));
    PlatTestPumpMessages(layer.hab);
  }
  WinDestroyWindow(mle);
  PlatTestPumpMessages(layer.hab);
}

}  // namespace

BENCHMARK(BM_ListInsert10000AtEnd)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ListInsert10000AtFront)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ListInsert10000Sorted)->Unit(benchmark::kMillisecond);
// The largest size stays under 32,767, the highest item index a SHORT can carry.
BENCHMARK(BM_ListInsertSortedScaling)->Arg(2500)->Arg(10000)->Arg(30000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ListRepaintWith10000Items)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Mle300LinesFullRepaint)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Mle300LinesRewrapAndRepaint)->Unit(benchmark::kMicrosecond);

BENCHMARK_MAIN();
