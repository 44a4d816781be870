// The main client's start-up: the events-file check and the three counted
// steps that end when the events file has been loaded.
#include <cstdlib>

#include "b2base/wnd.h"
#include "app/core/events_bag.h"
#include "app/core/object_window.h"
#include "client_internal.h"
#include "tarvo/messages.h"

namespace client {
namespace {

void startIoThread(HWND hwnd) {
  if (!clientStartIoThread || clientStartIoThread(hwnd) == -1)
    corePostFatal(hwnd, ERRORMP1(MSG_SRC_BASE, CLIENT_MSG_NOTHREAD));
}

void ioReady(ClientData *d, HWND ioHandler) {
  d->ioHandler = ioHandler;
  d->loading = ioHandler != NULLHANDLE;
  if (ioHandler) WNDPOSTMSGSAFE(ioHandler, UM_LOADEVENTS, MPVOID, MPVOID);
}

void loaded(HWND hwnd, ClientData *d) {
  d->loading = false;
  if (d->desktop) WNDPOSTMSGSAFE(d->desktop, UM_POSTINGREADY, MPVOID, MPVOID);
  if (d->bag) WinSendMsg(d->bag, UM_TASKSTATUS, MPFROMSHORT(STEP_LOADED), MPVOID);
  WNDMENUENABLE(hwnd, IDM_CHANGE, TRUE);
  // A fatal error shown before keeps the close quiet: the application is
  // closing without asking.
  if (!d->fatal) d->status &= ~static_cast<ULONG>(ST_QUIETCLOSE);
}

}  // namespace

void checkEventsFile(HWND hwnd) {
  PSZ name = static_cast<PSZ>(PVOIDFROMMR(WinSendMsg(hwnd, UM_QUERYCONFIG, MPFROMSHORT(CI_EVENTSFILE), MPVOID)));
  if (!name) {
    corePostFatal(hwnd, ERRORMP1_NOMEMORY);
    return;
  }
  bool named = name[0] != '\0';
  std::free(name);
  if (!named &&
      WinDlgBox(HWND_DESKTOP, hwnd, clientEventsFileDialogProc, 0, IDD_EVENTSFILEREQUIRED, nullptr) != 0) {
    // Cancelled: the application ends, still without asking.
    WinPostMsg(hwnd, WM_CLOSE, MPVOID, MPVOID);
    return;
  }
  corePostToSelf(hwnd, UM_TASKSTATUS, MPFROMSHORT(STEP_STARTIO));
}

void taskStatus(HWND hwnd, ClientData *d, ULONG step, HWND from) {
  switch (step) {
    case STEP_STARTIO:
      startIoThread(hwnd);
      break;
    case STEP_IOREADY:
      ioReady(d, from);
      break;
    case STEP_LOADED:
      loaded(hwnd, d);
      break;
    default:
      corePostFatal(hwnd, ERRORMP1(MSG_SRC_APP, CLIENT_MSG_UNKNOWNSTEP));
      return;
  }
  if (d->startupCount > 0 && --d->startupCount == 0) {
    d->status = ST_RUNNING | (d->fatal ? ST_QUIETCLOSE : 0);
    // "Initializing..." gives way to the pending count.
    invalidateStatus(hwnd, d);
  }
}

}  // namespace client
