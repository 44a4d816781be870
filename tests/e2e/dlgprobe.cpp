// A dialog for the end-to-end scripts: a main window owns a dialog of two
// entry fields and OK, run with WinDlgBox on the real display.  It reports
// on standard output:
//   ready                   the dialog is shown (the focus in the first field)
//   field1=TEXT / field2=TEXT   the fields' texts when OK is pressed
//   owner-enabled=0|1       whether the owner was disabled while the dialog ran
//   result N                what WinDlgBox answered, then it keeps running
//                           (serving the clipboard) until it is closed
//
//   dlgprobe PNG            the dialog is saved to PNG as OK is pressed
#include <cstdio>

#include "os2plat.h"
#include "plat/windlg.h"
#include "plat/wintest.h"

namespace {

const char *g_png = nullptr;
HWND g_owner_frame = NULLHANDLE;
constexpr ULONG kShown = WM_USER + 1;

void Field(HWND dialog, ULONG id, const char *name) {
  char text[128] = "";
  WinQueryDlgItemText(dialog, id, sizeof text, text);
  std::printf("%s=%s\n", name, text);
}

MRESULT EXPENTRY ProbeDlgProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2) {
  switch (msg) {
    case WM_INITDLG:
      WinPostMsg(hwnd, kShown, MPVOID, MPVOID);
      return MRFROMLONG(FALSE);
    case kShown:
      std::printf("ready\n");
      std::fflush(stdout);
      return nullptr;
    case WM_COMMAND:
      if (SHORT1FROMMP(mp1) == 700) {
        Field(hwnd, 601, "field1");
        Field(hwnd, 602, "field2");
        std::printf("owner-enabled=%d\n", WinIsWindowEnabled(g_owner_frame) ? 1 : 0);
        if (g_png) PlatTestSaveWindowPNG(hwnd, g_png);
        std::fflush(stdout);
        WinDismissDlg(hwnd, 0);
        return nullptr;
      }
      break;
    default:
      break;
  }
  return WinDefDlgProc(hwnd, msg, mp1, mp2);
}

}  // namespace

int main(int argc, char **argv) {
  g_png = argc > 1 ? argv[1] : nullptr;
  HAB hab = WinInitialize(0);
  HMQ hmq = WinCreateMsgQueue(hab, 0);
  ULONG fcf = FCF_TITLEBAR | FCF_SYSMENU | FCF_SIZEBORDER | FCF_MINMAX;
  HWND client = NULLHANDLE;
  g_owner_frame = WinCreateStdWindow(HWND_DESKTOP, 0, &fcf, nullptr, "Probe - Owner", 0, 0, 0, &client);
  if (!g_owner_frame) return 2;
  WinSetWindowPos(g_owner_frame, HWND_TOP, 50, 50, 500, 350, SWP_MOVE | SWP_SIZE | SWP_SHOW | SWP_ACTIVATE);
  ULONG result = WinDlgBox(HWND_DESKTOP, g_owner_frame, ProbeDlgProc, 0, 300, nullptr);
  std::printf("result %lu\nowner-enabled-after=%d\n", static_cast<unsigned long>(result),
              WinIsWindowEnabled(g_owner_frame) ? 1 : 0);
  std::fflush(stdout);
  QMSG qmsg;
  while (WinGetMsg(hab, &qmsg, NULLHANDLE, 0, 0)) WinDispatchMsg(hab, &qmsg);
  WinDestroyWindow(g_owner_frame);
  WinDestroyMsgQueue(hmq);
  WinTerminate(hab);
  return 0;
}
