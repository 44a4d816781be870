// The list box (WC_LISTBOX): items in chunks (chunked_sequence.h) so
// insertions anywhere, sorted ones too, stay cheap with thousands of
// items, one selection or several, a vertical
// scroll bar drawn inside (and a horizontal one with LS_HORZSCROLL), and
// painting of the visible rows only.
#include <algorithm>
#include <cstring>
#include <new>

#include "chunked_sequence.h"
#include "ctl_lists.h"
#include "platform/win/look.h"

namespace plat::win::controls {
namespace {

constexpr LONG kTextPad = 2;       // pels between the row's left edge and its text
constexpr size_t kMaxItemText = 32767;

struct Item {
  std::string text;
  // The owner's own value, stored and handed back unread: LM_QUERYITEMHANDLE returns it and
  // PaintRow passes it on as hItem.
  uintptr_t handle = 0;
  bool selected = false;  // boxes with several selections only
};

enum class Drag { None, Items };

// Selection is kept in one of two places: `selected` in boxes with one selection, the flags inside
// the items in the others. IsSelected, SetSelected and ClearSelection hide the difference, so
// other code should go through them. The marks cursor and anchor are indexes, so each insertion or
// deletion has to move them along; both rest at 0 in an empty box, where 0 is no valid item.
struct ListBox : StateBase {
  HWND hwnd = NULLHANDLE;
  // Copied from the creation data, so a later change to the window's style bits is not seen here.
  ULONG style = 0;
  ChunkedSequence<Item> items;
  LONG top = 0;                // first row shown
  LONG cursor = 0;             // the item with the focus mark
  LONG anchor = 0;             // where Shift extends from
  LONG selected = LIT_NONE;    // the selected item, one-selection boxes
  LONG x_offset = 0;           // pels scrolled to the left
  LONG item_height = 16;
  LONG asked_height = 0;       // LM_SETITEMHEIGHT or WM_MEASUREITEM; 0 for the font's
  LONG widest = 0;             // LS_HORZSCROLL: the widest text
  // False means `widest` is stale, and Widest measures all items again when it is next asked. That
  // keeps edits cheap, since a run of them costs one pass.
  bool widest_known = true;
  ControlFont font;
  TextMeasure measure;
  ChildScrollBar vbar, hbar;
  // Without border and scroll bars. As in any window rectangle here y grows upwards, so yTop is
  // the upper edge and lies just outside the area.
  RECTL area{0, 0, 0, 0};      // where the rows are
  bool focused = false;
  Drag drag = Drag::None;
  USHORT drag_flags = 0;       // KC_SHIFT / KC_CTRL held when the drag began
  bool drag_state = true;      // LS_MULTIPLESEL: what dragging makes the items
};

LONG Count(const ListBox &lb) { return static_cast<LONG>(lb.items.size()); }
bool Several(const ListBox &lb) { return (lb.style & (LS_MULTIPLESEL | LS_EXTENDEDSEL)) != 0; }
// A box with both style bits follows the extended rules, because callers test this before falling
// back to the toggling of LS_MULTIPLESEL.
bool Extended(const ListBox &lb) { return (lb.style & LS_EXTENDEDSEL) != 0; }
bool InCombo(const ListBox &lb) { return (lb.style & kComboListStyle) != 0; }
bool ValidIndex(const ListBox &lb, LONG i) { return i >= 0 && i < Count(lb); }

// ----- Geometry ---------------------------------------------------------------

LONG Border(const ListBox &lb) { return look::Px(InCombo(lb) ? 1 : 2); }

// A row cut off at the bottom is not counted: 100 pels with rows of 16 give 6. An area with no
// height gives 0.
LONG FullRows(const ListBox &lb) {
  LONG h = lb.area.yTop - lb.area.yBottom;
  return h > 0 ? h / lb.item_height : 0;
}

// At least 1 even when no full row fits, so that paging and scrolling still have a row to work
// with.
LONG PageRows(const ListBox &lb) { return std::max<LONG>(1, FullRows(lb)); }
// The last top row that still fills the page: 20 items with 8 rows give 12. With fewer items than
// rows it is 0 and the box does not scroll.
LONG MaxTop(const ListBox &lb) { return std::max<LONG>(0, Count(lb) - PageRows(lb)); }

LONG Widest(ListBox &lb) {
  if (!lb.widest_known) {
    lb.widest = 0;
    lb.items.for_each([&lb](const Item &item) { lb.widest = std::max(lb.widest, lb.measure.QuickWidth(item.text)); });
    lb.widest_known = true;
  }
  return lb.widest;
}

// The text has a pad on both sides. A widest text of 300 with pads of 2 in an area of 200 can
// scroll by 300 + 4 - 200 = 104 pels.
LONG MaxXOffset(ListBox &lb) {
  return std::max<LONG>(0, Widest(lb) + 2 * look::Px(kTextPad) - (lb.area.xRight - lb.area.xLeft));
}

void UpdateBars(ListBox &lb) {
  lb.vbar.Set(Count(lb), PageRows(lb), lb.top);
  if (lb.style & LS_HORZSCROLL) {
    // Deleting the widest item or enlarging the box can leave the offset beyond the new limit, so
    // it is brought back before the bar shows it.
    lb.x_offset = std::clamp<LONG>(lb.x_offset, 0, MaxXOffset(lb));
    lb.hbar.Set(Widest(lb) + 2 * look::Px(kTextPad), std::max<LONG>(1, lb.area.xRight - lb.area.xLeft), lb.x_offset);
  }
}

void Layout(ListBox &lb) {
  RECTL inner = Inset(WindowRect(lb.hwnd), Border(lb));
  LONG cxv = WinQuerySysValue(HWND_DESKTOP, SV_CXVSCROLL);
  LONG cyh = (lb.style & LS_HORZSCROLL) ? WinQuerySysValue(HWND_DESKTOP, SV_CYHSCROLL) : 0;
  // In a window smaller than a scroll bar the bar shrinks to what there is, so the area comes out
  // empty instead of turned inside out.
  cxv = std::min(cxv, inner.xRight - inner.xLeft);
  cyh = std::min(cyh, inner.yTop - inner.yBottom);
  lb.vbar.Place({inner.xRight - cxv, inner.yBottom + cyh, inner.xRight, inner.yTop});
  lb.hbar.Place({inner.xLeft, inner.yBottom, inner.xRight - cxv, inner.yBottom + cyh});
  lb.area = {inner.xLeft, inner.yBottom + cyh, inner.xRight - cxv, inner.yTop};
  // This has to follow the new area, because MaxTop counts the rows that fit in it. A box made
  // taller may need an earlier top row to keep its page full.
  lb.top = std::clamp<LONG>(lb.top, 0, MaxTop(lb));
  UpdateBars(lb);
}

// The scroll bars catch up when the box paints, so a run of insertions
// does not set them once an item.
void Invalidate(ListBox &lb) { WinInvalidateRect(lb.hwnd, nullptr, FALSE); }

// The inverse of IndexAt. With yTop 100, rows of 16 and top 3, item 4 covers y 68 to 83, with 84
// as its excluded upper edge.
RECTL RowRect(const ListBox &lb, LONG index) {
  LONG row_top = lb.area.yTop - (index - lb.top) * lb.item_height;
  return {lb.area.xLeft, row_top - lb.item_height, lb.area.xRight, row_top};
}

// The item under a point of the rows (may be past the end), or -1 above.
LONG IndexAt(const ListBox &lb, LONG y) {
  // Above the rows the answer is top - 1, which in a scrolled box is a real item out of view.
  // Callers therefore check the point against the area, or limit it, before they trust the index.
  if (y >= lb.area.yTop) return lb.top - 1;
  // The topmost pel of the area is yTop - 1, hence the 1. With yTop 100, rows of 16 and top 3, y
  // 84 gives 3 + 15 / 16 = 3 and y 83 gives 3 + 16 / 16 = 4.
  return lb.top + (lb.area.yTop - 1 - y) / lb.item_height;
}

void SetFontFromWindow(ListBox &lb) {
  lb.font = QueryControlFont(lb.hwnd);
  lb.measure.SetFont(lb.font);
  // A height that was asked for outranks the font's. Callers run Layout afterwards, as the number
  // of rows that fit depends on this value.
  lb.item_height = lb.asked_height > 0 ? lb.asked_height : lb.measure.LineHeight();
  lb.widest_known = false;
}

// ----- Selection --------------------------------------------------------------

bool IsSelected(const ListBox &lb, LONG i) {
  if (!ValidIndex(lb, i)) return false;
  return Several(lb) ? lb.items[size_t(i)].selected : lb.selected == i;
}

// True when the item's state changed.
bool SetSelected(ListBox &lb, LONG i, bool on) {
  if (!ValidIndex(lb, i)) return false;
  if (Several(lb)) {
    bool &flag = lb.items[size_t(i)].selected;
    if (flag == on) return false;
    flag = on;
    return true;
  }
  if (on) {
    if (lb.selected == i) return false;
    lb.selected = i;
    return true;
  }
  // Deselecting an item other than the selected one must leave the selection alone.
  if (lb.selected != i) return false;
  lb.selected = LIT_NONE;
  return true;
}

// Returns whether anything was selected before, which callers use to decide on LN_SELECT.
bool ClearSelection(ListBox &lb) {
  if (!Several(lb)) {
    bool had = lb.selected != LIT_NONE;
    lb.selected = LIT_NONE;
    return had;
  }
  bool changed = false;
  lb.items.for_each([&changed](Item &item) {
    changed |= item.selected;
    item.selected = false;
  });
  return changed;
}

// Selects from..to; with clear_others every other item is deselected.
bool SelectRange(ListBox &lb, LONG from, LONG to, bool clear_others) {
  // The anchor may lie on either side of the cursor, so the ends come in any order.
  if (from > to) std::swap(from, to);
  bool changed = false;
  for (LONG i = 0; i < Count(lb); ++i) {
    bool inside = i >= from && i <= to;
    if (inside) {
      // The |= matters: unlike ||, it still calls SetSelected once a change has been found.
      changed |= SetSelected(lb, i, true);
    } else if (clear_others) {
      changed |= SetSelected(lb, i, false);
    }
  }
  return changed;
}

// Feeding each result back in walks through the selection. An `after` of -1 starts at item 0; in a
// box with one selection at 4, the next call with 4 starts at 5 and yields LIT_NONE.
LONG NextSelected(const ListBox &lb, LONG after) {
  LONG start = std::max<LONG>(after + 1, 0);
  if (!Several(lb)) return lb.selected != LIT_NONE && lb.selected >= start ? lb.selected : LIT_NONE;
  for (LONG i = start; i < Count(lb); ++i)
    if (lb.items[size_t(i)].selected) return i;
  return LIT_NONE;
}

void NotifySelect(ListBox &lb) { NotifyOwner(lb.hwnd, LN_SELECT); }

// ----- Scrolling --------------------------------------------------------------

void SetTop(ListBox &lb, LONG top, bool by_user) {
  top = std::clamp<LONG>(top, 0, MaxTop(lb));
  // Scrolling against either end stops here, without a repaint or an LN_SCROLL.
  if (top == lb.top) return;
  lb.top = top;
  Invalidate(lb);
  if (by_user) NotifyOwner(lb.hwnd, LN_SCROLL);
}

void EnsureVisible(ListBox &lb, LONG index, bool by_user) {
  if (!ValidIndex(lb, index)) return;
  if (index < lb.top) {
    SetTop(lb, index, by_user);
  } else if (index >= lb.top + PageRows(lb)) {
    // Puts the item on the last full row. With top 10 and 5 rows, item 17 gives a top of 17 - 5 +
    // 1 = 13, which shows 13 to 17.
    SetTop(lb, index - PageRows(lb) + 1, by_user);
  }
}

void SetXOffset(ListBox &lb, LONG x) {
  if (!(lb.style & LS_HORZSCROLL)) return;
  x = std::clamp<LONG>(x, 0, MaxXOffset(lb));
  if (x == lb.x_offset) return;
  lb.x_offset = x;
  Invalidate(lb);
  NotifyOwner(lb.hwnd, LN_SCROLL);
}

// WM_VSCROLL and WM_HSCROLL from the box's scroll bars.
void Scrolled(ListBox &lb, bool vertical, MPARAM mp2) {
  if (vertical) {
    LONG top = lb.vbar.Target(mp2, lb.top, 1, PageRows(lb));
    // A negative target means that there is nothing to scroll to.
    if (top >= 0) SetTop(lb, top, true);
    return;
  }
  LONG line = std::max<LONG>(1, lb.measure.Metrics().lAveCharWidth);
  // A page is the width of the area less one character, so a little of the old view stays in
  // sight.
  LONG x = lb.hbar.Target(mp2, lb.x_offset, line, std::max<LONG>(1, lb.area.xRight - lb.area.xLeft - line));
  if (x >= 0) SetXOffset(lb, x);
}

// ----- Items --------------------------------------------------------------------

// Case is ignored for the letters of ASCII.
int CompareText(const std::string &a, const std::string &b) {
  size_t n = std::min(a.size(), b.size());
  for (size_t i = 0; i < n; ++i) {
    // Going through unsigned char makes bytes from 0x80 up sort after ASCII; as plain char they
    // could be negative and come first.
    int ca = static_cast<unsigned char>(a[i]), cb = static_cast<unsigned char>(b[i]);
    // Folding to capitals also settles where the characters between Z and a go: '_' is 95 and 'B'
    // is 66, so "ab" comes before "a_".
    if (ca >= 'a' && ca <= 'z') ca -= 'a' - 'A';
    if (cb >= 'a' && cb <= 'z') cb -= 'a' - 'A';
    if (ca != cb) return ca < cb ? -1 : 1;
  }
  // When one text begins with the other, the shorter comes first.
  return a.size() == b.size() ? 0 : (a.size() < b.size() ? -1 : 1);
}

// Returns the index the item got, or LIT_ERROR for a missing or overlong text or a bad position,
// or LIT_MEMERROR when the box is full. These checks come before the list is touched, so a refused
// insertion changes nothing.
LONG InsertItem(ListBox &lb, LONG where, PCSZ text) {
  if (!text) return LIT_ERROR;
  // Looking one byte past the limit tells a text of exactly the limit, which is accepted, from a
  // longer one without reading on to its end.
  size_t length = strnlen(text, kMaxItemText + 1);
  if (length > kMaxItemText) return LIT_ERROR;
  if (Count(lb) >= LIT_MAXITEMS) return LIT_MEMERROR;
  Item item;
  item.text.assign(text, length);
  LONG index;
  if (where == LIT_END) {
    index = Count(lb);
  } else if (where == LIT_SORTASCENDING) {
    // An equal text goes after those already there: "Pear" put into apple, pear, plum gets index
    // 2. The search relies on the items already being in this order, which insertions at a given
    // position can upset.
    index = static_cast<LONG>(
        lb.items.upper_bound(item, [](const Item &a, const Item &b) { return CompareText(a.text, b.text) < 0; }));
  } else if (where == LIT_SORTDESCENDING) {
    index = static_cast<LONG>(
        lb.items.upper_bound(item, [](const Item &a, const Item &b) { return CompareText(a.text, b.text) > 0; }));
  } else if (where >= 0 && where <= Count(lb)) {
    index = where;
  } else {
    return LIT_ERROR;
  }
  // In an empty box the marks already stand at 0, where the first item will be. Moving them as
  // well would leave them at 1, past the end.
  bool was_empty = lb.items.empty();
  // Widest first brings a stale value up to date; after that, comparing with the new text alone
  // keeps it right. This has to come before the insertion, which moves the text out of `item`.
  if (lb.style & LS_HORZSCROLL) lb.widest = std::max(Widest(lb), lb.measure.QuickWidth(item.text));
  lb.items.insert(size_t(index), std::move(item));
  // The marks stay on the items they were on.
  if (!was_empty) {
    if (lb.cursor >= index) ++lb.cursor;
    if (lb.anchor >= index) ++lb.anchor;
  }
  if (lb.selected != LIT_NONE && lb.selected >= index) ++lb.selected;
  Invalidate(lb);
  return index;
}

// Returns the number of items left, not an index.
LONG DeleteItem(ListBox &lb, LONG index) {
  if (!ValidIndex(lb, index)) return LIT_ERROR;
  // Only a text as wide as the widest can lower the maximum, so other deletions spare the box a
  // new measuring pass. It is read before the erase, while the item still exists.
  if ((lb.style & LS_HORZSCROLL) && lb.widest_known &&
      lb.measure.QuickWidth(lb.items[size_t(index)].text) >= lb.widest)
    lb.widest_known = false;
  lb.items.erase(size_t(index));
  LONG count = Count(lb);
  if (lb.selected == index) {
    lb.selected = LIT_NONE;
  } else if (lb.selected > index) {
    --lb.selected;
  }
  auto shift = [&](LONG &mark) {
    // `count` is already the new number. Deleting item 2 of 5 moves a mark from 3 to 2 and leaves
    // one at 2 on the item that followed. Deleting item 4 of 5 moves a mark at 4 to 3, and
    // deleting the only item ends at 0.
    if (mark > index || mark >= count) --mark;
    if (mark < 0) mark = 0;
  };
  shift(lb.cursor);
  shift(lb.anchor);
  // When an item above the view goes, top moves with the rest, so the same rows stay on the
  // screen.
  if (index < lb.top) --lb.top;
  lb.top = std::clamp<LONG>(lb.top, 0, MaxTop(lb));
  Invalidate(lb);
  return count;
}

void DeleteAll(ListBox &lb) {
  lb.items.clear();
  lb.selected = LIT_NONE;
  lb.cursor = lb.anchor = lb.top = 0;
  lb.x_offset = 0;
  lb.widest = 0;
  lb.widest_known = true;
  Invalidate(lb);
}

bool Matches(const std::string &item, const char *text, USHORT flags) {
  std::string a = item, b = text;
  if (!(flags & LSS_CASESENSITIVE)) {
    for (char &c : a)
      if (c >= 'a' && c <= 'z') c = static_cast<char>(c - ('a' - 'A'));
    for (char &c : b)
      if (c >= 'a' && c <= 'z') c = static_cast<char>(c - ('a' - 'A'));
  }
  // With both flags set, the substring test wins over the prefix test.
  if (flags & LSS_SUBSTRING) return a.find(b) != std::string::npos;
  // compare cuts the range to the item's length, so an item shorter than the wanted text does not
  // match.
  if (flags & LSS_PREFIX) return a.compare(0, b.size(), b) == 0;
  return a == b;
}

LONG SearchString(const ListBox &lb, USHORT flags, LONG after, PCSZ text) {
  if (!text) return LIT_ERROR;
  LONG n = Count(lb);
  if (after < LIT_FIRST || after >= n) return n == 0 ? LIT_NONE : LIT_ERROR;
  std::string wanted(text, strnlen(text, kMaxItemText));
  for (LONG step = 1; step <= n; ++step) {
    // The search wraps and tries the starting item last: with 5 items and `after` 3 the order is
    // 4, 0, 1, 2, 3.
    LONG i = (after + step) % n;
    if (after == LIT_FIRST) i = step - 1;
    if (Matches(lb.items[size_t(i)].text, wanted.c_str(), flags)) return i;
  }
  return LIT_NONE;
}

// ----- Keys and the mouse -------------------------------------------------------

// The cursor moves to `to` as a cursor key takes it, selecting as the
// style says.
void MoveCursor(ListBox &lb, LONG to, bool shift, bool ctrl) {
  if (lb.items.empty()) return;
  to = std::clamp<LONG>(to, 0, Count(lb) - 1);
  bool changed = false;
  if (!Several(lb)) {
    changed = SetSelected(lb, to, true);
  } else if (Extended(lb)) {
    if (shift) {
      // The anchor stays put, so repeated Shift moves grow and shrink one range: from anchor 3,
      // going to 5 selects 3 to 5, and going back to 4 drops item 5. With Ctrl held as well,
      // selections outside the range remain.
      changed = SelectRange(lb, lb.anchor, to, !ctrl);
    } else if (!ctrl) {
      // With Ctrl alone neither branch runs and only the focus mark moves; PressSpace can then
      // toggle the item it reached. In LS_MULTIPLESEL boxes cursor keys work this way too.
      changed = ClearSelection(lb);
      changed |= SetSelected(lb, to, true);
      lb.anchor = to;
    }
  }
  lb.cursor = to;
  EnsureVisible(lb, to, true);
  Invalidate(lb);
  // Notified last, so an owner that queries the box in answer finds selection, cursor and scroll
  // position already in place.
  if (changed) NotifySelect(lb);
}

void PressSpace(ListBox &lb, bool shift, bool ctrl) {
  if (lb.items.empty()) return;
  LONG i = lb.cursor;
  bool changed;
  if (!Several(lb)) {
    changed = SetSelected(lb, i, true);
  } else if (!Extended(lb) || ctrl) {
    changed = SetSelected(lb, i, !IsSelected(lb, i));
    lb.anchor = i;
  } else if (shift) {
    changed = SelectRange(lb, lb.anchor, i, true);
  } else {
    changed = ClearSelection(lb);
    changed |= SetSelected(lb, i, true);
    lb.anchor = i;
  }
  Invalidate(lb);
  if (changed) NotifySelect(lb);
}

int Fold(unsigned char c) { return c >= 'a' && c <= 'z' ? c - ('a' - 'A') : c; }

// Type-ahead: the next item after the cursor that starts with the letter.
bool TypeAhead(ListBox &lb, UCHAR chr) {
  LONG n = Count(lb);
  // The item under the cursor comes last, so typing one letter repeatedly cycles through the
  // matches. With no items the loop does not run, and % n is not reached with n at 0.
  for (LONG step = 1; step <= n; ++step) {
    LONG i = (lb.cursor + step) % n;
    const std::string &text = lb.items[size_t(i)].text;
    if (!text.empty() && Fold(static_cast<unsigned char>(text[0])) == Fold(chr)) {
      MoveCursor(lb, i, false, false);
      return true;
    }
  }
  return false;
}

// True means that the key was used. False lets Handle pass it to WinDefWindowProc, as happens with
// key releases and Alt combinations.
bool HandleKey(ListBox &lb, const Key &key) {
  if (key.up()) return false;
  const bool shift = key.shift(), ctrl = key.ctrl();
  if (key.alt()) return false;
  switch (key.vk) {
    case VK_UP: MoveCursor(lb, lb.cursor - 1, shift, ctrl); return true;
    case VK_DOWN: MoveCursor(lb, lb.cursor + 1, shift, ctrl); return true;
    // A page is one row less than fits, so one row stays as context: with 10 rows, Page Down from
    // item 20 goes to 29. MoveCursor limits targets beyond either end.
    case VK_PAGEUP: MoveCursor(lb, lb.cursor - PageRows(lb) + 1, shift, ctrl); return true;
    case VK_PAGEDOWN: MoveCursor(lb, lb.cursor + PageRows(lb) - 1, shift, ctrl); return true;
    case VK_HOME: MoveCursor(lb, 0, shift, ctrl); return true;
    case VK_END: MoveCursor(lb, Count(lb) - 1, shift, ctrl); return true;
    case VK_LEFT:
    case VK_RIGHT: {
      if (!(lb.style & LS_HORZSCROLL)) return false;
      LONG step = std::max<LONG>(1, lb.measure.Metrics().lAveCharWidth);
      SetXOffset(lb, lb.x_offset + (key.vk == VK_LEFT ? -step : step));
      return true;
    }
    case VK_SPACE: PressSpace(lb, shift, ctrl); return true;
    case VK_NEWLINE:
    case VK_ENTER: NotifyOwner(lb.hwnd, LN_ENTER); return true;
    default: break;
  }
  if (ctrl && (key.fs & KC_CHAR) && Several(lb) && (key.chr == '/' || key.chr == '\\')) {
    // Ctrl+/ selects every item, Ctrl+\ none.
    bool changed = key.chr == '/' ? SelectRange(lb, 0, Count(lb) - 1, false) : ClearSelection(lb);
    Invalidate(lb);
    if (changed) NotifySelect(lb);
    return true;
  }
  // A typed character counts as used even when no item starts with it.
  if (key.typed() && key.chr != ' ') {
    TypeAhead(lb, key.chr);
    return true;
  }
  return false;
}

// A click (first) or the pointer dragged onto an item with button 1 held.
void PointAt(ListBox &lb, LONG index, bool first) {
  if (!ValidIndex(lb, index)) return;
  // The keys are those held at the press, so letting go of Shift or Ctrl in mid-drag does not
  // change what the drag does.
  const bool shift = (lb.drag_flags & KC_SHIFT) != 0, ctrl = (lb.drag_flags & KC_CTRL) != 0;
  bool changed = false;
  if (!Several(lb)) {
    changed = SetSelected(lb, index, true);
  } else if (!Extended(lb)) {
    // The press toggles its item and fixes the state for the whole drag: starting on a selected
    // item deselects each item the pointer is then reported on, whatever its state was.
    if (first) lb.drag_state = !IsSelected(lb, index);
    changed = SetSelected(lb, index, lb.drag_state);
  } else if (first && ctrl && !shift) {
    lb.drag_state = !IsSelected(lb, index);
    changed = SetSelected(lb, index, lb.drag_state);
    lb.anchor = index;
  } else if (shift || !first) {
    // Dragging without Ctrl replaces the selection with the range from the anchor, so moving back
    // towards the start lets items go again.
    changed = SelectRange(lb, lb.anchor, index, !ctrl);
  } else {
    changed = ClearSelection(lb);
    changed |= SetSelected(lb, index, true);
    lb.anchor = index;
  }
  lb.cursor = index;
  EnsureVisible(lb, index, true);
  Invalidate(lb);
  if (changed) NotifySelect(lb);
}

void ButtonDown(ListBox &lb, LONG x, LONG y, USHORT flags, bool double_click) {
  if (!InRect(lb.area, x, y)) return;
  // In a combo the list leaves the focus where it is.
  if (!InCombo(lb) && !lb.focused) WinSetFocus(HWND_DESKTOP, lb.hwnd);
  LONG index = IndexAt(lb, y);
  if (!ValidIndex(lb, index)) return;
  if (double_click) {
    // The first click selected; the second only opens.
    if (!Several(lb)) PointAt(lb, index, true);
    // In boxes with several selections only the cursor moves, because going through PointAt again
    // would toggle the item back in an LS_MULTIPLESEL box. No drag begins here, so the button's
    // release finds Drag::None and does nothing.
    lb.cursor = index;
    Invalidate(lb);
    NotifyOwner(lb.hwnd, LN_ENTER);
    return;
  }
  // Has to be set before PointAt, which reads it.
  lb.drag_flags = flags;
  PointAt(lb, index, true);
  lb.drag = Drag::Items;
  // With the capture, moves and the release still arrive here when the pointer has left the
  // window; MouseMove needs that to scroll past the edges.
  WinSetCapture(HWND_DESKTOP, lb.hwnd);
}

void MouseMove(ListBox &lb, LONG y) {
  if (lb.drag != Drag::Items) return;
  if (lb.items.empty()) return;
  LONG index;
  if (y >= lb.area.yTop) {
    // Dragging past an edge scrolls one row a move.
    SetTop(lb, lb.top - 1, true);
    index = lb.top;
  } else if (y < lb.area.yBottom) {
    SetTop(lb, lb.top + 1, true);
    // The last full row after scrolling: with top now 4 and 10 rows that is 13, or the last item
    // if the list ends sooner.
    index = std::min(Count(lb) - 1, lb.top + PageRows(lb) - 1);
  } else {
    index = std::min(Count(lb) - 1, IndexAt(lb, y));
  }
  // Moves within one row stop here, so they cause no repaint or notification.
  if (index != lb.cursor) PointAt(lb, index, false);
}

void ButtonUp(ListBox &lb, LONG x, LONG y) {
  if (lb.drag == Drag::None) return;
  Drag was = lb.drag;
  lb.drag = Drag::None;
  WinSetCapture(HWND_DESKTOP, NULLHANDLE);
  // A combo's pick counts only when the button is released over an item; let go elsewhere, the
  // drag ends without kLnPicked.
  if (was == Drag::Items && InCombo(lb) && InRect(lb.area, x, y) && ValidIndex(lb, IndexAt(lb, y)))
    NotifyOwner(lb.hwnd, kLnPicked);
}

// ----- Painting -------------------------------------------------------------------

void PaintRow(ListBox &lb, HPS hps, const Colors &c, bool enabled, LONG index) {
  const Item &item = lb.items[size_t(index)];
  RECTL row = RowRect(lb, index);
  bool on = IsSelected(lb, index);
  bool drawn = false;
  if (lb.style & LS_OWNERDRAW) {
    // The row is filled before the owner is asked, so it starts out in the field colour even when
    // selected; showing the selection is then up to the owner.
    FillBox(hps, row, c.field);
    OWNERITEM oi{};
    oi.hwnd = lb.hwnd;
    oi.hps = hps;
    oi.fsState = oi.fsStateOld = on ? TRUE : FALSE;
    oi.rclItem = row;
    oi.idItem = index;
    oi.hItem = reinterpret_cast<MPARAM>(item.handle);
    HWND owner = WinQueryWindow(lb.hwnd, QW_OWNER);
    if (owner)
      drawn = WinSendMsg(owner, WM_DRAWITEM, MPFROMSHORT(WinQueryWindowUShort(lb.hwnd, QWS_ID)), &oi) != nullptr;
    if (drawn) {
      // The owner may have changed the space.
      GpiCreateLogColorTable(hps, 0, LCOLF_RGB, 0, 0, nullptr);
      SelectControlFont(hps, lb.font);
    }
  }
  // Reached with nothing drawn when the style is absent, there is no owner, or the owner answered
  // zero; the box then draws the item's text itself.
  if (!drawn) {
    LONG back = on ? (enabled ? c.hilite_back : c.dark) : c.field;
    LONG fore = on ? (enabled ? c.hilite_text : c.field) : (enabled ? c.text : c.disabled_text);
    FillBox(hps, row, back);
    // Centres the line in the row, then goes down to the baseline. For a row top of 100, row
    // height 20, line height 16 and ascender 12 this is 100 - 2 - 12 = 86.
    LONG baseline = row.yTop - (lb.item_height - lb.measure.LineHeight()) / 2 - lb.measure.Ascender();
    DrawText(hps, row.xLeft + look::Px(kTextPad) - lb.x_offset, baseline, item.text.data(), item.text.size(), fore);
  }
  if (lb.focused && index == lb.cursor) DrawFocusFrame(hps, row, on ? c.hilite_text : c.text);
}

void Paint(ListBox &lb) {
  RECTL update;
  HPS hps = WinBeginPaint(lb.hwnd, NULLHANDLE, &update);
  if (!hps) return;
  Colors c = PreparePaint(lb.hwnd, hps, lb.font);
  bool enabled = IsEnabled(lb.hwnd);
  // Comes before the rows are drawn, because it may also correct x_offset, which PaintRow uses.
  UpdateBars(lb);
  FillBox(hps, lb.area, c.field);
  if (!lb.items.empty() && !RectEmpty(lb.area)) {
    // Only the rows the update region reaches.
    LONG first = std::max(lb.top, IndexAt(lb, std::min(update.yTop, lb.area.yTop) - 1));
    LONG last = std::min(Count(lb) - 1, IndexAt(lb, std::max(update.yBottom, lb.area.yBottom)));
    for (LONG i = first; i <= last; ++i) PaintRow(lb, hps, c, enabled, i);
  }
  // The horizontal bar ends where the vertical one begins, which leaves a corner that neither of
  // them paints.
  if (lb.hbar.Shown())
    FillBox(hps, {lb.vbar.Rect().xLeft, lb.hbar.Rect().yBottom, lb.vbar.Rect().xRight, lb.hbar.Rect().yTop}, c.middle);
  RECTL all = WindowRect(lb.hwnd);
  if (InCombo(lb)) {
    DrawFrame(hps, all, c.frame);
  } else {
    DrawSunkenEdge(hps, all, c);
  }
  WinEndPaint(hps);
}

// Without LS_NOADJUSTPOS the height is a whole number of rows; the top edge
// stays where it was asked to be.
void AdjustHeight(ListBox &lb, SWP *swp) {
  if ((lb.style & LS_NOADJUSTPOS) || !(swp->fl & SWP_SIZE)) return;
  LONG frame = 2 * Border(lb) + ((lb.style & LS_HORZSCROLL) ? WinQuerySysValue(HWND_DESKTOP, SV_CYHSCROLL) : 0);
  // A height too small for one row is raised to one.
  LONG rows = std::max<LONG>(1, (swp->cy - frame) / lb.item_height);
  LONG cy = rows * lb.item_height + frame;
  if (cy == swp->cy) return;
  if (!(swp->fl & SWP_MOVE)) {
    SWP now{};
    WinQueryWindowPos(lb.hwnd, &now);
    swp->x = now.x;
    swp->y = now.y;
    swp->fl |= SWP_MOVE;
  }
  // Windows are placed by their lower left corner, so y takes up the difference. A height of 105
  // with a frame of 4 and rows of 16 becomes 6 * 16 + 4 = 100, and y rises by 5, which leaves y +
  // cy unchanged.
  swp->y += swp->cy - cy;
  swp->cy = cy;
}

// Answering WM_CREATE with TRUE makes the system give up creating the window; nullptr lets it go
// on. The order counts: the owner's row height is needed by SetFontFromWindow, and Layout needs
// both the row height and the bars.
MRESULT Create(HWND hwnd, const CREATESTRUCT *create) {
  auto *lb = new (std::nothrow) ListBox;
  if (!lb) return MRFROMLONG(TRUE);
  lb->hwnd = hwnd;
  lb->style = create ? create->flStyle : 0;
  WinSetWindowPtr(hwnd, kStateWord, lb);
  if (lb->style & LS_OWNERDRAW) {
    HWND owner = WinQueryWindow(hwnd, QW_OWNER);
    if (owner)
      lb->asked_height = SHORT1FROMMR(
          WinSendMsg(owner, WM_MEASUREITEM, MPFROMSHORT(create ? create->id : 0), MPFROMSHORT(0)));
  }
  SetFontFromWindow(*lb);
  if (!lb->vbar.Create(hwnd, true) || ((lb->style & LS_HORZSCROLL) && !lb->hbar.Create(hwnd, false))) {
    // The window still gets messages while it is torn down, so the pointer is taken out before the
    // state is deleted.
    WinSetWindowPtr(hwnd, kStateWord, nullptr);
    delete lb;
    return MRFROMLONG(TRUE);  // a bar made is destroyed with the window
  }
  if (lb->style & WS_DISABLED) {
    // The bars are windows of their own, so the box's disabled state has to be passed on to them
    // here, as WM_ENABLE does later.
    for (HWND bar : {lb->vbar.Window(), lb->hbar.Window()})
      if (bar) WinEnableWindow(bar, FALSE);
  }
  Layout(*lb);
  // Sends the size from the creation data through WM_ADJUSTWINDOWPOS, where AdjustHeight rounds it
  // to whole rows.
  if (create && !(lb->style & (LS_NOADJUSTPOS | kComboListStyle)))
    WinSetWindowPos(hwnd, NULLHANDLE, create->x, create->y, create->cx, create->cy, SWP_MOVE | SWP_SIZE);
  return nullptr;
}

MRESULT ListMessage(ListBox &lb, ULONG msg, MPARAM mp1, MPARAM mp2) {
  switch (msg) {
    case LM_QUERYITEMCOUNT: return MRFROMLONG(Count(lb));
    case LM_INSERTITEM: return IndexResult(InsertItem(lb, ShortIndex(mp1), static_cast<PCSZ>(mp2)));
    case LM_DELETEITEM: return IndexResult(DeleteItem(lb, ShortIndex(mp1)));
    case LM_DELETEALL: DeleteAll(lb); return MRFROMLONG(TRUE);
    case LM_SELECTITEM: {
      LONG index = ShortIndex(mp1);
      bool on = LONGFROMMP(mp2) != 0;
      bool changed;
      // LIT_NONE with a zero mp2 clears the whole selection; LIT_NONE with a nonzero one is
      // refused below.
      if (index == LIT_NONE && !on) {
        changed = ClearSelection(lb);
      } else if (ValidIndex(lb, index)) {
        changed = SetSelected(lb, index, on);
        if (on) {
          lb.cursor = index;
          lb.anchor = index;
          // Scrolling caused by the program sends no LN_SCROLL, whereas a changed selection does
          // send LN_SELECT.
          EnsureVisible(lb, index, false);
        }
      } else {
        return MRFROMLONG(FALSE);
      }
      Invalidate(lb);
      if (changed) NotifySelect(lb);
      return MRFROMLONG(TRUE);
    }
    case LM_QUERYSELECTION: return IndexResult(NextSelected(lb, ShortIndex(mp1)));
    case LM_SETITEMTEXT: {
      LONG index = ShortIndex(mp1);
      auto text = static_cast<PCSZ>(mp2);
      if (!ValidIndex(lb, index) || !text) return MRFROMLONG(FALSE);
      size_t length = strnlen(text, kMaxItemText + 1);
      if (length > kMaxItemText) return MRFROMLONG(FALSE);
      lb.items[size_t(index)].text.assign(text, length);
      // The old text may have been the widest and the new one may be wider, so the width is
      // measured afresh when needed. The item keeps its place, even in a list filled in sorted
      // order.
      lb.widest_known = false;
      Invalidate(lb);
      return MRFROMLONG(TRUE);
    }
    case LM_QUERYITEMTEXTLENGTH: {
      LONG index = ShortIndex(mp1);
      if (!ValidIndex(lb, index)) return IndexResult(LIT_ERROR);
      return MRFROMLONG(lb.items[size_t(index)].text.size());
    }
    case LM_QUERYITEMTEXT: {
      LONG index = static_cast<SHORT>(SHORT1FROMMP(mp1));
      ULONG room = SHORT2FROMMP(mp1);
      auto *buffer = static_cast<char *>(mp2);
      if (!buffer || room == 0) return MRFROMLONG(0);
      // The buffer is ended first, so a bad index still leaves the caller with an empty string.
      buffer[0] = '\0';
      if (!ValidIndex(lb, index)) return MRFROMLONG(0);
      const std::string &text = lb.items[size_t(index)].text;
      // One byte is kept for the terminator: a room of 5 cuts "Printer" to "Prin", and the result
      // is 4.
      size_t n = std::min<size_t>(text.size(), room - 1);
      memcpy(buffer, text.data(), n);
      buffer[n] = '\0';
      return MRFROMLONG(n);
    }
    case LM_SETITEMHANDLE: {
      LONG index = ShortIndex(mp1);
      if (!ValidIndex(lb, index)) return MRFROMLONG(FALSE);
      lb.items[size_t(index)].handle = reinterpret_cast<uintptr_t>(mp2);
      return MRFROMLONG(TRUE);
    }
    case LM_QUERYITEMHANDLE: {
      LONG index = ShortIndex(mp1);
      if (!ValidIndex(lb, index)) return nullptr;
      return reinterpret_cast<MRESULT>(lb.items[size_t(index)].handle);
    }
    case LM_SEARCHSTRING:
      // The start is read as a signed short, so that a negative LIT_FIRST packed into the upper
      // half survives.
      return IndexResult(SearchString(lb, SHORT1FROMMP(mp1), static_cast<SHORT>(SHORT2FROMMP(mp1)),
                                      static_cast<PCSZ>(mp2)));
    case LM_SETITEMHEIGHT: {
      LONG height = static_cast<LONG>(LONGFROMMP(mp1));
      if (height < 0 || height > 0x7FFF) return MRFROMLONG(FALSE);
      // Zero goes back to the font's line height.
      lb.asked_height = height;
      SetFontFromWindow(lb);
      Layout(lb);
      Invalidate(lb);
      return MRFROMLONG(TRUE);
    }
    case LM_SETTOPINDEX: {
      LONG index = ShortIndex(mp1);
      if (!ValidIndex(lb, index)) return MRFROMLONG(FALSE);
      // SetTop limits the index to the last full page: with 20 items and 8 rows, asking for 15
      // shows item 12 at the top and still answers TRUE.
      SetTop(lb, index, false);
      return MRFROMLONG(TRUE);
    }
    case LM_QUERYTOPINDEX: return IndexResult(lb.items.empty() ? LIT_NONE : lb.top);
    default: return nullptr;
  }
}

MRESULT Handle(ListBox &state, HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2) {
  ListBox *lb = &state;
  // The list messages are recognised as one range of numbers, so one outside these two bounds
  // would not reach ListMessage.
  if (msg >= LM_QUERYITEMCOUNT && msg <= LM_DELETEALL) return ListMessage(*lb, msg, mp1, mp2);
  switch (msg) {
    case WM_DESTROY: EndState(hwnd, state); return nullptr;
    case WM_PAINT: Paint(*lb); return nullptr;
    case WM_SIZE: Layout(*lb); Invalidate(*lb); return nullptr;
    case WM_ADJUSTWINDOWPOS: AdjustHeight(*lb, static_cast<SWP *>(mp1)); return nullptr;
    case WM_ENABLE:
      for (HWND bar : {lb->vbar.Window(), lb->hbar.Window()})
        if (bar) WinEnableWindow(bar, LONGFROMMP(mp1) ? TRUE : FALSE);
      Invalidate(*lb);
      return nullptr;
    case WM_VSCROLL:
    case WM_HSCROLL: Scrolled(*lb, msg == WM_VSCROLL, mp2); return nullptr;
    case WM_PRESPARAMCHANGED:
      // The font comes first, as Layout works with the row height taken from it.
      SetFontFromWindow(*lb);
      Layout(*lb);
      Invalidate(*lb);
      return nullptr;
    case WM_SETFOCUS: {
      bool gaining = SHORT1FROMMP(mp2) != 0;
      // A repeated notice of the same focus state is dropped, so the owner gets LN_SETFOCUS and
      // LN_KILLFOCUS in turn.
      if (lb->focused == gaining) return nullptr;
      lb->focused = gaining;
      Invalidate(*lb);
      NotifyOwner(hwnd, gaining ? LN_SETFOCUS : LN_KILLFOCUS);
      return nullptr;
    }
    case WM_QUERYDLGCODE: return MRFROMLONG(0);  // it keeps its own keys; nothing special
    case WM_CHAR:
      if (IsEnabled(hwnd) && HandleKey(*lb, DecodeKey(mp1, mp2))) return MRFROMLONG(TRUE);
      return WinDefWindowProc(hwnd, msg, mp1, mp2);
    case WM_BUTTON1DOWN:
      ButtonDown(*lb, MouseX(mp1), MouseY(mp1), MouseFlags(mp2), false);
      return MRFROMLONG(TRUE);
    case WM_BUTTON1DBLCLK:
      ButtonDown(*lb, MouseX(mp1), MouseY(mp1), MouseFlags(mp2), true);
      return MRFROMLONG(TRUE);
    case WM_BUTTON1UP: ButtonUp(*lb, MouseX(mp1), MouseY(mp1)); return MRFROMLONG(TRUE);
    case WM_MOUSEMOVE:
      MouseMove(*lb, MouseY(mp1));
      return WinDefWindowProc(hwnd, msg, mp1, mp2);
    default: return WinDefWindowProc(hwnd, msg, mp1, mp2);
  }
}

}  // namespace

MRESULT EXPENTRY ListBoxProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2) {
  // WM_CREATE goes round WithState because the state it would look up is only made in Create.
  if (msg == WM_CREATE) return Create(hwnd, static_cast<const CREATESTRUCT *>(mp2));
  return WithState<ListBox>(hwnd, msg, mp1, mp2, Handle);
}

}  // namespace plat::win::controls
