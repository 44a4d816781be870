// The events bag's window procedure: the list's changes (add, delete,
// clear posted), keys, saving, busy sections and the start-up steps.
#include <cstdlib>

#include "clock.h"
#include "config.h"
#include "core_services.h"
#include "events_bag_internal.h"
#include "object_window.h"
#include "app/io/writer.h"
#include "app/ui/event_ui.h"
#include "tarvo/messages.h"

BAGHANDOVERFN bagHandOver = writerHandOver;
BAGREWRITEFAILEDFN bagLastRewriteFailed = writerLastRewriteFailed;
BAGREWRITEFAILEDFN bagLastRewriteError = writerLastRewriteError;
PFNWP bagPastDueDialogProc = pastDueDialogProc;
ULONG bagClosingWaitMs = BAG_CLOSING_WAIT_MS;

void bagResetHooks(void) {
  bagHandOver = writerHandOver;
  bagLastRewriteFailed = writerLastRewriteFailed;
  bagLastRewriteError = writerLastRewriteError;
  bagPastDueDialogProc = pastDueDialogProc;
  bagClosingWaitMs = BAG_CLOSING_WAIT_MS;
}

namespace bag {
namespace {

constexpr ULONG kStepLoaded = 2;
constexpr ULONG kStepOfferDone = 4;

bool delayedWriting(HWND hwnd) {
  return LOUSHORT(LONGFROMMR(WinSendMsg(hwnd, UM_QUERYCONFIG, MPFROMSHORT(CI_DELAYWRITE), MPVOID))) != 0;
}

// A change makes the list unsaved, also after a rescue copy was taken of
// it at closing.
void markChanged(BagData *d) {
  d->status |= BAG_DIRTY;
  d->purgeDue = true;
  d->status &= ~static_cast<ULONG>(BAG_RESCUED);
}

// One save request waits in the queue at a time: the save takes the whole
// list, so the changes made meanwhile go with it.  A thousand events that
// fire in one minute would otherwise queue thousands of saves, and each one
// that finds a full queue runs at once, handing the whole list over again
// for every event.
void saveSoon(HWND hwnd, BagData *d) {
  if (d->status & BAG_SAVEQUEUED) return;
  d->status |= BAG_SAVEQUEUED;
  corePostToSelf(hwnd, UM_SAVEEVENTS);
}

// Key 0 means "no key yet", so it is never handed out.
ULONG nextKey(BagData *data) {
  if (data->highKey == 0) data->highKey = 1;
  return data->highKey++;
}

ULONG readHighKey() {
  ULONG key = 0;
  ULONG cb = sizeof key;
  if (!PrfQueryProfileData(HINI_USERPROFILE, PRF_APP_TARVO, PRF_KEY_HIGHKEY, &key, &cb) || cb != sizeof key) return 0;
  return key;
}

// After loading the counter lies above every key in the list, also when
// the profile's counter is behind the file (a profile from elsewhere, or
// one lost): a key handed out twice would make a new event replace an old.
void seedHighKey(BagData *data) {
  ULONG highest = eventHighestKey(data->head);
  if (highest != 0xFFFFFFFFu && data->highKey <= highest) data->highKey = highest + 1;
}

// Loading a file changes the list once per record; who listens is told
// once, when loading has finished, and the queue stays free for the
// records that are still coming.
void tellChanged(HWND hwnd, BagData *d) {
  if (d->status & BAG_LOADING)
    d->changedWhileLoading = true;
  else
    corePostToSelf(hwnd, UM_EVENTSCHANGED);
}

// A record that replaces others tells the posted-events desktop: a posted
// one is shown (or refreshed) there, any other quietly refreshes the
// document of its key if there is one.  The desktop owns the duplicate.
//
// The desktop shows a document only for a key that a record of the list
// carries (a posted record with a text stays in the list until its
// document goes), so a record whose key no record carries has no document
// to refresh: loading a file of thousands of events sends the desktop
// nothing for the records that were not posted.
void tellDesktop(HWND hwnd, BagData *d, PEVENT record) {
  bool posted = (record->flags & EVF_POSTED) != 0;
  if (!posted && !indexHasKey(d->index, record->key)) return;
  PEVENT copy = eventDuplicate(hwnd, record);
  if (!copy) return;
  corePostToSelf(hwnd, posted ? UM_POSTEVENT : UM_REFRESHPOSTED, MPFROMP(copy));
}

// The superseded records stay in the list, deleted, until the next purge;
// a posted mark moves over to the new record.
void supersede(PEVENT head, PEVENT record) {
  for (PEVENT p = head->next; p; p = p->next) {
    if (p->key != record->key) continue;
    if (p->flags & EVF_POSTED) record->flags |= EVF_POSTED;
    p->flags &= ~static_cast<ULONG>(EVF_POSTED);
    p->flags |= EVF_DELETED;
  }
}

void freeList(PEVENT head) {
  while (head) {
    PEVENT next = head->next;
    eventFree(head);
    head = next;
  }
}

MRESULT create(HWND hwnd) {
  auto *d = static_cast<BagData *>(coreAlloc(sizeof(BagData)));
  if (!d) {
    corePostFatal(hwnd, ERRORMP1_NOMEMORY);
    return MRFROMLONG(FALSE);
  }
  *d = BagData{nullptr, readHighKey(), 1, BAG_BUSY | BAG_LOADING, false, false, nullptr, false, 0, false, true};
  WinSetWindowPtr(hwnd, QWL_USER, d);
  corePostToSelf(hwnd, UM_INITIALIZE);
  return MRFROMLONG(FALSE);
}

void initialize(HWND hwnd, BagData *d) {
  if (d->head) return;
  d->head = eventCreate();
  if (!d->head) {
    corePostFatal(hwnd, ERRORMP1_NOMEMORY);
    return;
  }
  d->index = indexCreate();
  corePostToSelf(hwnd, UM_ADDCLOCKCLIENT, MPFROMHWND(hwnd), MPFROMSHORT(CLK_MINUTE));
  corePostToSelf(hwnd, UM_ADDCLOCKCLIENT, MPFROMHWND(hwnd), MPFROMSHORT(CLK_QUARTER));
}

void destroy(HWND hwnd, BagData *d) {
  if (!d) return;
  writeHighKey(d);
  freeList(d->head);
  indexFree(d->index);
  std::free(d);
  WinSetWindowPtr(hwnd, QWL_USER, nullptr);
}

void clearPosted(HWND hwnd, BagData *d, ULONG key) {
  markChanged(d);
  eventClearPosted(key, d->head);
  saveSoonUnlessDelayed(hwnd, d);
}

void quarter(HWND hwnd, BagData *d, ULONG which) {
  if (which == 1) {
    if (bagLastRewriteFailed && bagLastRewriteFailed()) d->status |= BAG_DIRTY;
    if (d->status & BAG_DIRTY) saveSoon(hwnd, d);
  } else if (which == 3 && !(d->status & BAG_BUSY) && d->purgeDue) {
    d->purgeDue = false;
    eventPurge(d->head);
    indexRebuild(d->index, d->head);
  }
}

// The list box gets one item per pending event, its handle the record
// itself: the list runs latest first, so inserting each at the top shows
// the earliest event first.  The caller copies a record before changing it.
void fillEventList(BagData *d, HWND list) {
  if (!list) return;
  WinSendMsg(list, LM_DELETEALL, MPVOID, MPVOID);
  for (PEVENT p = d->head->next; p; p = p->next) {
    if (p->flags & EVF_DELETED) continue;
    SHORT index = SHORT1FROMMR(WinSendMsg(list, LM_INSERTITEM, MPFROMSHORT(0), MPFROMP(p->title)));
    if (index >= 0) WinSendMsg(list, LM_SETITEMHANDLE, MPFROMSHORT(index), MPFROMP(p));
  }
  WinSendMsg(list, LM_SELECTITEM, MPFROMSHORT(0), MPFROMSHORT(TRUE));
}

void taskStatus(HWND hwnd, BagData *d, ULONG step) {
  if (step == kStepLoaded) {
    d->status &= ~static_cast<ULONG>(BAG_LOADING);
    if (d->changedWhileLoading) {
      d->changedWhileLoading = false;
      corePostToSelf(hwnd, UM_EVENTSCHANGED);
    }
    // Keys first, so that nothing the dialog adds can meet a loaded key.
    seedHighKey(d);
    offerPastDue(hwnd, d);
  } else if (step == kStepOfferDone) {
    WinSendMsg(hwnd, UM_SETBUSY, MPFROMSHORT(0), MPVOID);
  } else {
    corePostFatal(hwnd, ERRORMP1(MSG_SRC_APP, BAG_MSG_UNKNOWNSTEP));
  }
}

// Messages the bag handles once it has its list; false for the others.
bool handleListMessage(HWND hwnd, BagData *d, ULONG msg, MPARAM mp1, MPARAM mp2, MRESULT *result) {
  *result = MRFROMLONG(0);
  switch (msg) {
    case UM_QUERYPENDINGCOUNT:
      *result = MRFROMLONG(eventCountPending(d->head));
      return true;
    case UM_FILLEVENTLIST:
      fillEventList(d, HWNDFROMMP(mp1));
      return true;
    case UM_ADDEVENT:
      addEvent(hwnd, d, static_cast<PEVENT>(PVOIDFROMMP(mp1)));
      return true;
    case UM_NEXTEVENTKEY:
      *result = MRFROMLONG(nextKey(d));
      return true;
    case UM_DELETEEVENT:
      *result = MRFROMP(deleteEvent(hwnd, d, LONGFROMMP(mp1), SHORT1FROMMP(mp2) == 1));
      return true;
    case UM_CLEARPOSTED:
      clearPosted(hwnd, d, LONGFROMMP(mp1));
      return true;
    case UM_MINUTECHANGED:
      if (!(d->status & BAG_BUSY) && dueCheck(hwnd, d)) corePostToSelf(hwnd, UM_EVENTSCHANGED);
      return true;
    case UM_QUARTERMINUTE:
      quarter(hwnd, d, SHORT1FROMMP(mp1));
      return true;
    case UM_SAVEEVENTS:
      d->status &= ~static_cast<ULONG>(BAG_SAVEQUEUED);
      *result = MRFROMLONG(save(hwnd, d));
      return true;
    case UM_TASKSTATUS:
      taskStatus(hwnd, d, SHORT1FROMMP(mp1));
      return true;
    case UM_QUERYCLOSE:
    case UM_SHUTDOWN:
      closingSave(hwnd, d, msg == UM_SHUTDOWN);
      *result = MRFROMLONG(1);
      return true;
    case UM_OPENPOSTED:
      openPosted(hwnd, d, static_cast<PEVENT>(PVOIDFROMMP(mp1)));
      return true;
    default:
      return false;
  }
}

}  // namespace

BagData *data(HWND hwnd) { return static_cast<BagData *>(WinQueryWindowPtr(hwnd, QWL_USER)); }

void addEvent(HWND hwnd, BagData *d, PEVENT record) {
  if (!record) return;
  markChanged(d);
  if (record->key == 0) {
    record->key = nextKey(d);
  } else {
    tellDesktop(hwnd, d, record);
    // A key no record carries supersedes nothing: loading a file of
    // thousands of events looks at the list for none of them.
    if (indexHasKey(d->index, record->key)) supersede(d->head, record);
  }
  indexInsert(d->index, d->head, record);
  tellChanged(hwnd, d);
  saveSoonUnlessDelayed(hwnd, d);
}

PEVENT deleteEvent(HWND hwnd, BagData *d, ULONG key, bool wantCopy) {
  markChanged(d);
  saveSoonUnlessDelayed(hwnd, d);
  PEVENT last = eventMarkDeleted(key, d->head);
  tellChanged(hwnd, d);
  return wantCopy && last ? eventDuplicate(hwnd, last) : nullptr;
}

void saveSoonUnlessDelayed(HWND hwnd, BagData *d) {
  // A save asked for while loading would do nothing.
  if (d->status & BAG_LOADING) return;
  if (d->holdSaves) {
    d->saveHeld = true;
    return;
  }
  if (!delayedWriting(hwnd)) saveSoon(hwnd, d);
}

ULONG save(HWND hwnd, BagData *d) {
  // A rewrite that fell short leaves the list unsaved until one goes
  // through whole.
  if (bagLastRewriteFailed && bagLastRewriteFailed()) d->status |= BAG_DIRTY;
  if ((d->status & BAG_LOADING) || !(d->status & BAG_DIRTY)) return 0;
  ULONG handed = bagHandOver ? bagHandOver(hwnd, d->head) : 0;
  if (handed != 1) return 0;
  d->status &= ~static_cast<ULONG>(BAG_DIRTY);
  writeHighKey(d);
  return 1;
}

void setBusy(BagData *d, bool enter) {
  if (enter) {
    ++d->busyCount;
    d->status |= BAG_BUSY;
    return;
  }
  if (d->busyCount > 0) --d->busyCount;
  if (d->busyCount == 0) d->status &= ~static_cast<ULONG>(BAG_BUSY);
}

void writeHighKey(const BagData *d) {
  ULONG key = d->highKey;
  PrfWriteProfileData(HINI_USERPROFILE, PRF_APP_TARVO, PRF_KEY_HIGHKEY, &key, sizeof key);
}

}  // namespace bag

