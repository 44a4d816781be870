// The events bag's look at the time: the due check of every minute, the
// past-due offer at the end of start-up, and opening a posted event.
#include "core_services.h"
#include "events_bag_internal.h"
#include "object_window.h"
#include "recurrence.h"
#include "tarvo/messages.h"

namespace bag {
namespace {

bool isPending(const EVENT *event) { return !(event->flags & EVF_DELETED); }

bool isDue(const EVENT *event, const DATETIME &now) {
  return isPending(event) && TMEISEARLIERTHAN(const_cast<PDATETIME>(&event->nextTime), const_cast<PDATETIME>(&now));
}

// A copy of a Program event goes to the I/O handler, which starts it.
void dispatch(HWND hwnd, PEVENT event) {
  if (event->type != IDS_TYPE_PROGRAM) return;
  if (PEVENT copy = eventDuplicate(hwnd, event)) corePostToSelf(hwnd, UM_RUNPROGRAM, MPFROMP(copy));
}

// Field by field, so that a year that wrapped around compares as what it
// is, whatever the day count makes of it.
bool isLaterMinute(const DATETIME &a, const DATETIME &b) {
  if (a.year != b.year) return a.year > b.year;
  if (a.month != b.month) return a.month > b.month;
  if (a.day != b.day) return a.day > b.day;
  if (a.hours != b.hours) return a.hours > b.hours;
  return a.minutes > b.minutes;
}

// Moves the fired event's new version on.  A version that does not end up
// strictly later than the occurrence that fired (an unknown frequency, a
// step beyond the last year a record holds) is retired like a one-time
// event: it could only fire again at once, and again at every minute
// after.  For an unknown frequency the rescheduling has opened an event
// window on it, where the user chooses anew.
void moveOn(HWND hwnd, PEVENT next, const DATETIME &fired) {
  if (next->frequency == IDS_FREQ_ONETIME) {
    next->flags |= EVF_DELETED;
    return;
  }
  next->flags &= ~static_cast<ULONG>(EVF_DELETED);
  if (scheduleNext(hwnd, next) != NO_ERROR || !isLaterMinute(next->nextTime, fired)) next->flags |= EVF_DELETED;
}

void fire(HWND hwnd, BagData *d, PEVENT event, const DATETIME &now) {
  deleteEvent(hwnd, d, event->key, false);
  // The new version is made from the record that fired, the pending one.
  // The last record of the key in the list would, before a purge has
  // removed them, be an older version that a previous firing superseded.
  PEVENT next = eventDuplicate(hwnd, event);
  if (!next) return;
  DATETIME fired = event->nextTime;
  next->lastFired = now;
  next->flags |= EVF_POSTED;
  moveOn(hwnd, next, fired);
  // Being posted, it reaches the desktop, and it takes the fired
  // record's place in the list.
  addEvent(hwnd, d, next);
}

}  // namespace

bool dueCheck(HWND hwnd, BagData *d) {
  DATETIME now;
  coreQueryDateTime(&now);
  bool changed = followOffsetChange(d, now);
  // Records moved to keep their cadence were put back in order.
  if (changed) indexRebuild(d->index, d->head);
  // Every program that is due is asked for before anything else happens,
  // so that none waits for the rescheduling or the save of another.
  bool fired = false;
  for (PEVENT p = d->head->next; p; p = p->next) {
    if (!isDue(p, now)) continue;
    fired = true;
    dispatch(hwnd, p);
  }
  if (!fired) return changed;
  // The successor is taken before a record fires: its new version goes in
  // front of it (it is later), so no record is looked at twice and the walk
  // ends with the list; it fires what the first walk found due.  Nothing is
  // unlinked during the walk.  One save follows the whole walk.
  d->holdSaves = true;
  for (PEVENT p = d->head->next, next; p; p = next) {
    next = p->next;
    if (isDue(p, now)) fire(hwnd, d, p, now);
  }
  d->holdSaves = false;
  if (d->saveHeld) {
    d->saveHeld = false;
    saveSoonUnlessDelayed(hwnd, d);
  }
  return true;
}

void offerPastDue(HWND hwnd, BagData *d) {
  DATETIME now;
  coreQueryDateTime(&now);
  PEVENT first = nullptr;
  for (PEVENT p = d->head->next; p && !first; p = p->next)
    if (isDue(p, now)) first = p;
  // The dialog walks on from the first record through the rest of the
  // list, all of which lies further in the past.
  if (first)
    WinDlgBox(HWND_DESKTOP, WinQueryWindow(hwnd, QW_OWNER), bagPastDueDialogProc, 0, IDD_PASTDUE, first);
  corePostToSelf(hwnd, UM_TASKSTATUS, MPFROMSHORT(4));
}

void openPosted(HWND hwnd, BagData *d, PEVENT record) {
  if (!record) return;
  PEVENT current = nullptr;
  for (PEVENT p = d->head->next; p && !current; p = p->next)
    if (isPending(p) && p->key == record->key) current = p;
  if (!current) {
    // A one-time event that has fired is edited from its posted copy.
    recurrenceOpenEventWindow(hwnd, record);
    return;
  }
  if (PEVENT copy = eventDuplicate(hwnd, current)) recurrenceOpenEventWindow(hwnd, copy);
  eventFree(record);
}

}  // namespace bag
