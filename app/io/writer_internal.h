// What the two halves of the writer service share inside the process.
#pragma once

#include "writer.h"
#include "os2plat.h"

// Opens the client end of the writer pipe, waiting and retrying a bounded
// time while it is missing or busy.  0 or the last error.
ULONG writerOpenPipe(PHFILE pipe);
// One 8-byte message.
ULONG writerSend(HFILE pipe, ULONG code, ULONG value);

// Messages gathered for one pipe write (the hand-over's records, so that a
// list crosses the pipe in a few writes rather than one per record).
struct WriterBatch {
  ULONG words[2 * WRITER_BATCH_MESSAGES];
  ULONG count;  // messages gathered
};
// Adds a message; when the batch is full it is sent first.  0 or the error
// of that write (the batch is then empty and its messages lost).
ULONG writerBatchAdd(HFILE pipe, WriterBatch *batch, ULONG code, ULONG value);
// Sends what is gathered in one write.  0 or its error; empty afterwards.
ULONG writerBatchFlush(HFILE pipe, WriterBatch *batch);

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
