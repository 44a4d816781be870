// --list and --add when no copy runs: the events file named in the
// profile, read as the program loads it, and for --add written anew
// through the staged writer while the running-copy lock is held.
#pragma once

#include <string>

#include "tarvo/event.h"

namespace cli {

// Prints the pending events of the file; the exit status.
int offlineList(bool json);
// Adds the record (taken over) to the file with a new key; the exit
// status.  *line receives the event's list line on success.
int offlineAdd(PEVENT record, std::string *line);

}  // namespace cli
