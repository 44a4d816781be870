// The per-user runtime directory that holds named semaphores and the names of
// named pipes, and the mapping of object names to file names in it.
#pragma once

#include <string>

#include "plat/types.h"

namespace plat {

// Finds (creating it when missing) and checks the runtime directory:
// $PLAT_RUNTIME_DIR, else $XDG_RUNTIME_DIR/os2plat, else /tmp/os2plat-<uid>.
// It must be a directory (not a link) owned by the effective user that
// others cannot write; one that others can only read or enter is tightened to
// 0700.  ERROR_ACCESS_DENIED otherwise (with one line on stderr per refused
// path and process).  Resolved on every call, so a changed variable counts.
APIRET runtime_dir(std::string *path);

// The canonical form of an object name under a prefix such as "\PIPE\":
// the prefix matched case-insensitively with either separator, the rest
// upper-cased (ASCII) with "\" separators, the prefix included.
// ERROR_INVALID_NAME when the prefix is missing, the rest is empty, holds a
// control character, or the whole name is longer than 259 bytes.
APIRET canonical_object_name(const char *name, const char *prefix, std::string *canonical);

// A fixed-length file name for an object: kind + "-" + 16 hex digits of a
// hash of the canonical name (short enough for a socket address).
std::string object_file_name(const char *kind, const std::string &canonical);

}  // namespace plat
