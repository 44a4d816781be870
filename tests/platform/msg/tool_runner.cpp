/*
 * Writes a message source beside its target and runs msgc on it, handing back the tool's status.
 */
#include "tool_runner.h"


namespace msgtest {

int compile_messages(const std::string &dir, const std::string &name, const std::string &source,
                     std::string *output) {
  std::string src = dir + "/" + name + ".txt";
  write_file(src, source);
  return run_tool("msgc", {src, dir + "/" + name}, output);
}

}  // namespace msgtest
