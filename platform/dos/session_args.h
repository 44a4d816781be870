// The pieces of DosStartSession that need no process: splitting the
// parameters into arguments and finding the program.
#pragma once

#include <string>
#include <vector>

#include "plat/types.h"

namespace plat::session {

// Splits a parameter string into arguments by the rules in plat/dosipc.h
// (blanks separate, "..." groups, backslashes count only before a quote).
// Nothing is expanded.
std::vector<std::string> split_arguments(const char *parameters);

// The Linux path of the program to start: a path (drive-letter or Linux) as
// given, or a bare name searched on PATH.  ERROR_FILE_NOT_FOUND,
// ERROR_PATH_NOT_FOUND, ERROR_ACCESS_DENIED (not executable, or a directory),
// ERROR_INVALID_DRIVE.
APIRET resolve_program(const char *name, const char *path_variable, std::string *program);

}  // namespace plat::session
