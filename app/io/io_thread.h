// What the pieces of the I/O thread share: loading and program launch.
#pragma once

#include "os2plat.h"
#include "tarvo/event.h"

// Opens the events file and starts the reader thread (UM_LOADEVENTS),
// reporting to mainClient; handler is the I/O handler window.
void ioStartLoading(HWND handler, HWND mainClient);

// Starts the program of a Program event as an independent background
// session; a failure is posted to `report` as UM_ERROR with the system
// code.  Returns DosStartSession's result.
ULONG ioLaunch(HWND report, PEVENT event);

// The session type for the event's session code.
USHORT ioSessionType(ULONG session);
// Fills the start record for the event; objectBuffer holds cbObject bytes.
void ioFillStartData(PEVENT event, STARTDATA *start, PSZ objectBuffer, ULONG cbObject);

void ioNoteThread(int change);
