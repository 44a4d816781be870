// Runs the build tools (helpc, rescomp) from tests and reads what they made.
#pragma once

#include <string>
#include <vector>

namespace tooltest {

// Runs bin/<tool> with the arguments; answers its exit status and puts its
// standard output and error into *output.
int run_tool(const std::string &tool, const std::vector<std::string> &args, std::string *output = nullptr);

// A fresh directory under the test's scratch root.
std::string scratch_dir(const std::string &name);
void write_file(const std::string &path, const std::string &bytes);
std::string read_file(const std::string &path);

struct ListedResource {
  unsigned type = 0;
  unsigned id = 0;
  std::string bytes;
};
// Compiles a resource source with rescomp --list; false (with rescomp's
// messages in *output) when it refuses the source.
bool compile_resources(const std::string &source, std::vector<ListedResource> *out, std::string *output = nullptr);

}  // namespace tooltest
