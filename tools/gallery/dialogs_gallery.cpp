// Renders real dialogs and message boxes on the headless display to PNG
// files, to look at: two template dialogs over their disabled owner, and a
// message box of each icon and several button sets.  Each runs modally; a
// driver saves the picture from inside the modal loop and presses Escape
// or Enter to end it.
//
//   dialogs_gallery [directory]      (default: the current directory)
#include <cstdio>
#include <cstdlib>
#include <string>

#include "platform/display/display.h"
#include "platform/display/headless/headless_display.h"
#include "os2plat.h"
#include "plat/windlg.h"
#include "plat/wintest.h"

namespace {

// Every WinDlgBox or WinMessageBox call below blocks until its box is ended, so main queues a
// driver and a Shot before each call. SaveAndEnd then runs while the box is up, fills in the
// Shot's result and presses the key that lets the call return. Main reads that result straight
// afterwards and folds it into the exit code. The backdrop and the main frame are built and
// painted first, because the two dialog pictures take in the whole screen.
constexpr const char *kBackdropClass = "Gallery - Backdrop";
constexpr const char *kClientClass = "Gallery - Client";

// Shared by both window classes, which differ only in the colour they pass. Everything but
// WM_PAINT goes to the default procedure.
MRESULT EXPENTRY FillProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2, LONG colour) {
  if (msg != WM_PAINT) return WinDefWindowProc(hwnd, msg, mp1, mp2);
  RECTL update, rect;
  HPS hps = WinBeginPaint(hwnd, NULLHANDLE, &update);
  WinQueryWindowRect(hwnd, &rect);
  GpiSetColor(hps, colour);
  POINTL corner = {0, 0};
  GpiMove(hps, &corner);
  // The window rectangle leaves out its right and top edges, while GpiBox draws its corner point,
  // hence the minus one. On the 800 by 480 backdrop the box runs from (0, 0) to (799, 479).
  corner = {rect.xRight - 1, rect.yTop - 1};
  GpiBox(hps, DRO_FILL, &corner, 0, 0);
  WinEndPaint(hps);
  return nullptr;
}

MRESULT EXPENTRY BackdropProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2) {
  return FillProc(hwnd, msg, mp1, mp2, SYSCLR_BACKGROUND);
}
MRESULT EXPENTRY ClientProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2) {
  return FillProc(hwnd, msg, mp1, mp2, SYSCLR_WINDOW);
}

// The order for one picture and its outcome. It lives on the caller's stack and is reached through
// a plain pointer, so it must outlast the modal call it is queued for. Because ok starts out
// false, a driver that never runs counts as a failure.
struct Shot {
  plat::display::HeadlessDisplay *headless;
  std::string path;
  bool whole_screen;
  USHORT vk_to_end;
  bool ok = false;
};

void SaveAndEnd(HWND dialog, PVOID user) {
  auto *shot = static_cast<Shot *>(user);
  shot->ok = shot->whole_screen ? shot->headless->save_screen_png(shot->path)
                                : PlatTestSaveWindowPNG(dialog, shot->path.c_str());
  std::printf("%s %s\n", shot->ok ? "wrote" : "FAILED", shot->path.c_str());
  // The key comes after the save, since it ends the box and there would be nothing left to
  // picture. It is pressed even when the save failed, or the modal call would not return.
  PlatTestPressKey(0, shot->vk_to_end, 0);
}

// Checks a few boxes of the every-control dialog before it is shown.
MRESULT EXPENTRY EveryControlProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2) {
  if (msg == WM_INITDLG) {
    WinSendDlgItemMsg(hwnd, 803, BM_SETCHECK, MPFROMSHORT(1), MPVOID);
    WinSendDlgItemMsg(hwnd, 805, BM_SETCHECK, MPFROMSHORT(1), MPVOID);
    const char *items[] = {"Program", "Message"};
    // LIT_END appends, so the items keep the array's order and index 0, selected below, is
    // "Program".
    for (const char *item : items)
      WinSendDlgItemMsg(hwnd, 806, LM_INSERTITEM, MPFROMSHORT(LIT_END), MPFROMP(item));
    WinSendDlgItemMsg(hwnd, 806, LM_SELECTITEM, MPFROMSHORT(0), MPFROMSHORT(TRUE));
  }
  return WinDefDlgProc(hwnd, msg, mp1, mp2);
}

MRESULT EXPENTRY AppConfigProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2) {
  if (msg == WM_INITDLG) {
    // Checks the five consecutive ids 352 to 356, then 359 on its own. The default procedure still
    // gets the message afterwards.
    for (ULONG id = 352; id <= 356; ++id) WinSendDlgItemMsg(hwnd, id, BM_SETCHECK, MPFROMSHORT(1), MPVOID);
    WinSendDlgItemMsg(hwnd, 359, BM_SETCHECK, MPFROMSHORT(1), MPVOID);
  }
  return WinDefDlgProc(hwnd, msg, mp1, mp2);
}

