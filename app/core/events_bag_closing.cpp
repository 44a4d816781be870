// The events bag at closing: a last save, and a wait of bounded length for
// the writer to finish that rewrite before the process ends and takes the
// writer thread with it.
//
// The write semaphore is reset while a rewrite runs and posted otherwise;
// a hand-over that answers 1 has reset it for the rewrite it started, so
// the wait after it ends with exactly that rewrite.
//
// A rewrite of earlier changes that still runs when closing begins is
// waited for first, and the list saved after it: the hand-over refuses
// while a rewrite runs, and the process would otherwise end under it with
// the last changes unsaved.
#include "b2base/wnd.h"
#include "core/events_bag_internal.h"
#include "io/writer.h"
#include "tarvo/messages.h"

namespace bag {
namespace {

class WriteSemaphore {
 public:
  WriteSemaphore() { openError_ = DosOpenEventSem(WRITE_SEMAPHORE_NAME, &hev_); }
  ~WriteSemaphore() {
    if (openError_ == NO_ERROR) DosCloseEventSem(hev_);
  }
  WriteSemaphore(const WriteSemaphore &) = delete;
  WriteSemaphore &operator=(const WriteSemaphore &) = delete;

  APIRET openError() const { return openError_; }

  bool rewriteRunning() const {
    ULONG posts = 0;
    return openError_ == NO_ERROR && DosQueryEventSem(hev_, &posts) == NO_ERROR && posts == 0;
  }

  // NO_ERROR once no rewrite runs, ERROR_TIMEOUT after the bound.
  APIRET wait(ULONG boundMs) { return DosWaitEventSem(hev_, boundMs); }

 private:
  HEV hev_ = NULLHANDLE;
  APIRET openError_;
};

// Shown while closing waits for the writer.
class WaitPointer {
 public:
  WaitPointer() { WNDLOADWAITPOINTER(1); }
  ~WaitPointer() { WNDLOADWAITPOINTER(0); }
  WaitPointer(const WaitPointer &) = delete;
  WaitPointer &operator=(const WaitPointer &) = delete;
};

void reportError(HWND hwnd, ULONG mp1) { WinSendMsg(hwnd, UM_ERROR, MPFROMLONG(mp1), MPFROMHWND(hwnd)); }

}  // namespace

void closingSave(HWND hwnd, BagData *d) {
  writeHighKey(d);
  // From now on nothing is dispatched or purged; a refused close ends the
  // busy section again.
  WinSendMsg(hwnd, UM_SETBUSY, MPFROMSHORT(1), MPVOID);

  WriteSemaphore semaphore;
  if (semaphore.rewriteRunning()) {
    WaitPointer pointer;
    if (semaphore.wait(bagClosingWaitMs) == ERROR_TIMEOUT) {
      reportError(hwnd, ERRORMP1(MSG_SRC_SYSTEM, ERROR_TIMEOUT));
      return;
    }
  }
  if (!LONGFROMMR(WinSendMsg(hwnd, UM_SAVEEVENTS, MPVOID, MPVOID))) return;

  WaitPointer pointer;
  if (APIRET rc = semaphore.openError(); rc != NO_ERROR) {
    reportError(hwnd, ERRORMP1(MSG_SRC_APP, BAG_MSG_NOSEMAPHORE));
    reportError(hwnd, ERRORMP1(MSG_SRC_SYSTEM, rc));
    DosSleep(bagClosingWaitMs);
  } else if (semaphore.wait(bagClosingWaitMs) == ERROR_TIMEOUT) {
    reportError(hwnd, ERRORMP1(MSG_SRC_SYSTEM, ERROR_TIMEOUT));
  }
}

}  // namespace bag
