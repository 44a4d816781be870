// Another copy of the program for the writer tests: this test program
// started anew as another process of the same user, which does one action
// before main() and ends (or is killed).
#pragma once

#include <sys/types.h>

#include <string>

#include "tests/support/child_process.h"

namespace iotest {

class OtherCopy {
 public:
  // action: "second-copy" (start a writer and hand over beside the first
  // copy, in runtimeDir, printing what came back) or "rewrite-forever"
  // (rewrite the events file again and again, printing "ready" after the
  // first rewrite) or "backup-forever" (the same, an hour apart on the
  // test clock, so each rewrite first copies the file to its backup;
  // "ready" once a backup is there).
  OtherCopy(const std::string &action, const std::string &eventsName, const std::string &runtimeDir);
  ~OtherCopy();  // kills a copy that still runs
  OtherCopy(const OtherCopy &) = delete;
  OtherCopy &operator=(const OtherCopy &) = delete;

  bool started() const { return child_.started(); }
  // The next line printed ("" at the end).
  std::string readLine() { return child_.readLine(); }
  void kill() { child_.kill(); }
  // The exit status, or -1 when it did not exit normally.
  int wait() { return child_.wait(); }

 private:
  testsupport::ChildProcess child_;
};

}  // namespace iotest
