// The event list: a singly linked list behind a dummy head record, kept in
// non-increasing order of nextTime at minute resolution.  Only the events
// bag's window procedure calls these, on the main thread.
#include <cstdlib>

#include "tarvo/event.h"

namespace {

bool isDeleted(const EVENT *event) { return (event->flags & EVF_DELETED) != 0; }

// A deleted record is kept while its posted document still shows a text.
bool mayPurge(const EVENT *event) {
  if (!isDeleted(event)) return false;
  return !(event->flags & EVF_POSTED) || eventMessage(event)[0] == '\0';
}

}  // namespace

ULONG eventCountPending(PEVENT head) {
  ULONG count = 0;
  for (PEVENT p = head ? head->next : nullptr; p; p = p->next)
    if (!isDeleted(p)) ++count;
  return count;
}

PEVENT eventMarkDeleted(ULONG key, PEVENT head) {
  PEVENT last = nullptr;
  for (PEVENT p = head ? head->next : nullptr; p; p = p->next) {
    if (p->key != key) continue;
    p->flags |= EVF_DELETED;
    last = p;
  }
  return last;
}

ULONG eventHighestKey(PEVENT head) {
  ULONG highest = 0;
  for (PEVENT p = head ? head->next : nullptr; p; p = p->next)
    if (p->key > highest) highest = p->key;
  return highest;
}

void eventClearPosted(ULONG key, PEVENT head) {
  for (PEVENT p = head ? head->next : nullptr; p; p = p->next)
    if (p->key == key) p->flags &= ~static_cast<ULONG>(EVF_POSTED);
}

ULONG eventPurge(PEVENT head) {
  if (!head) return 0;
  PEVENT previous = head;
  while (PEVENT p = previous->next) {
    if (mayPurge(p)) {
      previous->next = p->next;
      eventFree(p);
    } else {
      previous = p;
    }
  }
  return 0;
}

PEVENT eventInsertInOrder(PEVENT event, PEVENT head) {
  if (!event || !head) return nullptr;
  PEVENT previous = head;
  PEVENT candidate = head->next;
  // Pass every record that is not strictly earlier: the same minute counts
  // as not later, so the new record goes behind its equals.
  while (candidate && TMEISEARLIERTHAN(&event->nextTime, &candidate->nextTime)) {
    previous = candidate;
    candidate = candidate->next;
  }
  event->next = candidate;
  previous->next = event;
  return previous;
}
