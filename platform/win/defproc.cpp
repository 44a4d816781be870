// The default window procedure: what a window does with a message its own
// procedure passes on.
#include "defproc.h"

#include "plat/gpi.h"
#include "platform/win/frames/frame_state.h"

namespace plat::win {
namespace {

// Keys passed up an owner chain that loops come back; this ends them.
constexpr int kMaxKeyHops = 64;
thread_local int t_key_hops = 0;

// Unprocessed keys go to the owner, else the parent, so dialogs and frames
// see what their controls leave.
MRESULT PassKeyUp(HWND hwnd, MPARAM mp1, MPARAM mp2) {
  HWND next = WinQueryWindow(hwnd, QW_OWNER);
  if (!next) next = WinQueryWindow(hwnd, QW_PARENT);
  if (!next || next == HWND_DESKTOP || next == HWND_OBJECT || t_key_hops >= kMaxKeyHops) return MRFROMLONG(FALSE);
  ++t_key_hops;
  MRESULT result = WinSendMsg(next, WM_CHAR, mp1, mp2);
  --t_key_hops;
  return result;
}

// Keys are offered to the parent's accelerators (a frame's), and at the
// top to the table of the calling thread's queue.
MRESULT TranslateUp(HWND hwnd, QMSG *qmsg) {
  if (!qmsg) return MRFROMLONG(FALSE);
  HWND parent = WinQueryWindow(hwnd, QW_PARENT);
  if (parent && parent != HWND_DESKTOP && parent != HWND_OBJECT && t_key_hops < kMaxKeyHops) {
    ++t_key_hops;
    MRESULT result = WinSendMsg(parent, WM_TRANSLATEACCEL, qmsg, nullptr);
    --t_key_hops;
    return result;
  }
  HACCEL table = WinQueryAccelTable(0, NULLHANDLE);
  return MRFROMLONG(table && WinTranslateAccel(0, hwnd, table, qmsg));
}

void PaintBackground(HWND hwnd) {
  RECTL update;
  HPS hps = WinBeginPaint(hwnd, NULLHANDLE, &update);
  if (!hps) return;
  GpiErase(hps);  // SYSCLR_WINDOW, within the update region
  WinEndPaint(hps);
}

}  // namespace
}  // namespace plat::win

extern "C" {

MRESULT APIENTRY WinDefWindowProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2) {
  using namespace plat::win;
  switch (msg) {
    case WM_CLOSE:
      // Closing a window ends its thread's message loop.
      WinPostMsg(hwnd, WM_QUIT, nullptr, nullptr);
      return nullptr;
    case WM_SETWINDOWPARAMS:
      return SetWindowParams(hwnd, static_cast<const WNDPARAMS *>(mp1));
    case WM_QUERYWINDOWPARAMS:
      return QueryWindowParams(hwnd, static_cast<WNDPARAMS *>(mp1));
    case WM_PAINT:
      PaintBackground(hwnd);
      return nullptr;
    case WM_CHAR:
      return PassKeyUp(hwnd, mp1, mp2);
    case WM_FOCUSCHANGE: {
      // A frame inside another window hears of focus moving into it.
      HWND parent = WinQueryWindow(hwnd, QW_PARENT);
      if (parent && parent != HWND_DESKTOP && parent != HWND_OBJECT) return WinSendMsg(parent, msg, mp1, mp2);
      return nullptr;
    }
    case WM_BUTTON1DOWN:
    case WM_BUTTON2DOWN:
    case WM_BUTTON3DOWN:
      // A press into a document frame that is not active activates it.
      frame::ActivateByClick(hwnd);
      return nullptr;
    case WM_TRANSLATEACCEL:
      return TranslateUp(hwnd, static_cast<QMSG *>(mp1));
    case WM_MOUSEMOVE:
      WinSetPointer(HWND_DESKTOP, WinQuerySysPointer(HWND_DESKTOP, SPTR_ARROW, FALSE));
      return MRFROMLONG(TRUE);
    default:
      // WM_CREATE 0 goes on with the creation; everything else is
      // answered with 0, nothing done.
      return nullptr;
  }
}

}  // extern "C"
