// File attributes and dates as the program sees them, from a Linux stat.
#pragma once

#include <sys/stat.h>

#include <string_view>

#include "plat/dos.h"

namespace plat {

// FILE_DIRECTORY for directories, FILE_ARCHIVED for regular files,
// FILE_SYSTEM for devices, pipes and sockets, FILE_HIDDEN for dot-files,
// FILE_READONLY when the owner may not write.
ULONG file_attributes(const struct stat &st, std::string_view name);
void fill_file_status(const struct stat &st, ULONG attributes, FILESTATUS3 *out);

}  // namespace plat
