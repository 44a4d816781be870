// The events writer service: a thread that owns the events file and
// rewrites it from the copies handed to it through the writer pipe.
//
// A rewrite runs from WP_OPEN to WP_CLOSE.  The writer gathers the entries
// of a rewrite and puts the file in place only when the whole list has come
// through and every write succeeded; a rewrite that fails (disk full, file
// not creatable, no memory) or that the hand-over breaks off leaves the
// previous file as it was.  The write semaphore is reset while a rewrite is
// in progress and posted otherwise.
#pragma once

#include "os2plat.h"
#include "tarvo/event.h"

#define WRITER_PIPE_NAME "\\PIPE\\Tarvo\\WriterPipe"
#define WRITE_SEMAPHORE_NAME "\\SEM32\\Tarvo\\WriteSemaphore"

// Pipe message codes (8 bytes each: code, then value).  The values of
// WP_RECORD and WP_NEWNAME are tickets (PlatTicketIssue) of an EVENT copy
// and of a heap string, which the writer thread owns from then on.
#define WP_OPEN 1
#define WP_RECORD 2
#define WP_CLOSE 3
#define WP_NEWNAME 4
#define WP_STOP 5
// The hand-over broke off: the rewrite is dropped and the file stays as it
// was.
#define WP_ABORT 6

#define WRITER_THREAD_STACK 32768
#define WRITER_PIPE_OPENMODE 0x0080   // inbound, not inherited
#define WRITER_PIPE_PIPEMODE 0x0501   // message pipe, message reads, one instance
#define WRITER_PIPE_OUTBUFFER 8
#define WRITER_PIPE_INBUFFER 4096
// One pipe write carries up to this many messages one behind the other;
// the writer takes a pipe message whose length is a multiple of 8, up to
// WRITER_PIPE_INBUFFER bytes, as that many messages and drops any other.
#define WRITER_BATCH_MESSAGES (WRITER_PIPE_INBUFFER / 8)
#define WRITER_BACKUP_PERIOD 3600000  // ms between backups to the BAK name

// Starts the writer thread, reporting to ioHandler; the thread owns name
// (a heap copy) from then on.  Failures are posted to ioHandler as
// UM_FATALERROR (0x00010008 no memory, 0x0000001B no thread).
void writerStart(HWND ioHandler, PSZ name);

// Sends duplicates of every record of the list through the pipe.  1 when
// all were sent, 0 when nothing was sent or the hand-over broke off.  0
// without a report while a rewrite is still in progress; otherwise a 0 has
// been reported to `report` (UM_FATALERROR when the pipe cannot be opened,
// UM_ERROR otherwise).
//
// When it answers 1 the write semaphore has already been reset for the
// rewrite it started: waiting on the semaphore afterwards waits for the end
// of exactly that rewrite.
//
// Opening the pipe: when it is missing (2, 3) the hand-over sleeps 2000 ms,
// when it is busy (231) it waits up to 2000 ms for it, then opens again;
// two more attempts with pauses of 250 ms follow, so it gives up within
// about 2.5 seconds and reports the last error.
ULONG writerHandOver(HWND report, PEVENT head);

// 1 while the newest rewrite that has ended did not reach the disk (a write
// failed, the file could not be created or put in place, memory ran out, or
// the hand-over broke off); the file then still holds an older list and
// the error has been reported.  0 once a later rewrite went through whole.
// The events bag counts its list as unsaved while this is 1: its save
// hands over when the bag is dirty or this is 1.
ULONG writerLastRewriteFailed(void);
// The system error that made that rewrite fail, while writerLastRewriteFailed
// answers 1; 0 when it is not known (the hand-over broke off) or nothing
// failed.
ULONG writerLastRewriteError(void);

// Ends the writer thread of this process (WP_STOP) and waits up to
// timeoutMs for it to end.  0, ERROR_TIMEOUT, or the error of opening the
// pipe.  A rewrite in progress is dropped.
ULONG writerStop(ULONG timeoutMs);

// Hands a new events-file name (a heap string, owned by the writer from
// then on) to the writer thread for the rewrites that follow.  0 or the
// error of opening the pipe.
ULONG writerNewName(PSZ name);
