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
// The entry line is drawn by the box itself (EntryLine); it answers the
// EM_ messages and the window text.
#include <algorithm>
#include <cstring>
#include <new>

#include "win/controls/combo_line.h"
#include "win/controls/ctl_lists.h"

namespace plat::win::controls {
namespace {

constexpr LONG kEdge = 2;      // the sunken edge round the entry line
constexpr LONG kLinePad = 1;   // between the edge and the text, above and below

struct ComboBox : StateBase {
  HWND hwnd = NULLHANDLE;
  HWND list = NULLHANDLE;
  ULONG style = 0;
  EntryLine line;
  ControlFont font;
  TextMeasure measure;
  LONG full_x = 0, full_y = 0, full_cx = 0, full_cy = 0;  // the whole rectangle, parent coordinates
  LONG entry_cy = 20;
  bool dropped = false;
  HWND restore_behind = NULLHANDLE;  // the sibling above the box before it dropped its list
  bool focused = false;
  bool hilite = false;
  bool selecting = false;  // dragging a selection in the entry line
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
  if (Simple(cb) || cb.dropped) {
    swp.y = cb.full_y;
    swp.cy = cb.full_cy;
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
  RECTL inner = Inset(RowRect(cb), kEdge);
  LONG width = std::min(WinQuerySysValue(HWND_DESKTOP, SV_CXVSCROLL), inner.xRight - inner.xLeft);
  return {inner.xRight - width, inner.yBottom, inner.xRight, inner.yTop};
}

RECTL TextRect(const ComboBox &cb) {
  RECTL inner = Inset(RowRect(cb), kEdge);
  if (!Simple(cb)) inner.xRight = ButtonRect(cb).xLeft;
  return inner;
}

void PlaceList(ComboBox &cb) {
  if (!cb.list) return;
  RECTL all = WindowRect(cb.hwnd);
  LONG cy = std::max<LONG>(0, cb.full_cy - cb.entry_cy);
  bool show = Simple(cb) || cb.dropped;
  WinSetWindowPos(cb.list, HWND_TOP, 0, 0, all.xRight, cy, SWP_MOVE | SWP_SIZE | (show ? SWP_SHOW : SWP_HIDE));
}

void SetFontFromWindow(ComboBox &cb) {
  cb.font = QueryControlFont(cb.hwnd);
  cb.measure.SetFont(cb.font);
  cb.entry_cy = cb.measure.LineHeight() + 2 * (kEdge + kLinePad);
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
    cb.dropped = true;
    Reshape(cb, SWP_ZORDER, HWND_TOP);
    PlaceList(cb);
    LONG selected = ListSelection(cb);
    if (selected != LIT_NONE) ToList(cb, LM_SELECTITEM, MPFROMSHORT(selected), MPFROMLONG(TRUE));  // into view
  } else {
    cb.dropped = false;
    PlaceList(cb);
    HWND behind = cb.restore_behind;
    if (behind != HWND_TOP && (!WinIsWindow(NULLHANDLE, behind) ||
                               WinQueryWindow(behind, QW_PARENT) != WinQueryWindow(cb.hwnd, QW_PARENT)))
      behind = HWND_TOP;
    Reshape(cb, SWP_ZORDER, behind);
  }
  WinInvalidateRect(cb.hwnd, nullptr, FALSE);
}

// The entry line shows the chosen item.
void ListSelected(ComboBox &cb) {
  LONG selected = ListSelection(cb);
  if (selected != LIT_NONE) {
    char text[EntryLine::kMaxLimit + 1];
    ToList(cb, LM_QUERYITEMTEXT, MPFROM2SHORT(selected, sizeof text), text);
    cb.line.SetText(text);
    if (!ListOnly(cb)) cb.line.SetSel(0, static_cast<LONG>(cb.line.Text().size()));
    InvalidateRow(cb);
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
  if (selected == LIT_NONE)
    selected = static_cast<SHORT>(SHORT1FROMMR(ToList(cb, LM_SEARCHSTRING, MPFROM2SHORT(0, LIT_FIRST),
                                                      const_cast<char *>(cb.line.Text().c_str()))));
  LONG next = selected < 0 ? 0 : std::clamp<LONG>(selected + delta, 0, count - 1);
  if (next != selected) ToList(cb, LM_SELECTITEM, MPFROMSHORT(next), MPFROMLONG(TRUE));
}

// ----- The entry line ---------------------------------------------------------

void LineChanged(ComboBox &cb) {
  InvalidateRow(cb);
  NotifyOwner(cb.hwnd, CBN_EFCHANGE);
}

MRESULT EntryMessage(ComboBox &cb, ULONG msg, MPARAM mp1) {
  EntryLine &line = cb.line;
  switch (msg) {
    case EM_SETTEXTLIMIT: line.SetLimit(SHORT1FROMMP(mp1)); InvalidateRow(cb); return MRFROMLONG(TRUE);
    case EM_QUERYCHANGED: return MRFROMLONG(line.TakeChanged() ? TRUE : FALSE);
    case EM_SETSEL:
      line.SetSel(SHORT1FROMMP(mp1), SHORT2FROMMP(mp1));
      InvalidateRow(cb);
      return MRFROMLONG(TRUE);
    case EM_QUERYSEL: return MRFROM2SHORT(line.SelMin(), line.SelMax());
    case EM_COPY: return MRFROMLONG(line.Copy() ? TRUE : FALSE);
    case EM_CUT:
      if (!line.Cut()) return MRFROMLONG(FALSE);
      LineChanged(cb);
      return MRFROMLONG(TRUE);
    case EM_PASTE:
      if (ListOnly(cb) || !line.Paste()) return MRFROMLONG(FALSE);
      LineChanged(cb);
      return MRFROMLONG(TRUE);
    case EM_CLEAR:
      if (!line.Clear()) return MRFROMLONG(FALSE);
      LineChanged(cb);
      return MRFROMLONG(TRUE);
    case EM_SETREADONLY: {
      bool was = line.ReadOnly();
      line.SetReadOnly(LONGFROMMP(mp1) != 0);
      return MRFROMLONG(was ? TRUE : FALSE);
    }
    case EM_QUERYREADONLY: return MRFROMLONG(line.ReadOnly() ? TRUE : FALSE);
    case EM_QUERYTEXTLIMIT: return MRFROMLONG(line.Limit());
    default: return nullptr;
  }
}

bool IsEntryMessage(ULONG msg) {
  switch (msg) {
    case EM_SETTEXTLIMIT:
    case EM_QUERYCHANGED:
    case EM_SETSEL:
    case EM_QUERYSEL:
    case EM_COPY:
    case EM_CUT:
    case EM_PASTE:
    case EM_CLEAR:
    case EM_SETREADONLY:
    case EM_QUERYREADONLY:
    case EM_QUERYTEXTLIMIT: return true;
    default: return false;
  }
}

MRESULT SetParams(ComboBox &cb, const WNDPARAMS *params) {
  if (!params) return MRFROMLONG(FALSE);
  if (params->fsStatus & WPM_TEXT) {
    std::string text;
    if (params->pszText) text.assign(params->pszText, strnlen(params->pszText, params->cchText));
    cb.line.SetText(text);
    LineChanged(cb);
  }
  return MRFROMLONG(TRUE);
}

MRESULT QueryParams(const ComboBox &cb, WNDPARAMS *params) {
  if (!params) return MRFROMLONG(FALSE);
  const std::string &text = cb.line.Text();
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

// ----- Keys and the mouse -------------------------------------------------------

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
      if (!(cb.dropped || Simple(cb) || ListOnly(cb))) return false;
      ToList(cb, WM_CHAR, mp1, mp2);
      return true;
    case VK_HOME:
    case VK_END:
      if (!ListOnly(cb)) break;
      ToList(cb, WM_CHAR, mp1, mp2);
      return true;
    default: break;
  }
  if (ListOnly(cb)) {
    if (!key.typed()) return false;
    ToList(cb, WM_CHAR, mp1, mp2);  // the list's type-ahead
    return true;
  }
  bool used = false;
  if (cb.line.Key(key, &used)) {
    LineChanged(cb);
  } else if (used) {
    InvalidateRow(cb);
  }
  return used;
}

void ButtonDown(ComboBox &cb, LONG x, LONG y, USHORT flags) {
  if (!cb.focused) WinSetFocus(HWND_DESKTOP, cb.hwnd);
  if (!InRect(RowRect(cb), x, y)) return;
  if (!Simple(cb) && (ListOnly(cb) || InRect(ButtonRect(cb), x, y))) {
    ShowList(cb, !cb.dropped);
    return;
  }
  cb.line.Click(cb.measure, x - TextRect(cb).xLeft, (flags & KC_SHIFT) != 0);
  cb.selecting = true;
  WinSetCapture(HWND_DESKTOP, cb.hwnd);
  InvalidateRow(cb);
}

void MouseMove(ComboBox &cb, LONG x) {
  if (!cb.selecting) return;
  cb.line.Click(cb.measure, x - TextRect(cb).xLeft, true);
  InvalidateRow(cb);
}

void ButtonUp(ComboBox &cb) {
  if (!cb.selecting) return;
  cb.selecting = false;
  WinSetCapture(HWND_DESKTOP, NULLHANDLE);
}

void ListNotice(ComboBox &cb, USHORT code) {
  switch (code) {
    case LN_SELECT: ListSelected(cb); return;
    case LN_ENTER:
      ShowList(cb, false);
      NotifyOwner(cb.hwnd, CBN_ENTER);
      return;
    case LN_SCROLL: NotifyOwner(cb.hwnd, CBN_LBSCROLL); return;
    case kLnPicked:
      if (!cb.focused) WinSetFocus(HWND_DESKTOP, cb.hwnd);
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
  PreparePaint(hps, cb.font);
  Colors c = QueryColors(cb.hwnd);
  bool enabled = IsEnabled(cb.hwnd);
  RECTL row = RowRect(cb), text = TextRect(cb);
  if (ListOnly(cb)) {
    // The chosen text, highlighted while the box has the focus.
    bool marked = cb.focused && !cb.dropped;
    FillBox(hps, text, marked ? c.hilite_back : c.field);
    LONG height = cb.measure.LineHeight();
    LONG baseline = text.yBottom + (text.yTop - text.yBottom - height) / 2 + height - cb.measure.Ascender();
    LONG fore = !enabled ? c.disabled_text : marked ? c.hilite_text : c.text;
    const std::string &s = cb.line.Text();
    DrawText(hps, text.xLeft + 2, baseline, s.data(), s.size(), fore);
  } else {
    cb.line.Paint(hps, text, cb.measure, c, cb.focused, enabled);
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
  cb->list = WinCreateWindow(hwnd, WC_LISTBOX, "", kComboListStyle | LS_NOADJUSTPOS | (Simple(*cb) ? WS_VISIBLE : 0),
                             0, 0, cb->full_cx, std::max<LONG>(0, cb->full_cy - cb->entry_cy), hwnd, HWND_TOP,
                             CBID_LIST, nullptr, nullptr);
  if (!cb->list) {
    WinSetWindowPtr(hwnd, kStateWord, nullptr);
    delete cb;
    return MRFROMLONG(TRUE);
  }
  if (create && create->pszText) cb->line.SetText(create->pszText);
  cb->line.TakeChanged();
  Reshape(*cb);
  return nullptr;
}

MRESULT Handle(ComboBox &state, HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2) {
  ComboBox *cb = &state;
  if (msg >= LM_QUERYITEMCOUNT && msg <= LM_DELETEALL) return ToList(*cb, msg, mp1, mp2);
  if (IsEntryMessage(msg)) return EntryMessage(*cb, msg, mp1);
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
    case WM_CONTROL:
      if (SHORT1FROMMP(mp1) == CBID_LIST && HWND(LONGFROMMP(mp2)) == cb->list) {
        ListNotice(*cb, SHORT2FROMMP(mp1));
        return nullptr;
      }
      return WinDefWindowProc(hwnd, msg, mp1, mp2);
    case WM_SETWINDOWPARAMS: return SetParams(*cb, static_cast<const WNDPARAMS *>(mp1));
    case WM_QUERYWINDOWPARAMS: return QueryParams(*cb, static_cast<WNDPARAMS *>(mp1));
    case WM_ADJUSTWINDOWPOS: Adjust(*cb, static_cast<SWP *>(mp1)); return nullptr;
    case WM_SIZE:
      PlaceList(*cb);
      WinInvalidateRect(hwnd, nullptr, FALSE);
      return nullptr;
    case WM_PAINT: Paint(*cb); return nullptr;
    case WM_SETFOCUS: {
      bool gaining = SHORT1FROMMP(mp2) != 0;
      cb->focused = gaining;
      if (!gaining) ShowList(*cb, false);
      InvalidateRow(*cb);
      return nullptr;
    }
    case WM_ENABLE:
      if (!LONGFROMMP(mp1)) ShowList(*cb, false);
      WinInvalidateRect(hwnd, nullptr, TRUE);
      return nullptr;
    case WM_SHOW:
      if (!LONGFROMMP(mp1)) ShowList(*cb, false);
      return nullptr;
    case WM_PRESPARAMCHANGED:
      SetFontFromWindow(*cb);
      Reshape(*cb);
      PlaceList(*cb);
      WinInvalidateRect(hwnd, nullptr, FALSE);
      return nullptr;
    case WM_QUERYDLGCODE: return MRFROMLONG(ListOnly(*cb) ? 0 : DLGC_ENTRYFIELD);
    case WM_CHAR:
      if (IsEnabled(hwnd) && HandleKey(*cb, DecodeKey(mp1, mp2), mp1, mp2)) return MRFROMLONG(TRUE);
      return WinDefWindowProc(hwnd, msg, mp1, mp2);
    case WM_BUTTON1DOWN:
    case WM_BUTTON1DBLCLK:
      ButtonDown(*cb, MouseX(mp1), MouseY(mp1), MouseFlags(mp2));
      return MRFROMLONG(TRUE);
    case WM_BUTTON1UP: ButtonUp(*cb); return MRFROMLONG(TRUE);
    case WM_MOUSEMOVE:
      MouseMove(*cb, MouseX(mp1));
      return WinDefWindowProc(hwnd, msg, mp1, mp2);
    default: return WinDefWindowProc(hwnd, msg, mp1, mp2);
  }
}

}  // namespace

MRESULT EXPENTRY ComboBoxProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2) {
  if (msg == WM_CREATE) return Create(hwnd, static_cast<const CREATESTRUCT *>(mp2));
  return WithState<ComboBox>(hwnd, msg, mp1, mp2, Handle);
}

}  // namespace plat::win::controls
