// Timers of a queue.  WM_TIMER is made when a message is retrieved and a
// timer is due by the layer clock; it never takes a place in the queue.
#pragma once

#include "retrieve.h"

namespace plat::win {

// With the queue's signal held: fills out with the WM_TIMER of the timer
// due first (due at or before now) that the filter lets through, and, when
// remove is set, schedules its next tick.  False when none is due.
bool TakeDueTimer(MessageQueue &queue, const MessageFilter &filter, int64_t now, bool remove, QMSG *out);

// With the queue's signal held: ms until the next timer the filter lets
// through falls due, or -1 when there is none.
int64_t MsUntilNextTimer(MessageQueue &queue, const MessageFilter &filter, int64_t now);

// Stops every timer of the window.
void StopTimersOfWindow(MessageQueue &queue, HWND hwnd);

}  // namespace plat::win
