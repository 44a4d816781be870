// Share modes between the opens of this process.
//
// Every open of a disk file holds a share entry under the file's real Linux
// path for as long as it is open.  A new open that wants an access an open
// one denies, or denies an access an open one has, fails with
// ERROR_SHARING_VIOLATION, as the program's own opens expect.  Other
// processes are not bound by these modes.
#pragma once

#include <cstdint>
#include <string>

#include "path_map.h"
#include "plat/types.h"

namespace plat {

// The key of a file: its real path (links resolved), also for a file that
// does not exist yet.
std::string share_key(const ResolvedName &name);

class ShareEntry {
 public:
  ShareEntry() = default;
  ShareEntry(const ShareEntry &) = delete;
  ShareEntry &operator=(const ShareEntry &) = delete;
  ShareEntry(ShareEntry &&other) noexcept { *this = std::move(other); }
  ShareEntry &operator=(ShareEntry &&other) noexcept;
  ~ShareEntry() { release(); }

  // access is the OPEN_ACCESS_ part, share the OPEN_SHARE_ part of a mode.
  APIRET acquire(const std::string &key, ULONG access, ULONG share);
  void release();

 private:
  std::string key_;
  uint64_t id_ = 0;
};

// For one-off operations: ERROR_SHARING_VIOLATION when an open denies them.
APIRET share_check(const std::string &key, bool read, bool write);
// ERROR_SHARING_VIOLATION while any open holds the file (delete, move).
APIRET share_check_unused(const std::string &key);

}  // namespace plat
