// The events bag at closing: a last save, and a wait of bounded length for
// the writer to finish that rewrite before the process ends and takes the
// writer thread with it.
//
// The writer resets the write semaphore when it begins a rewrite and posts
// it when it is done; between rewrites it stays posted.  A wait that begins
// right after the hand-over would mostly find the semaphore still posted
// from before, since the writer thread has not yet come to the new rewrite.
// So the bag posts the semaphore once more before it hands the list over:
// the writer's reset and post leave a count other than that mark, and as
// long as the count still shows the mark the rewrite has not begun.
//
// A rewrite of earlier changes that still runs when closing begins is
// waited for as well, and the list saved again after it: the hand-over
// refuses while a rewrite runs, and the process would otherwise end under
// it with the last changes unsaved.
#include "io/writer.h"
#include "b2base/wnd.h"
#include "core/events_bag_internal.h"
#include "tarvo/messages.h"

namespace bag {
namespace {

constexpr ULONG kPollMs = 10;

class WriteSemaphore {
 public:
  WriteSemaphore() { openError_ = DosOpenEventSem(WRITE_SEMAPHORE_NAME, &hev_); }
  ~WriteSemaphore() {
    if (openError_ == NO_ERROR) DosCloseEventSem(hev_);
  }
  WriteSemaphore(const WriteSemaphore &) = delete;
  WriteSemaphore &operator=(const WriteSemaphore &) = delete;

  APIRET openError() const { return openError_; }

  // Marks the moment before a hand-over; 0 when no mark could be set (the
  // semaphore is reset, so a rewrite runs and the hand-over will refuse).
  ULONG mark() {
    if (openError_ != NO_ERROR || count() == 0) return 0;
    DosPostEventSem(hev_);
    return count();
  }

  // Waits until the rewrite begun after the mark has ended, or until the
  // bound has passed: ERROR_TIMEOUT then.
  APIRET waitForRewrite(ULONG marked, ULONG boundMs) {
    for (ULONG waited = 0;; waited += kPollMs) {
      ULONG now = count();
      if (now == 0) return DosWaitEventSem(hev_, boundMs > waited ? boundMs - waited : 0);
      if (now != marked) return NO_ERROR;
      if (waited >= boundMs) return ERROR_TIMEOUT;
      DosSleep(kPollMs);
    }
  }

  // Waits for a rewrite that runs now (the semaphore is reset) to end.
  APIRET waitWhileReset(ULONG boundMs) { return DosWaitEventSem(hev_, boundMs); }

 private:
  ULONG count() const {
    ULONG posts = 0;
    DosQueryEventSem(hev_, &posts);
    return posts;
  }

  HEV hev_ = NULLHANDLE;
  APIRET openError_;
};

void reportError(HWND hwnd, ULONG mp1) { WinSendMsg(hwnd, UM_ERROR, MPFROMLONG(mp1), MPFROMHWND(hwnd)); }

// Shown while closing waits for the writer.
class WaitPointer {
 public:
  WaitPointer() { WNDLOADWAITPOINTER(1); }
  ~WaitPointer() { WNDLOADWAITPOINTER(0); }
  WaitPointer(const WaitPointer &) = delete;
  WaitPointer &operator=(const WaitPointer &) = delete;
};

}  // namespace

void closingSave(HWND hwnd, BagData *d) {
  writeHighKey(d);
  // From now on nothing is dispatched or purged; a refused close ends the
  // busy section again.
  WinSendMsg(hwnd, UM_SETBUSY, MPFROMSHORT(1), MPVOID);

  WriteSemaphore semaphore;
  ULONG marked = semaphore.mark();
  if (semaphore.openError() == NO_ERROR && marked == 0) {
    // A rewrite of earlier changes still runs.  The process must not end
    // under it, and the changes since need a rewrite of their own.
    WaitPointer pointer;
    if (semaphore.waitWhileReset(bagClosingWaitMs) == ERROR_TIMEOUT) {
      reportError(hwnd, ERRORMP1(MSG_SRC_SYSTEM, ERROR_TIMEOUT));
      return;
    }
    marked = semaphore.mark();
  }
  if (!LONGFROMMR(WinSendMsg(hwnd, UM_SAVEEVENTS, MPVOID, MPVOID))) return;

  WaitPointer pointer;
  if (APIRET rc = semaphore.openError(); rc != NO_ERROR) {
    reportError(hwnd, ERRORMP1(MSG_SRC_APP, BAG_MSG_NOSEMAPHORE));
    reportError(hwnd, ERRORMP1(MSG_SRC_SYSTEM, rc));
    DosSleep(bagClosingWaitMs);
  } else if (semaphore.waitForRewrite(marked, bagClosingWaitMs) == ERROR_TIMEOUT) {
    reportError(hwnd, ERRORMP1(MSG_SRC_SYSTEM, ERROR_TIMEOUT));
  }
}

}  // namespace bag
