// Renders the help window with the program's own help library on the
// headless display to PNG files, to look at: a panel beside the main
// window, the same panel scrolled down with a link selected, the index
// with an entry selected, the keys help and the built-in help for help.
//
//   help_gallery [directory]      (default: the current directory)
#include <cstdio>
#include <cstdlib>
#include <string>

#include "platform/display/display.h"
#include "platform/display/headless/headless_display.h"
#include "os2plat.h"
#include "plat/helptest.h"
#include "plat/wintest.h"

namespace {

// Drives one help instance by messages, in place of a user choosing from a Help menu. The instance
// is tied to the main frame, whose id leads through the help table to the general panel, while the
// client procedure names the keys panel when asked. Each request replaces what the help window
// shows, and Save pumps messages before it takes the screen.
constexpr const char *kClientClass = "Gallery - Client";

MRESULT EXPENTRY ClientProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2) {
  // HM_KEYS_HELP carries no panel number, so the help instance asks the application for one, and
  // this reply makes it panel 1502.
  if (msg == HM_QUERY_KEYS_HELP) return MRFROMSHORT(1502);
  if (msg != WM_PAINT) return WinDefWindowProc(hwnd, msg, mp1, mp2);
  RECTL update, rect;
  HPS hps = WinBeginPaint(hwnd, NULLHANDLE, &update);
  GpiErase(hps);
  WinQueryWindowRect(hwnd, &rect);
  WinDrawText(hps, -1, "Sunday, December 20, 2026", &rect, SYSCLR_WINDOWTEXT, SYSCLR_WINDOW,
              DT_CENTER | DT_VCENTER);
  WinEndPaint(hps);
  return nullptr;
}

// The first number is the length of each entry, here 2, and a zero ends the list. The entries are
// thus pairs of item and panel: 512 leads to 1529 and 526 to 1503.
USHORT kMainItems[] = {2, 512, 1529, 526, 1503, 0};
// Frame id 11000 has the items above and 1501 as its general panel. The zero row ends the table.
HELPTABLE kTable[] = {{11000, kMainItems, 1501}, {0, nullptr, 0}};

bool Save(plat::display::HeadlessDisplay *headless, HAB hab, const std::string &dir, const char *name) {
  PlatTestPumpMessages(hab);
  std::string path = dir + "/" + name;
  bool ok = headless->save_screen_png(path);
  std::printf("%s %s\n", ok ? "wrote" : "FAILED", path.c_str());
  return ok;
}

// Sends a key press straight to the window, so it does not depend on the focus. The character is
// 0, as only the virtual key counts.
void Key(HWND window, USHORT vk, USHORT flags = 0) {
  WinSendMsg(window, WM_CHAR, MPFROMSHORT(USHORT(KC_VIRTUALKEY | flags)), MPFROM2SHORT(0, vk));
}

}  // namespace

int main(int argc, char **argv) {
  const std::string dir = argc > 1 ? argv[1] : ".";
  setenv("PLAT_DISPLAY", "headless", 1);
  setenv("PLAT_SCREEN", "960x560", 1);
  HAB hab = WinInitialize(0);
  HMQ hmq = WinCreateMsgQueue(hab, 0);
  WinRegisterClass(hab, kClientClass, ClientProc, CS_SIZEREDRAW, 0);
  auto *headless = plat::display::as_headless(plat::display::the());
  if (!headless) return 1;

  HWND client = NULLHANDLE;
  ULONG fcf = FCF_TITLEBAR | FCF_SYSMENU | FCF_MINBUTTON | FCF_BORDER | FCF_TASKLIST;
  HWND main = WinCreateStdWindow(HWND_DESKTOP, 0, &fcf, kClientClass, "Tarvo - Event Dispatcher", 0, 0, 0, &client);
  // The frame was created with id 0. It must carry the id in kTable before help is asked for, or
  // its row is not found.
  WinSetWindowUShort(main, QWS_ID, 11000);
  WinSetWindowPos(main, HWND_TOP, 20, 300, 340, 160, SWP_MOVE | SWP_SIZE | SWP_SHOW | SWP_ACTIVATE);

  HELPINIT init{};
  init.cb = sizeof init;
  init.phtHelpTable = kTable;
  init.pszHelpWindowTitle = const_cast<PSZ>("Help for Tarvo");
  init.pszHelpLibraryName = const_cast<PSZ>("tarvo.hlp");
  HWND help = WinCreateHelpInstance(hab, &init);
  // Both are checked, because an error can be reported in the return code even when a handle comes
  // back.
  if (!help || init.ulReturnCode) {
    std::fprintf(stderr, "help_gallery: no help instance (%#lx)\n", static_cast<unsigned long>(init.ulReturnCode));
    return 1;
  }
  WinAssociateHelpInstance(help, main);
  bool ok = true;

  // Asks for the general panel, 1501 by the table, so the instance must already be associated with
  // the main frame.
  WinSendMsg(help, HM_EXT_HELP, MPVOID, MPVOID);
  PLATHELPSTATE state{};
  // Queried once the first panel has been requested. The handle is kept for all the keys sent
  // below, in the panel and in the index.
  PlatHelpTestQueryState(help, &state);
  // With &= the save runs whatever the earlier results were.
  ok &= Save(headless, hab, dir, "help_panel.png");
  Key(state.hwndHelpWindow, VK_PAGEDOWN);
  Key(state.hwndHelpWindow, VK_TAB);
  ok &= Save(headless, hab, dir, "help_panel_scrolled.png");

  WinSendMsg(help, HM_HELP_INDEX, MPVOID, MPVOID);
  for (int i = 0; i < 3; ++i) Key(state.hwndHelpWindow, VK_DOWN);
  ok &= Save(headless, hab, dir, "help_index.png");

  WinSendMsg(help, HM_KEYS_HELP, MPVOID, MPVOID);
  ok &= Save(headless, hab, dir, "help_keys.png");

  WinSendMsg(help, HM_REPLACE_HELP_FOR_HELP, MPFROMSHORT(65000), MPVOID);  // no such panel: the built-in text
  WinSendMsg(help, HM_DISPLAY_HELP, MPVOID, MPVOID);
  ok &= Save(headless, hab, dir, "help_for_help.png");

  WinDestroyHelpInstance(help);
  WinDestroyWindow(main);
  WinDestroyMsgQueue(hmq);
  WinTerminate(hab);
  return ok ? 0 : 1;
}
