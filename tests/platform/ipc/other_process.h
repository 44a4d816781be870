// A second process of the same user for the tests of named objects: this
// test program started anew, which does one action before main() and ends.
// A plain fork would not do: the child would inherit this process's tables
// of open semaphores and pipes instead of finding them by name.
#pragma once

#include <string>
#include <vector>

namespace ipctest {

class OtherProcess {
 public:
  // Starts the action on the named object, in the runtime directory given
  // (by default the one of this process).
  OtherProcess(const std::string &action, const std::string &name, const std::string &runtime_dir = "");
  ~OtherProcess();
  OtherProcess(const OtherProcess &) = delete;
  OtherProcess &operator=(const OtherProcess &) = delete;

  bool started() const { return pid_ > 0; }
  // The next line the action printed ("" at the end).
  std::string read_line();
  // Ends the action's input (actions that hold an object wait for it).
  void close_input();
  // Waits for the end; the exit status, or -1.
  int wait();

 private:
  int pid_ = -1;
  int in_ = -1;
  int out_ = -1;
  std::string buffered_;
};

// Runs an action to its end and answers the numbers it printed.
std::vector<unsigned long> run_other(const std::string &action, const std::string &name,
                                     const std::string &runtime_dir = "");

}  // namespace ipctest
