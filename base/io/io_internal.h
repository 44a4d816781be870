// Shared pieces of the file and path helpers.
#pragma once

#include "os2plat.h"

namespace b2io {

// The system's maximum path length, asked afresh at every call.
ULONG max_path_length();

// Bounded copy: at most capacity-1 bytes and always a NUL.  Answers false
// when src did not fit.
bool copy_bounded(char *dest, ULONG capacity, const char *src);
// Bounded append, same rules.
bool append_bounded(char *dest, ULONG capacity, const char *src);

}  // namespace b2io
