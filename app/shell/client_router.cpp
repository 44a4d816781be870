// The main client as the router: every routed message is sent on to the
// window in charge of it and its answer comes back; the I/O handler, on
// its own thread, gets its messages posted.
#include "b2base/wnd.h"
#include "app/core/object_window.h"
#include "client_internal.h"
#include "tarvo/messages.h"

namespace client {
namespace {

enum class Target { none, bag, clock, config, desktop, ioHandler };

Target targetOf(ULONG msg) {
  switch (msg) {
    case UM_QUERYPENDINGCOUNT:
    case UM_FILLEVENTLIST:
    case UM_ADDEVENT:
    case UM_NEXTEVENTKEY:
    case UM_DELETEEVENT:
    case UM_SETBUSY:
    case UM_SAVEEVENTS:
    case UM_CLEARPOSTED:
    case UM_OPENPOSTED:
    case UM_SHUTDOWN:
      return Target::bag;
    case UM_FORMATTIME:
    case UM_FORMATDATE:
    case UM_ADDCLOCKCLIENT:
      return Target::clock;
    case UM_QUERYCONFIG:
    case UM_SETCONFIG:
    case UM_ALARM:
      return Target::config;
    case UM_POSTEVENT:
    case UM_REFRESHPOSTED:
      return Target::desktop;
    case UM_LOADEVENTS:
    case UM_RUNPROGRAM:
      return Target::ioHandler;
    default:
      return Target::none;
  }
}

HWND windowOf(const ClientData *d, Target target) {
  switch (target) {
    case Target::bag:
      return d->bag;
    case Target::clock:
      return d->clock;
    case Target::config:
      return d->config;
    case Target::desktop:
      return d->desktop;
    case Target::ioHandler:
      return d->ioHandler;
    default:
      return NULLHANDLE;
  }
}

}  // namespace

bool route(ClientData *d, ULONG msg, MPARAM mp1, MPARAM mp2, MRESULT *result) {
  Target target = targetOf(msg);
  if (target == Target::none) return false;
  *result = MRFROMLONG(0);
  HWND window = windowOf(d, target);
  if (!window) {
    // Nobody to take it (the desktop or the I/O handler does not exist
    // yet): what the message hands over is freed here.
    coreDropMessage(msg, mp1, mp2);
    return true;
  }
  if (target == Target::ioHandler) {
    // Another thread: posted, with retries while its queue is full.
    if (!WNDPOSTMSGSAFE(window, msg, mp1, mp2)) coreDropMessage(msg, mp1, mp2);
    return true;
  }
  *result = WinSendMsg(window, msg, mp1, mp2);
  return true;
}

}  // namespace client
