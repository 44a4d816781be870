// Where the layer finds the program's own files (message files, help file).
#pragma once

#include <string>

namespace plat {

// The program's data directory as a Linux path.  In order:
//  1. the variable PLAT_DATA_DIR, when set;
//  2. share/record beside the executable's bin directory (the installed
//     layout, and the build tree's, which mirrors it), when it holds the
//     system message file;
//  3. the build tree's data directory this library was built with, so a
//     program started from elsewhere in the build tree still finds it;
//  4. otherwise the place of step 2, where a missing file is then reported.
std::string data_directory();

// Directory of the running executable, as a Linux path ("." if unknown).
std::string executable_directory();

}  // namespace plat
