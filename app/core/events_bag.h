// The events bag: the object window "Tarvo - Events Bag" that owns the
// event list.  Every change to the list goes through its messages; once a
// minute it dispatches the events that have come due and moves recurring
// ones on; it keeps the list saved through the writer and hands out keys.
#pragma once

#include "os2plat.h"
#include "tarvo/event.h"

#define EVENTS_BAG_CLASS "Tarvo - Events Bag"
#define ID_EVENTS_BAG 11003

// The past-due events dialog, run when loading has finished.
#define IDD_PASTDUE 10009

// Status bits.
#define BAG_LOADING 0x0004 // until loading has finished: nothing is saved
#define BAG_DIRTY 0x0040   // the list changed since the last save
#define BAG_BUSY 0x0200    // no dispatch, no purge
#define BAG_SAVEQUEUED 0x1000  // a UM_SAVEEVENTS waits in the bag's queue
#define BAG_RESCUED 0x2000     // the unsaved list went to a rescue copy and has not changed since

// Application messages the bag reports.
#define BAG_MSG_UNKNOWNSTEP 6 // an unknown start-up step
#define BAG_MSG_NOSEMAPHORE 9 // the write semaphore cannot be opened at closing
#define BAG_MSG_RESCUED 21    // the closing save failed; the events are in a rescue copy
#define BAG_MSG_NOTRESCUED 22 // the closing save failed and no rescue copy could be written

// How long closing waits for the last rewrite, at most.
#define BAG_CLOSING_WAIT_MS 10000

// ----- What the bag needs from outside ---------------------------------
// By default the writer service's (io/writer.h); tests put others in.

// Hands the whole list (head's successors, deleted ones included) to the
// writer: 1 when every record went to it, and then the write semaphore has
// been reset for the rewrite it started; 0 when it did nothing (a rewrite
// still runs, or it reported an error itself).  Null: no writer, nothing
// is saved and the list stays counted as unsaved.
typedef ULONG (*BAGHANDOVERFN)(HWND report, PEVENT head);
extern BAGHANDOVERFN bagHandOver;

// 1 while the newest rewrite that ended did not go through whole (a full
// disk, say): every save asks first and counts the list as unsaved again
// then, so that the next save writes it once more.  Null: never.
typedef ULONG (*BAGREWRITEFAILEDFN)(void);
extern BAGREWRITEFAILEDFN bagLastRewriteFailed;
// The system error of that failed rewrite, 0 when not known; shown when
// the closing save fails.  Null: not known.
extern BAGREWRITEFAILEDFN bagLastRewriteError;

// The past-due dialog's procedure (IDD_PASTDUE, creation parameter the
// first past-due record): pastDueDialogProc (ui/event_ui.h) by default.
// Null makes WinDlgBox answer that it cannot run the dialog, and start-up
// goes on.
extern PFNWP bagPastDueDialogProc;

// The closing wait's bound, BAG_CLOSING_WAIT_MS unless a test shortens it.
extern ULONG bagClosingWaitMs;

// Restores the defaults above.
void bagResetHooks(void);

MRESULT EXPENTRY EventsBagWndProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2);
