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
//
// A list that still has not reached the events file after that (the file
// read-only, its directory closed, the disk full) is written to a rescue
// copy, and the user is told the error and the copy's name.
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "b2base/str.h"
#include "b2base/wnd.h"
#include "config.h"
#include "events_bag_internal.h"
#include "exit_status.h"
#include "app/io/rescue.h"
#include "app/io/writer.h"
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

// Saves and waits for the rewrite; false when the wait ran out, so that
// whether the list reached the file is not known.
bool saveAndWait(HWND hwnd) {
  WriteSemaphore semaphore;
  if (semaphore.rewriteRunning()) {
    WaitPointer pointer;
    if (semaphore.wait(bagClosingWaitMs) == ERROR_TIMEOUT) {
      reportError(hwnd, ERRORMP1(MSG_SRC_SYSTEM, ERROR_TIMEOUT));
      return false;
    }
  }
  if (!LONGFROMMR(WinSendMsg(hwnd, UM_SAVEEVENTS, MPVOID, MPVOID))) return true;

  WaitPointer pointer;
  if (APIRET rc = semaphore.openError(); rc != NO_ERROR) {
    reportError(hwnd, ERRORMP1(MSG_SRC_APP, BAG_MSG_NOSEMAPHORE));
    reportError(hwnd, ERRORMP1(MSG_SRC_SYSTEM, rc));
    DosSleep(bagClosingWaitMs);
  } else if (semaphore.wait(bagClosingWaitMs) == ERROR_TIMEOUT) {
    reportError(hwnd, ERRORMP1(MSG_SRC_SYSTEM, ERROR_TIMEOUT));
    return false;
  }
  return true;
}

// The list has not reached the events file: the save was refused or
// failed, or the rewrite did not end in time.  While loading the list only
// holds what the file holds.
bool unsaved(const BagData *d, bool waited) {
  if (d->status & BAG_LOADING) return false;
  if (!waited) return true;
  return (d->status & BAG_DIRTY) || (bagLastRewriteFailed && bagLastRewriteFailed());
}

// The text of a system error, without its line ends.
std::string systemText(ULONG code) {
  char text[512] = "";
  ULONG length = 0;
  if (DosGetMessage(nullptr, 0, text, sizeof text - 1, code, "OSO001.MSG", &length) != NO_ERROR) {
    std::snprintf(text, sizeof text, "SYS%04lu", static_cast<unsigned long>(code));
    return text;
  }
  text[length < sizeof text ? length : sizeof text - 1] = '\0';
  STRSTRIPCRLF(text);
  return text;
}

std::string eventsFileName(HWND hwnd) {
  PSZ copy = static_cast<PSZ>(PVOIDFROMMR(WinSendMsg(hwnd, UM_QUERYCONFIG, MPFROMSHORT(CI_EVENTSFILE), MPVOID)));
  std::string name = copy ? copy : "";
  std::free(copy);
  return name;
}

// Asked to close, the user sees a box and the program runs on until it is
// closed; at the end of the session nobody may be there, and the text goes
// to standard error.
void tell(HWND hwnd, bool sessionEnd, ULONG message, std::vector<std::string> texts) {
  std::vector<PSZ> inserts;
  for (std::string &t : texts) inserts.push_back(t.data());
  if (!sessionEnd) {
    WNDERROR(hwnd, const_cast<PSZ>("Tarvo"), inserts.data(), static_cast<ULONG>(inserts.size()), message,
             MSG_SRC_APP);
    return;
  }
  PCSZ file = static_cast<PCSZ>(PVOIDFROMMR(WinSendMsg(hwnd, UM_QUERYMSGFILE, MPVOID, MPVOID)));
  char text[2048] = "";
  ULONG length = 0;
  if (file && DosGetMessage(inserts.data(), static_cast<ULONG>(inserts.size()), text, sizeof text - 1, message,
                            file, &length) == NO_ERROR) {
    text[length < sizeof text ? length : sizeof text - 1] = '\0';
  } else {
    std::snprintf(text, sizeof text, "TRV%04lu: %s: %s: %s", static_cast<unsigned long>(message), texts[0].c_str(),
                  texts[1].c_str(), texts[2].c_str());
  }
  std::fprintf(stderr, "record: %s\n", text);
  std::fflush(stderr);
}

// Nothing is lost: the list that could not be saved goes to a rescue copy,
// and the user learns why and where.  Once told, a second closing step with
// no change since says nothing more.
void rescue(HWND hwnd, BagData *d, bool sessionEnd, bool waited) {
  if (d->status & BAG_RESCUED) return;
  d->status |= BAG_RESCUED;
  ULONG why = bagLastRewriteError ? bagLastRewriteError() : 0;
  if (why == 0) why = waited ? ERROR_WRITE_FAULT : ERROR_TIMEOUT;
  std::string events = eventsFileName(hwnd);
  char rescued[CCHMAXPATH] = "";
  ULONG rc = ioRescueList(events.c_str(), d->head, rescued, sizeof rescued);
  if (rc == NO_ERROR)
    tell(hwnd, sessionEnd, BAG_MSG_RESCUED, {events, systemText(why), rescued});
  else
    tell(hwnd, sessionEnd, BAG_MSG_NOTRESCUED, {events, systemText(why), systemText(rc)});
}

}  // namespace

void closingSave(HWND hwnd, BagData *d, bool sessionEnd) {
  writeHighKey(d);
  // From now on nothing is dispatched or purged; a refused close ends the
  // busy section again.
  WinSendMsg(hwnd, UM_SETBUSY, MPFROMSHORT(1), MPVOID);
  bool waited = saveAndWait(hwnd);
  bool lost = unsaved(d, waited);
  coreSetExitFailure(EXIT_FAILED_UNSAVED, lost);
  if (lost) rescue(hwnd, d, sessionEnd, waited);
}

}  // namespace bag
