/* The layer's clock.  Normally it is the system's wall clock; a test can
 * switch it to a test clock that stands still until the test sets or
 * advances it.  DosGetDateTime, timers and DosSleep-based waits of the layer
 * read this clock. */
#ifndef PLAT_TESTCLOCK_H
#define PLAT_TESTCLOCK_H

#include "plat/types.h"

PLAT_EXTERN_C_BEGIN

/* Milliseconds since 1970-01-01 00:00 UTC, from the wall clock or the test
 * clock. */
PLAT_API int64_t PlatClockNowMs(void);

/* Switch to the test clock, standing at the given local date and time. */
PLAT_API void PlatTestClockSet(const DATETIME *local);
/* Switch to the test clock at a raw instant (ms since the epoch, UTC). */
PLAT_API void PlatTestClockSetMs(int64_t ms);
/* Move the test clock forward; timers that fall due are fired by the
 * windowing layer's next message retrieval. */
PLAT_API void PlatTestClockAdvanceMs(int64_t ms);
/* Back to the wall clock. */
PLAT_API void PlatTestClockOff(void);
PLAT_API BOOL PlatTestClockActive(void);

/* Called by the clock after every change of the test clock; the windowing
 * layer registers itself here to wake waiting message loops. */
typedef void (*PLATCLOCKLISTENER)(void);
PLAT_API void PlatClockAddListener(PLATCLOCKLISTENER listener);

PLAT_EXTERN_C_END

#endif
