// The events bag across a change of local time's offset from UTC (summer
// time beginning or ending).  Such a change moves the wall clock without
// any time passing.  Minute and hour recurrences count elapsed time, so
// their next times move with the wall clock and they keep their cadence:
// an every-15-minutes event does not catch up an hour that never passed,
// nor stay silent through an hour that comes twice.  Day and longer
// recurrences and one-time events keep their wall-clock time; one whose
// time was skipped is simply due at the jump and fires once.  A real gap
// (the program not running, a suspend, the clock set by hand) keeps the
// offset and moves nothing, so its catch-up is as before.
#include "b2base.h"
#include "events_bag_internal.h"

namespace bag {
namespace {

constexpr SHORT kOffsetUnknown = -1;  // DATETIME.timezone when the system does not know it
constexpr LONG kMinsPerDay = 24 * 60;

bool keepsRealTime(const EVENT *event) {
  return !(event->flags & EVF_DELETED) &&
         (event->frequency == IDS_FREQ_MINUTES || event->frequency == IDS_FREQ_HOURS);
}

// TMEADDMINSTODATETIME only goes forward: back by whole days first.
void moveByMinutes(PDATETIME when, LONG mins) {
  if (mins < 0) {
    LONG days = (-mins + kMinsPerDay - 1) / kMinsPerDay;
    TMEADDDAYSTODATETIME(-days, when);
    mins += days * kMinsPerDay;
  }
  TMEADDMINSTODATETIME(static_cast<ULONG>(mins), when);
}

}  // namespace

bool followOffsetChange(BagData *d, const DATETIME &now) {
  const bool known = d->offsetKnown && d->offset != kOffsetUnknown && now.timezone != kOffsetUnknown;
  // timezone counts minutes from local time to UTC: local time moved on by
  // the old value less the new one.
  const LONG change = known ? LONG(d->offset) - LONG(now.timezone) : 0;
  d->offset = now.timezone;
  d->offsetKnown = true;
  if (change == 0) return false;

  // The moved records are taken out and put back in order, since others
  // around them stay where they are.
  PEVENT moved = nullptr;
  for (PEVENT previous = d->head; PEVENT p = previous->next;) {
    if (!keepsRealTime(p)) {
      previous = p;
      continue;
    }
    previous->next = p->next;
    moveByMinutes(&p->nextTime, change);
    p->next = moved;
    moved = p;
  }
  if (!moved) return false;
  while (PEVENT p = moved) {
    moved = p->next;
    eventInsertInOrder(p, d->head);
  }
  d->status |= BAG_DIRTY;
  return true;
}

}  // namespace bag
