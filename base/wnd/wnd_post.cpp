// Posting that survives a full queue, and the wait pointer.
#include "b2base/wnd.h"
#include "os2plat.h"

namespace {

constexpr ULONG kPostAttempts = 64;
constexpr ULONG kPauseStepMs = 8;

// True when the window's messages are taken off the calling thread's own
// queue: nobody else can make room in it.
bool ownQueue(HWND hwnd) {
  MQINFO mine = {};
  TID owner = 0;
  return WinQueryQueueInfo(HMQ_CURRENT, &mine, sizeof mine) && WinQueryWindowProcess(hwnd, nullptr, &owner) &&
         owner == mine.tid;
}

}  // namespace

extern "C" {

ULONG WNDPOSTMSGSAFE(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2) {
  // Waiting for room in one's own queue would wait for oneself: the
  // message is sent instead, as WNDPOSTSAMESAFE does.
  if (ownQueue(hwnd)) {
    WNDPOSTSAMESAFE(hwnd, msg, mp1, mp2);
    return 1;
  }
  // Growing pauses give a busy receiver time to drain its queue; the last
  // pause is 504 ms and all of them add up to about 16 seconds.
  for (ULONG attempt = 0; attempt < kPostAttempts; ++attempt) {
    if (WinPostMsg(hwnd, msg, mp1, mp2)) return 1;
    // A window that is gone (its thread has ended) never makes room.
    if (!WinQueryWindowProcess(hwnd, nullptr, nullptr)) return 0;
    DosSleep(kPauseStepMs * attempt);
  }
  return 0;
}

ULONG WNDPOSTSAMESAFE(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2) {
  if (WinPostMsg(hwnd, msg, mp1, mp2)) return 1;
  WinSendMsg(hwnd, msg, mp1, mp2);
  return 0;
}

void WNDLOADWAITPOINTER(ULONG wait) {
  BOOL mouse = WinQuerySysValue(HWND_DESKTOP, SV_MOUSEPRESENT) != 0;
  if (wait) {
    WinSetPointer(HWND_DESKTOP, WinQuerySysPointer(HWND_DESKTOP, SPTR_WAIT, FALSE));
    if (!mouse) WinShowPointer(HWND_DESKTOP, TRUE);
  } else {
    if (!mouse) WinShowPointer(HWND_DESKTOP, FALSE);
    WinSetPointer(HWND_DESKTOP, WinQuerySysPointer(HWND_DESKTOP, SPTR_ARROW, FALSE));
  }
}

}  // extern "C"
