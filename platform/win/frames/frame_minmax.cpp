// Minimising, maximising and restoring frames: the system menu, the
// minimise and maximise buttons, WM_SYSCOMMAND and WM_MINMAXFRAME.
#include <algorithm>

#include "frame_paint.h"
#include "frame_repaint.h"
#include "frame_state.h"
#include "platform/win/look.h"
#include "platform/win/menus/menu_model.h"

namespace plat::win::frame {
namespace {

LONG Sys(LONG index) { return WinQuerySysValue(HWND_DESKTOP, index); }

// An entry with null text stands for a separator line.
struct SystemItem {
  USHORT id;
  const char *text;
};

constexpr SystemItem kSystemItems[] = {
    {SC_RESTORE, "~Restore\tAlt+F5"}, {SC_MOVE, "~Move\tAlt+F7"},         {SC_SIZE, "~Size\tAlt+F8"},
    {SC_MINIMIZE, "Mi~nimize\tAlt+F9"}, {SC_MAXIMIZE, "Ma~ximize\tAlt+F10"}, {0, nullptr},
    {SC_CLOSE, "~Close\tAlt+F4"},
};

// The mask names MIA_DISABLED alone, so the item's other attributes stay as they are. TRUE extends
// the search for the id to submenus.
void Enable(HWND menu, USHORT id, bool enable) {
  WinSendMsg(menu, MM_SETITEMATTR, MPFROM2SHORT(id, TRUE), MPFROM2SHORT(MIA_DISABLED, enable ? 0 : MIA_DISABLED));
}

// ----- The minimise and maximise buttons -----------------------------------

struct MinMaxState {
  int pressed = 0;   // 1 or 2 while button 1 is held on that button
  // This stays set while the mouse slides off the button, whereas pressed drops to 0 and comes
  // back with the mouse.
  int captured = 0;  // the button the press began on
};

ControlStates<MinMaxState> &MinMaxStates() {
  static auto *states = new ControlStates<MinMaxState>;
  return *states;
}

int ButtonCount(ULONG style) { return ((style & FCF_MINBUTTON) ? 1 : 0) + ((style & FCF_MAXBUTTON) ? 1 : 0); }

// Returns 1 or 2 counted from the left, or 0 when the point is outside or there are no buttons.
int ButtonAt(HWND hwnd, LONG x, LONG y) {
  RECTL rect;
  WinQueryWindowRect(hwnd, &rect);
  const int count = ButtonCount(WinQueryWindowULong(hwnd, QWL_STYLE));
  if (count == 0 || !look::Contains(rect, x, y)) return 0;
  // With two buttons in a width of 40, x = 25 gives 25 * 2 / 40 = 1, plus 1 is button 2. The max
  // keeps the divisor from being zero.
  return std::min<int>(count, static_cast<int>(x * count / std::max<LONG>(rect.xRight, 1)) + 1);
}

// The command of button `index` (1 or 2).
USHORT CommandOf(HWND hwnd, int index) {
  const ULONG style = WinQueryWindowULong(hwnd, QWL_STYLE);
  const bool has_min = style & FCF_MINBUTTON;
  // The index is a position, not a meaning: without a minimise button, button 1 is the maximise
  // button.
  const bool is_min = has_min && index == 1;
  // Whether the window is minimised or maximised is recorded in the style of the frame, which is
  // the parent of this control. A button whose state is already in force restores instead.
  const ULONG frame_style = WinQueryWindowULong(WinQueryWindow(hwnd, QW_PARENT), QWL_STYLE);
  if (is_min) return (frame_style & WS_MINIMIZED) ? SC_RESTORE : SC_MINIMIZE;
  return (frame_style & WS_MAXIMIZED) ? SC_RESTORE : SC_MAXIMIZE;
}

void PaintButtons(HWND hwnd, const MinMaxState &state) {
  RECTL update;
  HPS hps = WinBeginPaint(hwnd, NULLHANDLE, &update);
  if (!hps) return;
  RECTL rect;
  WinQueryWindowRect(hwnd, &rect);
  const ULONG style = WinQueryWindowULong(hwnd, QWL_STYLE);
  const ULONG frame_style = WinQueryWindowULong(WinQueryWindow(hwnd, QW_PARENT), QWL_STYLE);
  PaintMinMax(hps, rect.xRight, rect.yTop, style & FCF_MINBUTTON, style & FCF_MAXBUTTON,
              (frame_style & WS_MAXIMIZED) != 0, state.pressed);
  WinEndPaint(hps);
}

MRESULT EXPENTRY MinMaxProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2) {
  if (msg == WM_CREATE) {
    MinMaxStates().Put(hwnd, std::make_shared<MinMaxState>());
    return nullptr;
  }
  std::shared_ptr<MinMaxState> state = MinMaxStates().Get(hwnd);
  // Before WM_CREATE and after WM_DESTROY there is no state, and messages get default handling.
  if (!state) return WinDefWindowProc(hwnd, msg, mp1, mp2);
  // Under capture the mouse may be left of or below the control, so the halves are signed: 0xFFFB
  // has to read as -5, not 65531.
  const LONG x = static_cast<SHORT>(SHORT1FROMMP(mp1)), y = static_cast<SHORT>(SHORT2FROMMP(mp1));
  switch (msg) {
    case WM_DESTROY:
      // The local pointer still holds the state, so it lives until this call returns.
      MinMaxStates().Drop(hwnd);
      return nullptr;
    case WM_PAINT:
      PaintButtons(hwnd, *state);
      return nullptr;
    case WM_BUTTON1DOWN:
    // The second press of a fast pair arrives as a double click; handling it as a press makes both
    // clicks count.
    case WM_BUTTON1DBLCLK:
      state->captured = state->pressed = ButtonAt(hwnd, x, y);
      if (state->captured) WinSetCapture(HWND_DESKTOP, hwnd);
      RequestRepaint(hwnd, nullptr);
      return MRFROMLONG(TRUE);
    case WM_MOUSEMOVE:
      if (state->captured) {
        int pressed = ButtonAt(hwnd, x, y) == state->captured ? state->captured : 0;
        // Repaints only when the button changes between up and down, not on every mouse move.
        if (pressed != state->pressed) {
          state->pressed = pressed;
          RequestRepaint(hwnd, nullptr);
        }
      }
      return WinDefWindowProc(hwnd, msg, mp1, mp2);
    case WM_BUTTON1UP: {
      // A command results only when the release is on the button where the press began. This has
      // to be worked out before the next line clears captured.
      const int chosen = state->captured && ButtonAt(hwnd, x, y) == state->captured ? state->captured : 0;
      state->captured = state->pressed = 0;
      // The capture is given up only if this window still holds it, so another window's capture is
      // not taken away.
      if (WinQueryCapture(HWND_DESKTOP) == hwnd) WinSetCapture(HWND_DESKTOP, NULLHANDLE);
      RequestRepaint(hwnd, nullptr);
      // Posted, not sent, so this message is finished before the frame changes its size or state.
      if (chosen)
        WinPostMsg(WinQueryWindow(hwnd, QW_PARENT), WM_SYSCOMMAND, MPFROMSHORT(CommandOf(hwnd, chosen)),
                   MPFROM2SHORT(CMDSRC_MENU, TRUE));
      return MRFROMLONG(TRUE);
    }
    default:
      return WinDefWindowProc(hwnd, msg, mp1, mp2);
  }
}

// Constructing this static object registers the class while the program starts, so nothing has to
// call for it.
struct Registration {
  Registration() { WinRegisterClass(0, kMinMaxClass, MinMaxProc, CS_SYNCPAINT, 0); }
} registration;

}  // namespace

