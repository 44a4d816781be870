// The I/O thread and its object window, "Tarvo - I/O Handler": everything
// that may wait for the disk or for another program runs there, away from
// the main thread.  The handler starts the writer thread when it is
// initialised, loads the events file on a reader thread when asked
// (UM_LOADEVENTS) and starts programs (UM_RUNPROGRAM).
#pragma once

#include "os2plat.h"

#define IO_HANDLER_CLASS "Tarvo - I/O Handler"
#define ID_IO_HANDLER 11005
#define IO_THREAD_STACK 32768
#define IO_READER_STACK 32768
#define IO_READER_PACING 50  // ms between two records read at start-up
#define IO_WRITER_READY_WAIT 100  // ms waited after the writer's pipe exists

// Starts the I/O thread with the main client window as its owner; answers
// the thread id or -1.  The thread's handler window reports start-up step 1
// (UM_TASKSTATUS 1, mp2 = the handler) to the main client once the writer's
// pipe exists; the main client then posts UM_LOADEVENTS to it.  The thread
// ends when its queue gets WM_QUIT.
int ioStartThread(HWND mainClient);

// The pause of the reader thread after each record (IO_READER_PACING by
// default), so that loading never competes with the user.  Tests and
// benchmarks shorten it.
void ioSetReaderPacing(ULONG ms);
ULONG ioReaderPacing(void);
// The pause a RECORD_READER_PACING setting asks for (milliseconds, up to a
// minute), or IO_READER_PACING when it is unset or not such a number.
ULONG ioReaderPacingFrom(const char *setting);

// I/O and reader threads of this process that have not ended yet.
int ioThreadsRunning(void);
