// WinDefDlgProc: what every dialog does unless its procedure does it
// otherwise - commands end the dialog, WM_CLOSE and Escape cancel, and the
// dialog keys move the focus (Tab by WS_TABSTOP, the arrows within a
// WS_GROUP), press the default button (Enter) and follow mnemonics.
//
// Keys reach the dialog when the control with the focus does not use them:
// a control passes such a WM_CHAR to its owner, the dialog.
#include <algorithm>
#include <cctype>

#include "plat/windlg.h"
#include "plat/winctl.h"
#include "dialog_state.h"

namespace plat::win::dlg {
namespace {

ULONG StyleOf(HWND hwnd) { return WinQueryWindowULong(hwnd, QWL_STYLE); }

bool IsPushButton(HWND hwnd) { return (CodeOf(hwnd) & DLGC_PUSHBUTTON) != 0; }

// The item after (step 1) or before (step -1) `from` among `items` that
// satisfies `ok`, going round; NULLHANDLE when none does.
template <typename Ok>
HWND Step(const std::vector<HWND> &items, HWND from, int step, Ok ok) {
  if (items.empty()) return NULLHANDLE;
  const long n = static_cast<long>(items.size());
  auto found = std::find(items.begin(), items.end(), from);
  long at = found == items.end() ? (step > 0 ? -1 : n) : static_cast<long>(found - items.begin());
  for (long i = 0; i < n; ++i) {
    at = ((at + step) % n + n) % n;
    if (items[at] == from && found != items.end()) return NULLHANDLE;
    if (ok(items[at])) return items[at];
  }
  return NULLHANDLE;
}

// The items of the group that holds item: from the nearest item at or
// before it with WS_GROUP to the one before the next WS_GROUP.
std::vector<HWND> GroupHolding(const std::vector<HWND> &items, HWND item) {
  auto self = std::find(items.begin(), items.end(), item);
  if (self == items.end()) return {};
  auto first = self;
  while (first != items.begin() && !(StyleOf(*first) & WS_GROUP)) --first;
  auto last = self + 1;
  while (last != items.end() && !(StyleOf(*last) & WS_GROUP)) ++last;
  return std::vector<HWND>(first, last);
}

// Tab into a group of radio buttons lands on the checked one.
HWND CheckedRadioFor(const std::vector<HWND> &items, HWND target) {
  if (!(CodeOf(target) & DLGC_RADIOBUTTON)) return target;
  for (HWND member : GroupHolding(items, target)) {
    if ((CodeOf(member) & DLGC_RADIOBUTTON) && CanFocus(member) &&
        SHORT1FROMMR(WinSendMsg(member, BM_QUERYCHECK, MPVOID, MPVOID)))
      return member;
  }
  return target;
}

bool TabKey(HWND dialog, HWND focus_item, bool backwards) {
  std::vector<HWND> items = ItemsOf(dialog);
  HWND next = Step(items, focus_item, backwards ? -1 : 1,
                   [](HWND item) { return (StyleOf(item) & WS_TABSTOP) && CanFocus(item); });
  if (!next) return focus_item != NULLHANDLE;
  WinSetFocus(HWND_DESKTOP, CheckedRadioFor(items, next));
  return true;
}

bool ArrowKey(HWND dialog, HWND focus_item, bool backwards) {
  if (!focus_item) return false;
  std::vector<HWND> group = GroupHolding(ItemsOf(dialog), focus_item);
  HWND next = Step(group, focus_item, backwards ? -1 : 1, CanFocus);
  if (!next) return true;
  WinSetFocus(HWND_DESKTOP, next);
  // Moving onto a radio button chooses it, as a click would.
  if (CodeOf(next) & DLGC_RADIOBUTTON) WinSendMsg(next, BM_CLICK, MPVOID, MPVOID);
  return true;
}

bool EnterKey(HWND dialog, HWND focus_item) {
  HWND button = NULLHANDLE;
  if (focus_item && IsPushButton(focus_item)) button = focus_item;
  if (!button) {
    for (HWND item : ItemsOf(dialog)) {
      if ((CodeOf(item) & (DLGC_PUSHBUTTON | DLGC_DEFAULT)) == (DLGC_PUSHBUTTON | DLGC_DEFAULT)) {
        button = item;
        break;
      }
    }
  }
  if (!button || !WinIsWindowEnabled(button) || !WinIsWindowVisible(button)) return false;
  WinSendMsg(button, BM_CLICK, MPVOID, MPVOID);
  return true;
}

// The item whose "~" letter is chr, searched from the one after the focus.
bool Mnemonic(HWND dialog, HWND focus_item, USHORT chr) {
  std::vector<HWND> items = ItemsOf(dialog);
  HWND match = Step(items, focus_item, 1, [chr](HWND item) {
    return WinIsWindowVisible(item) && WinIsWindowEnabled(item) &&
           LONGFROMMR(WinSendMsg(item, WM_MATCHMNEMONIC, MPFROMSHORT(chr), MPVOID));
  });
  if (!match && focus_item && LONGFROMMR(WinSendMsg(focus_item, WM_MATCHMNEMONIC, MPFROMSHORT(chr), MPVOID)))
    match = focus_item;
  if (!match) return false;
  const ULONG code = CodeOf(match);
  if (code & DLGC_STATIC) {
    // A label's letter moves to the control it labels: the next one that
    // can take the focus.
    HWND labelled = Step(items, match, 1, CanFocus);
    if (labelled) WinSetFocus(HWND_DESKTOP, labelled);
    return true;
  }
  WinSetFocus(HWND_DESKTOP, match);
  if (code & DLGC_BUTTON) WinSendMsg(match, BM_CLICK, MPVOID, MPVOID);
  return true;
}

MRESULT Key(HWND dialog, MPARAM mp1, MPARAM mp2) {
  const USHORT fs = SHORT1FROMMP(mp1);
  const USHORT chr = SHORT1FROMMP(mp2), vk = SHORT2FROMMP(mp2);
  if (fs & KC_KEYUP) return MRFROMLONG(FALSE);
  const HWND focus = WinQueryFocus(HWND_DESKTOP);
  const HWND item = ItemHolding(dialog, focus);
  const bool alt = fs & KC_ALT, ctrl = fs & KC_CTRL, shift = fs & KC_SHIFT;
  if ((fs & KC_VIRTUALKEY) && !alt && !ctrl) {
    switch (vk) {
      case VK_TAB: return MRFROMLONG(TabKey(dialog, item, shift));
      case VK_BACKTAB: return MRFROMLONG(TabKey(dialog, item, true));
      case VK_LEFT:
      case VK_UP: return MRFROMLONG(ArrowKey(dialog, item, true));
      case VK_RIGHT:
      case VK_DOWN: return MRFROMLONG(ArrowKey(dialog, item, false));
      case VK_NEWLINE:
      case VK_ENTER: return MRFROMLONG(EnterKey(dialog, item));
      case VK_ESC:
        WinSendMsg(dialog, WM_COMMAND, MPFROMSHORT(DID_CANCEL), MPFROM2SHORT(CMDSRC_OTHER, FALSE));
        return MRFROMLONG(TRUE);
      default: break;
    }
  }
  if ((fs & KC_CHAR) && !ctrl && chr > ' ' && chr < 0x100) {
    // A plain letter is a mnemonic only where it would not be typed.
    const bool takes_characters = item && (CodeOf(item) & (DLGC_ENTRYFIELD | DLGC_MLE));
    if (alt || !takes_characters) return MRFROMLONG(Mnemonic(dialog, item, chr));
  }
  return MRFROMLONG(FALSE);
}

MRESULT Frame(const DialogState *state, HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2) {
  if (state && state->frame_proc) return state->frame_proc(hwnd, msg, mp1, mp2);
  return WinDefWindowProc(hwnd, msg, mp1, mp2);
}

}  // namespace

void FollowFocus(DialogState &state, HWND focus) {
  HWND item = ItemHolding(state.hwnd, focus);
  if (!item) return;
  HWND wanted = IsPushButton(item) ? item : state.default_button;
  for (HWND other : ItemsOf(state.hwnd)) {
    const ULONG code = CodeOf(other);
    if (!(code & DLGC_PUSHBUTTON)) continue;
    const bool is_default = code & DLGC_DEFAULT;
    if (is_default != (other == wanted)) WinSendMsg(other, BM_SETDEFAULT, MPFROMLONG(other == wanted), MPVOID);
  }
}

}  // namespace plat::win::dlg

