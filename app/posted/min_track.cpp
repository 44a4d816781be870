// The minimum tracking size subclass of a frame.
#include "min_track.h"

#include <map>

#include "tarvo/messages.h"

namespace {

// Frames have no window words of their own to spare, so the procedure each
// subclassed frame had before is kept here, until the frame goes.
std::map<HWND, PFNWP> &previousProcs() {
  static std::map<HWND, PFNWP> procs;
  return procs;
}

PFNWP previousOf(HWND hwnd) {
  auto it = previousProcs().find(hwnd);
  return it == previousProcs().end() ? nullptr : it->second;
}

}  // namespace

bool minTrackInstall(HWND frame) {
  if (!frame || previousOf(frame)) return frame != NULLHANDLE;
  PFNWP previous = WinSubclassWindow(frame, MinTrackFrameProc);
  if (!previous) return false;
  previousProcs()[frame] = previous;
  return true;
}

MRESULT EXPENTRY MinTrackFrameProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2) {
  PFNWP previous = previousOf(hwnd);
  if (!previous) return WinDefWindowProc(hwnd, msg, mp1, mp2);
  if (msg == WM_DESTROY) {
    previousProcs().erase(hwnd);
    return previous(hwnd, msg, mp1, mp2);
  }
  if (msg != WM_QUERYTRACKINFO) return previous(hwnd, msg, mp1, mp2);
  // The frame fills in its defaults first; a minimised frame (an icon) is
  // moved, never sized, so its bounds stay.
  previous(hwnd, msg, mp1, mp2);
  auto *info = static_cast<PTRACKINFO>(PVOIDFROMMP(mp2));
  if (info && !(WinQueryWindowULong(hwnd, QWL_STYLE) & WS_MINIMIZED)) {
    POINTL size = {0, 0};
    WinSendMsg(WinWindowFromID(hwnd, FID_CLIENT), UM_QUERYMINSIZE, MPFROMP(&size), MPVOID);
    // Never below what the frame itself needs for its borders and title
    // bar: a client without font metrics yet answers 0.
    if (size.x > info->ptlMinTrackSize.x) info->ptlMinTrackSize.x = size.x;
    if (size.y > info->ptlMinTrackSize.y) info->ptlMinTrackSize.y = size.y;
  }
  return MRFROMLONG(TRUE);
}
