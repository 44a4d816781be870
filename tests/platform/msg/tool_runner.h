// Runs the build tools (msgc, rescomp) from tests and reads files back.
#pragma once

#include <string>
#include <vector>

namespace msgtest {

// Runs bin/<tool> with the arguments; answers its exit status and puts its
// standard output and error into *output.
int run_tool(const std::string &tool, const std::vector<std::string> &args, std::string *output = nullptr);

// A fresh directory under the test's scratch root.
std::string scratch_dir(const std::string &name);

void write_file(const std::string &path, const std::string &bytes);
std::string read_file(const std::string &path);

// Compiles `source` with msgc into <dir>/<name>; answers msgc's status.
int compile_messages(const std::string &dir, const std::string &name, const std::string &source,
                     std::string *output = nullptr);

}  // namespace msgtest
