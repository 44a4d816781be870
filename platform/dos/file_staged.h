// A new version of a file, written aside and put in place in one step.
//
// The new content goes to a hidden temporary file in the target's own
// directory; commit() flushes it to disk and renames it over the target, so
// a reader, or the file system after a crash, sees either the whole old file
// or the whole new one.  A staged file that is never committed is removed;
// one left behind by a process that died is removed by the next staging of
// the same name.
#pragma once

#include <sys/types.h>

#include <string>

#include "plat/types.h"

namespace plat {

class StagedFile {
 public:
  StagedFile() = default;
  StagedFile(const StagedFile &) = delete;
  StagedFile &operator=(const StagedFile &) = delete;
  ~StagedFile() { abandon(); }

  // What a symbolic link at the target's name means: the file it names is
  // replaced (a file the user keeps elsewhere under a link), or the link
  // itself is, so that nothing is written where a link planted beside the
  // file points.
  enum class Link { kFollow, kReplace };

  // target_host is the Linux path to be replaced; mode the permissions the
  // new file gets.
  APIRET create(const std::string &target_host, mode_t mode, Link link = Link::kFollow);
  int fd() const { return fd_; }
  const std::string &target() const { return target_; }
  APIRET commit();
  void abandon();

 private:
  int fd_ = -1;
  std::string temp_;
  std::string target_;
};

}  // namespace plat
