// WinMessageBox's real box: a dialog made in code with the icon at the
// left, the text word-wrapped beside it and the buttons of the style in a
// centred row below, run by the dialog manager's modal loop.
//
// Keys: Tab and the arrows move among the buttons, Enter presses the one
// with the default emphasis (MB_DEFBUTTONn at first), the underlined
// letters press their button, Escape gives EscapeAnswer (nothing in an
// Abort/Retry/Ignore box, where each answer is a decision).  MB_HELP adds a
// Help button that sends WM_HELP (mp1 idWindow) to the owner and leaves the
// box open.  Every box is modal to its owner's top-level window;
// MB_SYSTEMMODAL is treated alike.
#include "msgbox.h"

#include <algorithm>
#include <string>
#include <vector>

#include "plat/gpi.h"
#include "plat/winctl.h"
#include "plat/windlg.h"
#include "dialog_state.h"
#include "platform/win/frames/frame_control_state.h"
#include "platform/win/look.h"
#include "modal_seam.h"

namespace plat::win::msgbox {
namespace {

struct Button {
  ULONG id;
  const char *text;
};

struct BoxInfo {
  ULONG style = 0;
  ULONG id_window = 0;
  HWND owner = NULLHANDLE;
};

ControlStates<BoxInfo> &Boxes() {
  static auto *boxes = new ControlStates<BoxInfo>;
  return *boxes;
}

// The buttons of each MB_ button set, left to right.
std::vector<Button> ButtonsOf(ULONG style) {
  const Button ok{MBID_OK, "OK"}, cancel{MBID_CANCEL, "Cancel"}, retry{MBID_RETRY, "~Retry"},
      abort{MBID_ABORT, "~Abort"}, ignore{MBID_IGNORE, "~Ignore"}, yes{MBID_YES, "~Yes"}, no{MBID_NO, "~No"},
      enter{MBID_ENTER, "~Enter"};
  std::vector<Button> buttons;
  switch (style & 0x000F) {
    case MB_OK: buttons = {ok}; break;
    case MB_OKCANCEL: buttons = {ok, cancel}; break;
    case MB_RETRYCANCEL: buttons = {retry, cancel}; break;
    case MB_ABORTRETRYIGNORE: buttons = {abort, retry, ignore}; break;
    case MB_YESNO: buttons = {yes, no}; break;
    case MB_YESNOCANCEL: buttons = {yes, no, cancel}; break;
    case MB_CANCEL: buttons = {cancel}; break;
    case MB_ENTER: buttons = {enter}; break;
    case MB_ENTERCANCEL: buttons = {enter, cancel}; break;
    default: return {};
  }
  if (style & MB_HELP) buttons.push_back({MBID_HELP, "~Help"});
  return buttons;
}

// Layout in pels.
constexpr LONG kMargin = 12;
constexpr LONG kGap = 12;          // between icon and text
constexpr LONG kButtonGap = 8;
constexpr LONG kMinButton = 72;
constexpr LONG kMaxTextWidth = 420;
constexpr int kMaxLines = 40;

struct TextSize {
  LONG width = 0, height = 0, line = 16;
};

// The size the text takes when broken into lines at most `room` wide.
TextSize Measure(HPS hps, const std::string &text, LONG room) {
  TextSize size;
  FONTMETRICS fm = {};
  if (GpiQueryFontMetrics(hps, sizeof fm, &fm) && fm.lMaxBaselineExt > 0) size.line = fm.lMaxBaselineExt;
  int lines = 0;
  for (size_t at = 0; at < text.size() && lines < kMaxLines; ++lines) {
    RECTL probe = {0, 0, room, size.line};
    LONG used = WinDrawText(hps, LONG(text.size() - at), text.data() + at, &probe, 0, 0,
                            DT_WORDBREAK | DT_QUERYEXTENT);
    if (used <= 0) break;
    RECTL extent = {0, 0, room, size.line};
    WinDrawText(hps, used, text.data() + at, &extent, 0, 0, DT_QUERYEXTENT);
    size.width = std::max(size.width, extent.xRight - extent.xLeft);
    at += size_t(used);
  }
  size.height = std::max(1, lines) * size.line;
  return size;
}

LONG ButtonWidth(HPS hps, const char *text) {
  std::string shown;
  for (const char *c = text; *c; ++c)
    if (*c != '~') shown += *c;
  RECTL extent = {0, 0, 1000, 100};
  WinDrawText(hps, LONG(shown.size()), shown.data(), &extent, 0, 0, DT_QUERYEXTENT);
  return std::max(look::Px(kMinButton), extent.xRight - extent.xLeft + look::Px(24));
}

// Centred over the owner's top-level window when it shows, else on the
// screen; kept on the screen.
POINTL PlaceOf(HWND owner, LONG cx, LONG cy) {
  const LONG screen_cx = WinQuerySysValue(HWND_DESKTOP, SV_CXSCREEN);
  const LONG screen_cy = WinQuerySysValue(HWND_DESKTOP, SV_CYSCREEN);
  RECTL over = {0, 0, screen_cx, screen_cy};
  HWND top = dlg::TopLevelOf(owner);
  SWP swp = {};
  if (top && WinIsWindowVisible(top) && WinQueryWindowPos(top, &swp))
    over = {swp.x, swp.y, swp.x + swp.cx, swp.y + swp.cy};
  POINTL at = {over.xLeft + (over.xRight - over.xLeft - cx) / 2, over.yBottom + (over.yTop - over.yBottom - cy) / 2};
  at.x = std::max<LONG>(0, std::min(at.x, screen_cx - cx));
  at.y = std::max<LONG>(0, std::min(at.y, screen_cy - cy));
  return at;
}

bool HasButton(ULONG style, ULONG id) {
  for (const Button &b : ButtonsOf(style))
    if (b.id == id) return true;
  return false;
}

MRESULT EXPENTRY MessageBoxProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2) {
  std::shared_ptr<BoxInfo> info = Boxes().Get(hwnd);
  switch (msg) {
    case WM_COMMAND: {
      if (!info) break;
      const ULONG id = SHORT1FROMMP(mp1);
      // DID_CANCEL (Escape, closing) and the Cancel button share the value.
      if (id == DID_CANCEL) {
        if (ULONG answer = EscapeAnswer(info->style)) WinDismissDlg(hwnd, answer);
        return nullptr;
      }
      if (HasButton(info->style, id) && id != MBID_HELP) WinDismissDlg(hwnd, id);
      return nullptr;
    }
    case WM_HELP:
      if (info && info->owner) WinSendMsg(info->owner, WM_HELP, MPFROMSHORT(info->id_window), mp2);
      return nullptr;
    case WM_DESTROY:
      Boxes().Drop(hwnd);
      break;
    default:
      break;
  }
  return WinDefDlgProc(hwnd, msg, mp1, mp2);
}

}  // namespace

