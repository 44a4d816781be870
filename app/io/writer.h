// The events writer service: a thread that owns the events file and
// rewrites it from the copies handed to it through the writer pipe.
#pragma once

#include "os2plat.h"
#include "tarvo/event.h"

#define WRITER_PIPE_NAME "\\PIPE\\Tarvo\\WriterPipe"
#define WRITE_SEMAPHORE_NAME "\\SEM32\\Tarvo\\WriteSemaphore"

// Pipe message codes (8 bytes each: code, then value).
#define WP_OPEN 1
#define WP_RECORD 2
#define WP_CLOSE 3
#define WP_NEWNAME 4
#define WP_STOP 5

// Starts the writer thread, reporting to ioHandler; the thread owns name
// (a heap copy) from then on.
void writerStart(HWND ioHandler, PSZ name);

// Sends duplicates of every record of the list through the pipe.  1 when
// all were sent, 0 when nothing was sent or the hand-over broke off.
ULONG writerHandOver(HWND report, PEVENT head);

