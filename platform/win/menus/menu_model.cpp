// Menu items and the MM_ messages that read and change them.
#include "menu_model.h"

#include "platform/win/frames/frame_repaint.h"

#include <algorithm>
#include <cctype>
#include <cstring>

namespace plat::win::menu {
namespace {

constexpr size_t kMaxItemText = 255;
// Also keeps every position and count within the SHORT in which the messages reply.
constexpr size_t kMaxItems = 1024;
constexpr int kMaxSearchDepth = 16;  // bounds a submenu chain that loops back

// The text of an item, bounded; "" for no text.
std::string TextFrom(MPARAM mp) {
  const char *text = static_cast<const char *>(PVOIDFROMMP(mp));
  if (!text) return "";
  // Reads no further than the limit, so of a text of 300 bytes the first 255 are kept, even if no
  // end mark follows.
  return std::string(text, strnlen(text, kMaxItemText));
}

// Two passes keep the order: the menu's own items first, then each submenu in turn. The outputs
// are written only on success, so callers must not read them after false.
bool FindIn(HWND menu, USHORT id, bool include_submenus, int depth, HWND *holder, int *position) {
  if (depth > kMaxSearchDepth) return false;
  std::shared_ptr<MenuState> state = StateOf(menu);
  if (!state) return false;
  for (size_t i = 0; i < state->items.size(); ++i) {
    const Item &item = state->items[i];
    // Separators are passed over, so one that shares its id with a real item cannot hide it.
    if (item.id == id && !(item.style & MIS_SEPARATOR)) {
      *holder = menu;
      *position = static_cast<int>(i);
      return true;
    }
  }
  if (!include_submenus) return false;
  for (const Item &item : state->items)
    if (item.submenu && FindIn(item.submenu, id, true, depth + 1, holder, position)) return true;
  return false;
}

// The pointer leads into the menu's item vector. `keep` holds the state alive, but inserting or
// removing items in that menu still makes the pointer stale, so use it before any such change.
Item *ItemAt(HWND holder, int position, std::shared_ptr<MenuState> *keep) {
  *keep = StateOf(holder);
  if (!*keep || position < 0 || position >= static_cast<int>((*keep)->items.size())) return nullptr;
  return &(*keep)->items[static_cast<size_t>(position)];
}

Item *Find(MPARAM mp1, std::shared_ptr<MenuState> *keep, HWND self) {
  HWND holder;
  int position;
  // The low word of mp1 is the id, the high word tells whether to search submenus. Messages that
  // use the high word otherwise must build their own mp1.
  if (!FindItem(self, SHORT1FROMMP(mp1), SHORT2FROMMP(mp1) != 0, &holder, &position)) return nullptr;
  return ItemAt(holder, position, keep);
}

void ChangedLayout(HWND menu) {
  if (std::shared_ptr<MenuState> state = StateOf(menu)) state->layout_valid = false;
}

// Both settings are needed elsewhere: NotifyTarget climbs through the owners, and WM_INITMENU
// names the submenu by its window id.
void AdoptSubmenu(HWND menu, HWND submenu, USHORT id) {
  if (!submenu) return;
  WinSetOwner(submenu, menu);
  WinSetWindowUShort(submenu, QWS_ID, id);
}

MRESULT Insert(MenuState &state, const MENUITEM *given, MPARAM text) {
  if (!given || state.items.size() >= kMaxItems) return MRFROMSHORT(MIT_ERROR);
  Item item;
  item.style = given->afStyle;
  item.attributes = given->afAttribute;
  item.id = given->id;
  item.handle = given->hItem;
  if (IsTextItem(item)) item.text = TextFrom(text);
  if (item.style & MIS_SUBMENU) {
    // Checked before AdoptSubmenu, so a refused insert leaves the submenu's owner and id alone.
    // The window must be a menu, and not this menu itself.
    if (!given->hwndSubMenu || !StateOf(given->hwndSubMenu) || given->hwndSubMenu == state.hwnd)
      return MRFROMSHORT(MIT_ERROR);
    item.submenu = given->hwndSubMenu;
    AdoptSubmenu(state.hwnd, item.submenu, item.id);
  }
  // A negative position or one past the end appends: in a menu of three items both -1 and 7 give
  // 3.
  size_t position = given->iPosition < 0 || static_cast<size_t>(given->iPosition) > state.items.size()
                        ? state.items.size()
                        : static_cast<size_t>(given->iPosition);
  state.items.insert(state.items.begin() + static_cast<std::ptrdiff_t>(position), std::move(item));
  // Keeps the highlight on the same item. With item 1 selected, an insert at 0 moves it to 2 and
  // an insert at 2 leaves it. No selection, -1, is below any position and stays.
  if (state.selected >= static_cast<int>(position)) ++state.selected;
  state.layout_valid = false;
  return MRFROMSHORT(static_cast<SHORT>(position));
}

// Replies with the number of items left in the menu that held the item, which may be a submenu.
// For an unknown id it is the unchanged count of this menu.
MRESULT Remove(MenuState &state, MPARAM mp1, bool destroy) {
  HWND holder;
  int position;
  if (!FindItem(state.hwnd, SHORT1FROMMP(mp1), SHORT2FROMMP(mp1) != 0, &holder, &position))
    return MRFROMSHORT(static_cast<SHORT>(state.items.size()));
  std::shared_ptr<MenuState> keep = StateOf(holder);
  HWND submenu = keep->items[static_cast<size_t>(position)].submenu;
  // Removing the highlighted item ends the highlight; removing one before it shifts the index, so
  // with 3 selected, taking out item 1 leaves 2.
  if (keep->selected == position) {
    keep->selected = -1;
    keep->submenu_open = false;
  } else if (keep->selected > position) {
    --keep->selected;
  }
  keep->items.erase(keep->items.begin() + position);
  keep->layout_valid = false;
  // Comes after the erase, so messages sent during the destruction find no item naming a dying
  // window. With MM_REMOVEITEM the submenu window lives on for the caller.
  if (submenu && destroy) WinDestroyWindow(submenu);
  return MRFROMSHORT(static_cast<SHORT>(keep->items.size()));
}

MRESULT QueryItem(MenuState &state, MPARAM mp1, MPARAM mp2) {
  MENUITEM *out = static_cast<MENUITEM *>(PVOIDFROMMP(mp2));
  HWND holder;
  int position;
  if (!out || !FindItem(state.hwnd, SHORT1FROMMP(mp1), SHORT2FROMMP(mp1) != 0, &holder, &position))
    return MRFROMLONG(FALSE);
  std::shared_ptr<MenuState> keep;
  Item *item = ItemAt(holder, position, &keep);
  // Counts within the menu that holds the item, not within the one that was asked.
  out->iPosition = static_cast<SHORT>(position);
  out->afStyle = item->style;
  out->afAttribute = item->attributes;
  out->id = item->id;
  out->hwndSubMenu = item->submenu;
  out->hItem = item->handle;
  return MRFROMLONG(TRUE);
}

MRESULT SetItem(MenuState &state, MPARAM mp1, MPARAM mp2) {
  const MENUITEM *given = static_cast<const MENUITEM *>(PVOIDFROMMP(mp2));
  if (!given) return MRFROMLONG(FALSE);
  HWND holder;
  int position;
  // The id comes from the structure; mp1 supplies only the flag for searching submenus.
  if (!FindItem(state.hwnd, given->id, SHORT2FROMMP(mp1) != 0, &holder, &position)) return MRFROMLONG(FALSE);
  std::shared_ptr<MenuState> keep;
  Item *item = ItemAt(holder, position, &keep);
  // Tested before the first field is written, so a refusal leaves the item as it was.
  if ((given->afStyle & MIS_SUBMENU) && (!given->hwndSubMenu || !StateOf(given->hwndSubMenu)))
    return MRFROMLONG(FALSE);
  item->style = given->afStyle;
  item->attributes = given->afAttribute;
  item->handle = given->hItem;
  if (given->afStyle & MIS_SUBMENU) {
    item->submenu = given->hwndSubMenu;
    AdoptSubmenu(holder, item->submenu, item->id);
  } else {
    item->submenu = NULLHANDLE;
  }
  ChangedLayout(holder);
  return MRFROMLONG(TRUE);
}

MRESULT SetAttributes(MenuState &state, MPARAM mp1, MPARAM mp2) {
  std::shared_ptr<MenuState> keep;
  Item *item = Find(mp1, &keep, state.hwnd);
  if (!item) return MRFROMLONG(FALSE);
  USHORT mask = SHORT1FROMMP(mp2), data = SHORT2FROMMP(mp2);
  USHORT before = item->attributes;
  // Only bits in the mask change: attributes 0x5 with mask 0x4 and data 0 become 0x1, and data
  // bits outside the mask are ignored.
  item->attributes = static_cast<USHORT>((item->attributes & ~mask) | (data & mask));
  // An owner may set the same state at each WM_INITMENU; without a real change nothing is
  // repainted. Otherwise just the item's own rectangle is.
  if (item->attributes != before && keep->hwnd) RequestRepaint(keep->hwnd, &item->rect);
  return MRFROMLONG(TRUE);
}

MRESULT QueryText(MenuState &state, MPARAM mp1, MPARAM mp2) {
  std::shared_ptr<MenuState> keep;
  HWND holder;
  int position;
  // Here the high word of mp1 is the buffer size, which leaves no room for a submenu flag, so
  // submenus are always searched.
  if (!FindItem(state.hwnd, SHORT1FROMMP(mp1), TRUE, &holder, &position)) return MRFROMLONG(0);
  Item *item = ItemAt(holder, position, &keep);
  char *buffer = static_cast<char *>(PVOIDFROMMP(mp2));
  LONG size = SHORT2FROMMP(mp1);
  if (!buffer || size <= 0) return MRFROMLONG(0);
  // One byte is kept for the end mark: "Open file" into a buffer of 5 gives "Open" and the reply
  // 4.
  size_t count = std::min(item->text.size(), static_cast<size_t>(size - 1));
  memcpy(buffer, item->text.data(), count);
  buffer[count] = '\0';
  return MRFROMLONG(count);
}

MRESULT SetText(MenuState &state, MPARAM mp1, MPARAM mp2) {
  std::shared_ptr<MenuState> keep;
  HWND holder;
  int position;
  if (!FindItem(state.hwnd, SHORT1FROMMP(mp1), TRUE, &holder, &position)) return MRFROMLONG(FALSE);
  Item *item = ItemAt(holder, position, &keep);
  item->text = TextFrom(mp2);
  ChangedLayout(holder);
  // The whole menu is repainted, as a text of another width can move the other items.
  if (holder) RequestRepaint(holder, nullptr);
  return MRFROMLONG(TRUE);
}

}  // namespace

ControlStates<MenuState> &States() {
  static auto *states = new ControlStates<MenuState>;
  return *states;
}

// Null for no window and for a window without menu state, so the callers here also use it to ask
// whether a window is a menu.
std::shared_ptr<MenuState> StateOf(HWND hwnd) { return hwnd ? States().Get(hwnd) : nullptr; }

bool IsTextItem(const Item &item) {
  return !(item.style & (MIS_SEPARATOR | MIS_BITMAP | MIS_OWNERDRAW));
}

bool IsSelectable(const Item &item) {
  return !(item.attributes & MIA_DISABLED) && !(item.style & (MIS_SEPARATOR | MIS_STATIC));
}

bool FindItem(HWND menu, USHORT id, bool include_submenus, HWND *holder, int *position) {
  return FindIn(menu, id, include_submenus, 0, holder, position);
}

// From a submenu the climb goes through the menu that owns it to, say, the frame, and returns the
// frame. A menu with no owner gives null, and so does a chain of owners longer than the limit.
HWND NotifyTarget(HWND menu) {
  HWND at = menu;
  for (int depth = 0; depth <= kMaxSearchDepth && at; ++depth) {
    HWND owner = WinQueryWindow(at, QW_OWNER);
    if (!owner || !StateOf(owner)) return owner;
    at = owner;
  }
  return NULLHANDLE;
}

// "Open\tCtrl+O" gives "Open". Without a tab, find returns npos and substr keeps the whole text.
std::string Label(const std::string &text) { return text.substr(0, text.find('\t')); }

std::string AcceleratorText(const std::string &text) {
  size_t tab = text.find('\t');
  return tab == std::string::npos ? "" : text.substr(tab + 1);
}

char Mnemonic(const std::string &text) {
  std::string label = Label(text);
  // Stops one before the end, because a "~" there has no character to mark. "Save ~As" gives 'a',
  // and "A~~B~c" gives 'c'.
  for (size_t i = 0; i + 1 < label.size(); ++i) {
    if (label[i] != '~') continue;
    if (label[i + 1] == '~') {  // "~~" shows one "~"
      ++i;
      continue;
    }
    // The cast matters for characters above 127: tolower is undefined for negative values other
    // than EOF.
    return static_cast<char>(std::tolower(static_cast<unsigned char>(label[i + 1])));
  }
  return 0;
}

bool FillFromTemplate(HWND menu, const std::vector<TemplateItem> &items) {
  for (const TemplateItem &t : items) {
    // MIT_END appends each item, which keeps the order of the template.
    MENUITEM item = {MIT_END, t.style, t.attributes, t.id, NULLHANDLE, 0};
    if (t.style & MIS_SUBMENU) {
      // Parented to the object window, so the submenu does not show when it is made; the menu
      // becomes its owner from the start.
      HWND submenu = WinCreateWindow(HWND_OBJECT, WC_MENU, "", 0, 0, 0, 0, 0, menu, HWND_BOTTOM, t.id,
                                     nullptr, nullptr);
      if (!submenu) return false;
      if (!FillFromTemplate(submenu, t.submenu)) {
        // The submenu is not yet an item of the menu, so DestroySubmenus would not reach it and it
        // has to be destroyed here. The same holds when the insert below fails.
        WinDestroyWindow(submenu);
        return false;
      }
      item.hwndSubMenu = submenu;
    }
    // Insert copies the text and only reads it, so the cast does no harm and the template need not
    // outlive the menu. MIT_ERROR is negative, the reply word unsigned, hence the cast to USHORT.
    if (SHORT1FROMMR(WinSendMsg(menu, MM_INSERTITEM, &item, const_cast<char *>(t.text.c_str()))) ==
        static_cast<USHORT>(MIT_ERROR)) {
      if (item.hwndSubMenu) WinDestroyWindow(item.hwndSubMenu);
      return false;
    }
  }
  return true;
}

MRESULT ItemMessage(MenuState &state, ULONG msg, MPARAM mp1, MPARAM mp2, bool *handled) {
  *handled = true;
  switch (msg) {
    case MM_INSERTITEM:
      return Insert(state, static_cast<const MENUITEM *>(PVOIDFROMMP(mp1)), mp2);
    case MM_DELETEITEM:
      return Remove(state, mp1, true);
    case MM_REMOVEITEM:
      return Remove(state, mp1, false);
    case MM_QUERYITEM:
      return QueryItem(state, mp1, mp2);
    case MM_SETITEM:
      return SetItem(state, mp1, mp2);
    case MM_QUERYITEMCOUNT:
      return MRFROMSHORT(static_cast<SHORT>(state.items.size()));
    case MM_ITEMIDFROMPOSITION: {
      SHORT position = static_cast<SHORT>(SHORT1FROMMP(mp1));
      // Positions refer to this menu alone; submenus are not counted.
      if (position < 0 || position >= static_cast<SHORT>(state.items.size())) return MRFROMSHORT(MIT_ERROR);
      return MRFROMSHORT(state.items[static_cast<size_t>(position)].id);
    }
    case MM_ITEMPOSITIONFROMID: {
      HWND holder;
      int position;
      // The position is that within the menu holding the item, so after a search with submenus it
      // need not be a position in this menu.
      if (!FindItem(state.hwnd, SHORT1FROMMP(mp1), SHORT2FROMMP(mp1) != 0, &holder, &position))
        return MRFROMSHORT(MIT_NONE);
      return MRFROMSHORT(static_cast<SHORT>(position));
    }
    case MM_QUERYITEMATTR: {
      std::shared_ptr<MenuState> keep;
      Item *item = Find(mp1, &keep, state.hwnd);
      // A missing item answers 0, the same as an item with none of the asked attributes set.
      return MRFROMSHORT(item ? item->attributes & SHORT1FROMMP(mp2) : 0);
    }
    case MM_SETITEMATTR:
      return SetAttributes(state, mp1, mp2);
    case MM_ISITEMVALID: {
      std::shared_ptr<MenuState> keep;
      Item *item = Find(mp1, &keep, state.hwnd);
      return MRFROMLONG(item && IsSelectable(*item) ? TRUE : FALSE);
    }
    case MM_QUERYITEMTEXT:
      return QueryText(state, mp1, mp2);
    case MM_QUERYITEMTEXTLENGTH: {
      std::shared_ptr<MenuState> keep;
      // This message carries only an id, so the flag for submenus is put in before Find reads it;
      // MM_SETITEMHANDLE does the same.
      Item *item = Find(MPFROM2SHORT(SHORT1FROMMP(mp1), TRUE), &keep, state.hwnd);
      // The end mark is not counted: a buffer for MM_QUERYITEMTEXT needs one byte more.
      return MRFROMLONG(item ? item->text.size() : 0);
    }
    case MM_SETITEMTEXT:
      return SetText(state, mp1, mp2);
    case MM_SETITEMHANDLE: {
      std::shared_ptr<MenuState> keep;
      Item *item = Find(MPFROM2SHORT(SHORT1FROMMP(mp1), TRUE), &keep, state.hwnd);
      if (!item) return MRFROMLONG(FALSE);
      item->handle = LONGFROMMP(mp2);
      return MRFROMLONG(TRUE);
    }
    case MM_QUERYITEMRECT: {
      std::shared_ptr<MenuState> keep;
      Item *item = Find(mp1, &keep, state.hwnd);
      RECTL *out = static_cast<RECTL *>(PVOIDFROMMP(mp2));
      // The rectangle is in the coordinates of the menu that holds the item, which may be a
      // submenu's window.
      if (!item || !out) return MRFROMLONG(FALSE);
      *out = item->rect;
      return MRFROMLONG(TRUE);
    }
    default:
      *handled = false;
      return nullptr;
  }
}

void DestroySubmenus(MenuState &state) {
  // The handles are gathered and the items cleared before any window is destroyed. Destroying
  // sends messages that may reach this menu again, and they must not find items naming dead
  // windows or change the vector during the loop.
  std::vector<HWND> submenus;
  for (const Item &item : state.items)
    if (item.submenu) submenus.push_back(item.submenu);
  state.items.clear();
  for (HWND submenu : submenus) WinDestroyWindow(submenu);
}

}  // namespace plat::win::menu