using namespace plat::win::dlg;

extern "C" {

MRESULT APIENTRY WinDefDlgProc(HWND hwndDlg, ULONG msg, MPARAM mp1, MPARAM mp2) {
  std::shared_ptr<DialogState> state = DialogOf(hwndDlg);
  if (!state) return WinDefWindowProc(hwndDlg, msg, mp1, mp2);
  switch (msg) {
    case WM_INITDLG:
      return MRFROMLONG(FALSE);
    case WM_COMMAND:
      WinDismissDlg(hwndDlg, SHORT1FROMMP(mp1));
      return nullptr;
    case WM_CLOSE:
      WinSendMsg(hwndDlg, WM_COMMAND, MPFROMSHORT(DID_CANCEL), MPFROM2SHORT(CMDSRC_OTHER, FALSE));
      return nullptr;
    case WM_CHAR:
      return Key(hwndDlg, mp1, mp2);
    case WM_CONTROL:
      return nullptr;
    case WM_FOCUSCHANGE:
      if (SHORT1FROMMP(mp2)) FollowFocus(*state, WinQueryFocus(HWND_DESKTOP));
      return Frame(state.get(), hwndDlg, msg, mp1, mp2);
    case WM_SETFOCUS:
      // The dialog itself got the focus (activated by a click on its
      // frame): its first control takes it.
      if (SHORT1FROMMP(mp2) && WinQueryFocus(HWND_DESKTOP) == hwndDlg && WinIsWindowVisible(hwndDlg)) {
        HWND first = state->pending_focus && CanFocus(state->pending_focus) ? state->pending_focus
                                                                            : FirstTabStop(hwndDlg);
        state->pending_focus = NULLHANDLE;
        if (first) WinSetFocus(HWND_DESKTOP, first);
      }
      return nullptr;
    case WM_DESTROY: {
      MRESULT result = Frame(state.get(), hwndDlg, msg, mp1, mp2);
      ForgetDialog(hwndDlg);
      return result;
    }
    default:
      return Frame(state.get(), hwndDlg, msg, mp1, mp2);
  }
}

}  // extern "C"
