// Running the build tools from tests, and the files they read and make.
#pragma once

#include <string>
#include <vector>

namespace testtools {

// Runs bin/<tool> with the arguments; answers its exit status and puts its
// standard output and error into *output.
int run_tool(const std::string &tool, const std::vector<std::string> &args, std::string *output = nullptr);

// A fresh directory under the test's scratch root.
std::string scratch_dir(const std::string &name);
void write_file(const std::string &path, const std::string &bytes);
std::string read_file(const std::string &path);

}  // namespace testtools