// Makes two menus: a popup holding the commands and a title row button whose only item opens it.
// The button is returned, or NULLHANDLE with both windows destroyed if a later step fails.
HWND CreateSystemMenu(HWND frame) {
  HWND popup = WinCreateWindow(HWND_OBJECT, WC_MENU, "", 0, 0, 0, 0, 0, NULLHANDLE, HWND_BOTTOM, SC_SYSMENU, nullptr,
                               nullptr);
  if (!popup) return NULLHANDLE;
  for (const SystemItem &entry : kSystemItems) {
    // MIT_END appends each item, so the popup lists the commands in the order of the table.
    MENUITEM item = {MIT_END, static_cast<USHORT>(entry.text ? MIS_TEXT | MIS_SYSCOMMAND : MIS_SEPARATOR), 0,
                     entry.id, NULLHANDLE, 0};
    WinSendMsg(popup, MM_INSERTITEM, &item, const_cast<char *>(entry.text ? entry.text : ""));
  }
  HWND button = WinCreateWindow(frame, WC_MENU, "", WS_VISIBLE | MS_TITLEBUTTON, 0, 0, 0, 0, frame, HWND_TOP,
                                FID_SYSMENU, nullptr, nullptr);
  if (!button) {
    // The popup was created under HWND_OBJECT, not under the frame, and would outlive a failure
    // here unless destroyed by hand.
    WinDestroyWindow(popup);
    return NULLHANDLE;
  }
  MENUITEM item = {MIT_END, MIS_SUBMENU | MIS_BITMAP | MIS_SYSCOMMAND, 0, SC_SYSMENU, popup, 0};
  // MIT_ERROR is negative while the reply is an unsigned 16-bit value; without the cast the two
  // would never compare equal.
  if (SHORT1FROMMR(WinSendMsg(button, MM_INSERTITEM, &item, nullptr)) == static_cast<USHORT>(MIT_ERROR)) {
    WinDestroyWindow(popup);
    WinDestroyWindow(button);
    return NULLHANDLE;
  }
  return button;
}

