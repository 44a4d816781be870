// A small program for the end-to-end scripts: one top-level window with a
// title, painted with a child window and a line of text, that prints on
// standard output what reaches it and ends at WM_CLOSE.
//
//   winprobe TITLE [PNG]   PNG: where to save the window when it closes
//
// Lines printed: "ready HWND", "activate 0|1", "focus 0|1",
// "char fs=0x... chr=0x.. vk=0x..", "button1down X Y", "saveapplication",
// "close", "saved PNG", "timeout".
#include <cstdio>
#include <cstring>
#include <string>

#include "os2plat.h"
#include "plat/wintest.h"

namespace {

// A probe nobody closes ends itself after a minute.  Timers of whole
// seconds tick at the next second boundary first, so the ticks are counted.
constexpr ULONG kTimeoutTimer = 1;
constexpr int kTimeoutTicks = 60;
int g_ticks = 0;
const char *g_png = nullptr;
HWND g_frame = NULLHANDLE;

void Say(const char *format, unsigned long a = 0, unsigned long b = 0, unsigned long c = 0) {
  std::printf(format, a, b, c);
  std::printf("\n");
  std::fflush(stdout);
}

void Fill(HPS hps, const RECTL &r, LONG colour) {
  GpiSetColor(hps, colour);
  POINTL corner = {r.xLeft, r.yBottom};
  GpiMove(hps, &corner);
  corner = {r.xRight - 1, r.yTop - 1};
  GpiBox(hps, DRO_FILL, &corner, 0, 0);
}

MRESULT EXPENTRY BadgeProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2) {
  if (msg == WM_PAINT) {
    RECTL update, all;
    HPS hps = WinBeginPaint(hwnd, NULLHANDLE, &update);
    WinQueryWindowRect(hwnd, &all);
    Fill(hps, all, CLR_DARKBLUE);
    WinDrawText(hps, -1, "Tarvo", &all, CLR_YELLOW, CLR_DARKBLUE, DT_CENTER | DT_VCENTER);
    WinEndPaint(hps);
    return nullptr;
  }
  return WinDefWindowProc(hwnd, msg, mp1, mp2);
}

MRESULT EXPENTRY ProbeProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2) {
  switch (msg) {
    case WM_PAINT: {
      RECTL update, all;
      HPS hps = WinBeginPaint(hwnd, NULLHANDLE, &update);
      WinQueryWindowRect(hwnd, &all);
      GpiErase(hps);
      RECTL band = {0, all.yTop - 30, all.xRight, all.yTop};
      Fill(hps, band, CLR_DARKGREEN);
      WinDrawText(hps, -1, "Probe window: type a key, then close", &band, CLR_WHITE, CLR_DARKGREEN,
                  DT_LEFT | DT_VCENTER);
      WinEndPaint(hps);
      return nullptr;
    }
    case WM_ACTIVATE:
      Say("activate %lu", SHORT1FROMMP(mp1) ? 1 : 0);
      return nullptr;
    case WM_SETFOCUS:
      Say("focus %lu", SHORT1FROMMP(mp2) ? 1 : 0);
      return nullptr;
    case WM_CHAR:
      if (!(SHORT1FROMMP(mp1) & KC_KEYUP))
        Say("char fs=0x%04lx chr=0x%02lx vk=0x%02lx", SHORT1FROMMP(mp1), SHORT1FROMMP(mp2), SHORT2FROMMP(mp2));
      return MRFROMLONG(TRUE);
    case WM_BUTTON1DOWN:
      Say("button1down %lu %lu", SHORT1FROMMP(mp1), SHORT2FROMMP(mp1));
      return WinDefWindowProc(hwnd, msg, mp1, mp2);
    case WM_SAVEAPPLICATION:
      Say("saveapplication");
      return nullptr;
    case WM_TIMER:
      if (SHORT1FROMMP(mp1) == kTimeoutTimer && ++g_ticks >= kTimeoutTicks) {
        Say("timeout");
        WinPostMsg(hwnd, WM_QUIT, nullptr, nullptr);
      }
      return nullptr;
    case WM_CLOSE:
      Say("close");
      if (g_png && PlatTestSaveWindowPNG(hwnd, g_png)) std::printf("saved %s\n", g_png), std::fflush(stdout);
      return WinDefWindowProc(hwnd, msg, mp1, mp2);
    default:
      return WinDefWindowProc(hwnd, msg, mp1, mp2);
  }
}

}  // namespace

int main(int argc, char **argv) {
  const char *title = argc > 1 ? argv[1] : "Tarvo Probe";
  g_png = argc > 2 ? argv[2] : nullptr;
  HAB hab = WinInitialize(0);
  HMQ hmq = WinCreateMsgQueue(hab, 0);
  if (!hab || !hmq) return 2;
  WinRegisterClass(hab, "Probe", ProbeProc, CS_SIZEREDRAW, 0);
  WinRegisterClass(hab, "Probe - Badge", BadgeProc, 0, 0);
  g_frame = WinCreateWindow(HWND_DESKTOP, "Probe", title, WS_CLIPCHILDREN, 100, 100, 400, 240, NULLHANDLE, HWND_TOP,
                            1, nullptr, nullptr);
  if (!g_frame) return 3;
  WinCreateWindow(g_frame, "Probe - Badge", "", WS_VISIBLE, 20, 20, 120, 60, g_frame, HWND_TOP, 2, nullptr, nullptr);
  WinSetWindowPos(g_frame, HWND_TOP, 0, 0, 0, 0, SWP_SHOW | SWP_ACTIVATE);
  WinStartTimer(hab, g_frame, kTimeoutTimer, 1000);
  Say("ready %lu", g_frame);
  QMSG qmsg;
  while (WinGetMsg(hab, &qmsg, NULLHANDLE, 0, 0)) WinDispatchMsg(hab, &qmsg);
  Say("loop ended");
  WinDestroyWindow(g_frame);
  WinDestroyMsgQueue(hmq);
  WinTerminate(hab);
  return 0;
}
