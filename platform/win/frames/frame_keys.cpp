// Keys a frame turns into commands: its accelerator table, the system keys
// of frames with a system menu (Alt+F4 closes, Alt+F5 restores, Alt+F7
// moves, Alt+F8 sizes, Alt+F9 minimises, Alt+F10 maximises, Alt+Space
// opens the system menu, F10 the menu bar) and the mnemonics of the menu
// bar (Alt+letter, and Alt pressed and released alone).
#include <cctype>

#include "platform/win/menus/accel_table.h"
#include "frame_state.h"
#include "platform/win/menus/menu_model.h"

namespace plat::win::frame {
namespace {

HACCEL SystemTable() {
  static const HACCEL table = [] {
    struct {
      USHORT cAccel, codepage;
      ACCEL entries[8];
    } keys = {8,
              437,
              {{AF_VIRTUALKEY | AF_ALT | AF_SYSCOMMAND, VK_F4, SC_CLOSE},
               {AF_VIRTUALKEY | AF_ALT | AF_SYSCOMMAND, VK_F5, SC_RESTORE},
               {AF_VIRTUALKEY | AF_ALT | AF_SYSCOMMAND, VK_F7, SC_MOVE},
               {AF_VIRTUALKEY | AF_ALT | AF_SYSCOMMAND, VK_F8, SC_SIZE},
               {AF_VIRTUALKEY | AF_ALT | AF_SYSCOMMAND, VK_F9, SC_MINIMIZE},
               {AF_VIRTUALKEY | AF_ALT | AF_SYSCOMMAND, VK_F10, SC_MAXIMIZE},
               {AF_VIRTUALKEY | AF_ALT | AF_SYSCOMMAND, VK_SPACE, SC_SYSMENU},
               {AF_VIRTUALKEY | AF_SYSCOMMAND, VK_F10, SC_APPMENU}}};
    return WinCreateAccelTable(0, reinterpret_cast<PACCELTABLE>(&keys));
  }();
  return table;
}

// Alt with a letter of the menu bar, or Alt alone: the key is the menu's.
bool ForMenuBar(HWND menu, const QMSG &qmsg) {
  const USHORT fs = SHORT1FROMMP(qmsg.mp1);
  const USHORT chr = SHORT1FROMMP(qmsg.mp2), vkey = SHORT2FROMMP(qmsg.mp2);
  if ((fs & KC_KEYUP) && (fs & KC_LONEKEY) && vkey == VK_ALT) return true;
  if ((fs & KC_KEYUP) || !(fs & KC_ALT) || (fs & KC_CTRL) || chr == 0 || chr > 0xFF) return false;
  std::shared_ptr<menu::MenuState> state = menu::StateOf(menu);
  if (!state) return false;
  const char letter = static_cast<char>(std::tolower(chr));
  for (const menu::Item &item : state->items)
    if (menu::IsSelectable(item) && menu::Mnemonic(item.text) == letter) return true;
  return false;
}

}  // namespace

bool TranslateKey(HWND hwnd, QMSG *qmsg) {
  if (!qmsg || qmsg->msg != WM_CHAR) return false;
  const HAB hab = WinQueryAnchorBlock(hwnd);
  if (HACCEL own = accel::FrameTable(hwnd); own && WinTranslateAccel(hab, hwnd, own, qmsg)) return true;
  HWND menu = WinWindowFromID(hwnd, FID_MENU);
  if (WinWindowFromID(hwnd, FID_SYSMENU)) {
    QMSG copy = *qmsg;
    if (WinTranslateAccel(hab, hwnd, SystemTable(), &copy)) {
      // F10 only means something to a frame with a menu bar.
      if (copy.msg != WM_SYSCOMMAND || SHORT1FROMMP(copy.mp1) != SC_APPMENU || menu) {
        *qmsg = copy;
        return true;
      }
    }
  }
  // F1 asks for help on the window that has the focus (a menu being worked
  // asks about its selected item itself).
  const USHORT fs = SHORT1FROMMP(qmsg->mp1);
  const HWND focus = WinQueryFocus(HWND_DESKTOP);
  if ((fs & KC_VIRTUALKEY) && SHORT2FROMMP(qmsg->mp2) == VK_F1 && !(fs & (KC_KEYUP | KC_SHIFT | KC_CTRL | KC_ALT)) &&
      !menu::StateOf(focus)) {
    qmsg->hwnd = hwnd;
    qmsg->msg = WM_HELP;
    qmsg->mp1 = MPFROMSHORT(WinQueryWindowUShort(focus, QWS_ID));
    qmsg->mp2 = MPFROM2SHORT(CMDSRC_OTHER, FALSE);
    return true;
  }
  if (menu && ForMenuBar(menu, *qmsg)) {
    qmsg->hwnd = menu;
    return true;
  }
  return false;
}

}  // namespace plat::win::frame
