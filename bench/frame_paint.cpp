// Painting frames on the headless display: a full repaint of a 640 x 480
// standard frame with a menu bar and 30 lines of text in its client (the
// border, title bar, buttons, menu bar and client, each a WM_PAINT of its
// own), and of the same frame on a 192-dpi screen (1280 x 960 pels, fonts
// and parts twice the size); opening a submenu and closing it; and the
// resident memory of a process with ten such frames open.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "os2plat.h"
#include "plat/wintest.h"
#include "bench/support/painting.h"

namespace {

constexpr LONG kWidth = 640, kHeight = 480;
constexpr int kLines = 30;
constexpr ULONG kFlags = FCF_TITLEBAR | FCF_SYSMENU | FCF_MENU | FCF_SIZEBORDER | FCF_MINMAX | FCF_TASKLIST;

// Pels between the lines of the client: 14 at 96 dpi, times the scale.
LONG g_line_step = 14;

MRESULT EXPENTRY TextClientProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2) {
  if (msg != WM_PAINT) return WinDefWindowProc(hwnd, msg, mp1, mp2);
  return benchsupport::paintTextLines(hwnd, kLines, g_line_step);
}

struct Layer {
  HAB hab = NULLHANDLE;
  HMQ hmq = NULLHANDLE;

  Layer() {
    setenv("PLAT_DISPLAY", "headless", 1);
    hab = WinInitialize(0);
    hmq = WinCreateMsgQueue(hab, 0);
    WinRegisterClass(hab, "Bench - Text Client", TextClientProc, CS_SIZEREDRAW, 0);
  }

  HWND OpenFrame(LONG x, LONG times = 1) {
    ULONG flags = kFlags;
    HWND client = NULLHANDLE;
    HWND frame = WinCreateStdWindow(HWND_DESKTOP, 0, &flags, "Bench - Text Client", "Bench", 0, 0, 1, &client);
    WinSetWindowPos(frame, HWND_TOP, x, 0, kWidth * times, kHeight * times,
                    SWP_MOVE | SWP_SIZE | SWP_SHOW | SWP_ACTIVATE);
    PlatTestPumpMessages(hab);  // the first paint
    return frame;
  }
};

Layer &TheLayer() {
  static Layer layer;
  return layer;
}

void BM_FullRepaintFrame640x480WithMenuAnd30Lines(benchmark::State &state) {
  Layer &layer = TheLayer();
  HWND frame = layer.OpenFrame(0);
  if (!frame) {
    state.SkipWithError("no frame");
    return;
  }
  for (auto _ : state) {
    WinInvalidateRect(frame, nullptr, TRUE);
    benchmark::DoNotOptimize(PlatTestPumpMessages(layer.hab));
  }
  // The active title bar must have reached the screen.
  if (PlatTestQueryWindowPelRGB(frame, 100, kHeight - 12) != 0x000080) state.SkipWithError("the frame was not painted");
  WinDestroyWindow(frame);
}
BENCHMARK(BM_FullRepaintFrame640x480WithMenuAnd30Lines)->Unit(benchmark::kMicrosecond);

void BM_FullRepaintFrameAt192DpiWithMenuAnd30Lines(benchmark::State &state) {
  Layer &layer = TheLayer();
  PlatTestSetScreenScale(200);
  g_line_step = 28;
  HWND frame = layer.OpenFrame(0, 2);
  if (!frame) {
    state.SkipWithError("no frame");
    PlatTestSetScreenScale(100);
    g_line_step = 14;
    return;
  }
  for (auto _ : state) {
    WinInvalidateRect(frame, nullptr, TRUE);
    benchmark::DoNotOptimize(PlatTestPumpMessages(layer.hab));
  }
  if (PlatTestQueryWindowPelRGB(frame, 200, 2 * kHeight - 24) != 0x000080)
    state.SkipWithError("the frame was not painted");
  WinDestroyWindow(frame);
  PlatTestSetScreenScale(100);
  g_line_step = 14;
}
BENCHMARK(BM_FullRepaintFrameAt192DpiWithMenuAnd30Lines)->Unit(benchmark::kMicrosecond);

void BM_OpenAndCloseSubmenu(benchmark::State &state) {
  Layer &layer = TheLayer();
  HWND frame = layer.OpenFrame(0);
  HWND menu = WinWindowFromID(frame, FID_MENU);
  for (auto _ : state) {
    WinSendMsg(menu, MM_STARTMENUMODE, MPFROM2SHORT(TRUE, FALSE), nullptr);
    PlatTestPumpMessages(layer.hab);
    WinSendMsg(menu, MM_ENDMENUMODE, MPFROMSHORT(TRUE), nullptr);
    PlatTestPumpMessages(layer.hab);
  }
  WinDestroyWindow(frame);
}
BENCHMARK(BM_OpenAndCloseSubmenu)->Unit(benchmark::kMicrosecond);

void BM_ResidentMemoryTenFrames(benchmark::State &state) {
  Layer &layer = TheLayer();
  benchsupport::measureTenWindows(state, [&](LONG x) { return layer.OpenFrame(x); }, "rss_kb_ten_frames");
}
BENCHMARK(BM_ResidentMemoryTenFrames)->Iterations(1);

}  // namespace

BENCHMARK_MAIN();
