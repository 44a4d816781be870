// Finding message files (and profile files) by the names programs give.
//
// Drive names are resolved by a minimal built-in rule until the file
// services' resolver takes over: drive C: is the Linux root "/", both "\"
// and "/" separate components, and existing components are found without
// regard to case (the exact case wins).  Other drive letters are refused.
#pragma once

#include <string>
#include <vector>

namespace plat::msgpath {

// "C:\DATA\X.MSG", "\DATA\X.MSG" and "/data/X.MSG" as a Linux path, each
// existing component in the case found on disk.  "" when the name can't be
// resolved (another drive, an empty name).
std::string to_linux(const std::string &name);

// True when the name has a drive or a directory part, so it is not searched
// on a path list.
bool has_directory_part(const std::string &name);

// The directories of a path list such as DPATH, in either form: ";"
// separated (drive names, "C:\X;C:\Y") or ":" separated Linux paths
// ("/x:/y").  Entries that can't be resolved are dropped.
std::vector<std::string> split_path_list(const std::string &list);

// The file `name` in `directory`, matched without regard to case (the exact
// case first).  "" when there is no such regular file.
std::string find_in_directory(const std::string &directory, const std::string &name);

}  // namespace plat::msgpath
