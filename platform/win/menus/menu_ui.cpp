// Working menus by mouse and keyboard.
//
// A menu bar (or the system menu button) is the root of a "menu mode": it
// takes the focus and the mouse capture while it is worked, and the
// submenus it opens are shown as top-level windows of their own (so they
// may reach past the frame) that never become active.  One menu mode runs
// per thread at a time.
//
// Mouse: pressing a bar item opens its submenu; moving over the bar opens
// the submenu under the pointer; releasing over an item chooses it;
// pressing outside the open menus ends menu mode.  Keyboard: F10 or Alt
// alone enters menu mode on the bar, Alt+letter opens the item with that
// mnemonic; the arrows move (Left and Right along the bar, Up and Down in a
// submenu, Right into a nested submenu, Left out of it), Enter chooses, a
// letter chooses the item with that mnemonic, Esc closes the innermost
// submenu and then leaves.  Disabled items, separators and static items
// are never selected.
//
// Before a submenu opens its owner hears WM_INITMENU (mp1 the submenu's id,
// mp2 its window); moving the selection gives WM_MENUSELECT (mp1
// MPFROM2SHORT(id, FALSE)); choosing an item posts WM_COMMAND (or
// WM_SYSCOMMAND for MIS_SYSCOMMAND, WM_HELP for MIS_HELP) with
// MPFROM2SHORT(CMDSRC_MENU, by pointer) after WM_MENUSELECT (id, TRUE) and
// WM_MENUEND.
#include "menu_ui.h"

#include <algorithm>
#include <cctype>
#include <vector>

#include "plat/help.h"
#include "platform/win/frames/frame_repaint.h"
#include "platform/win/look.h"
#include "menu_paint.h"

