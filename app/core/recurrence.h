// Moving an event to its next occurrence by its frequency and count.
#pragma once

#include "plat/errors.h"
#include "plat/types.h"
#include "tarvo/event.h"

// Moves event->nextTime on by the event's frequency and count.  The window
// is the caller's (the events bag or the past-due dialog): the valid-weekday
// mask is asked through it and errors are posted to it.
//
// An unknown frequency becomes IDS_FREQ_NONE, nextTime stays, an event
// window opens on a copy and message 37 of the library's file is reported;
// the result is then ERROR_INVALID_DATA.  Otherwise the result is 0 and
// nextTime has moved forward: a count of 0, which only a damaged file can
// hold, steps once like a count of 1, so no caller waits for a time that
// never moves.
ULONG scheduleNext(HWND hwnd, PEVENT event);

// The valid-weekday mask (bit 0 Sunday ... bit 6 Saturday): the low byte of
// UM_QUERYCONFIG item CI_WEEKDAYS sent through the window.
typedef ULONG (*RECURRENCEWEEKDAYSFN)(HWND hwnd);
extern RECURRENCEWEEKDAYSFN recurrenceQueryWeekdays;

// Opens an event window on `copy` (which it then owns) with the owner of
// hwnd as its owner, so the user can choose a frequency.
typedef void (*RECURRENCEOPENFN)(HWND hwnd, PEVENT copy);
extern RECURRENCEOPENFN recurrenceOpenEventWindow;

// Restores both hooks to their defaults.
void recurrenceResetHooks(void);
