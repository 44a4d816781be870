// Painting a window through the windowing core on the headless display: a
// full repaint of a 640 x 480 top-level window with 30 lines of text, by
// WinInvalidateRect and the WM_PAINT that the queue makes of it
// (WinBeginPaint, GpiErase, GpiCharStringAt, WinEndPaint, present); and the
// resident memory of a process with ten such windows open.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "os2plat.h"
#include "plat/wintest.h"
#include "bench/support/painting.h"

namespace {

constexpr LONG kWidth = 640, kHeight = 480;
constexpr int kLines = 30;

MRESULT EXPENTRY TextWindowProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2) {
  if (msg != WM_PAINT) return WinDefWindowProc(hwnd, msg, mp1, mp2);
  return benchsupport::paintTextLines(hwnd, kLines, 16);
}

// The layer for the whole run: a queue and the window class.
struct Layer {
  HAB hab = NULLHANDLE;
  HMQ hmq = NULLHANDLE;

  Layer() {
    setenv("PLAT_DISPLAY", "headless", 1);
    hab = WinInitialize(0);
    hmq = WinCreateMsgQueue(hab, 0);
    WinRegisterClass(hab, "Bench - Text", TextWindowProc, 0, 0);
  }

  HWND OpenWindow(LONG x) {
    HWND hwnd = WinCreateWindow(HWND_DESKTOP, "Bench - Text", "Bench", WS_VISIBLE, x, 0, kWidth, kHeight, NULLHANDLE,
                                HWND_TOP, 0, nullptr, nullptr);
    PlatTestPumpMessages(hab);  // the first paint
    return hwnd;
  }
};

Layer &TheLayer() {
  static Layer layer;
  return layer;
}

void BM_FullRepaint640x480With30Lines(benchmark::State &state) {
  Layer &layer = TheLayer();
  HWND hwnd = layer.OpenWindow(0);
  for (auto _ : state) {
    WinInvalidateRect(hwnd, nullptr, FALSE);
    benchmark::DoNotOptimize(PlatTestPumpMessages(layer.hab));
  }
  // A pel of the text must have reached the screen.
  if (PlatTestQueryWindowPelRGB(hwnd, 0, 0) != 0xFFFFFF) state.SkipWithError("the window was not painted");
  WinDestroyWindow(hwnd);
}
BENCHMARK(BM_FullRepaint640x480With30Lines)->Unit(benchmark::kMicrosecond);

void BM_ResidentMemoryTenWindows(benchmark::State &state) {
  Layer &layer = TheLayer();
  benchsupport::measureTenWindows(state, [&](LONG x) { return layer.OpenWindow(x); }, "rss_kb_ten_windows");
}
BENCHMARK(BM_ResidentMemoryTenWindows)->Iterations(1);

}  // namespace

BENCHMARK_MAIN();
