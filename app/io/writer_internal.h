// What the two halves of the writer service share inside the process.
#pragma once

#include "os2plat.h"

// Opens the client end of the writer pipe, waiting and retrying a bounded
// time while it is missing or busy.  0 or the last error.
ULONG writerOpenPipe(PHFILE pipe);
// One 8-byte message.
ULONG writerSend(HFILE pipe, ULONG code, ULONG value);

// The outcome of the newest rewrite that has ended (writer thread).
void writerNoteRewrite(bool failed);
// The error that made the newest failed rewrite fail.
void writerNoteRewriteError(ULONG code);
// Loading did not take the whole events file (a damaged entry, a header
// not recognised, a read error, no memory): the next rewrite first keeps
// the file as it is under the BAD name, so that replacing it by the list
// that did load loses nothing.
void writerKeepLoadedFile(void);
bool writerTakeKeepRequest(void);
void writerRestoreKeepRequest(void);

// Writer threads of this process that have not ended yet.
void writerNoteRunning(int change);
int writerRunning(void);
