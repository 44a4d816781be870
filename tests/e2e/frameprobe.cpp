// A small program for the end-to-end scripts: a standard frame with a menu,
// an accelerator table and an icon, that prints on standard output what its
// client hears and ends at WM_CLOSE.
//
//   frameprobe TITLE [PNG]   PNG: where to save the frame when it closes
//
// Lines printed: "ready", "activate 0|1", "char chr=0x.. vk=0x..",
// "initmenu ID", "command ID SOURCE", "close", "saved PNG", "timeout".
#include <cstdio>

#include "os2plat.h"
#include "plat/wintest.h"

namespace {

constexpr ULONG kTimeoutTimer = 1;
constexpr int kTimeoutTicks = 60;
int g_ticks = 0;
const char *g_png = nullptr;
HWND g_frame = NULLHANDLE;

void Say(const char *format, unsigned long a = 0, unsigned long b = 0) {
  std::printf(format, a, b);
  std::printf("\n");
  std::fflush(stdout);
}

MRESULT EXPENTRY ClientProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2) {
  switch (msg) {
    case WM_PAINT: {
      RECTL update, all;
      HPS hps = WinBeginPaint(hwnd, NULLHANDLE, &update);
      WinQueryWindowRect(hwnd, &all);
      GpiErase(hps);
      WinDrawText(hps, -1, "Frame probe", &all, SYSCLR_WINDOWTEXT, SYSCLR_WINDOW, DT_CENTER | DT_VCENTER);
      WinEndPaint(hps);
      return nullptr;
    }
    case WM_ACTIVATE:
      Say("activate %lu", SHORT1FROMMP(mp1) ? 1UL : 0UL);
      return nullptr;
    case WM_CHAR:
      if (!(SHORT1FROMMP(mp1) & KC_KEYUP)) Say("char chr=0x%02lx vk=0x%02lx", SHORT1FROMMP(mp2), SHORT2FROMMP(mp2));
      return MRFROMLONG(TRUE);
    case WM_INITMENU:
      Say("initmenu %lu", SHORT1FROMMP(mp1));
      return nullptr;
    case WM_COMMAND:
      Say("command %lu %lu", SHORT1FROMMP(mp1), SHORT1FROMMP(mp2));
      return nullptr;
    case WM_TIMER:
      if (SHORT1FROMMP(mp1) == kTimeoutTimer && ++g_ticks >= kTimeoutTicks) {
        Say("timeout");
        WinPostMsg(hwnd, WM_QUIT, nullptr, nullptr);
      }
      return nullptr;
    case WM_CLOSE:
      Say("close");
      if (g_png && PlatTestSaveWindowPNG(g_frame, g_png)) std::printf("saved %s\n", g_png);
      std::fflush(stdout);
      return WinDefWindowProc(hwnd, msg, mp1, mp2);
    default:
      return WinDefWindowProc(hwnd, msg, mp1, mp2);
  }
}

}  // namespace

int main(int argc, char **argv) {
  if (argc < 2) {
    std::fprintf(stderr, "usage: frameprobe TITLE [PNG]\n");
    return 2;
  }
  g_png = argc > 2 ? argv[2] : nullptr;
  HAB hab = WinInitialize(0);
  HMQ hmq = WinCreateMsgQueue(hab, 0);
  WinRegisterClass(hab, "Frame Probe", ClientProc, CS_SIZEREDRAW, 0);
  ULONG flags = FCF_TITLEBAR | FCF_SYSMENU | FCF_MENU | FCF_SIZEBORDER | FCF_MINMAX | FCF_ICON | FCF_ACCELTABLE |
                FCF_TASKLIST;
  HWND client = NULLHANDLE;
  g_frame = WinCreateStdWindow(HWND_DESKTOP, 0, &flags, "Frame Probe", argv[1], 0, 0, 100, &client);
  if (!g_frame) {
    std::fprintf(stderr, "frameprobe: no frame\n");
    return 1;
  }
  WinStartTimer(hab, client, kTimeoutTimer, 1000);
  // 400 x 240 with its top left corner at (100, 100) of a 768-pel screen.
  WinSetWindowPos(g_frame, HWND_TOP, 100, 768 - 100 - 240, 400, 240, SWP_MOVE | SWP_SIZE | SWP_SHOW | SWP_ACTIVATE);
  Say("ready");
  QMSG qmsg;
  while (WinGetMsg(hab, &qmsg, NULLHANDLE, 0, 0)) WinDispatchMsg(hab, &qmsg);
  WinDestroyWindow(g_frame);
  WinDestroyMsgQueue(hmq);
  WinTerminate(hab);
  return 0;
}
