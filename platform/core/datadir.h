// Where the layer finds the program's own files (message files, help file).
#pragma once

#include <string>

namespace plat {

// The program's data directory as a Linux path: the build tree's or the
// installed share/record beside the executable's bin directory.  The
// variable PLAT_DATA_DIR overrides it.
std::string data_directory();

// Directory of the running executable, as a Linux path.
std::string executable_directory();

}  // namespace plat
