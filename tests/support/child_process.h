// This test program started anew as another process, with a few more
// environment entries: the tests that need a second process of the same
// user (a second copy of the program, another user of a named object) run
// it, and its action is chosen by those entries before main().  A plain
// fork would not do: the child would inherit this process's tables instead
// of finding things by name.
#pragma once

#include <sys/types.h>

#include <string>
#include <vector>

namespace testsupport {

class ChildProcess {
 public:
  // withInput: the child's standard input is a pipe held open until
  // closeInput(); else it inherits this process's.
  ChildProcess(const char *name, const std::vector<std::string> &extraEnv, bool withInput);
  // Waits for a child that still runs (after closing its input).
  ~ChildProcess();
  ChildProcess(const ChildProcess &) = delete;
  ChildProcess &operator=(const ChildProcess &) = delete;

  bool started() const { return pid_ > 0; }
  // The next line the child printed ("" at the end).
  std::string readLine();
  void closeInput();
  void kill();
  // Waits for the end; the exit status, or -1 when it did not exit normally.
  int wait();

 private:
  pid_t pid_ = -1;
  int in_ = -1;
  int out_ = -1;
  std::string buffered_;
};

}  // namespace testsupport
