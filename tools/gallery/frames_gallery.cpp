// Renders real frames with menus on the headless display to PNG files, to
// look at: the main window with its menu bar, the posted-events desktop
// with an open submenu and two documents (one minimised), and a frame with
// its system menu open.
//
//   frames_gallery [directory]      (default: the current directory)
#include <cstdio>
#include <cstdlib>
#include <string>

#include "platform/display/display.h"
#include "platform/display/headless/headless_display.h"
#include "os2plat.h"
#include "plat/wintest.h"

namespace {

// Builds one scene and photographs it three times, changing it between pictures, so the order of
// the steps matters: each picture starts from what the last one left behind. All four frames share
// one client class, and the client's window text decides whether it draws anything. Messages are
// pumped before each save so that the picture shows the finished painting.
constexpr const char *kClientClass = "Gallery - Client";
constexpr const char *kBackdropClass = "Gallery - Backdrop";

// The main window's client: three centred lines on white.
MRESULT EXPENTRY ClientProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2) {
  if (msg != WM_PAINT) return WinDefWindowProc(hwnd, msg, mp1, mp2);
  RECTL update, rect;
  HPS hps = WinBeginPaint(hwnd, NULLHANDLE, &update);
  GpiErase(hps);
  WinQueryWindowRect(hwnd, &rect);
  // The text is only a switch and is not drawn itself: the main window's client is given "x" and
  // draws the lines, the others have an empty text and stay blank.
  char text[64] = "";
  WinQueryWindowText(hwnd, sizeof text, text);
  if (text[0]) {
    const char *lines[] = {"Sunday, December 20, 2026", "3:45 PM", "No pending events"};
    // Each line is centred in a band a quarter of the height, with y counted upwards. For a client
    // 160 high the bands are 100 to 140, 60 to 100 and 20 to 60, which leaves 20 free at the top
    // and the bottom.
    LONG line = rect.yTop / 4;
    for (int i = 0; i < 3; ++i) {
      RECTL r = {0, rect.yTop - line * (i + 1) - line / 2, rect.xRight, rect.yTop - line * (i + 1) + line / 2};
      WinDrawText(hps, -1, lines[i], &r, SYSCLR_WINDOWTEXT, SYSCLR_WINDOW, DT_CENTER | DT_VCENTER);
    }
  }
  WinEndPaint(hps);
  return nullptr;
}

// The screen's background.
MRESULT EXPENTRY BackdropProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2) {
  if (msg != WM_PAINT) return WinDefWindowProc(hwnd, msg, mp1, mp2);
  RECTL update, rect;
  HPS hps = WinBeginPaint(hwnd, NULLHANDLE, &update);
  WinQueryWindowRect(hwnd, &rect);
  GpiSetColor(hps, SYSCLR_BACKGROUND);
  POINTL corner = {0, 0};
  GpiMove(hps, &corner);
  corner = {rect.xRight - 1, rect.yTop - 1};
  GpiBox(hps, DRO_FILL, &corner, 0, 0);
  WinEndPaint(hps);
  return nullptr;
}

// Creates a frame and returns its client through the pointer. The flags come in by value because
// WinCreateStdWindow wants the address of a variable.
HWND Frame(HWND parent, ULONG fcf, ULONG id, const char *title, LONG x, LONG y, LONG cx, LONG cy, HWND *client,
           const char *client_text = "") {
  HWND frame = WinCreateStdWindow(parent, 0, &fcf, kClientClass, title, 0, 0, id, client);
  if (!frame) return NULLHANDLE;
  WinSetWindowText(*client, client_text);
  // Shown only after the client has its text, so the first paint already sees it. SWP_ACTIVATE is
  // left out, so the caller chooses the active window.
  WinSetWindowPos(frame, HWND_TOP, x, y, cx, cy, SWP_MOVE | SWP_SIZE | SWP_SHOW);
  return frame;
}

// Does not pump messages itself, so the caller must do that first or the picture may miss pending
// painting.
bool Save(plat::display::HeadlessDisplay *headless, const std::string &dir, const char *name) {
  std::string path = dir + "/" + name;
  bool ok = headless->save_screen_png(path);
  std::printf("%s %s\n", ok ? "wrote" : "FAILED", path.c_str());
  return ok;
}

}  // namespace

int main(int argc, char **argv) {
  const std::string dir = argc > 1 ? argv[1] : ".";
  setenv("PLAT_DISPLAY", "headless", 1);
  setenv("PLAT_SCREEN", "840x520", 1);
  HAB hab = WinInitialize(0);
  HMQ hmq = WinCreateMsgQueue(hab, 0);
  WinRegisterClass(hab, kClientClass, ClientProc, CS_SIZEREDRAW, 0);
  WinRegisterClass(hab, kBackdropClass, BackdropProc, 0, 0);
  auto *headless = plat::display::as_headless(plat::display::the());
  if (!headless) return 1;
  HWND backdrop = WinCreateWindow(HWND_DESKTOP, kBackdropClass, "", WS_VISIBLE, 0, 0, 840, 520, NULLHANDLE,
                                  HWND_BOTTOM, 0, nullptr, nullptr);

  HWND main_client, desk_client, doc_client, icon_client;
  HWND main = Frame(HWND_DESKTOP, 0xCA17, 20000, "Tarvo - Event Dispatcher", 20, 300, 340, 180, &main_client, "x");
  HWND desk = Frame(HWND_DESKTOP, 0xC43F, 20010, "Tarvo - Posted Events", 390, 30, 430, 420, &desk_client);
  // The two documents are children of the desktop frame's client: their positions count from its
  // lower left corner, and they go when that frame is destroyed, which is why only desk is
  // destroyed at the end.
  Frame(desk_client, 0x5039, 20002, "Dentist at 4", 10, 120, 280, 200, &doc_client);
  HWND icon = Frame(desk_client, 0x5039, 20002, "Call home", 40, 60, 280, 200, &icon_client);
  // Minimised only after it was placed at its normal size. The focus then goes to the other
  // document.
  WinSetWindowPos(icon, HWND_TOP, 0, 0, 0, 0, SWP_MINIMIZE);
  WinSetFocus(HWND_DESKTOP, doc_client);
  PlatTestPumpMessages(hab);
  bool ok = Save(headless, dir, "frames.png");

  // The Event submenu of the posted desktop opened from the keyboard.
  WinSendMsg(WinWindowFromID(desk, FID_MENU), MM_STARTMENUMODE, MPFROM2SHORT(TRUE, FALSE), nullptr);
  PlatTestPumpMessages(hab);
  // Save stands to the left of &&, so the picture is taken even when an earlier one failed.
  ok = Save(headless, dir, "frames_submenu.png") && ok;
  // Menu mode must end here, or the open submenu would still be there for the next picture.
  WinSendMsg(WinWindowFromID(desk, FID_MENU), MM_ENDMENUMODE, MPFROMSHORT(TRUE), nullptr);

  // The main window active, with its system menu open.
  WinSetActiveWindow(HWND_DESKTOP, main);
  WinSendMsg(main, WM_SYSCOMMAND, MPFROMSHORT(SC_SYSMENU), MPFROM2SHORT(CMDSRC_OTHER, FALSE));
  PlatTestPumpMessages(hab);
  ok = Save(headless, dir, "frames_sysmenu.png") && ok;

  WinDestroyWindow(desk);
  WinDestroyWindow(main);
  WinDestroyWindow(backdrop);
  WinDestroyMsgQueue(hmq);
  WinTerminate(hab);
  return ok ? 0 : 1;
}