namespace plat::win::menu {
namespace {

struct Session {
  HWND root = NULLHANDLE;
  std::vector<HWND> open;  // the open submenus, outermost first
  HWND focus_before = NULLHANDLE;
  bool by_keyboard = false;
  bool button_down = false;
  bool opened_by_press = false;  // the press that opened the current submenu
  bool ending = false;
};

thread_local Session t_session;

bool IsBar(const MenuState &state) { return state.style & (MS_ACTIONBAR | MS_TITLEBUTTON); }

// A space to measure text with when a menu has no window on the screen.
HPS MeasuringSpace() {
  static thread_local HPS hps = [] {
    HDC dc = DevOpenDC(0, OD_MEMORY, "*", 0, nullptr, NULLHANDLE);
    SIZEL size = {0, 0};
    return GpiCreatePS(0, dc, &size, PU_PELS | GPIT_MICRO | GPIA_ASSOC);
  }();
  return hps;
}

void Layout(HWND hwnd, MenuState &state) {
  RECTL rect;
  WinQueryWindowRect(hwnd, &rect);
  HPS hps = MeasuringSpace();
  if (state.style & MS_TITLEBUTTON) {
    for (Item &item : state.items) item.rect = rect;
    state.extent = SIZEL{rect.xRight, rect.yTop};
    state.layout_valid = true;
  } else if (state.style & MS_ACTIONBAR) {
    LayoutBar(hps, state, rect.xRight, rect.yTop);
  } else {
    LayoutPopup(hps, state);
  }
}

void EnsureLayout(HWND hwnd, MenuState &state) {
  if (!state.layout_valid) Layout(hwnd, state);
}

bool Selectable(const MenuState &state, int i) {
  return i >= 0 && i < static_cast<int>(state.items.size()) && IsSelectable(state.items[static_cast<size_t>(i)]);
}

// The next selectable item from `from` in direction `step` (wrapping), or -1.
int Step(const MenuState &state, int from, int step) {
  const int n = static_cast<int>(state.items.size());
  for (int k = 1; k <= n; ++k) {
    int i = ((from < 0 ? (step > 0 ? -1 : 0) : from) + step * k) % n;
    if (i < 0) i += n;
    if (Selectable(state, i)) return i;
  }
  return -1;
}

HWND Target(HWND root) { return NotifyTarget(root); }

void Select(HWND hwnd, MenuState &state, int i) {
  if (state.selected == i) return;
  state.selected = i;
  RequestRepaint(hwnd, nullptr);
  if (Selectable(state, i)) {
    const Item &item = state.items[static_cast<size_t>(i)];
    if (HWND target = Target(t_session.root ? t_session.root : hwnd))
      WinSendMsg(target, WM_MENUSELECT, MPFROM2SHORT(item.id, FALSE), MPFROMHWND(hwnd));
  }
}

// Where a submenu of item `i` of `hwnd` goes on the screen.
RECTL PlaceSubmenu(HWND hwnd, const MenuState &state, const Item &item, SIZEL size) {
  POINTL corner;
  LONG screen_cx = WinQuerySysValue(HWND_DESKTOP, SV_CXSCREEN);
  if (IsBar(state)) {
    corner = POINTL{item.rect.xLeft, item.rect.yBottom};
    WinMapWindowPoints(hwnd, HWND_DESKTOP, &corner, 1);
    LONG x = std::clamp<LONG>(corner.x, 0, std::max<LONG>(0, screen_cx - size.cx));
    LONG y = corner.y - size.cy;
    if (y < 0) {
      // No room below: above the bar.
      POINTL top = {item.rect.xLeft, item.rect.yTop};
      WinMapWindowPoints(hwnd, HWND_DESKTOP, &top, 1);
      y = top.y;
    }
    return RECTL{x, y, x + size.cx, y + size.cy};
  }
  corner = POINTL{item.rect.xRight - look::Px(kPopupBorder), item.rect.yTop + look::Px(kPopupBorder)};
  WinMapWindowPoints(hwnd, HWND_DESKTOP, &corner, 1);
  LONG x = corner.x;
  if (x + size.cx > screen_cx) {
    POINTL left = {item.rect.xLeft + look::Px(kPopupBorder), 0};
    WinMapWindowPoints(hwnd, HWND_DESKTOP, &left, 1);
    x = std::max<LONG>(0, left.x - size.cx);
  }
  LONG y = std::max<LONG>(0, corner.y - size.cy);
  return RECTL{x, y, x + size.cx, y + size.cy};
}

void CloseFrom(size_t depth);

// Opens the submenu of item `i` of `hwnd` (which is open or the root).
void OpenSubmenu(HWND hwnd, MenuState &state, int i) {
  if (!Selectable(state, i)) return;
  const Item item = state.items[static_cast<size_t>(i)];
  if (!item.submenu) return;
  std::shared_ptr<MenuState> sub = StateOf(item.submenu);
  if (!sub) return;
  // What was open below this menu closes first.
  auto at = std::find(t_session.open.begin(), t_session.open.end(), hwnd);
  CloseFrom(at == t_session.open.end() ? 0 : static_cast<size_t>(at - t_session.open.begin()) + 1);
  if (HWND target = Target(t_session.root)) WinSendMsg(target, WM_INITMENU, MPFROMSHORT(item.id), MPFROMHWND(item.submenu));
  if (!StateOf(item.submenu) || !t_session.root) return;  // the owner took it away
  Layout(item.submenu, *sub);
  sub->menu_mode = true;
  sub->selected = t_session.by_keyboard ? Step(*sub, -1, 1) : -1;
  RECTL place = PlaceSubmenu(hwnd, state, state.items[static_cast<size_t>(i)], sub->extent);
  WinSetParent(item.submenu, HWND_DESKTOP, FALSE);
  WinSetWindowPos(item.submenu, HWND_TOP, place.xLeft, place.yBottom, place.xRight - place.xLeft,
                  place.yTop - place.yBottom, SWP_MOVE | SWP_SIZE | SWP_ZORDER | SWP_SHOW);
  state.submenu_open = true;
  t_session.open.push_back(item.submenu);
  RequestRepaint(hwnd, nullptr);
}

void HidePopup(HWND popup) {
  std::shared_ptr<MenuState> sub = StateOf(popup);
  if (sub) {
    sub->menu_mode = false;
    sub->selected = -1;
    sub->submenu_open = false;
  }
  WinSetWindowPos(popup, NULLHANDLE, 0, 0, 0, 0, SWP_HIDE);
  WinSetParent(popup, HWND_OBJECT, FALSE);
}

// Closes the open submenus from `depth` on (0: all of them).
void CloseFrom(size_t depth) {
  while (t_session.open.size() > depth) {
    HWND popup = t_session.open.back();
    t_session.open.pop_back();
    HidePopup(popup);
  }
  HWND holder = depth == 0 ? t_session.root : t_session.open[depth - 1];
  if (std::shared_ptr<MenuState> state = StateOf(holder)) {
    state->submenu_open = false;
    RequestRepaint(holder, nullptr);
  }
}

void EndMenuMode() {
  if (!t_session.root || t_session.ending) return;
  t_session.ending = true;
  HWND root = t_session.root;
  CloseFrom(0);
  if (std::shared_ptr<MenuState> state = StateOf(root)) {
    state->menu_mode = false;
    state->tracking = false;
    state->selected = -1;
    state->by_keyboard = false;
  }
  RequestRepaint(root, nullptr);
  if (WinQueryCapture(HWND_DESKTOP) == root) WinSetCapture(HWND_DESKTOP, NULLHANDLE);
  HWND focus_before = t_session.focus_before;
  if (WinQueryFocus(HWND_DESKTOP) == root && focus_before && WinIsWindow(0, focus_before))
    WinSetFocus(HWND_DESKTOP, focus_before);
  if (HWND target = Target(root)) WinSendMsg(target, WM_MENUEND, MPFROMSHORT(WinQueryWindowUShort(root, QWS_ID)), MPFROMHWND(root));
  t_session = Session{};
}

void BeginMenuMode(HWND root, bool by_keyboard) {
  if (t_session.root == root) {
    t_session.by_keyboard = t_session.by_keyboard || by_keyboard;
    return;
  }
  if (t_session.root) EndMenuMode();
  std::shared_ptr<MenuState> state = StateOf(root);
  if (!state) return;
  EnsureLayout(root, *state);
  t_session.root = root;
  t_session.by_keyboard = by_keyboard;
  t_session.focus_before = WinQueryFocus(HWND_DESKTOP);
  state->menu_mode = true;
  state->by_keyboard = by_keyboard;
  WinSetFocus(HWND_DESKTOP, root);
  if (!by_keyboard) WinSetCapture(HWND_DESKTOP, root);
}

// Chooses an item: a submenu opens, a command ends menu mode and is posted.
void Choose(HWND hwnd, MenuState &state, int i, bool by_pointer) {
  if (!Selectable(state, i)) return;
  Select(hwnd, state, i);
  const Item item = state.items[static_cast<size_t>(i)];
  if (item.submenu) {
    if (!state.submenu_open || t_session.open.empty() || t_session.open.back() != item.submenu) OpenSubmenu(hwnd, state, i);
    if (std::shared_ptr<MenuState> sub = StateOf(item.submenu); sub && !by_pointer && sub->selected < 0) {
      sub->selected = Step(*sub, -1, 1);
      RequestRepaint(item.submenu, nullptr);
    }
    return;
  }
  HWND root = t_session.root ? t_session.root : hwnd;
  HWND target = Target(root);
  if (target) WinSendMsg(target, WM_MENUSELECT, MPFROM2SHORT(item.id, TRUE), MPFROMHWND(hwnd));
  EndMenuMode();
  if (!target) return;
  ULONG msg = (item.style & MIS_SYSCOMMAND) ? WM_SYSCOMMAND : (item.style & MIS_HELP) ? WM_HELP : WM_COMMAND;
  WinPostMsg(target, msg, MPFROMSHORT(item.id), MPFROM2SHORT(CMDSRC_MENU, by_pointer ? TRUE : FALSE));
}

// The innermost menu the keyboard works on: the last open submenu, else
// the root.
HWND KeyMenu() { return t_session.open.empty() ? t_session.root : t_session.open.back(); }

// The open menu (innermost first) under a screen point, and the point in
// its coordinates.
HWND MenuUnder(POINTL screen, POINTL *local) {
  std::vector<HWND> menus(t_session.open.rbegin(), t_session.open.rend());
  menus.push_back(t_session.root);
  for (HWND menu : menus) {
    POINTL p = screen;
    WinMapWindowPoints(HWND_DESKTOP, menu, &p, 1);
    RECTL rect;
    WinQueryWindowRect(menu, &rect);
    if (look::Contains(rect, p.x, p.y)) {
      *local = p;
      return menu;
    }
  }
  return NULLHANDLE;
}

POINTL ToScreen(HWND hwnd, MPARAM mp1) {
  POINTL p = {static_cast<SHORT>(SHORT1FROMMP(mp1)), static_cast<SHORT>(SHORT2FROMMP(mp1))};
  WinMapWindowPoints(hwnd, HWND_DESKTOP, &p, 1);
  return p;
}

// The pointer is over (or pressed on) `menu` at `local`.
void PointAt(HWND menu, POINTL local, bool press) {
  std::shared_ptr<MenuState> state = StateOf(menu);
  if (!state) return;
  EnsureLayout(menu, *state);
  int i = ItemAt(*state, local.x, local.y);
  if (!Selectable(*state, i)) i = -1;
  const bool is_root = menu == t_session.root;
  if (is_root) {
    if (i < 0) return;
    bool was_open = state->selected == i && state->submenu_open;
    if (press && was_open) {
      // A press on the item whose submenu is open closes it on release.
      t_session.opened_by_press = false;
      return;
    }
    if (state->selected != i || !state->submenu_open) {
      Select(menu, *state, i);
      if (state->items[static_cast<size_t>(i)].submenu) OpenSubmenu(menu, *state, i);
      if (press) t_session.opened_by_press = true;
    }
    return;
  }
  Select(menu, *state, i);
  if (i >= 0 && state->items[static_cast<size_t>(i)].submenu) {
    HWND sub = state->items[static_cast<size_t>(i)].submenu;
    if (std::find(t_session.open.begin(), t_session.open.end(), sub) == t_session.open.end()) OpenSubmenu(menu, *state, i);
  }
}

MRESULT RootMouse(HWND hwnd, MenuState &state, ULONG msg, MPARAM mp1) {
  const POINTL screen = ToScreen(hwnd, mp1);
  POINTL local;
  switch (msg) {
    case WM_BUTTON1DOWN:
    case WM_BUTTON1DBLCLK: {
      if (msg == WM_BUTTON1DBLCLK && (state.style & MS_TITLEBUTTON) && hwnd == t_session.root) {
        // A double click on the system menu button closes the window.
        HWND target = Target(hwnd);
        EndMenuMode();
        if (target) WinPostMsg(target, WM_SYSCOMMAND, MPFROMSHORT(SC_CLOSE), MPFROM2SHORT(CMDSRC_MENU, TRUE));
        return MRFROMLONG(TRUE);
      }
      if (!t_session.root) {
        BeginMenuMode(hwnd, false);
        t_session.button_down = true;
        state.tracking = true;
        POINTL p = {static_cast<SHORT>(SHORT1FROMMP(mp1)), static_cast<SHORT>(SHORT2FROMMP(mp1))};
        PointAt(hwnd, p, true);
        if (state.selected < 0) EndMenuMode();
        return MRFROMLONG(TRUE);
      }
      HWND menu = MenuUnder(screen, &local);
      if (!menu) {
        EndMenuMode();
        return MRFROMLONG(TRUE);
      }
      t_session.button_down = true;
      state.tracking = true;
      if (WinQueryCapture(HWND_DESKTOP) != t_session.root) WinSetCapture(HWND_DESKTOP, t_session.root);
      PointAt(menu, local, true);
      return MRFROMLONG(TRUE);
    }
    case WM_MOUSEMOVE: {
      if (!t_session.root) return WinDefWindowProc(hwnd, WM_MOUSEMOVE, mp1, nullptr);
      HWND menu = MenuUnder(screen, &local);
      if (menu) {
        PointAt(menu, local, false);
      } else if (HWND inner = KeyMenu(); inner != t_session.root) {
        // Off the menus: nothing is highlighted in the innermost submenu
        // unless it leads to a submenu that is open.
        if (std::shared_ptr<MenuState> sub = StateOf(inner); sub && !sub->submenu_open) Select(inner, *sub, -1);
      }
      WinSetPointer(HWND_DESKTOP, WinQuerySysPointer(HWND_DESKTOP, SPTR_ARROW, FALSE));
      return MRFROMLONG(TRUE);
    }
    case WM_BUTTON1UP: {
      if (!t_session.root) return MRFROMLONG(TRUE);
      t_session.button_down = false;
      state.tracking = false;
      HWND menu = MenuUnder(screen, &local);
      if (!menu) {
        // Released outside after dragging from the bar: nothing chosen.
        if (t_session.opened_by_press && !t_session.open.empty()) {
          t_session.opened_by_press = false;
          return MRFROMLONG(TRUE);
        }
        EndMenuMode();
        return MRFROMLONG(TRUE);
      }
      std::shared_ptr<MenuState> under = StateOf(menu);
      if (!under) return MRFROMLONG(TRUE);
      int i = ItemAt(*under, local.x, local.y);
      if (menu == t_session.root) {
        // The press that opened a submenu leaves it open; a second click on
        // the same item closes it; an item without a submenu is chosen.
        if (!Selectable(*under, i)) return MRFROMLONG(TRUE);
        const Item &item = under->items[static_cast<size_t>(i)];
        if (!item.submenu) {
          Choose(menu, *under, i, true);
        } else if (!t_session.opened_by_press) {
          EndMenuMode();
        }
        t_session.opened_by_press = false;
        return MRFROMLONG(TRUE);
      }
      t_session.opened_by_press = false;
      if (Selectable(*under, i) && !under->items[static_cast<size_t>(i)].submenu) Choose(menu, *under, i, true);
      return MRFROMLONG(TRUE);
    }
    default:
      return MRFROMLONG(TRUE);
  }
}

int ByMnemonic(const MenuState &state, char letter) {
  letter = static_cast<char>(std::tolower(static_cast<unsigned char>(letter)));
  for (size_t i = 0; i < state.items.size(); ++i)
    if (IsSelectable(state.items[i]) && Mnemonic(state.items[i].text) == letter) return static_cast<int>(i);
  return -1;
}

// Left or Right along the bar, with the new item's submenu open when one
// was open.
void MoveAlongBar(int step) {
  std::shared_ptr<MenuState> root = StateOf(t_session.root);
  if (!root || !(root->style & MS_ACTIONBAR)) return;
  const bool reopen = !t_session.open.empty();
  int next = Step(*root, root->selected, step);
  if (next < 0) return;
  CloseFrom(0);
  Select(t_session.root, *root, next);
  if (reopen && root->items[static_cast<size_t>(next)].submenu) OpenSubmenu(t_session.root, *root, next);
}

MRESULT MenuKey(HWND hwnd, MenuState &root, MPARAM mp1, MPARAM mp2) {
  const USHORT fs = SHORT1FROMMP(mp1), chr = SHORT1FROMMP(mp2), vkey = SHORT2FROMMP(mp2);
  const bool lone_alt = (fs & KC_KEYUP) && (fs & KC_LONEKEY) && vkey == VK_ALT;
  if (!t_session.root) {
    // Not in menu mode: the frame passed Alt alone or Alt+letter here.
    if (lone_alt || ((fs & KC_VIRTUALKEY) && vkey == VK_F10 && !(fs & KC_KEYUP))) {
      WinSendMsg(hwnd, MM_STARTMENUMODE, MPFROM2SHORT(FALSE, FALSE), nullptr);
      return MRFROMLONG(TRUE);
    }
    if (!(fs & KC_KEYUP) && (fs & KC_ALT) && chr) {
      int i = ByMnemonic(root, static_cast<char>(chr));
      if (i < 0) return WinDefWindowProc(hwnd, WM_CHAR, mp1, mp2);
      BeginMenuMode(hwnd, true);
      Choose(hwnd, root, i, false);
      return MRFROMLONG(TRUE);
    }
    return WinDefWindowProc(hwnd, WM_CHAR, mp1, mp2);
  }
  if (lone_alt) {
    EndMenuMode();
    return MRFROMLONG(TRUE);
  }
  if (fs & KC_KEYUP) return MRFROMLONG(TRUE);
  t_session.by_keyboard = true;
  HWND menu = KeyMenu();
  std::shared_ptr<MenuState> state = StateOf(menu);
  if (!state) return MRFROMLONG(TRUE);
  const bool on_bar = menu == t_session.root;
  if (fs & KC_VIRTUALKEY) {
    switch (vkey) {
      case VK_ESC:
        if (t_session.open.empty())
          EndMenuMode();
        else
          CloseFrom(t_session.open.size() - 1);
        return MRFROMLONG(TRUE);
      case VK_F10:
        EndMenuMode();
        return MRFROMLONG(TRUE);
      case VK_F1: {
        // Help for the selected item (or the submenu's item, when none).
        USHORT id = Selectable(*state, state->selected) ? state->items[static_cast<size_t>(state->selected)].id
                                                         : WinQueryWindowUShort(menu, QWS_ID);
        HWND target = Target(t_session.root);
        EndMenuMode();
        if (target) PlatHelpForWindow(target, id);
        return MRFROMLONG(TRUE);
      }
      case VK_LEFT:
        if (on_bar) {
          MoveAlongBar(-1);
        } else if (t_session.open.size() > 1) {
          CloseFrom(t_session.open.size() - 1);
        } else {
          MoveAlongBar(-1);
        }
        return MRFROMLONG(TRUE);
      case VK_RIGHT:
        if (!on_bar && Selectable(*state, state->selected) && state->items[static_cast<size_t>(state->selected)].submenu) {
          Choose(menu, *state, state->selected, false);
        } else {
          MoveAlongBar(1);
        }
        return MRFROMLONG(TRUE);
      case VK_UP:
      case VK_DOWN:
        if (on_bar) {
          if (Selectable(*state, state->selected)) Choose(menu, *state, state->selected, false);
        } else {
          int next = Step(*state, state->selected, vkey == VK_DOWN ? 1 : -1);
          if (next >= 0) Select(menu, *state, next);
        }
        return MRFROMLONG(TRUE);
      case VK_NEWLINE:
      case VK_ENTER:
        if (Selectable(*state, state->selected)) Choose(menu, *state, state->selected, false);
        return MRFROMLONG(TRUE);
      default:
        break;
    }
  }
  if (chr && !(fs & KC_CTRL)) {
    // Alt+letter is the bar's mnemonic, a letter alone the innermost menu's.
    if ((fs & KC_ALT) && !on_bar) {
      int i = ByMnemonic(root, static_cast<char>(chr));
      if (i >= 0) {
        CloseFrom(0);
        Choose(t_session.root, root, i, false);
      }
      return MRFROMLONG(TRUE);
    }
    int i = ByMnemonic(*state, static_cast<char>(chr));
    if (i >= 0) Choose(menu, *state, i, false);
    return MRFROMLONG(TRUE);
  }
  return MRFROMLONG(TRUE);
}

void PaintMenu(HWND hwnd, MenuState &state) {
  RECTL update;
  HPS hps = WinBeginPaint(hwnd, NULLHANDLE, &update);
  if (!hps) return;
  RECTL rect;
  WinQueryWindowRect(hwnd, &rect);
  EnsureLayout(hwnd, state);
  if (state.style & MS_TITLEBUTTON) {
    const bool down = state.menu_mode && state.submenu_open;
    look::Button(hps, rect, down);
    RECTL glyph = down ? RECTL{rect.xLeft + 1, rect.yBottom - 1, rect.xRight + 1, rect.yTop - 1} : rect;
    look::DrawGlyph(hps, glyph, look::Glyph::SystemMenu, look::kOutline);
  } else if (state.style & MS_ACTIONBAR) {
    PaintBar(hps, state, rect.xRight, rect.yTop);
  } else {
    PaintPopup(hps, state, rect.xRight, rect.yTop);
  }
  WinEndPaint(hps);
}

}  // namespace

MRESULT UiMessage(MenuState &state, ULONG msg, MPARAM mp1, MPARAM mp2, bool *handled) {
  *handled = true;
  const HWND hwnd = state.hwnd;
  switch (msg) {
    case WM_PAINT:
      PaintMenu(hwnd, state);
      return nullptr;
    case WM_SIZE:
      state.layout_valid = false;
      return nullptr;
    case WM_BUTTON1DOWN:
    case WM_BUTTON1DBLCLK:
    case WM_BUTTON1UP:
    case WM_MOUSEMOVE:
      // Mouse messages of a shown submenu come to the root, which has the
      // capture; a submenu that gets one directly hands it over.
      if (IsBar(state) || hwnd == t_session.root) return RootMouse(hwnd, state, msg, mp1);
      if (t_session.root) {
        POINTL p = ToScreen(hwnd, mp1);
        WinMapWindowPoints(HWND_DESKTOP, t_session.root, &p, 1);
        if (std::shared_ptr<MenuState> root = StateOf(t_session.root))
          return RootMouse(t_session.root, *root, msg, MPFROM2SHORT(p.x, p.y));
      }
      return MRFROMLONG(TRUE);
    case WM_CHAR:
      if (IsBar(state) || hwnd == t_session.root) return MenuKey(hwnd, state, mp1, mp2);
      if (t_session.root) {
        if (std::shared_ptr<MenuState> root = StateOf(t_session.root)) return MenuKey(t_session.root, *root, mp1, mp2);
      }
      return WinDefWindowProc(hwnd, msg, mp1, mp2);
    case WM_FOCUSCHANGE:
      // The focus went elsewhere (another window was clicked): the menu
      // closes.
      if (hwnd == t_session.root && !SHORT1FROMMP(mp2) && !t_session.ending) EndMenuMode();
      return WinDefWindowProc(hwnd, msg, mp1, mp2);
    case MM_STARTMENUMODE: {
      if (!IsBar(state) || state.items.empty()) return MRFROMLONG(FALSE);
      if (t_session.root == hwnd) {
        // F10 again leaves.
        EndMenuMode();
        return MRFROMLONG(TRUE);
      }
      BeginMenuMode(hwnd, true);
      int first = Step(state, -1, 1);
      if (first < 0) {
        EndMenuMode();
        return MRFROMLONG(FALSE);
      }
      Select(hwnd, state, first);
      if (SHORT1FROMMP(mp1)) Choose(hwnd, state, first, false);
      return MRFROMLONG(TRUE);
    }
    case MM_ENDMENUMODE:
      if (t_session.root == hwnd || (t_session.root && std::find(t_session.open.begin(), t_session.open.end(), hwnd) !=
                                                           t_session.open.end()))
        EndMenuMode();
      return MRFROMLONG(TRUE);
    case MM_SELECTITEM: {
      HWND holder;
      int position;
      if (!FindItem(hwnd, SHORT1FROMMP(mp1), SHORT2FROMMP(mp1) != 0, &holder, &position)) return MRFROMLONG(FALSE);
      if (std::shared_ptr<MenuState> owner = StateOf(holder)) Select(holder, *owner, position);
      return MRFROMLONG(TRUE);
    }
    case MM_QUERYSELITEMID: {
      const MenuState *at = &state;
      std::shared_ptr<MenuState> keep;
      if (SHORT2FROMMP(mp1)) {
        // The innermost open submenu's selection, when it has one.
        for (auto it = t_session.open.rbegin(); it != t_session.open.rend(); ++it) {
          keep = StateOf(*it);
          if (keep && keep->selected >= 0) {
            at = keep.get();
            break;
          }
        }
      }
      if (at->selected < 0 || at->selected >= static_cast<int>(at->items.size())) return MRFROMSHORT(MIT_NONE);
      return MRFROMSHORT(at->items[static_cast<size_t>(at->selected)].id);
    }
    default:
      *handled = false;
      return nullptr;
  }
  *handled = false;
  return nullptr;
}

void ForgetMenu(HWND hwnd) {
  if (t_session.root == hwnd) {
    t_session.ending = true;
    CloseFrom(0);
    t_session = Session{};
    return;
  }
  auto at = std::find(t_session.open.begin(), t_session.open.end(), hwnd);
  if (at != t_session.open.end()) t_session.open.erase(at, t_session.open.end());
}

}  // namespace plat::win::menu
