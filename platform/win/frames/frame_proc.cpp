// The frame window procedure (WC_FRAME).
#include "plat/help.h"
#include "frame_paint.h"
#include "frame_repaint.h"
#include "frame_state.h"
#include "icon_image.h"
#include "platform/win/look.h"

namespace plat::win::frame {
namespace {

// Messages to a frame enter at FrameWindowProc, where WM_CREATE goes to CreateFrame and a window
// without a FrameState gets default handling. Otherwise TrackMessage and then FormatMessage may
// claim the message before the switch sees it. The switch works from the FrameState, passes what
// concerns the client to the FID_CLIENT child, or falls back to WinDefWindowProc. Frames inside
// another window get their activation from focus changes, which NoteFocusChange turns into
// WM_ACTIVATE.
HWND ClientOf(HWND hwnd) { return WinWindowFromID(hwnd, FID_CLIENT); }

bool IsTopLevel(HWND hwnd) { return WinQueryWindow(hwnd, QW_PARENT) == HWND_DESKTOP; }

std::string TextOf(HWND hwnd) {
  // The buffer bounds the title at 255 characters and its zero; longer text is cut. It starts
  // empty, so a query that writes nothing gives an empty string.
  char buffer[256] = "";
  WinQueryWindowText(hwnd, sizeof buffer, buffer);
  return buffer;
}

void Paint(HWND hwnd, const FrameState &state) {
  RECTL update;
  HPS hps = WinBeginPaint(hwnd, NULLHANDLE, &update);
  if (!hps) return;
  RECTL rect;
  // A window's own rectangle starts at 0, 0, so xRight and yTop serve below as its width and
  // height.
  WinQueryWindowRect(hwnd, &rect);
  if (WinQueryWindowULong(hwnd, QWL_STYLE) & WS_MINIMIZED) {
    // A top-level icon window shows the desktop's colour around the icon,
    // one inside another window that window's background.
    look::Fill(hps, rect, IsTopLevel(hwnd) ? SYSCLR_BACKGROUND : SYSCLR_WINDOW);
    icon::Image image;
    HPOINTER shown = state.icon ? state.icon : WinQuerySysPointer(HWND_DESKTOP, SPTR_APPICON, FALSE);
    // An icon that gives no image is replaced by the system's application icon.
    if (!icon::ImageOf(shown, &image)) icon::ImageOf(WinQuerySysPointer(HWND_DESKTOP, SPTR_APPICON, FALSE), &image);
    PaintMinimized(hps, rect.xRight, rect.yTop, image, TextOf(hwnd), state.active);
  } else {
    // What the controls leave uncovered inside the border is the face.
    look::Fill(hps, look::Inset(rect, BorderWidth(state.border), BorderWidth(state.border)), look::kFace);
    PaintBorder(hps, state.border, rect.xRight, rect.yTop);
  }
  WinEndPaint(hps);
}

void SetActive(HWND hwnd, FrameState &state, bool active) {
  if (state.active == active) return;
  state.active = active;
  if (HWND titlebar = WinWindowFromID(hwnd, FID_TITLEBAR)) WinSendMsg(titlebar, TBM_SETHILITE, MPFROMLONG(active), nullptr);
  // A minimised frame paints its title itself from state.active, so the highlight sent to the
  // title bar control is not enough.
  if (WinQueryWindowULong(hwnd, QWL_STYLE) & WS_MINIMIZED) RequestRepaint(hwnd, nullptr);
}

// A click into a frame inside another window brings it to the front and
// gives its client the focus.
void ActivateChildFrame(HWND hwnd) {
  if (IsTopLevel(hwnd)) return;
  WinSetWindowPos(hwnd, HWND_TOP, 0, 0, 0, 0, SWP_ZORDER);
  HWND client = ClientOf(hwnd);
  HWND focus = WinQueryFocus(HWND_DESKTOP);
  // A focus already inside the frame stays where it is, so a click does not pull it from a control
  // back to the client.
  if (!WinIsChild(focus, hwnd)) WinSetFocus(HWND_DESKTOP, client ? client : hwnd);
}

MRESULT Forward(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2) {
  HWND client = ClientOf(hwnd);
  return client ? WinSendMsg(client, msg, mp1, mp2) : nullptr;
}

MRESULT Mouse(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2) {
  // The coordinates are packed as 16-bit values and the cast keeps their sign: 0xFFFB is -5, a
  // point left of the window, not 65531.
  const LONG x = static_cast<SHORT>(SHORT1FROMMP(mp1)), y = static_cast<SHORT>(SHORT2FROMMP(mp1));
  const bool minimized = WinQueryWindowULong(hwnd, QWL_STYLE) & WS_MINIMIZED;
  switch (msg) {
    case WM_BUTTON1DOWN: {
      ActivateChildFrame(hwnd);
      // A minimised frame can be moved from any point. Otherwise only the size border starts
      // tracking, as BorderSides gives 0 elsewhere.
      ULONG sides = minimized ? TF_MOVE : BorderSides(hwnd, x, y);
      if (sides) StartTracking(hwnd, sides, false);
      return MRFROMLONG(TRUE);
    }
    case WM_BUTTON1DBLCLK:
      if (minimized) SysCommand(hwnd, SC_RESTORE);
      return MRFROMLONG(TRUE);
    case WM_BUTTON2DOWN:
    case WM_BUTTON3DOWN:
      ActivateChildFrame(hwnd);
      return MRFROMLONG(TRUE);
    case WM_MOUSEMOVE: {
      ULONG sides = BorderSides(hwnd, x, y);
      if (!sides) return WinDefWindowProc(hwnd, msg, mp1, mp2);
      const bool h = sides & (TF_LEFT | TF_RIGHT), v = sides & (TF_TOP | TF_BOTTOM);
      // Equal flags mean the diagonal from top left to bottom right: left with top (true, true) or
      // right with bottom (false, false). Left with bottom (true, false) gives the other diagonal.
      LONG shape = h && v ? (((sides & TF_LEFT) != 0) == ((sides & TF_TOP) != 0) ? SPTR_SIZENWSE : SPTR_SIZENESW)
                          : h ? SPTR_SIZEWE : SPTR_SIZENS;
      WinSetPointer(HWND_DESKTOP, WinQuerySysPointer(HWND_DESKTOP, shape, FALSE));
      return MRFROMLONG(TRUE);
    }
    default:
      return WinDefWindowProc(hwnd, msg, mp1, mp2);
  }
}

MRESULT Key(HWND hwnd, MPARAM mp1, MPARAM mp2) {
  QMSG qmsg = {};
  qmsg.hwnd = hwnd;
  qmsg.msg = WM_CHAR;
  qmsg.mp1 = mp1;
  qmsg.mp2 = mp2;
  if (TranslateKey(hwnd, &qmsg)) {
    // The translated message is sent at once. WM_NULL means there is nothing to send, but the key
    // still counts as handled.
    if (qmsg.msg != WM_NULL) WinSendMsg(qmsg.hwnd, qmsg.msg, qmsg.mp1, qmsg.mp2);
    return MRFROMLONG(TRUE);
  }
  return WinDefWindowProc(hwnd, WM_CHAR, mp1, mp2);
}

MRESULT EXPENTRY FrameWindowProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2) {
  if (msg == WM_CREATE) {
    const auto *data = static_cast<const FRAMECDATA *>(PVOIDFROMMP(mp1));
    const auto *create = static_cast<const CREATESTRUCT *>(PVOIDFROMMP(mp2));
    // The sense flips here: CreateFrame gives true for success, while WM_CREATE answers TRUE to
    // stop the creation.
    return MRFROMLONG(CreateFrame(hwnd, data, create) ? FALSE : TRUE);
  }
  // This reference keeps the state alive until the message is done, even if a handler below
  // destroys the frame.
  std::shared_ptr<FrameState> state = FrameOf(hwnd);
  if (!state) return WinDefWindowProc(hwnd, msg, mp1, mp2);
  bool handled;
  // Tracking comes first so that Esc, Enter and the arrows steer a move under way instead of
  // reaching Key as ordinary keys.
  MRESULT result = TrackMessage(hwnd, msg, mp1, mp2, &handled);
  if (handled) return result;
  result = FormatMessage(hwnd, msg, mp1, mp2, &handled);
  if (handled) return result;
  switch (msg) {
    case WM_DESTROY:
      DestroyFrame(hwnd);
      return nullptr;
    case WM_SIZE:
      FormatFrame(hwnd);
      if (HWND sysmenu = WinWindowFromID(hwnd, FID_SYSMENU)) {
        MENUITEM item = {};
        if (WinSendMsg(sysmenu, MM_QUERYITEM, MPFROM2SHORT(SC_SYSMENU, FALSE), &item))
          PrepareSystemMenu(hwnd, item.hwndSubMenu);
      }
      return nullptr;
    case WM_PAINT:
      Paint(hwnd, *state);
      return nullptr;
    case WM_SHOW:
      // Subclasses answer WM_QUERYTRACKINFO by now, so the window manager
      // learns the smallest size that works.
      if (SHORT1FROMMP(mp1)) ShowMinSizeOnScreen(hwnd);
      return WinDefWindowProc(hwnd, msg, mp1, mp2);
    case WM_ACTIVATE:
      SetActive(hwnd, *state, SHORT1FROMMP(mp1) != 0);
      Forward(hwnd, msg, mp1, mp2);
      return nullptr;
    case WM_SETFOCUS:
      // The frame itself got the focus: its client takes it.
      if (LONGFROMMP(mp2) && !state->track.active) {
        // Keyboard tracking puts the focus on the frame to get the arrow keys; passing it on then
        // would take those keys away.
        if (HWND client = ClientOf(hwnd)) WinSetFocus(HWND_DESKTOP, client);
      }
      return nullptr;
    case WM_FOCUSCHANGE:
      NoteFocusChange(hwnd, HWNDFROMMP(mp1), SHORT1FROMMP(mp2) != 0);
      return WinDefWindowProc(hwnd, msg, mp1, mp2);
    case WM_CLOSE:
      // With a client the frame does not close by itself: the client decides, and its answer is
      // returned.
      if (HWND client = ClientOf(hwnd)) return WinSendMsg(client, WM_CLOSE, mp1, mp2);
      return WinDefWindowProc(hwnd, msg, mp1, mp2);
    case WM_SYSCOMMAND:
      SysCommand(hwnd, SHORT1FROMMP(mp1));
      return nullptr;
    case WM_INITMENU:
      // The system menu is prepared before the client hears of it, so the client sees the prepared
      // items.
      if (SHORT1FROMMP(mp1) == SC_SYSMENU) PrepareSystemMenu(hwnd, HWNDFROMMP(mp2));
      return Forward(hwnd, msg, mp1, mp2);
    case WM_HELP: {
      // What the client leaves goes to the help manager: help for the item
      // (a menu item's or a control's id) in this frame.
      MRESULT answer = Forward(hwnd, msg, mp1, mp2);
      if (!answer) PlatHelpForWindow(hwnd, SHORT1FROMMP(mp1));
      return answer;
    }
    case WM_COMMAND:
    case WM_CONTROL:
    case WM_MENUSELECT:
    case WM_MENUEND:
    case WM_DRAWITEM:
    case WM_MEASUREITEM:
      return Forward(hwnd, msg, mp1, mp2);
    case WM_CHAR:
      return Key(hwnd, mp1, mp2);
    case WM_TRANSLATEACCEL:
      // Unlike Key, this sends nothing: the translation stays in the caller's QMSG.
      if (TranslateKey(hwnd, static_cast<QMSG *>(PVOIDFROMMP(mp1)))) return MRFROMLONG(TRUE);
      return WinDefWindowProc(hwnd, msg, mp1, mp2);
    case WM_QUERYTRACKINFO:
      // This overwrites the whole TRACKINFO, so a subclass must set its own bounds after calling
      // this procedure, not before.
      DefaultTrackInfo(hwnd, SHORT1FROMMP(mp1), static_cast<TRACKINFO *>(PVOIDFROMMP(mp2)));
      return MRFROMLONG(TRUE);
    case WM_TRACKFRAME:
      ActivateChildFrame(hwnd);
      return MRFROMLONG(StartTracking(hwnd, SHORT1FROMMP(mp1), false));
    case WM_MINMAXFRAME:
      // The client hears of it too (while the old state still holds), and
      // may change the new place.
      MinMaxFrame(hwnd, static_cast<SWP *>(PVOIDFROMMP(mp1)));
      Forward(hwnd, msg, mp1, mp2);
      // The client's answer is dropped; it can act on the change only through the SWP that mp1
      // points to.
      return MRFROMLONG(FALSE);
    case WM_SETICON:
      SetIcon(hwnd, LONGFROMMP(mp1));
      return MRFROMLONG(TRUE);
    case WM_QUERYICON:
      return MRFROMLONG(state->icon);
    case WM_SETWINDOWPARAMS: {
      const auto *params = static_cast<const WNDPARAMS *>(PVOIDFROMMP(mp1));
      // The default procedure runs first, because TextOf below reads back the text it has stored.
      MRESULT done = WinDefWindowProc(hwnd, msg, mp1, mp2);
      if (params && (params->fsStatus & WPM_TEXT)) {
        std::string title = TextOf(hwnd);
        if (HWND titlebar = WinWindowFromID(hwnd, FID_TITLEBAR))
          WinSetWindowText(titlebar, title.c_str());
        else
          TitleChanged(hwnd, title);
      }
      return done;
    }
    case WM_BUTTON1DOWN:
    case WM_BUTTON1DBLCLK:
    case WM_BUTTON2DOWN:
    case WM_BUTTON3DOWN:
    case WM_MOUSEMOVE:
      return Mouse(hwnd, msg, mp1, mp2);
    default:
      return WinDefWindowProc(hwnd, msg, mp1, mp2);
  }
}

// A frame keeps one word for its user at QWL_USER: dialogs, which are
// frames, keep their data there.
struct Registration {
  // The constructor of this static object registers the class as the program loads.
  // CS_CLIPCHILDREN keeps the face that Paint fills from covering the controls.
  Registration() { WinRegisterClass(0, WC_FRAME, FrameWindowProc, CS_FRAME | CS_SYNCPAINT | CS_CLIPCHILDREN, 4); }
} registration;

}  // namespace

