// One profile file on disk, shared by the threads of the process.
//
// Queries read the file again whenever it changed on disk (another program
// wrote it), else use the copy in memory.  A change takes an exclusive lock
// on "<file>.lock", reads the file afresh, applies the change and replaces
// the file atomically (temporary file, fsync, rename), so two programs that
// write different keys keep each other's keys.  A file that was damaged is
// kept as "<file>.bad" before it is first replaced.
#pragma once

#include <sys/types.h>

#include <functional>
#include <memory>
#include <mutex>
#include <string>

#include "prf_format.h"

namespace plat::prf {

class ProfileFile {
 public:
  // create_directory: make missing parent directories (mode 0700) on the
  // first write; the standard profiles do, opened files don't.
  ProfileFile(std::string path, bool create_directory)
      : path_(std::move(path)), create_directory_(create_directory) {}

  const std::string &path() const { return path_; }

  // Runs `reader` on the current contents.
  void read(const std::function<void(const Contents &)> &reader);

  // Applies `change` (which answers whether it changed anything) and writes
  // the file.  False when the file can't be read or written, or would grow
  // beyond the size a profile may have; the file on disk is then unchanged.
  bool write(const std::function<bool(Contents &)> &change);

 private:
  struct Stamp {
    dev_t dev = 0;
    ino_t ino = 0;
    off_t size = -1;
    long long mtime_ns = 0;
    bool operator==(const Stamp &) const = default;
  };
  enum class Load { ok, missing, unreadable };

  Load load(Contents *contents, bool *sound, Stamp *stamp) const;
  void refresh();
  bool replace(const std::string &target, const std::string &text, bool keep_damaged);

  std::string path_;
  bool create_directory_;
  std::mutex mutex_;
  Contents cache_;
  Stamp cache_stamp_;
  bool cache_valid_ = false;
};

// The file a standard handle names now (from USER_INI, SYSTEM_INI,
// XDG_CONFIG_HOME or HOME), and the shared object for a path.
std::string user_profile_path();
std::string system_profile_path();
std::shared_ptr<ProfileFile> profile_for_path(const std::string &path, bool create_directory);

}  // namespace plat::prf