HWND CreateMinMax(HWND frame, bool minimize, bool maximize) {
  // The FCF_ button bits double as style bits of this class. PartsOf, ButtonCount and
  // PrepareSystemMenu all read them back, so the encoding must stay the same in each.
  const ULONG style = WS_VISIBLE | (minimize ? FCF_MINBUTTON : 0) | (maximize ? FCF_MAXBUTTON : 0);
  return WinCreateWindow(frame, kMinMaxClass, "", style, 0, 0, 0, 0, frame, HWND_TOP, FID_MINMAX, nullptr, nullptr);
}

// Enables the commands that fit the frame's present state. It has to run again whenever that state
// may have changed, as nothing here is remembered.
void PrepareSystemMenu(HWND hwnd, HWND submenu) {
  std::shared_ptr<FrameState> state = FrameOf(hwnd);
  if (!state || !submenu) return;
  const ULONG style = WinQueryWindowULong(hwnd, QWL_STYLE);
  const bool minimized = style & WS_MINIMIZED, maximized = style & WS_MAXIMIZED;
  const ULONG buttons = WinQueryWindowULong(WinWindowFromID(hwnd, FID_MINMAX), QWL_STYLE);
  Enable(submenu, SC_RESTORE, minimized || maximized);
  Enable(submenu, SC_MOVE, !maximized);
  // Sizing needs a sizing border and a frame that is neither minimised nor maximised.
  Enable(submenu, SC_SIZE, state->border == Border::Size && !minimized && !maximized);
  Enable(submenu, SC_MINIMIZE, (buttons & FCF_MINBUTTON) && !minimized);
  Enable(submenu, SC_MAXIMIZE, (buttons & FCF_MAXBUTTON) && !maximized);
}

void MinMaxFrame(HWND, SWP *swp) {
  if (!swp || !(swp->fl & SWP_MINIMIZE)) return;
  // A minimised frame shows its icon with the title under it, in the
  // width of an icon slot.
  swp->cx = 2 * Sys(SV_CXICON);
  // With 32 pel icons the minimised frame is 64 wide and 52 high, which leaves 20 pels under the
  // icon for the title.
  swp->cy = Sys(SV_CYICON) + 20;
}

void SysCommand(HWND hwnd, USHORT command) {
  switch (command) {
    case SC_CLOSE:
      // Posted, so the command returns before the window starts to close.
      WinPostMsg(hwnd, WM_CLOSE, nullptr, nullptr);
      return;
    case SC_MINIMIZE:
      // The zero position and size are ignored, because neither SWP_MOVE nor SWP_SIZE is given.
      WinSetWindowPos(hwnd, NULLHANDLE, 0, 0, 0, 0, SWP_MINIMIZE);
      return;
    case SC_MAXIMIZE:
      WinSetWindowPos(hwnd, NULLHANDLE, 0, 0, 0, 0, SWP_MAXIMIZE);
      return;
    case SC_RESTORE:
      WinSetWindowPos(hwnd, NULLHANDLE, 0, 0, 0, 0, SWP_RESTORE);
      return;
    case SC_MOVE:
      StartTracking(hwnd, TF_MOVE, true);
      return;
    case SC_SIZE:
      StartTracking(hwnd, TF_RIGHT | TF_BOTTOM, true);
      return;
    case SC_APPMENU:
      // A frame without a menu bar ignores the command.
      if (HWND menu = WinWindowFromID(hwnd, FID_MENU)) WinSendMsg(menu, MM_STARTMENUMODE, MPFROM2SHORT(FALSE, FALSE), nullptr);
      return;
    case SC_SYSMENU:
      // Unlike the menu bar above, the first argument is TRUE, so the pull-down opens at once.
      if (HWND menu = WinWindowFromID(hwnd, FID_SYSMENU)) WinSendMsg(menu, MM_STARTMENUMODE, MPFROM2SHORT(TRUE, FALSE), nullptr);
      return;
    default:
      return;
  }
}

}  // namespace plat::win::frame