MRESULT EXPENTRY EventsBagWndProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2) {
  if (msg == WM_CREATE) return bag::create(hwnd);
  BagData *d = bag::data(hwnd);
  switch (msg) {
    case WM_DESTROY:
      bag::destroy(hwnd, d);
      return WinDefWindowProc(hwnd, msg, mp1, mp2);
    case UM_INITIALIZE:
      if (d) bag::initialize(hwnd, d);
      return MRFROMLONG(0);
    case UM_SETBUSY:
      if (d) bag::setBusy(d, SHORT1FROMMP(mp1) != 0);
      return MRFROMLONG(0);
    case UM_QUERYOWNER:
      return MRFROMLONG(WinQueryWindow(hwnd, QW_OWNER));
    case UM_ERROR:
    case UM_ADDCLOCKCLIENT:
    case UM_FATALERROR:
    case UM_QUERYCONFIG:
    case UM_SETCONFIG:
    case UM_POSTEVENT:
    case UM_EVENTSCHANGED:
    case UM_RUNPROGRAM:
    case UM_REFRESHPOSTED:
    case UM_QUERYMSGFILE:
      return coreForwardToOwner(hwnd, msg, mp1, mp2);
    default:
      break;
  }
  MRESULT result;
  if (d && d->head && bag::handleListMessage(hwnd, d, msg, mp1, mp2, &result)) return result;
  // Without its list the bag takes nothing over: a handed-over record is
  // freed, closing is never refused.
  if (coreMessageHandsOverEvent(msg)) {
    coreDropMessage(msg, mp1, mp2);
    return MRFROMLONG(0);
  }
  if (msg == UM_QUERYCLOSE || msg == UM_SHUTDOWN) return MRFROMLONG(1);
  return WinDefWindowProc(hwnd, msg, mp1, mp2);
}
