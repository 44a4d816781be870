// Runs the build tools (helpc, rescomp) from tests and reads what they made.
#pragma once

#include <string>
#include <vector>

#include "tests/support/tool_runner.h"

namespace tooltest {

using testtools::read_file;
using testtools::run_tool;
using testtools::scratch_dir;
using testtools::write_file;

struct ListedResource {
  unsigned type = 0;
  unsigned id = 0;
  std::string bytes;
};
// Compiles a resource source with rescomp --list; false (with rescomp's
// messages in *output) when it refuses the source.
bool compile_resources(const std::string &source, std::vector<ListedResource> *out, std::string *output = nullptr);

}  // namespace tooltest
