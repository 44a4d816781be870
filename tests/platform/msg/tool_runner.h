// Runs the build tools (msgc, rescomp) from tests and reads files back.
#pragma once

#include <string>
#include <vector>

#include "tests/support/tool_runner.h"

namespace msgtest {

using testtools::read_file;
using testtools::run_tool;
using testtools::scratch_dir;
using testtools::write_file;

// Compiles `source` with msgc into <dir>/<name>; answers msgc's status.
int compile_messages(const std::string &dir, const std::string &name, const std::string &source,
                     std::string *output = nullptr);

}  // namespace msgtest
