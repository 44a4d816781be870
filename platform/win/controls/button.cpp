// Buttons (WC_BUTTON): push buttons, check boxes and radio buttons.
//
// A button is pressed by mouse button 1 (it looks pressed while the
// pointer stays on it and acts when the button is released there) or by
// Space (pressed on the key's press, acting on its release).  Acting means:
// a push button posts WM_COMMAND (or WM_HELP / WM_SYSCOMMAND with BS_HELP /
// BS_SYSCOMMAND) to its owner; an automatic check box toggles, an automatic
// radio button checks itself and unchecks the other radio buttons of its
// group; check boxes and radio buttons then send WM_CONTROL BN_CLICKED.
#include <algorithm>

#include "ctl_common.h"
#include "platform/win/look.h"

namespace plat::win::ctl {
namespace {

struct ButtonState : StateBase {
  USHORT check = 0;
  bool hilite = false;      // drawn pressed
  bool mouse_down = false;  // pressed by the mouse, holding the capture
  bool space_down = false;  // pressed by Space
};

enum class Kind { Push, Check, Radio };

ULONG PrimaryOf(ULONG style) { return style & BS_PRIMARYSTYLES; }

Kind KindOf(ULONG style) {
  switch (PrimaryOf(style)) {
    case BS_CHECKBOX:
    case BS_AUTOCHECKBOX:
    case BS_3STATE:
    case BS_AUTO3STATE: return Kind::Check;
    case BS_RADIOBUTTON:
    case BS_AUTORADIOBUTTON: return Kind::Radio;
    default: return Kind::Push;
  }
}

bool IsThreeState(ULONG style) { return PrimaryOf(style) == BS_3STATE || PrimaryOf(style) == BS_AUTO3STATE; }

// The mark boxes of check boxes and radio buttons, and the room to the text.
constexpr LONG kBox = 13;
constexpr LONG kCircle = 12;
constexpr LONG kTextGap = 5;

// ---- Painting ------------------------------------------------------------

// The focus mark goes round the text, a pel or two away from it.
void FocusAround(const Paint &p, RECTL text, const RECTL &limit) {
  if (text.xRight <= text.xLeft) return;
  const LONG one = look::Px(1), two = look::Px(2);
  RECTL mark = {std::max(text.xLeft - two, limit.xLeft), std::max(text.yBottom - one, limit.yBottom),
                std::min(text.xRight + two, limit.xRight), std::min(text.yTop + one, limit.yTop)};
  FocusRect(p.hps, mark, p.colours.text);
}

void PaintPush(const Paint &p, HWND hwnd, const ButtonState &s, ULONG style, bool enabled, bool focus) {
  const Colours &c = p.colours;
  RECTL r = p.rect;
  Fill(p.hps, r, c.back);
  const LONG one = look::Px(1);
  if (r.xRight - r.xLeft < 4 * one || r.yTop - r.yBottom < 4 * one) return;
  if (!(style & BS_NOBORDER)) {
    // A black outline with its corner pels left out, so the button looks
    // round-cornered; the default button's outline is doubled.
    Fill(p.hps, RECTL{r.xLeft + one, r.yTop - one, r.xRight - one, r.yTop}, c.frame);
    Fill(p.hps, RECTL{r.xLeft + one, r.yBottom, r.xRight - one, r.yBottom + one}, c.frame);
    Fill(p.hps, RECTL{r.xLeft, r.yBottom + one, r.xLeft + one, r.yTop - one}, c.frame);
    Fill(p.hps, RECTL{r.xRight - one, r.yBottom + one, r.xRight, r.yTop - one}, c.frame);
    r = {r.xLeft + one, r.yBottom + one, r.xRight - one, r.yTop - one};
    if (style & BS_DEFAULT) {
      for (LONG i = 0; i < one; ++i) {
        Edge(p.hps, r, c.frame, c.frame);
        r = {r.xLeft + 1, r.yBottom + 1, r.xRight - 1, r.yTop - 1};
      }
    }
  }
  Fill(p.hps, r, c.face);
  RECTL face = r;
  if (s.hilite) {
    // Pressed: the shade along the top and left, the text a pel down and right.
    Fill(p.hps, RECTL{r.xLeft, r.yTop - one, r.xRight, r.yTop}, c.dark);
    Fill(p.hps, RECTL{r.xLeft, r.yBottom, r.xLeft + one, r.yTop}, c.dark);
    face = {r.xLeft + 2 * one, r.yBottom + one, r.xRight - one, r.yTop - 2 * one};
  } else {
    Raised(p.hps, &face, c, 2);
  }
  RECTL text_rect = face;
  const ULONG flags = DT_CENTER | DT_VCENTER | DT_MNEMONIC;
  RECTL drawn = Text(p.hps, WindowText(hwnd), text_rect, enabled ? c.text : c.disabled, flags);
  if (focus) FocusAround(p, drawn, face);
}

// The check mark, seven pels square.
const char *const kCheckMark[] = {
    "......#", ".....##", "#...###", "##.###.", "#####..", ".###...", "..#....",
};

void PaintCheckBox(const Paint &p, HWND hwnd, const ButtonState &s, ULONG style, bool enabled, bool focus) {
  const Colours &c = p.colours;
  Fill(p.hps, p.rect, c.back);
  const LONG height = p.rect.yTop - p.rect.yBottom;
  const LONG side = look::Px(kBox);
  const LONG y = p.rect.yBottom + (height - side) / 2;
  RECTL box = {p.rect.xLeft, y, p.rect.xLeft + side, y + side};
  Sunken(p.hps, &box, c);
  Fill(p.hps, box, (s.hilite || !enabled) ? c.face : c.field);
  const LONG mark = enabled ? c.text : c.disabled;
  if (s.check == 1) {
    Picture(p.hps, box.xLeft + look::Px(1), box.yBottom + look::Px(1), kCheckMark, 7, "#", &mark);
  } else if (s.check == 2 && IsThreeState(style)) {
    // Neither checked nor unchecked: a halftone inside.
    Halftone(p.hps, box, c.dark, (s.hilite || !enabled) ? c.face : c.field);
  }
  RECTL text_rect = {p.rect.xLeft + look::Px(kBox + kTextGap), p.rect.yBottom, p.rect.xRight, p.rect.yTop};
  RECTL drawn = Text(p.hps, WindowText(hwnd), text_rect, enabled ? c.text : c.disabled,
                     DT_LEFT | DT_VCENTER | DT_MNEMONIC);
  if (focus) FocusAround(p, drawn, p.rect);
}

// The radio circle: two rings (shade and outline above and to the left,
// light and face below and to the right), the inside, and the dot.
const char *const kRadio[kCircle] = {
    "....dddd....", "..ddkkkkdd..", ".dkkwwwwkfl.", ".dkwwwwwwfl.", "dkwww**wwwfl", "dkww****wwfl",
    "dkww****wwfl", "dkwww**wwwfl", ".dkwwwwwwfl.", ".dffwwwwffl.", "..llffffll..", "....llll....",
};

void PaintRadio(const Paint &p, HWND hwnd, const ButtonState &s, bool enabled, bool focus) {
  const Colours &c = p.colours;
  Fill(p.hps, p.rect, c.back);
  const LONG height = p.rect.yTop - p.rect.yBottom;
  const LONG y = p.rect.yBottom + (height - look::Px(kCircle)) / 2;
  const LONG inside = (s.hilite || !enabled) ? c.face : c.field;
  const LONG dot = s.check ? (enabled ? c.text : c.disabled) : inside;
  const LONG colours[] = {c.dark, c.light, c.frame, c.face, inside, dot};
  Picture(p.hps, p.rect.xLeft, y, kRadio, kCircle, "dlkfw*", colours);
  RECTL text_rect = {p.rect.xLeft + look::Px(kBox + kTextGap), p.rect.yBottom, p.rect.xRight, p.rect.yTop};
  RECTL drawn = Text(p.hps, WindowText(hwnd), text_rect, enabled ? c.text : c.disabled,
                     DT_LEFT | DT_VCENTER | DT_MNEMONIC);
  if (focus) FocusAround(p, drawn, p.rect);
}

void PaintButton(HWND hwnd, const ButtonState &s) {
  Paint p(hwnd, SYSCLR_WINDOWTEXT);
  if (!p.hps) return;
  const ULONG style = StyleOf(hwnd);
  const bool enabled = !(style & WS_DISABLED);
  const bool focus = HasFocus(hwnd);
  switch (KindOf(style)) {
    case Kind::Push: PaintPush(p, hwnd, s, style, enabled, focus); break;
    case Kind::Check: PaintCheckBox(p, hwnd, s, style, enabled, focus); break;
    case Kind::Radio: PaintRadio(p, hwnd, s, enabled, focus); break;
  }
}

// ---- Acting ----------------------------------------------------------------

void SetHilite(HWND hwnd, ButtonState &s, bool hilite) {
  if (s.hilite == hilite) return;
  s.hilite = hilite;
  Redraw(hwnd);
}

void SetCheck(HWND hwnd, ButtonState &s, USHORT check) {
  if (s.check == check) return;
  s.check = check;
  WinInvalidateRect(hwnd, nullptr, FALSE);
}

// Unchecks the other radio buttons of the group.
void UncheckOthers(HWND hwnd) {
  for (HWND other : GroupOf(hwnd)) {
    if (other == hwnd) continue;
    if (!(LONGFROMMR(WinSendMsg(other, WM_QUERYDLGCODE, MPVOID, MPVOID)) & DLGC_RADIOBUTTON)) continue;
    if (SHORT1FROMMR(WinSendMsg(other, BM_QUERYCHECK, MPVOID, MPVOID))) WinSendMsg(other, BM_SETCHECK, MPFROMSHORT(0), MPVOID);
  }
}

void Click(HWND hwnd, ButtonState &s, bool by_pointer) {
  const ULONG style = StyleOf(hwnd);
  const ULONG primary = PrimaryOf(style);
  switch (KindOf(style)) {
    case Kind::Push: {
      HWND owner = WinQueryWindow(hwnd, QW_OWNER);
      ULONG msg = (style & BS_HELP) ? WM_HELP : (style & BS_SYSCOMMAND) ? WM_SYSCOMMAND : WM_COMMAND;
      // Posted, so the owner acts (and may destroy the button) once the
      // button has finished with the press.
      if (owner)
        WinPostMsg(owner, msg, MPFROMSHORT(WinQueryWindowUShort(hwnd, QWS_ID)),
                   MPFROM2SHORT(CMDSRC_PUSHBUTTON, by_pointer ? TRUE : FALSE));
      return;
    }
    case Kind::Check:
      if (primary == BS_AUTOCHECKBOX) SetCheck(hwnd, s, s.check ? 0 : 1);
      if (primary == BS_AUTO3STATE) SetCheck(hwnd, s, USHORT((s.check + 1) % 3));
      break;
    case Kind::Radio:
      if (primary == BS_AUTORADIOBUTTON) {
        SetCheck(hwnd, s, 1);
        UncheckOthers(hwnd);
      }
      break;
  }
  Notify(hwnd, BN_CLICKED);
}

void CancelPress(HWND hwnd, ButtonState &s) {
  if (s.mouse_down && WinQueryCapture(HWND_DESKTOP) == hwnd) WinSetCapture(HWND_DESKTOP, NULLHANDLE);
  s.mouse_down = false;
  s.space_down = false;
  SetHilite(hwnd, s, false);
}

bool PointerOn(HWND hwnd, MPARAM mp1) {
  RECTL rect;
  WinQueryWindowRect(hwnd, &rect);
  return Inside(rect, PointOf(mp1));
}

MRESULT MouseDown(HWND hwnd, ButtonState &s) {
  if (!(StyleOf(hwnd) & BS_NOPOINTERFOCUS)) WinSetFocus(HWND_DESKTOP, hwnd);
  if (s.destroyed) return MRFROMLONG(TRUE);
  WinSetCapture(HWND_DESKTOP, hwnd);
  s.mouse_down = true;
  s.space_down = false;
  SetHilite(hwnd, s, true);
  return MRFROMLONG(TRUE);
}

MRESULT MouseUp(HWND hwnd, ButtonState &s, MPARAM mp1) {
  if (!s.mouse_down) return MRFROMLONG(TRUE);
  s.mouse_down = false;
  if (WinQueryCapture(HWND_DESKTOP) == hwnd) WinSetCapture(HWND_DESKTOP, NULLHANDLE);
  const bool on = PointerOn(hwnd, mp1);
  SetHilite(hwnd, s, false);
  if (on) Click(hwnd, s, true);
  return MRFROMLONG(TRUE);
}

MRESULT KeyPressed(HWND hwnd, ButtonState &s, ULONG msg, MPARAM mp1, MPARAM mp2) {
  const Key key = KeyOf(mp1, mp2);
  if (!key.virt() || key.vk != VK_SPACE || key.ctrl() || key.alt()) return WinDefWindowProc(hwnd, msg, mp1, mp2);
  if (!key.up()) {
    if (!key.repeat() && !s.mouse_down) {
      s.space_down = true;
      SetHilite(hwnd, s, true);
    }
    return MRFROMLONG(TRUE);
  }
  if (s.space_down) {
    s.space_down = false;
    SetHilite(hwnd, s, false);
    Click(hwnd, s, false);
  }
  return MRFROMLONG(TRUE);
}

USHORT DialogCode(ULONG style) {
  switch (KindOf(style)) {
    case Kind::Push: return USHORT(DLGC_BUTTON | DLGC_PUSHBUTTON | ((style & BS_DEFAULT) ? DLGC_DEFAULT : 0));
    case Kind::Check: return DLGC_BUTTON | DLGC_CHECKBOX;
    case Kind::Radio: return DLGC_BUTTON | DLGC_RADIOBUTTON;
  }
  return DLGC_BUTTON;
}

// The index of the checked radio button among the radio buttons of the group.
LONG CheckedIndex(HWND hwnd) {
  LONG index = 0;
  for (HWND member : GroupOf(hwnd)) {
    if (!(LONGFROMMR(WinSendMsg(member, WM_QUERYDLGCODE, MPVOID, MPVOID)) & DLGC_RADIOBUTTON)) continue;
    if (SHORT1FROMMR(WinSendMsg(member, BM_QUERYCHECK, MPVOID, MPVOID))) return index;
    ++index;
  }
  return -1;
}

MRESULT HandleButton(ButtonState &s, HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2) {
  switch (msg) {
    case WM_CREATE:
      return nullptr;
    case WM_PAINT:
      PaintButton(hwnd, s);
      return nullptr;
    case WM_BUTTON1DOWN:
    case WM_BUTTON1DBLCLK:
      return MouseDown(hwnd, s);
    case WM_MOUSEMOVE:
      if (s.mouse_down) SetHilite(hwnd, s, PointerOn(hwnd, mp1));
      return WinDefWindowProc(hwnd, msg, mp1, mp2);
    case WM_BUTTON1UP:
      return MouseUp(hwnd, s, mp1);
    case WM_CHAR:
      return KeyPressed(hwnd, s, msg, mp1, mp2);
    case WM_SETFOCUS:
      if (!SHORT1FROMMP(mp2) && s.space_down) CancelPress(hwnd, s);
      WinInvalidateRect(hwnd, nullptr, FALSE);
      return nullptr;
    case WM_ENABLE:
      if (!SHORT1FROMMP(mp1)) CancelPress(hwnd, s);
      WinInvalidateRect(hwnd, nullptr, FALSE);
      return nullptr;
    case WM_SETWINDOWPARAMS: {
      MRESULT result = WinDefWindowProc(hwnd, msg, mp1, mp2);
      WinInvalidateRect(hwnd, nullptr, FALSE);
      return result;
    }
    case WM_PRESPARAMCHANGED:
    case WM_SYSCOLORCHANGE:
      WinInvalidateRect(hwnd, nullptr, FALSE);
      return nullptr;
    case BM_CLICK:
      if (WinIsWindowEnabled(hwnd)) Click(hwnd, s, false);
      return MRFROMLONG(TRUE);
    case BM_QUERYCHECK:
      return MRFROMSHORT(s.check);
    case BM_SETCHECK: {
      const ULONG style = StyleOf(hwnd);
      if (KindOf(style) == Kind::Push) return MRFROMSHORT(0);
      USHORT previous = s.check;
      USHORT wanted = SHORT1FROMMP(mp1);
      SetCheck(hwnd, s, wanted == 2 && IsThreeState(style) ? 2 : (wanted ? 1 : 0));
      return MRFROMSHORT(previous);
    }
    case BM_QUERYCHECKINDEX:
      return MRFROMSHORT(static_cast<USHORT>(KindOf(StyleOf(hwnd)) == Kind::Radio ? CheckedIndex(hwnd) : -1));
    case BM_QUERYHILITE:
      return MRFROMLONG(s.hilite);
    case BM_SETHILITE: {
      bool previous = s.hilite;
      SetHilite(hwnd, s, SHORT1FROMMP(mp1) != 0);
      return MRFROMLONG(previous);
    }
    case BM_SETDEFAULT: {
      const ULONG style = StyleOf(hwnd);
      const ULONG wanted = SHORT1FROMMP(mp1) ? (style | BS_DEFAULT) : (style & ~BS_DEFAULT);
      if (wanted != style) {
        WinSetWindowULong(hwnd, QWL_STYLE, wanted);
        WinInvalidateRect(hwnd, nullptr, FALSE);
      }
      return MRFROMLONG(TRUE);
    }
    case WM_QUERYDLGCODE:
      return MRFROMLONG(DialogCode(StyleOf(hwnd)));
    case WM_MATCHMNEMONIC:
      return MRFROMLONG(MnemonicMatches(WindowText(hwnd), SHORT1FROMMP(mp1)));
    default:
      return WinDefWindowProc(hwnd, msg, mp1, mp2);
  }
}

MRESULT EXPENTRY ButtonWndProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2) {
  return Dispatch<ButtonState>(hwnd, msg, mp1, mp2, HandleButton);
}

[[maybe_unused]] const bool kRegistered = AddStandardClass(WC_BUTTON, ButtonWndProc);

}  // namespace
}  // namespace plat::win::ctl
