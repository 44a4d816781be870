/*
 * Keeps a process-wide table of the current opens of each file and checks new ones against it.
 * share_key gives the spellings of one file a common key, ShareEntry::acquire adds an open under
 * that key, and release takes it out again by its id. The share_check functions test the table
 * without adding to it.
 */
#include "file_share.h"

#include <cstdlib>
#include <map>
#include <mutex>
#include <vector>

#include "path_codepage.h"
#include "plat/dos.h"

namespace plat {

namespace {

struct Open {
  uint64_t id;
  bool reads, writes, denies_read, denies_write;
};

struct Table {
  std::mutex mutex;
  // A key stays in the map only while it has at least one open; share_check_unused relies on this,
  // as it tests only for the key.
  std::map<std::string, std::vector<Open>> files;
  // Starts at 1 because id 0 marks a ShareEntry that holds nothing.
  uint64_t next_id = 1;
};

Table &table() {
  static Table t;
  return t;
}

// Tested both ways: a new open may want what an earlier one denies, or deny what an earlier one
// uses. A new writer meets the first case against a reader that denies writing; a new open that
// denies writing meets the second against an existing writer.
bool conflicts(const std::vector<Open> &opens, bool reads, bool writes, bool denies_read,
               bool denies_write) {
  for (const Open &o : opens) {
    if ((reads && o.denies_read) || (writes && o.denies_write)) return true;
    if ((o.reads && denies_read) || (o.writes && denies_write)) return true;
  }
  return false;
}

std::string real_path(const std::string &path) {
  char *real = realpath(path.c_str(), nullptr);
  if (!real) return {};
  std::string out = real;
  free(real);
  return out;
}

}  // namespace

std::string share_key(const ResolvedName &name) {
  if (name.exists) {
    std::string real = real_path(name.host);
    if (!real.empty()) return real;
  }
  // A file that does not exist has no real path, so its parent is resolved and the name added. Two
  // routes to one directory, one through a link, thus still give the same key.
  std::string parent = real_path(name.parent_host);
  if (parent.empty()) return name.host;
  return (parent == "/" ? "" : parent) + "/" + cp437_to_utf8(name.last);
}

ShareEntry &ShareEntry::operator=(ShareEntry &&other) noexcept {
  if (this != &other) {
    release();
    key_ = std::move(other.key_);
    id_ = other.id_;
    // Leaves the source empty, so its destructor does not remove the open that now belongs here.
    other.id_ = 0;
  }
  return *this;
}

APIRET ShareEntry::acquire(const std::string &key, ULONG access, ULONG share) {
  // Must come before the lock: release takes the same mutex, which is not recursive. An acquire
  // that then fails leaves the entry holding nothing.
  release();
  Open open{};
  open.reads = access == OPEN_ACCESS_READONLY || access == OPEN_ACCESS_READWRITE;
  open.writes = access == OPEN_ACCESS_WRITEONLY || access == OPEN_ACCESS_READWRITE;
  open.denies_read = share == OPEN_SHARE_DENYREAD || share == OPEN_SHARE_DENYREADWRITE;
  open.denies_write = share == OPEN_SHARE_DENYWRITE || share == OPEN_SHARE_DENYREADWRITE;
  Table &t = table();
  std::lock_guard<std::mutex> lock(t.mutex);
  std::vector<Open> &opens = t.files[key];
  if (conflicts(opens, open.reads, open.writes, open.denies_read, open.denies_write)) {
    if (opens.empty()) t.files.erase(key);
    return ERROR_SHARING_VIOLATION;
  }
  open.id = t.next_id++;
  opens.push_back(open);
  key_ = key;
  id_ = open.id;
  return NO_ERROR;
}

void ShareEntry::release() {
  if (!id_) return;
  Table &t = table();
  std::lock_guard<std::mutex> lock(t.mutex);
  auto it = t.files.find(key_);
  if (it != t.files.end()) {
    std::vector<Open> &opens = it->second;
    for (size_t i = 0; i < opens.size(); ++i)
      if (opens[i].id == id_) {
        opens.erase(opens.begin() + static_cast<long>(i));
        break;
      }
    if (opens.empty()) t.files.erase(it);
  }
  id_ = 0;
}

APIRET share_check(const std::string &key, bool read, bool write) {
  Table &t = table();
  std::lock_guard<std::mutex> lock(t.mutex);
  auto it = t.files.find(key);
  if (it == t.files.end()) return NO_ERROR;
  // A one-off operation denies nothing itself, so only the denials of existing opens can refuse
  // it.
  return conflicts(it->second, read, write, false, false) ? ERROR_SHARING_VIOLATION : NO_ERROR;
}

APIRET share_check_unused(const std::string &key) {
  Table &t = table();
  std::lock_guard<std::mutex> lock(t.mutex);
  return t.files.count(key) ? ERROR_SHARING_VIOLATION : NO_ERROR;
}

}  // namespace plat
