// A second process of the same user for the tests of named objects: this
// test program started anew, which does one action before main() and ends.
// A plain fork would not do: the child would inherit this process's tables
// of open semaphores and pipes instead of finding them by name.
#pragma once

#include <string>
#include <vector>

#include "tests/support/child_process.h"

namespace ipctest {

class OtherProcess {
 public:
  // Starts the action on the named object, in the runtime directory given
  // (by default the one of this process).
  OtherProcess(const std::string &action, const std::string &name, const std::string &runtime_dir = "");
  OtherProcess(const OtherProcess &) = delete;
  OtherProcess &operator=(const OtherProcess &) = delete;

  bool started() const { return child_.started(); }
  // The next line the action printed ("" at the end).
  std::string read_line() { return child_.readLine(); }
  // Ends the action's input (actions that hold an object wait for it).
  void close_input() { child_.closeInput(); }
  // Waits for the end; the exit status, or -1.
  int wait() { return child_.wait(); }

 private:
  testsupport::ChildProcess child_;
};

// Runs an action to its end and answers the numbers it printed.
std::vector<unsigned long> run_other(const std::string &action, const std::string &name,
                                     const std::string &runtime_dir = "");

}  // namespace ipctest