// Walks up the parents and acts on the nearest frame only. Setting the focus to that frame is
// enough: WM_SETFOCUS hands it on to the client.
void ActivateByClick(HWND hwnd) {
  for (HWND at = hwnd; at && at != HWND_DESKTOP && at != HWND_OBJECT; at = WinQueryWindow(at, QW_PARENT)) {
    if (!FrameOf(at)) continue;
    if (IsTopLevel(at)) return;  // the core activates those
    if (!WinIsChild(WinQueryFocus(HWND_DESKTOP), at)) WinSetFocus(HWND_DESKTOP, at);
    return;
  }
}

void NoteFocusChange(HWND hwnd, HWND other, bool gaining) {
  // Top-level frames hear of activation by WM_ACTIVATE.
  if (IsTopLevel(hwnd)) return;
  std::shared_ptr<FrameState> state = FrameOf(hwnd);
  if (!state) return;
  // Losing the focus to a window inside the frame still counts as inside, so going from one field
  // of a dialog to the next leaves it active.
  const bool inside = gaining || WinIsChild(other, hwnd);
  if (inside == state->active) return;
  if (inside) WinSetWindowPos(hwnd, HWND_TOP, 0, 0, 0, 0, SWP_ZORDER);
  // state->active is left for SetActive to change when this message arrives. Set here, it would
  // make SetActive return early and leave the title bar's highlight as it was.
  WinSendMsg(hwnd, WM_ACTIVATE, MPFROMLONG(inside), MPFROMHWND(other));
}

}  // namespace plat::win::frame
