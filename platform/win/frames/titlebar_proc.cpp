// The title bar (WC_TITLEBAR): shows the frame's title in the active or
// inactive colours; dragging it moves the frame, a double click maximises
// or restores it.
#include "frame_paint.h"
#include "frame_repaint.h"
#include "frame_state.h"

namespace plat::win::frame {
namespace {

// Keeps a hilite flag for each title bar window and turns the window's messages into painting,
// repaint requests and commands to the parent frame. WM_CREATE puts the flag in a shared table and
// WM_DESTROY drops it; messages that find no entry get default handling. The class is registered
// by the constructor of a static object, so no call is needed for it.
struct TitleBarState {
  bool hilite = false;
};

ControlStates<TitleBarState> &TitleBars() {
  static auto *states = new ControlStates<TitleBarState>;
  return *states;
}

// The buffer holds 255 characters and the final zero. It starts out empty, so a query that writes
// nothing gives an empty title.
std::string TextOf(HWND hwnd) {
  char buffer[256] = "";
  WinQueryWindowText(hwnd, sizeof buffer, buffer);
  return buffer;
}

MRESULT EXPENTRY TitleBarProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2) {
  if (msg == WM_CREATE) {
    TitleBars().Put(hwnd, std::make_shared<TitleBarState>());
    return nullptr;
  }
  // This copy of the pointer keeps the state valid until the handler returns, even if the entry is
  // dropped meanwhile.
  std::shared_ptr<TitleBarState> state = TitleBars().Get(hwnd);
  if (!state) return WinDefWindowProc(hwnd, msg, mp1, mp2);
  HWND frame = WinQueryWindow(hwnd, QW_PARENT);
  switch (msg) {
    case WM_DESTROY:
      TitleBars().Drop(hwnd);
      return nullptr;
    case WM_PAINT: {
      RECTL update;
      HPS hps = WinBeginPaint(hwnd, NULLHANDLE, &update);
      if (!hps) return nullptr;
      RECTL rect;
      WinQueryWindowRect(hwnd, &rect);
      PaintTitleBar(hps, rect.xRight, rect.yTop, TextOf(hwnd), state->hilite);
      WinEndPaint(hps);
      return nullptr;
    }
    case TBM_SETHILITE:
      // Any non-zero mp1 counts as true, and a repaint is requested only when the flag really
      // changes.
      if (state->hilite != (LONGFROMMP(mp1) != 0)) {
        state->hilite = LONGFROMMP(mp1) != 0;
        RequestRepaint(hwnd, nullptr);
      }
      return MRFROMLONG(TRUE);
    case TBM_QUERYHILITE:
      return MRFROMLONG(state->hilite);
    case WM_SETWINDOWPARAMS: {
      // Default handling comes first, so that TextOf below reads the title as it stands after the
      // change.
      MRESULT done = WinDefWindowProc(hwnd, msg, mp1, mp2);
      const auto *params = static_cast<const WNDPARAMS *>(PVOIDFROMMP(mp1));
      if (params && (params->fsStatus & WPM_TEXT)) {
        RequestRepaint(hwnd, nullptr);
        TitleChanged(frame, TextOf(hwnd));
      }
      return done;
    }
    case WM_BUTTON1DOWN:
      // Sent, not posted: the press is answered only after the frame has handled the tracking
      // request.
      WinSendMsg(frame, WM_TRACKFRAME, MPFROMSHORT(TF_MOVE), nullptr);
      return MRFROMLONG(TRUE);
    case WM_BUTTON1DBLCLK: {
      const ULONG style = WinQueryWindowULong(frame, QWL_STYLE);
      const ULONG buttons = WinQueryWindowULong(WinWindowFromID(frame, FID_MINMAX), QWL_STYLE);
      // Restoring goes before maximising, so a double click on a maximised frame does not maximise
      // it again. Otherwise the frame's min/max control must have the maximise button.
      if (style & (WS_MAXIMIZED | WS_MINIMIZED))
        WinPostMsg(frame, WM_SYSCOMMAND, MPFROMSHORT(SC_RESTORE), MPFROM2SHORT(CMDSRC_OTHER, TRUE));
      else if (buttons & FCF_MAXBUTTON)
        WinPostMsg(frame, WM_SYSCOMMAND, MPFROMSHORT(SC_MAXIMIZE), MPFROM2SHORT(CMDSRC_OTHER, TRUE));
      return MRFROMLONG(TRUE);
    }
    default:
      return WinDefWindowProc(hwnd, msg, mp1, mp2);
  }
}

struct Registration {
  Registration() { WinRegisterClass(0, WC_TITLEBAR, TitleBarProc, CS_SYNCPAINT, 0); }
} registration;

}  // namespace
}  // namespace plat::win::frame
