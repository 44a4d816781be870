// Forwarding along the owner chain and posting to oneself.
#include "object_window.h"

#include <cstdlib>

#include "b2base/wnd.h"
#include "tarvo/messages.h"

// A message listed here has its mp1 given to eventFree when dropped, so mp1 must be an EVENT or
// null.
bool coreMessageHandsOverEvent(ULONG msg) {
  switch (msg) {
    case UM_ADDEVENT:
    case UM_POSTEVENT:
    case UM_REFRESHPOSTED:
    case UM_RUNPROGRAM:
    case UM_OPENPOSTED:
      return true;
    default:
      return false;
  }
}

void coreDropMessage(ULONG msg, MPARAM mp1, MPARAM mp2) {
  if (coreMessageHandsOverEvent(msg)) eventFree(static_cast<PEVENT>(PVOIDFROMMP(mp1)));
  if (msg == UM_SETCONFIG && (SHORT1FROMMP(mp1) == CI_BLOCK || SHORT1FROMMP(mp1) == CI_EVENTSFILE))
    std::free(PVOIDFROMMP(mp2));
}

MRESULT coreForwardToOwner(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2) {
  HWND owner = WinQueryWindow(hwnd, QW_OWNER);
  if (!owner) {
    // Nobody takes ownership here, so what the message carries is freed; the sender must not use
    // it afterwards.
    coreDropMessage(msg, mp1, mp2);
    return MRFROMLONG(0);
  }
  return WinSendMsg(owner, msg, mp1, mp2);
}

// When the queue is full the handler runs before this returns, so callers cannot count on a later
// turn.
void corePostToSelf(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2) { WNDPOSTSAMESAFE(hwnd, msg, mp1, mp2); }

void corePostFatal(HWND hwnd, ULONG mp1) { corePostToSelf(hwnd, UM_FATALERROR, MPFROMLONG(mp1), MPFROMHWND(hwnd)); }