ULONG EscapeAnswer(ULONG flStyle) {
  if (HasButton(flStyle, MBID_CANCEL)) return MBID_CANCEL;
  switch (flStyle & 0x000F) {
    case MB_YESNO: return MBID_NO;
    case MB_OK: return MBID_OK;
    case MB_ENTER: return MBID_ENTER;
    default: return 0;
  }
}

HWND CreateMessageBox(HWND hwndParent, HWND hwndOwner, PCSZ pszText, PCSZ pszCaption, ULONG idWindow,
                      ULONG flStyle) {
  const std::vector<Button> buttons = ButtonsOf(flStyle);
  const ULONG default_id = DefaultMessageBoxAnswer(flStyle);
  if (buttons.empty() || default_id == MBID_ERROR) return NULLHANDLE;
  if (!hwndParent) hwndParent = HWND_DESKTOP;
  if (hwndOwner == HWND_DESKTOP) hwndOwner = NULLHANDLE;
  const std::string text = pszText ? pszText : "";
  const ULONG icon = flStyle & 0x00F0;
  const bool has_icon = icon == MB_ICONEXCLAMATION || icon == MB_ICONQUESTION || icon == MB_ICONASTERISK ||
                        icon == MB_ICONHAND;

  FRAMECDATA data = {sizeof(FRAMECDATA), FCF_TITLEBAR | FCF_DLGBORDER, 0, 0};
  HWND frame = WinCreateWindow(hwndParent, WC_FRAME, pszCaption ? pszCaption : "Error",
                               WS_CLIPSIBLINGS | WS_SAVEBITS, 0, 0, 0, 0, hwndOwner, HWND_TOP, idWindow, &data,
                               nullptr);
  if (!frame) return NULLHANDLE;

  // Measure in the system font, as the controls draw.
  HPS hps = WinGetPS(frame);
  const LONG text_room = std::min<LONG>(look::Px(kMaxTextWidth), WinQuerySysValue(HWND_DESKTOP, SV_CXSCREEN) / 2);
  TextSize size = Measure(hps, text, text_room);
  std::vector<LONG> widths;
  LONG row = 0;
  for (const Button &b : buttons) {
    widths.push_back(ButtonWidth(hps, b.text));
    row += widths.back();
  }
  WinReleasePS(hps);
  row += look::Px(kButtonGap) * LONG(buttons.size() - 1);
  const LONG button_cy = size.line + look::Px(12);
  const LONG icon_room = has_icon ? look::Px(kIconSize) + look::Px(kGap) : 0;
  const LONG body_cy = std::max(size.height, has_icon ? look::Px(kIconSize) : 0);
  const LONG inside_cx = std::max(look::Px(kMargin) * 2 + icon_room + size.width, look::Px(kMargin) * 2 + row);
  const LONG inside_cy = look::Px(kMargin) + body_cy + look::Px(kMargin) + button_cy + look::Px(kMargin);

  RECTL rect = {0, 0, inside_cx, inside_cy};
  WinCalcFrameRect(frame, &rect, FALSE);
  const LONG cx = rect.xRight - rect.xLeft, cy = rect.yTop - rect.yBottom;
  POINTL at = PlaceOf(hwndOwner, cx, cy);
  WinSetWindowPos(frame, HWND_TOP, at.x, at.y, cx, cy, SWP_MOVE | SWP_SIZE);
  const LONG left = -rect.xLeft, bottom = -rect.yBottom;

  auto info = std::make_shared<BoxInfo>();
  info->style = flStyle;
  info->id_window = idWindow;
  info->owner = hwndOwner;
  Boxes().Put(frame, info);
  std::shared_ptr<dlg::DialogState> state = dlg::AdoptDialog(frame, MessageBoxProc);

  const LONG body_top = bottom + inside_cy - look::Px(kMargin);
  if (has_icon)
    WinCreateWindow(frame, kIconClass, "", WS_VISIBLE | WS_GROUP | icon, left + look::Px(kMargin),
                    body_top - look::Px(kIconSize), look::Px(kIconSize), look::Px(kIconSize), frame, HWND_BOTTOM,
                    0xFFFF, nullptr, nullptr);
  // A text shorter than the icon stands beside the icon's middle.
  const LONG text_top = body_top - std::max<LONG>(0, (body_cy - size.height) / 2);
  WinCreateWindow(frame, WC_STATIC, text.c_str(), WS_VISIBLE | WS_GROUP | SS_TEXT | DT_LEFT | DT_TOP | DT_WORDBREAK,
                  left + look::Px(kMargin) + icon_room, text_top - size.height, size.width + look::Px(2), size.height,
                  frame, HWND_BOTTOM, 0xFFFF, nullptr, nullptr);
  LONG x = left + (inside_cx - row) / 2;
  HWND default_button = NULLHANDLE;
  for (size_t i = 0; i < buttons.size(); ++i) {
    ULONG style = WS_VISIBLE | WS_TABSTOP | BS_PUSHBUTTON | (i == 0 ? WS_GROUP : 0);
    if (buttons[i].id == MBID_HELP) style |= BS_HELP;
    if (buttons[i].id == default_id) style |= BS_DEFAULT;
    HWND button = WinCreateWindow(frame, WC_BUTTON, buttons[i].text, style, x, bottom + look::Px(kMargin), widths[i],
                                  button_cy, frame, HWND_BOTTOM, buttons[i].id, nullptr, nullptr);
    if (buttons[i].id == default_id) default_button = button;
    x += widths[i] + look::Px(kButtonGap);
  }
  state->default_button = default_button;
  state->pending_focus = default_button;
  return frame;
}

}  // namespace plat::win::msgbox

namespace plat::win {
namespace {

ULONG RunMessageBox(HWND hwndParent, HWND hwndOwner, PCSZ pszText, PCSZ pszCaption, ULONG idWindow,
                    ULONG flStyle) {
  PLATDLGDRIVER driver = nullptr;
  PVOID user = nullptr;
  if (!TakeHandedDriver(&driver, &user)) TakeQueuedDriver(&driver, &user);
  const ULONG fallback = DefaultMessageBoxAnswer(flStyle);
  HWND box = msgbox::CreateMessageBox(hwndParent, hwndOwner, pszText, pszCaption, idWindow, flStyle);
  if (!box) return fallback;
  ULONG answer = dlg::RunModal(box, driver, user, fallback);
  if (answer == DID_ERROR) answer = fallback;
  if (WinIsWindow(0, box)) WinDestroyWindow(box);
  dlg::ForgetDialog(box);
  return answer;
}

struct Installer {
  Installer() { SetMessageBoxRunner(RunMessageBox); }
} installer;

}  // namespace
}  // namespace plat::win
