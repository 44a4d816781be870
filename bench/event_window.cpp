// Opening an event window on the headless display: the frame, its twenty
// controls, the initialisation (style, message buffer, lists filled from
// the string tables, fields loaded) and the first paint, then closing it;
// and a full repaint of an open one.  The owner is a configuration store,
// which answers the defaults the window asks for.
#include <benchmark/benchmark.h>

#include <cstdlib>

#include "app/core/config.h"
#include "os2plat.h"
#include "plat/wintest.h"
#include "tarvo/event.h"
#include "app/ui/event_ui.h"

namespace {

struct Layer {
  HAB hab = NULLHANDLE;
  HMQ hmq = NULLHANDLE;
  HWND owner = NULLHANDLE;

  Layer() {
    setenv("PLAT_DISPLAY", "headless", 1);
    setenv("PLAT_TEST", "1", 1);  // a question would be answered, not waited for
    hab = WinInitialize(0);
    hmq = WinCreateMsgQueue(hab, 0);
    WinRegisterClass(hab, CONFIG_CLASS, ConfigWndProc, 0, 4);
    WinRegisterClass(hab, EVENT_CLASS, EventWndProc, CS_SIZEREDRAW, 4);
    owner = WinCreateWindow(HWND_OBJECT, CONFIG_CLASS, "", 0, 0, 0, 0, 0, NULLHANDLE, HWND_BOTTOM, ID_CONFIG,
                            nullptr, nullptr);
    PlatTestPumpMessages(hab);
  }

  // The frame of the event window opened last (made at the top).
  HWND Open() {
    PEVENT event = eventCreate();
    if (!event || !eventWindowOpen(owner, event)) {
      eventFree(event);
      return NULLHANDLE;
    }
    PlatTestPumpMessages(hab);  // initialisation and the first paint
    HWND frame = WinQueryWindow(HWND_DESKTOP, QW_TOP);
    return WinQueryWindowUShort(frame, QWS_ID) == ID_EVENT_FRAME ? frame : NULLHANDLE;
  }
};

Layer &TheLayer() {
  static Layer layer;
  return layer;
}

void BM_OpenAndCloseEventWindow(benchmark::State &state) {
  Layer &layer = TheLayer();
  for (auto _ : state) {
    HWND frame = layer.Open();
    if (!frame) {
      state.SkipWithError("no event window");
      return;
    }
    WinDestroyWindow(frame);
    PlatTestPumpMessages(layer.hab);
  }
}
BENCHMARK(BM_OpenAndCloseEventWindow)->Unit(benchmark::kMicrosecond);

void BM_FullRepaintEventWindow(benchmark::State &state) {
  Layer &layer = TheLayer();
  HWND frame = layer.Open();
  if (!frame) {
    state.SkipWithError("no event window");
    return;
  }
  for (auto _ : state) {
    WinInvalidateRect(frame, nullptr, TRUE);
    benchmark::DoNotOptimize(PlatTestPumpMessages(layer.hab));
  }
  WinDestroyWindow(frame);
  PlatTestPumpMessages(layer.hab);
}
BENCHMARK(BM_FullRepaintEventWindow)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