struct Box {
  const char *file;
  ULONG style;
  const char *text;
};

}  // namespace

int main(int argc, char **argv) {
  const std::string dir = argc > 1 ? argv[1] : ".";
  // Both variables are set before WinInitialize and before the display is first asked for. The
  // last argument, 1, replaces values already in the environment, so a caller's own settings do
  // not change the pictures.
  setenv("PLAT_DISPLAY", "headless", 1);
  setenv("PLAT_SCREEN", "800x480", 1);
  HAB hab = WinInitialize(0);
  HMQ hmq = WinCreateMsgQueue(hab, 0);
  WinRegisterClass(hab, kBackdropClass, BackdropProc, 0, 0);
  WinRegisterClass(hab, kClientClass, ClientProc, CS_SIZEREDRAW, 0);
  auto *headless = plat::display::as_headless(plat::display::the());
  if (!headless) return 1;
  // The backdrop has the same 800 by 480 as PLAT_SCREEN and sits at the bottom of the z-order. If
  // one size changes the other must follow, or the whole-screen pictures show a bare or cut-off
  // edge.
  HWND backdrop = WinCreateWindow(HWND_DESKTOP, kBackdropClass, "", WS_VISIBLE, 0, 0, 800, 480, NULLHANDLE,
                                  HWND_BOTTOM, 0, nullptr, nullptr);
  ULONG fcf = FCF_TITLEBAR | FCF_SIZEBORDER | FCF_SYSMENU | FCF_MINMAX;
  HWND client = NULLHANDLE;
  HWND main = WinCreateStdWindow(HWND_DESKTOP, 0, &fcf, kClientClass, "Tarvo - Event Dispatcher", 0, 0, 0, &client);
  WinSetWindowPos(main, HWND_TOP, 10, 10, 780, 460, SWP_MOVE | SWP_SIZE | SWP_SHOW | SWP_ACTIVATE);
  // Lets the windows paint now, so that they are already drawn behind the first dialog.
  PlatTestPumpMessages(hab);

  bool ok = true;
  Shot appconfig{headless, dir + "/dialog_appconfig.png", true, VK_ESC};
  PlatTestQueueDlgDriver(SaveAndEnd, &appconfig);
  WinDlgBox(HWND_DESKTOP, client, AppConfigProc, 0, 100, nullptr);
  ok = ok && appconfig.ok;

  Shot every{headless, dir + "/dialog_controls.png", true, VK_NEWLINE};
  PlatTestQueueDlgDriver(SaveAndEnd, &every);
  WinDlgBox(HWND_DESKTOP, client, EveryControlProc, 0, 101, nullptr);
  ok = ok && every.ok;

  const Box boxes[] = {
      {"msgbox_warning.png", MB_OK | MB_WARNING, "The events file could not be written: the disk is full."},
      {"msgbox_query.png", MB_YESNO | MB_QUERY, "Do you want to save the changes to this event?"},
      {"msgbox_information.png", MB_OKCANCEL | MB_INFORMATION | MB_DEFBUTTON2,
       "Three events are past due. Press OK to reschedule them now or Cancel to leave them."},
      {"msgbox_critical.png", MB_ABORTRETRYIGNORE | MB_ICONHAND, "The program could not be started."},
      {"msgbox_plain.png", MB_YESNOCANCEL | MB_HELP,
       "File already exists. Press OK to read the file anyway or CANCEL to re-enter the file name. This "
       "line is long enough to wrap over several lines of the box."},
      {"msgbox_enter.png", MB_ENTERCANCEL | MB_ICONEXCLAMATION, "Short."},
  };
  // A driver is queued afresh for each box. The Shot may be local to the loop body, as
  // WinMessageBox returns before it goes out of scope.
  for (const Box &box : boxes) {
    Shot shot{headless, dir + "/" + box.file, false, VK_ESC};
    PlatTestQueueMsgBoxRun(SaveAndEnd, &shot);
    ULONG answer = WinMessageBox(HWND_DESKTOP, client, box.text, "Tarvo", 1, box.style);
    // The answer shows what Escape means for each set of buttons. It is only printed and does not
    // affect the exit code.
    std::printf("  answered %lu\n", static_cast<unsigned long>(answer));
    ok = ok && shot.ok;
  }

  WinDestroyWindow(main);
  WinDestroyWindow(backdrop);
  WinDestroyMsgQueue(hmq);
  WinTerminate(hab);
  return ok ? 0 : 1;
}
