// The rescue copy: when the events cannot be saved at closing, the list is
// written to a file of its own, so that nothing is lost.
#pragma once

#include "os2plat.h"
#include "tarvo/event.h"

// The directory under the user's state home where rescue copies go when the
// events file's own directory takes none.
#define RESCUE_STATE_DIR "tarvo"
// Appended to the events file's name: EVENTS.DAT.RESCUE, then
// EVENTS.DAT.RESCUE2 to EVENTS.DAT.RESCUE9 beside earlier ones.
#define RESCUE_SUFFIX ".RESCUE"
#define RESCUE_MAX_COPIES 9

// Writes every record of the list that the events file would hold, as an
// events file of the current version, to a new file (one that did not
// exist, so an earlier rescue copy is never replaced and no link is
// followed): beside the events file first, else in the state directory
// under the events file's own name.  0 with the fully qualified name in
// rescued (cbRescued bytes), or the last error met.  eventsFile may be
// empty or null: then only the state directory is tried, as EVENTS.DAT.
ULONG ioRescueList(PCSZ eventsFile, PEVENT head, PSZ rescued, ULONG cbRescued);
