// The standard controls on the headless display: a full repaint of a
// dialog-sized window (420 x 300) holding 15 of them (labels, a group box,
// entry fields, push buttons, check boxes, radio buttons and a scroll bar),
// by WinInvalidateRect with its children and the WM_PAINTs the queue makes
// of it; and one character typed into an entry field with its repaint.
#include <benchmark/benchmark.h>

#include <cstdlib>

#include "os2plat.h"
#include "plat/winctl.h"
#include "plat/wintest.h"

namespace {

MRESULT EXPENTRY DialogProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2) {
  if (msg != WM_PAINT) return WinDefWindowProc(hwnd, msg, mp1, mp2);
  RECTL update;
  HPS hps = WinBeginPaint(hwnd, NULLHANDLE, &update);
  WinDrawText(hps, 0, "", &update, 0, SYSCLR_DIALOGBACKGROUND, DT_ERASERECT);
  WinEndPaint(hps);
  return nullptr;
}

struct Layer {
  HAB hab = NULLHANDLE;
  HMQ hmq = NULLHANDLE;
  HWND dialog = NULLHANDLE;
  HWND field = NULLHANDLE;

  HWND Make(PCSZ cls, PCSZ text, ULONG style, LONG x, LONG y, LONG cx, LONG cy) {
    return WinCreateWindow(dialog, cls, text, style | WS_VISIBLE, x, y, cx, cy, dialog, HWND_BOTTOM, 0, nullptr,
                           nullptr);
  }

  Layer() {
    setenv("PLAT_DISPLAY", "headless", 1);
    hab = WinInitialize(0);
    hmq = WinCreateMsgQueue(hab, 0);
    WinRegisterClass(hab, "Bench - Dialog", DialogProc, 0, 0);
    dialog = WinCreateWindow(HWND_DESKTOP, "Bench - Dialog", "Bench", WS_VISIBLE | WS_CLIPCHILDREN, 0, 0, 420, 300,
                             NULLHANDLE, HWND_TOP, 0, nullptr, nullptr);
    LONG grey = WinQuerySysColor(HWND_DESKTOP, SYSCLR_DIALOGBACKGROUND, 0);
    WinSetPresParam(dialog, PP_BACKGROUNDCOLOR, sizeof grey, &grey);
    Make(WC_STATIC, "Event Entry", SS_GROUPBOX, 10, 90, 400, 200);
    Make(WC_STATIC, "Title:", SS_TEXT | DT_VCENTER, 20, 250, 80, 18);
    Make(WC_STATIC, "Program:", SS_TEXT | DT_VCENTER, 20, 225, 80, 18);
    Make(WC_STATIC, "Parameters:", SS_TEXT | DT_VCENTER, 20, 200, 80, 18);
    Make(WC_STATIC, "The event runs at the time set below.", SS_TEXT | DT_WORDBREAK, 20, 160, 380, 30);
    field = Make(WC_ENTRYFIELD, "Weekly staff meeting", ES_MARGIN | ES_AUTOSCROLL, 110, 250, 280, 16);
    Make(WC_ENTRYFIELD, "C:\\TOOLS\\REMIND.EXE", ES_MARGIN | ES_AUTOSCROLL, 110, 225, 280, 16);
    Make(WC_ENTRYFIELD, "/quiet", ES_MARGIN | ES_AUTOSCROLL, 110, 200, 280, 16);
    Make(WC_BUTTON, "~Sunday", BS_AUTOCHECKBOX, 20, 130, 120, 20);
    Make(WC_BUTTON, "~Monday", BS_AUTOCHECKBOX, 150, 130, 120, 20);
    Make(WC_BUTTON, "~AM", BS_AUTORADIOBUTTON | WS_GROUP, 20, 105, 60, 20);
    Make(WC_BUTTON, "~PM", BS_AUTORADIOBUTTON, 90, 105, 60, 20);
    HWND bar = Make(WC_SCROLLBAR, nullptr, SBS_HORZ, 20, 60, 380, 16);
    WinSendMsg(bar, SBM_SETSCROLLBAR, MPFROMSHORT(720), MPFROM2SHORT(0, 1439));
    Make(WC_BUTTON, "OK", BS_PUSHBUTTON | BS_DEFAULT, 80, 15, 100, 28);
    Make(WC_BUTTON, "Cancel", BS_PUSHBUTTON, 240, 15, 100, 28);
    WinSetFocus(HWND_DESKTOP, field);
    PlatTestPumpMessages(hab);  // the first paint
  }
};

Layer &TheLayer() {
  static Layer layer;
  return layer;
}

void BM_FullRepaintOfADialogWith15Controls(benchmark::State &state) {
  Layer &layer = TheLayer();
  for (auto _ : state) {
    WinInvalidateRect(layer.dialog, nullptr, TRUE);
    benchmark::DoNotOptimize(PlatTestPumpMessages(layer.hab));
  }
}
BENCHMARK(BM_FullRepaintOfADialogWith15Controls)->Unit(benchmark::kMicrosecond);

void BM_TypeACharacterIntoAnEntryField(benchmark::State &state) {
  Layer &layer = TheLayer();
  WinSendMsg(layer.field, EM_SETTEXTLIMIT, MPFROMSHORT(1000), MPVOID);
  int typed = 0;
  for (auto _ : state) {
    // Typing, then taking it back, so the text stays the same length.
    const bool back = ++typed % 2 == 0;
    WinSendMsg(layer.field, WM_CHAR, MPFROM2SHORT(back ? KC_VIRTUALKEY : KC_CHAR, 1),
               MPFROM2SHORT(back ? 0 : 'x', back ? VK_BACKSPACE : 0));
    benchmark::DoNotOptimize(PlatTestPumpMessages(layer.hab));
  }
}
BENCHMARK(BM_TypeACharacterIntoAnEntryField)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
