// The events bag's window data and the pieces its source files share.
#pragma once

#include "events_bag.h"
#include "events_bag_index.h"

struct BagData {
  PEVENT head;     // dummy head of the event list; null until UM_INITIALIZE
  ULONG highKey;   // the key the next new event gets
  ULONG busyCount; // nesting of busy sections
  ULONG status;    // BAG_...
  // While the due check walks the list the saves its changes ask for are
  // held, and one is asked for when the walk is over.
  bool holdSaves;
  bool saveHeld;
  BagIndex *index; // null when it could not be made: the list is walked
  // The list changed while loading; told once when loading has finished.
  bool changedWhileLoading;
  SHORT offset;    // local time's offset from UTC (DATETIME.timezone) at the last due check
  bool offsetKnown;
  // A record may have become purgeable since the last purge: every change
  // that retires one, or clears the posted mark that kept one, goes through
  // markChanged.  An idle minute then purges without walking the list.
  bool purgeDue;
};

namespace bag {

BagData *data(HWND hwnd);

// UM_ADDEVENT: the bag owns the record from then on.
void addEvent(HWND hwnd, BagData *data, PEVENT record);
// UM_DELETEEVENT: marks every record with the key deleted; with a copy
// asked for and a record found, a duplicate of the last one (the caller's).
PEVENT deleteEvent(HWND hwnd, BagData *data, ULONG key, bool wantCopy);
// Asks for a save (posted) unless writing is delayed or saves are held.
void saveSoonUnlessDelayed(HWND hwnd, BagData *data);
// UM_SAVEEVENTS: 1 when the list went to the writer.
ULONG save(HWND hwnd, BagData *data);
void setBusy(BagData *data, bool enter);
void writeHighKey(const BagData *data);

// UM_MINUTECHANGED: dispatches and reschedules what is due; true when
// anything fired or moved.
bool dueCheck(HWND hwnd, BagData *data);
// Before the due check: when local time's offset from UTC changed since the
// last check (summer time began or ended), the minute and hour recurrences
// move by the change, so they keep their cadence in real time.  True when
// any record moved.
bool followOffsetChange(BagData *data, const DATETIME &now);
// UM_TASKSTATUS 2: runs the past-due dialog on the first past-due record.
void offerPastDue(HWND hwnd, BagData *data);
// UM_OPENPOSTED: an event window on the current version of the event.
void openPosted(HWND hwnd, BagData *data, PEVENT record);

// UM_QUERYCLOSE and UM_SHUTDOWN: save and wait for the writer.  When the
// list still is not saved, it goes to a rescue copy and the user is told
// where: in a message box when asked to close, on standard error at the end
// of the session (UM_SHUTDOWN, when the message loop has ended).
void closingSave(HWND hwnd, BagData *data, bool sessionEnd);

}  // namespace bag
