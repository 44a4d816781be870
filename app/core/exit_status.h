// The program's exit status: 0 when it ends as asked, 1 when it ends after
// a fatal error or with changes it could not save, so that a session
// manager, a script or the user's shell can tell.
#pragma once

#include "os2plat.h"

#define EXIT_FAILED_FATAL 0x1    // a fatal error closed the program
#define EXIT_FAILED_UNSAVED 0x2  // the closing save did not reach the events file

// Sets or clears one reason.
void coreSetExitFailure(ULONG reason, bool failed);
// 0, or 1 while any reason is set.
int coreExitStatus(void);
// Clears every reason (tests).
void coreResetExitStatus(void);
