// The menu window class (WC_MENU): its items and the MM_ messages that
// read and change them.  What the menu shows and how it is worked by
// mouse and keyboard is in menu_ui.h; both share the state here.
//
// A submenu is a menu window of its own, named by the item that opens it
// (MENUITEM.hwndSubMenu) and owned by the menu holding that item; its
// window id is the item's id.  Searching "with submenus" goes through them
// depth first, the menu's own items before those of its submenus.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "plat/win.h"
#include "platform/win/frames/frame_control_state.h"
#include "menu_template.h"

namespace plat::win::menu {

struct Item {
  USHORT style = MIS_TEXT;
  USHORT attributes = 0;
  USHORT id = 0;
  std::string text;  // "~" before the mnemonic, "\t" before the accelerator text
  HWND submenu = NULLHANDLE;
  ULONG handle = 0;
  RECTL rect = {0, 0, 0, 0};  // where the item shows, in the menu window (menu_ui)
};

struct MenuState {
  HWND hwnd = NULLHANDLE;
  ULONG style = 0;  // MS_*
  std::vector<Item> items;

  // Working the menu (menu_ui): the highlighted item, whether its submenu
  // is shown, whether the menu is in menu mode and was entered from the
  // keyboard (then the mnemonics are underlined).
  int selected = -1;
  bool submenu_open = false;
  bool menu_mode = false;
  bool by_keyboard = false;
  bool tracking = false;  // mouse button held over the menu
  bool layout_valid = false;
  SIZEL extent = {0, 0};  // the size the items need (menu_ui)
};

ControlStates<MenuState> &States();
std::shared_ptr<MenuState> StateOf(HWND hwnd);

// Items that show text: not separators, bitmaps or owner-drawn items.
bool IsTextItem(const Item &item);
// An item that can be chosen: not disabled, not a separator, not static.
bool IsSelectable(const Item &item);

// The menu and the position holding item id; false when there is none.
bool FindItem(HWND menu, USHORT id, bool include_submenus, HWND *holder, int *position);

// The window that gets the menu's WM_COMMAND, WM_INITMENU and
// WM_MENUSELECT: the first owner up the chain of menus that is not a menu.
HWND NotifyTarget(HWND menu);

// The label shown (before "\t"), the accelerator text (after it) and the
// mnemonic: the character after a single "~", in lower case; 0 if none.
std::string Label(const std::string &text);
std::string AcceleratorText(const std::string &text);
char Mnemonic(const std::string &text);

// Fills an empty menu window from template items, making the submenu
// windows; false when a window cannot be made (what was made stays, the
// menu's WM_DESTROY takes it).
bool FillFromTemplate(HWND menu, const std::vector<TemplateItem> &items);

// The MM_ messages that only read or change items; *handled is false for
// any other message.
MRESULT ItemMessage(MenuState &state, ULONG msg, MPARAM mp1, MPARAM mp2, bool *handled);

// Destroys the submenu windows of the menu (at its WM_DESTROY).
void DestroySubmenus(MenuState &state);

}  // namespace plat::win::menu
