// The combination box (WC_COMBOBOX): an entry line with a list below it.
//
// The list is a WC_LISTBOX child of the box.  The box is given one
// rectangle for both; while the list is closed the box's window shrinks to
// the entry line at the top of it, so it covers nothing and takes no click
// below the line.  Dropping the list stretches the window to the whole
// rectangle and raises it above its siblings; closing it puts the window
// back in its place in the z-order.  Moves and sizes asked from outside
// are read as changes of the whole rectangle (WM_ADJUSTWINDOWPOS), so a
// dialog or a layout places the box as if it were always its full size.
//
// A dropped list shows whole items only: the list box makes its height a
// whole number of items below the entry line, and the dropped box is as
// tall as the line and that list, no taller.
//
// The entry line of a drop-down or simple box is a WC_ENTRYFIELD child
// (CBID_EDIT), owned by the box: it takes the focus the box is given, the
// EM_ messages and the window text, and the keys it does not use come back
// to the box.  A drop-down list has no entry field; the box shows the
// chosen text itself.
#include <algorithm>
#include <cstring>
#include <new>

#include "ctl_lists.h"
#include "platform/win/look.h"

namespace plat::win::controls {
namespace {

constexpr LONG kEdge = 2;      // the sunken edge round the entry line
constexpr LONG kLinePad = 1;   // between the edge and the text, above and below

constexpr size_t kDefaultLimit = 32;  // as an entry field's
constexpr size_t kMaxLimit = 32767;

struct ComboBox : StateBase {
  HWND hwnd = NULLHANDLE;
  HWND list = NULLHANDLE;
  HWND entry = NULLHANDLE;  // none in a drop-down list
  ULONG style = 0;
  // A drop-down list's text, its limit and change flag.
  std::string text;
  size_t limit = kDefaultLimit;
  bool changed = false;
  bool quiet = false;  // the box itself sets the entry field's text
  ControlFont font;
  TextMeasure measure;
  LONG full_x = 0, full_y = 0, full_cx = 0, full_cy = 0;  // the whole rectangle, parent coordinates
  LONG entry_cy = 20;
  LONG list_cy = 0;  // the dropped list's height, whole items (drop-downs)
  bool dropped = false;
  HWND restore_behind = NULLHANDLE;  // the sibling above the box before it dropped its list
  bool focused = false;
  bool hilite = false;
};

bool Simple(const ComboBox &cb) { return (cb.style & CBS_SIMPLE) != 0; }
bool ListOnly(const ComboBox &cb) { return !Simple(cb) && (cb.style & CBS_DROPDOWNLIST) != 0; }

// ----- Geometry ---------------------------------------------------------------

LONG EntryHeight(const ComboBox &cb) { return std::min(cb.entry_cy, std::max<LONG>(cb.full_cy, 0)); }

// Where the window goes in its parent for the list's state.
SWP Shape(const ComboBox &cb) {
  SWP swp{};
  swp.x = cb.full_x;
  swp.cx = cb.full_cx;
  if (Simple(cb)) {
    swp.y = cb.full_y;
    swp.cy = cb.full_cy;
  } else if (cb.dropped) {
    swp.cy = EntryHeight(cb) + cb.list_cy;
    swp.y = cb.full_y + cb.full_cy - swp.cy;
  } else {
    swp.cy = EntryHeight(cb);
    swp.y = cb.full_y + cb.full_cy - swp.cy;
  }
  return swp;
}

void Reshape(ComboBox &cb, ULONG extra = 0, HWND behind = NULLHANDLE) {
  SWP s = Shape(cb);
  WinSetWindowPos(cb.hwnd, behind, s.x, s.y, s.cx, s.cy, SWP_MOVE | SWP_SIZE | SWP_NOADJUST | extra);
}

RECTL RowRect(const ComboBox &cb) {
  RECTL all = WindowRect(cb.hwnd);
  return {0, std::max<LONG>(0, all.yTop - cb.entry_cy), all.xRight, all.yTop};
}

RECTL ButtonRect(const ComboBox &cb) {
  if (Simple(cb)) return {0, 0, 0, 0};
  RECTL inner = Inset(RowRect(cb), look::Px(kEdge));
  LONG width = std::min(WinQuerySysValue(HWND_DESKTOP, SV_CXVSCROLL), inner.xRight - inner.xLeft);
  return {inner.xRight - width, inner.yBottom, inner.xRight, inner.yTop};
}

RECTL TextRect(const ComboBox &cb) {
  RECTL inner = Inset(RowRect(cb), look::Px(kEdge));
  if (!Simple(cb)) inner.xRight = ButtonRect(cb).xLeft;
  return inner;
}

void PlaceParts(ComboBox &cb) {
  if (cb.entry) {
    // A pel of the field's own colour between the edge and the text.
    RECTL text = Inset(TextRect(cb), look::Px(1));
    WinSetWindowPos(cb.entry, NULLHANDLE, text.xLeft, text.yBottom, text.xRight - text.xLeft, text.yTop - text.yBottom,
                    SWP_MOVE | SWP_SIZE);
  }
  if (!cb.list) return;
  RECTL all = WindowRect(cb.hwnd);
  LONG cy = Simple(cb) ? std::max<LONG>(0, cb.full_cy - cb.entry_cy) : cb.list_cy;
  bool show = Simple(cb) || cb.dropped;
  WinSetWindowPos(cb.list, HWND_TOP, 0, 0, all.xRight, cy, SWP_MOVE | SWP_SIZE | (show ? SWP_SHOW : SWP_HIDE));
}

// The list asked for the room below the entry line answers with the
// height of the whole items that fit (one at least).
void MeasureDroppedList(ComboBox &cb) {
  if (Simple(cb) || !cb.list) return;
  LONG room = std::max<LONG>(0, cb.full_cy - cb.entry_cy);
  WinSetWindowPos(cb.list, NULLHANDLE, 0, 0, cb.full_cx, room, SWP_MOVE | SWP_SIZE);
  SWP list{};
  WinQueryWindowPos(cb.list, &list);
  cb.list_cy = list.cy;
}

void SetFontFromWindow(ComboBox &cb) {
  cb.font = QueryControlFont(cb.hwnd);
  cb.measure.SetFont(cb.font);
  cb.entry_cy = cb.measure.LineHeight() + 2 * (look::Px(kEdge) + look::Px(kLinePad));
}

void InvalidateRow(ComboBox &cb) {
  RECTL row = RowRect(cb);
  WinInvalidateRect(cb.hwnd, &row, FALSE);
}

// A move or size asked from outside changes the whole rectangle.
void Adjust(ComboBox &cb, SWP *swp) {
  if (!(swp->fl & (SWP_MOVE | SWP_SIZE))) return;
  if (swp->fl & SWP_MOVE) {
    cb.full_x = swp->x;
    cb.full_y = swp->y;
  }
  if (swp->fl & SWP_SIZE) {
    cb.full_cx = std::max<LONG>(swp->cx, 0);
    cb.full_cy = std::max<LONG>(swp->cy, 0);
    if (cb.dropped) MeasureDroppedList(cb);
  }
  SWP s = Shape(cb);
  swp->x = s.x;
  swp->y = s.y;
  swp->cx = s.cx;
  swp->cy = s.cy;
  swp->fl |= SWP_MOVE | SWP_SIZE;
}

// ----- The list ---------------------------------------------------------------

MRESULT ToList(const ComboBox &cb, ULONG msg, MPARAM mp1 = nullptr, MPARAM mp2 = nullptr) {
  return cb.list ? WinSendMsg(cb.list, msg, mp1, mp2) : nullptr;
}

LONG ListSelection(const ComboBox &cb) {
  return static_cast<SHORT>(SHORT1FROMMR(ToList(cb, LM_QUERYSELECTION, MPFROMSHORT(LIT_FIRST))));
}

LONG ListCount(const ComboBox &cb) { return static_cast<LONG>(LONGFROMMR(ToList(cb, LM_QUERYITEMCOUNT))); }

void ShowList(ComboBox &cb, bool show) {
  if (Simple(cb) || show == cb.dropped) return;
  if (show) {
    if (!IsEnabled(cb.hwnd) || !WinIsWindowVisible(cb.hwnd)) return;
    NotifyOwner(cb.hwnd, CBN_SHOWLIST);
    if (!WinIsWindow(NULLHANDLE, cb.hwnd) || cb.dropped) return;
    HWND above = WinQueryWindow(cb.hwnd, QW_PREV);
    cb.restore_behind = above ? above : HWND_TOP;
    MeasureDroppedList(cb);
    cb.dropped = true;
    Reshape(cb, SWP_ZORDER, HWND_TOP);
    PlaceParts(cb);
    LONG selected = ListSelection(cb);
    if (selected != LIT_NONE) ToList(cb, LM_SELECTITEM, MPFROMSHORT(selected), MPFROMLONG(TRUE));  // into view
  } else {
    cb.dropped = false;
    PlaceParts(cb);
    HWND behind = cb.restore_behind;
    if (behind != HWND_TOP && (!WinIsWindow(NULLHANDLE, behind) ||
                               WinQueryWindow(behind, QW_PARENT) != WinQueryWindow(cb.hwnd, QW_PARENT)))
      behind = HWND_TOP;
    Reshape(cb, SWP_ZORDER, behind);
  }
  WinInvalidateRect(cb.hwnd, nullptr, FALSE);
}

// ----- The entry line -----------------------------------------------------------
//
// The few things the box does with its entry line, whether that is an entry
// field or the text a drop-down list shows.

std::string EntryText(const ComboBox &cb) {
  if (!cb.entry) return cb.text;
  char buffer[kMaxLimit + 1];
  LONG n = WinQueryWindowText(cb.entry, sizeof buffer, buffer);
  return std::string(buffer, size_t(std::max<LONG>(n, 0)));
}

// Text the box puts there itself (a chosen item): selected in an entry
// field, its change notice left to the caller.
void SetEntryText(ComboBox &cb, const std::string &text) {
  if (!cb.entry) {
    cb.text = text.substr(0, std::min(text.size(), cb.limit));
    cb.changed = true;
    InvalidateRow(cb);
    return;
  }
  cb.quiet = true;
  WinSetWindowText(cb.entry, text.c_str());
  cb.quiet = false;
  LONG n = static_cast<LONG>(EntryText(cb).size());
  WinSendMsg(cb.entry, EM_SETSEL, MPFROM2SHORT(0, n), nullptr);
}

bool IsEntryMessage(ULONG msg) { return msg >= EM_QUERYCHANGED && msg <= EM_QUERYTEXTLIMIT; }

// EM_ messages: the entry field's; a drop-down list knows its text, its
// limit and its change flag, and nothing can be edited in it.
MRESULT EntryMessage(ComboBox &cb, ULONG msg, MPARAM mp1, MPARAM mp2) {
  if (cb.entry) return WinSendMsg(cb.entry, msg, mp1, mp2);
  switch (msg) {
    case EM_SETTEXTLIMIT:
      cb.limit = std::min<size_t>(SHORT1FROMMP(mp1), kMaxLimit);
      if (cb.text.size() > cb.limit) SetEntryText(cb, cb.text);
      return MRFROMLONG(TRUE);
    case EM_QUERYTEXTLIMIT: return MRFROMLONG(cb.limit);
    case EM_QUERYCHANGED: {
      bool was = cb.changed;
      cb.changed = false;
      return MRFROMLONG(was ? TRUE : FALSE);
    }
    case EM_QUERYSEL: return MRFROM2SHORT(0, 0);
    case EM_SETSEL: return MRFROMLONG(TRUE);
    case EM_QUERYREADONLY: return MRFROMLONG(TRUE);
    default: return MRFROMLONG(FALSE);
  }
}

MRESULT SetParams(ComboBox &cb, const WNDPARAMS *params) {
  if (!params) return MRFROMLONG(FALSE);
  if (!(params->fsStatus & WPM_TEXT)) return MRFROMLONG(TRUE);
  std::string text;
  if (params->pszText) text.assign(params->pszText, strnlen(params->pszText, params->cchText));
  if (cb.entry) {
    WinSetWindowText(cb.entry, text.c_str());  // its EN_CHANGE becomes CBN_EFCHANGE
  } else {
    SetEntryText(cb, text);
    NotifyOwner(cb.hwnd, CBN_EFCHANGE);
  }
  return MRFROMLONG(TRUE);
}

MRESULT QueryParams(const ComboBox &cb, WNDPARAMS *params) {
  if (!params) return MRFROMLONG(FALSE);
  const std::string text = EntryText(cb);
  if (params->fsStatus & WPM_TEXT) {
    ULONG copied = 0;
    if (params->pszText && params->cchText > 0) {
      copied = static_cast<ULONG>(std::min<size_t>(text.size(), params->cchText - 1));
      memcpy(params->pszText, text.data(), copied);
      params->pszText[copied] = '\0';
    }
    params->cchText = copied;
  } else if (params->fsStatus & WPM_CCHTEXT) {
    params->cchText = static_cast<ULONG>(text.size());
  }
  if (params->fsStatus & WPM_CBCTLDATA) params->cbCtlData = 0;
  if (params->fsStatus & WPM_CBPRESPARAMS) params->cbPresParams = 0;
  return MRFROMLONG(TRUE);
}

// ----- Choosing ---------------------------------------------------------------------

// The entry line shows the chosen item.
void ListSelected(ComboBox &cb) {
  LONG selected = ListSelection(cb);
  if (selected != LIT_NONE) {
    char text[kMaxLimit + 1];
    ToList(cb, LM_QUERYITEMTEXT, MPFROM2SHORT(selected, sizeof text), text);
    SetEntryText(cb, text);
  }
  NotifyOwner(cb.hwnd, CBN_LBSELECT);
  if (selected != LIT_NONE) NotifyOwner(cb.hwnd, CBN_EFCHANGE);
}

// Up and Down choose the item before or after the chosen one (the one the
// entry line names when none is chosen).
void Step(ComboBox &cb, LONG delta) {
  LONG count = ListCount(cb);
  if (count == 0) return;
  LONG selected = ListSelection(cb);
  if (selected == LIT_NONE) {
    std::string text = EntryText(cb);
    selected = static_cast<SHORT>(
        SHORT1FROMMR(ToList(cb, LM_SEARCHSTRING, MPFROM2SHORT(0, LIT_FIRST), const_cast<char *>(text.c_str()))));
  }
  LONG next = selected < 0 ? 0 : std::clamp<LONG>(selected + delta, 0, count - 1);
  if (next != selected) ToList(cb, LM_SELECTITEM, MPFROMSHORT(next), MPFROMLONG(TRUE));
}

// ----- Keys, the focus and the mouse ---------------------------------------------------

// Keys reach the box itself in a drop-down list, and from its entry field
// those that the field does not use.
bool HandleKey(ComboBox &cb, const Key &key, MPARAM mp1, MPARAM mp2) {
  if (key.up()) return false;
  const USHORT vk = key.vk;
  if (!Simple(cb) && (vk == VK_F4 || (key.alt() && (vk == VK_DOWN || vk == VK_UP)))) {
    ShowList(cb, vk == VK_UP ? false : !cb.dropped);
    return true;
  }
  if (cb.dropped && vk == VK_ESC) {
    ShowList(cb, false);
    return true;
  }
  if (vk == VK_NEWLINE || vk == VK_ENTER) {
    bool was_dropped = cb.dropped;
    ShowList(cb, false);
    NotifyOwner(cb.hwnd, CBN_ENTER);
    return was_dropped;  // a closed box leaves Enter to its dialog
  }
  if (key.alt()) return false;
  switch (vk) {
    case VK_UP: Step(cb, -1); return true;
    case VK_DOWN: Step(cb, 1); return true;
    case VK_PAGEUP:
    case VK_PAGEDOWN:
    case VK_HOME:
    case VK_END:
      if (!(cb.dropped || Simple(cb) || ListOnly(cb))) return false;
      ToList(cb, WM_CHAR, mp1, mp2);
      return true;
    default: break;
  }
  if (ListOnly(cb) && key.typed()) {
    ToList(cb, WM_CHAR, mp1, mp2);  // the list's type-ahead
    return true;
  }
  return false;
}

bool HoldsFocus(const ComboBox &cb, HWND focus) { return focus && (focus == cb.hwnd || WinIsChild(focus, cb.hwnd)); }

// WM_FOCUSCHANGE, of the box or passed up from its entry field: the list
// closes when the focus goes out of the box.
void FocusChange(ComboBox &cb, HWND other, bool gaining) {
  bool focused = gaining || HoldsFocus(cb, other);
  if (focused == cb.focused) return;
  cb.focused = focused;
  if (!focused) ShowList(cb, false);
  InvalidateRow(cb);
}

void TakeFocus(ComboBox &cb) {
  if (!HoldsFocus(cb, WinQueryFocus(HWND_DESKTOP))) WinSetFocus(HWND_DESKTOP, cb.hwnd);
}

// A press on the box itself: the button, or anywhere on a drop-down list's
// line, shows or hides the list.
void ButtonDown(ComboBox &cb, LONG x, LONG y) {
  TakeFocus(cb);
  if (cb.destroyed || !InRect(RowRect(cb), x, y)) return;
  if (!Simple(cb) && (ListOnly(cb) || InRect(ButtonRect(cb), x, y))) ShowList(cb, !cb.dropped);
}

void PartNotice(ComboBox &cb, USHORT id, USHORT code) {
  if (id == CBID_EDIT) {
    if (code == EN_CHANGE && !cb.quiet) NotifyOwner(cb.hwnd, CBN_EFCHANGE);
    if (code == EN_SCROLL) NotifyOwner(cb.hwnd, CBN_EFSCROLL);
    return;
  }
  switch (code) {
    case LN_SELECT: ListSelected(cb); return;
    case LN_ENTER:
      ShowList(cb, false);
      NotifyOwner(cb.hwnd, CBN_ENTER);
      return;
    case LN_SCROLL: NotifyOwner(cb.hwnd, CBN_LBSCROLL); return;
    case kLnPicked:
      TakeFocus(cb);
      ShowList(cb, false);
      return;
    default: return;
  }
}

// ----- Painting -------------------------------------------------------------------

void Paint(ComboBox &cb) {
  RECTL update;
  HPS hps = WinBeginPaint(cb.hwnd, NULLHANDLE, &update);
  if (!hps) return;
  Colors c = PreparePaint(cb.hwnd, hps, cb.font);
  bool enabled = IsEnabled(cb.hwnd);
  RECTL row = RowRect(cb), text = TextRect(cb);
  if (cb.entry) FillBox(hps, text, c.field);  // round the entry field
  if (!cb.entry) {
    // The chosen text, highlighted while the box has the focus.
    bool marked = cb.focused && !cb.dropped;
    FillBox(hps, text, marked ? c.hilite_back : c.field);
    LONG height = cb.measure.LineHeight();
    LONG baseline = text.yBottom + (text.yTop - text.yBottom - height) / 2 + height - cb.measure.Ascender();
    LONG fore = !enabled ? c.disabled_text : marked ? c.hilite_text : c.text;
    DrawText(hps, text.xLeft + look::Px(1), baseline, cb.text.data(), cb.text.size(), fore);
  }
  DrawSunkenEdge(hps, row, c);
  if (!Simple(cb)) {
    RECTL button = ButtonRect(cb);
    DrawButtonFace(hps, button, c, cb.hilite || cb.dropped);
    DrawArrow(hps, button, Arrow::Down, enabled ? c.frame : c.dark);
  }
  WinEndPaint(hps);
}

MRESULT Create(HWND hwnd, const CREATESTRUCT *create) {
  auto *cb = new (std::nothrow) ComboBox;
  if (!cb) return MRFROMLONG(TRUE);
  cb->hwnd = hwnd;
  if (create) {
    cb->style = create->flStyle;
    cb->full_x = create->x;
    cb->full_y = create->y;
    cb->full_cx = std::max<LONG>(create->cx, 0);
    cb->full_cy = std::max<LONG>(create->cy, 0);
  }
  if (!(cb->style & (CBS_SIMPLE | CBS_DROPDOWN | CBS_DROPDOWNLIST))) cb->style |= CBS_DROPDOWN;
  WinSetWindowPtr(hwnd, kStateWord, cb);
  SetFontFromWindow(*cb);
  PCSZ text = create && create->pszText ? create->pszText : "";
  // A simple box's list fills its rectangle; a dropped one shows whole items.
  const ULONG list_style = Simple(*cb) ? LS_NOADJUSTPOS | WS_VISIBLE : 0;
  cb->list = WinCreateWindow(hwnd, WC_LISTBOX, "", kComboListStyle | list_style,
                             0, 0, cb->full_cx, std::max<LONG>(0, cb->full_cy - cb->entry_cy), hwnd, HWND_TOP,
                             CBID_LIST, nullptr, nullptr);
  if (!ListOnly(*cb))
    cb->entry = WinCreateWindow(hwnd, WC_ENTRYFIELD, text, WS_VISIBLE | ES_AUTOSCROLL, 0, 0, 0, 0, hwnd, HWND_TOP,
                                CBID_EDIT, nullptr, nullptr);
  if (!cb->list || (!ListOnly(*cb) && !cb->entry)) {
    WinSetWindowPtr(hwnd, kStateWord, nullptr);
    delete cb;
    return MRFROMLONG(TRUE);  // the children go with the window
  }
  if (cb->style & WS_DISABLED) {
    for (HWND part : {cb->list, cb->entry})
      if (part) WinEnableWindow(part, FALSE);
  }
  if (cb->entry) {
    WinSendMsg(cb->entry, EM_QUERYCHANGED, nullptr, nullptr);  // the creation text is no change
  } else {
    cb->text = std::string(text).substr(0, cb->limit);
  }
  Reshape(*cb);
  PlaceParts(*cb);
  return nullptr;
}

MRESULT Handle(ComboBox &state, HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2) {
  ComboBox *cb = &state;
  if (msg >= LM_QUERYITEMCOUNT && msg <= LM_DELETEALL) return ToList(*cb, msg, mp1, mp2);
  if (IsEntryMessage(msg)) return EntryMessage(*cb, msg, mp1, mp2);
  switch (msg) {
    case WM_DESTROY: EndState(hwnd, state); return nullptr;
    case CBM_SHOWLIST: ShowList(*cb, LONGFROMMP(mp1) != 0); return MRFROMLONG(TRUE);
    case CBM_ISLISTSHOWING: return MRFROMLONG((Simple(*cb) || cb->dropped) ? TRUE : FALSE);
    case CBM_HILITE: {
      bool was = cb->hilite;
      cb->hilite = LONGFROMMP(mp1) != 0;
      InvalidateRow(*cb);
      return MRFROMLONG(was ? TRUE : FALSE);
    }
    case WM_CONTROL: {
      USHORT id = SHORT1FROMMP(mp1);
      HWND from = HWND(LONGFROMMP(mp2));
      if ((id == CBID_LIST && from == cb->list) || (id == CBID_EDIT && from == cb->entry && from)) {
        PartNotice(*cb, id, SHORT2FROMMP(mp1));
        return nullptr;
      }
      return WinDefWindowProc(hwnd, msg, mp1, mp2);
    }
    case WM_SETWINDOWPARAMS: return SetParams(*cb, static_cast<const WNDPARAMS *>(mp1));
    case WM_QUERYWINDOWPARAMS: return QueryParams(*cb, static_cast<WNDPARAMS *>(mp1));
    case WM_ADJUSTWINDOWPOS: Adjust(*cb, static_cast<SWP *>(mp1)); return nullptr;
    case WM_SIZE:
      PlaceParts(*cb);
      WinInvalidateRect(hwnd, nullptr, FALSE);
      return nullptr;
    case WM_PAINT: Paint(*cb); return nullptr;
    case WM_SETFOCUS:
      // The entry field takes the focus the box is given.
      if (SHORT1FROMMP(mp2) && cb->entry && IsEnabled(cb->entry)) WinSetFocus(HWND_DESKTOP, cb->entry);
      return nullptr;
    case WM_FOCUSCHANGE:
      FocusChange(*cb, HWND(LONGFROMMP(mp1)), SHORT1FROMMP(mp2) != 0);
      return WinDefWindowProc(hwnd, msg, mp1, mp2);
    case WM_ENABLE:
      if (!LONGFROMMP(mp1)) ShowList(*cb, false);
      for (HWND part : {cb->list, cb->entry})
        if (part) WinEnableWindow(part, LONGFROMMP(mp1) ? TRUE : FALSE);
      WinInvalidateRect(hwnd, nullptr, TRUE);
      return nullptr;
    case WM_SHOW:
      if (!LONGFROMMP(mp1)) ShowList(*cb, false);
      return nullptr;
    case WM_PRESPARAMCHANGED:
      SetFontFromWindow(*cb);
      if (cb->dropped) MeasureDroppedList(*cb);
      Reshape(*cb);
      PlaceParts(*cb);
      WinInvalidateRect(hwnd, nullptr, FALSE);
      return nullptr;
    case WM_QUERYDLGCODE: return MRFROMLONG(cb->entry ? DLGC_ENTRYFIELD : 0);
    case WM_CHAR:
      if (IsEnabled(hwnd) && HandleKey(*cb, DecodeKey(mp1, mp2), mp1, mp2)) return MRFROMLONG(TRUE);
      return WinDefWindowProc(hwnd, msg, mp1, mp2);
    case WM_BUTTON1DOWN:
    case WM_BUTTON1DBLCLK:
      ButtonDown(*cb, MouseX(mp1), MouseY(mp1));
      return MRFROMLONG(TRUE);
    default: return WinDefWindowProc(hwnd, msg, mp1, mp2);
  }
}

}  // namespace

MRESULT EXPENTRY ComboBoxProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2) {
  if (msg == WM_CREATE) return Create(hwnd, static_cast<const CREATESTRUCT *>(mp2));
  return WithState<ComboBox>(hwnd, msg, mp1, mp2, Handle);
}

}  // namespace plat::win::controls
