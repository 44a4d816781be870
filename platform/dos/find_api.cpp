// DosFindFirst, DosFindNext and DosFindClose.
//
// A search takes its matches when it begins, sorted by name without regard
// to case, and hands them out packed into the caller's buffer.
#include <dirent.h>
#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <mutex>
#include <vector>

#include "platform/core/handle_table.h"
#include "file_errors.h"
#include "file_info.h"
#include "find_match.h"
#include "path_codepage.h"
#include "path_map.h"
#include "plat/dos.h"

namespace plat {
namespace {

// The status is read when the search begins, so a file that changes or disappears later is still
// reported as it was then.
struct Found {
  std::string name;  // code page 437
  FILESTATUS3 status;
};

// Entries are fixed once collected, and next is the index of the first one not yet handed out. The
// mutex guards both, because two threads may call DosFindNext on one handle.
struct Search {
  std::mutex mutex;
  std::vector<Found> entries;
  size_t next = 0;
};

HandleTable<Search> &searches() {
  static HandleTable<Search> table(0x5);
  return table;
}

// The search of HDIR_SYSTEM: one per process, replaced by each new one.
struct SystemSearch {
  std::mutex mutex;
  std::shared_ptr<Search> search;
};

SystemSearch &system_search() {
  static SystemSearch s;
  return s;
}

constexpr ULONG kSpecialAttributes = FILE_HIDDEN | FILE_SYSTEM | FILE_DIRECTORY;
constexpr ULONG kAttributeBits = 0x37;

// The low byte of wanted names attributes an entry may have, the next byte those it must have.
// With FILE_DIRECTORY << 8, must and may both hold FILE_DIRECTORY, so plain files fail the last
// test; with 0, a directory fails the first one.
bool attributes_pass(ULONG attributes, ULONG wanted) {
  ULONG must = (wanted >> 8) & kAttributeBits;
  ULONG may = (wanted & kAttributeBits) | must;
  // Hidden, system files and directories come only when asked for; read-only
  // and archived files always may.
  if (attributes & kSpecialAttributes & ~may) return false;
  return (attributes & must) == must;
}

bool add_entry(const std::string &directory, std::string_view linux_name, std::string cp437,
               ULONG wanted, std::vector<Found> *out) {
  std::string host = directory == "/" ? "/" + std::string(linux_name)
                                      : directory + "/" + std::string(linux_name);
  struct stat st;
  // stat describes the target of a symbolic link; a link whose target is gone falls back to lstat
  // and is still listed. An entry deleted since readdir fails both calls and is left out.
  if (stat(host.c_str(), &st) != 0 && lstat(host.c_str(), &st) != 0) return false;
  ULONG attributes = file_attributes(st, cp437);
  if (!attributes_pass(attributes, wanted)) return false;
  Found found;
  // The move comes after file_attributes, which still needs the name.
  found.name = std::move(cp437);
  fill_file_status(st, attributes, &found.status);
  out->push_back(std::move(found));
  return true;
}

// Fills out with every match, sorted. An existing directory without a match gives
// ERROR_NO_MORE_FILES, the same answer as a name with no last component.
APIRET collect(const char *spec, ULONG wanted, std::vector<Found> *out) {
  ResolvedName where;
  if (APIRET rc = resolve_name(spec, &where)) return rc;
  const std::string &pattern = where.given_last;
  if (pattern.empty() || where.trailing_separator) return ERROR_NO_MORE_FILES;
  DIR *dir = opendir(where.parent_host.c_str());
  if (!dir) return error_from_errno(errno, ErrnoContext::kPath);
  // "." and ".." exist below a drive's root only.
  bool at_root = std::count(where.name.begin(), where.name.end(), '\\') <= 1;
  while (struct dirent *entry = readdir(dir)) {
    std::string_view linux_name = entry->d_name;
    bool dots = linux_name == "." || linux_name == "..";
    if (dots && at_root) continue;
    std::string cp;
    // Names the program cannot write down are left out.
    if (!utf8_to_cp437(linux_name, &cp) || cp.size() > kMaxComponent ||
        cp.find('\\') != std::string::npos)
      continue;
    if (!wildcard_match(pattern, cp)) continue;
    // The result is ignored on purpose: an entry filtered out or already gone does not fail the
    // search.
    add_entry(where.parent_host, linux_name, std::move(cp), wanted, out);
  }
  closedir(dir);
  // Names compare in upper case as unsigned bytes, and a name that is the start of another comes
  // first: "AB" before "abc". Linux allows "README" and "Readme" side by side; they tie on both
  // tests, so the raw bytes decide and the order does not depend on readdir.
  std::sort(out->begin(), out->end(), [](const Found &a, const Found &b) {
    size_t n = std::min(a.name.size(), b.name.size());
    for (size_t i = 0; i < n; ++i) {
      unsigned char x = static_cast<unsigned char>(cp437_upper(a.name[i]));
      unsigned char y = static_cast<unsigned char>(cp437_upper(b.name[i]));
      if (x != y) return x < y;
    }
    return a.name.size() != b.name.size() ? a.name.size() < b.name.size() : a.name < b.name;
  });
  return out->empty() ? ERROR_NO_MORE_FILES : NO_ERROR;
}

// Packs entries: each takes the bytes up to its name, the name and a zero,
// rounded up to 4 bytes.  The buffer need not be aligned.
APIRET fill(Search &search, void *buffer, ULONG size, ULONG *count) {
  // Held for the whole call, so concurrent calls on one search never hand out the same entry
  // twice.
  std::lock_guard<std::mutex> lock(search.mutex);
  char *out = static_cast<char *>(buffer);
  ULONG wanted = *count, filled = 0;
  size_t offset = 0, previous = 0;
  while (filled < wanted && search.next < search.entries.size()) {
    const Found &found = search.entries[search.next];
    size_t need = offsetof(FILEFINDBUF3, achName) + found.name.size() + 1;
    // An entry that does not fit leaves search.next alone, so the next call starts with it.
    if (offset + need > size) break;
    FILEFINDBUF3 entry = {};
    // Copies the whole status in one go, which relies on the members from fdateCreation on being
    // laid out as in FILESTATUS3.
    memcpy(&entry.fdateCreation, &found.status, sizeof(FILESTATUS3));
    entry.cchName = static_cast<UCHAR>(found.name.size());
    memcpy(entry.achName, found.name.c_str(), found.name.size() + 1);
    // Only the used bytes are copied; a whole FILEFINDBUF3 could run past the end of the caller's
    // buffer.
    memcpy(out + offset, &entry, need);
    // The distance to this entry goes into the start of the previous one only now that this one is
    // known to fit. The last entry therefore keeps the 0 it was initialised with, which ends the
    // chain.
    if (filled) {
      ULONG link = static_cast<ULONG>(offset - previous);
      memcpy(out + previous, &link, sizeof link);
    }
    previous = offset;
    // A need of 33 advances offset by 36. That may pass size, in which case the check above ends
    // the loop.
    offset += (need + 3) & ~static_cast<size_t>(3);
    ++filled;
    ++search.next;
  }
  // Both callers refuse a count of 0, so nothing filled means either the end of the search or a
  // buffer too small for even one entry. *count keeps its value in both cases.
  if (!filled)
    return search.next >= search.entries.size() ? ERROR_NO_MORE_FILES : ERROR_BUFFER_OVERFLOW;
  *count = filled;
  return NO_ERROR;
}

// Returns shared ownership, so a search closed or replaced by another thread lives on until the
// current call is done with it.
std::shared_ptr<Search> find_search(HDIR handle) {
  if (handle == HDIR_SYSTEM) {
    SystemSearch &s = system_search();
    std::lock_guard<std::mutex> lock(s.mutex);
    return s.search;
  }
  return searches().get(handle);
}

}  // namespace
}  // namespace plat

using namespace plat;

extern "C" {

// Collects and fills through a new Search that no other thread can see, and publishes it
// afterwards. On failure HDIR_CREATE makes no handle, HDIR_SYSTEM is left without a search, and an
// existing handle stays valid but empty, so DosFindNext on it reports ERROR_NO_MORE_FILES.
APIRET DosFindFirst(PCSZ pszFileSpec, PHDIR phdir, ULONG flAttribute, PVOID pfindbuf, ULONG cbBuf,
                    PULONG pcFileNames, ULONG ulInfoLevel) {
  if (!pszFileSpec || !phdir || !pfindbuf || !pcFileNames || *pcFileNames == 0)
    return ERROR_INVALID_PARAMETER;
  if (ulInfoLevel != FIL_STANDARD) return ERROR_INVALID_LEVEL;
  HDIR handle = *phdir;
  std::shared_ptr<Search> reused;
  // A stale handle is refused here, before the directory is read or the caller's buffer written.
  if (handle != HDIR_SYSTEM && handle != HDIR_CREATE) {
    reused = searches().get(handle);
    if (!reused) return ERROR_INVALID_HANDLE;
  }
  auto search = std::make_shared<Search>();
  APIRET rc = collect(pszFileSpec, flAttribute, &search->entries);
  // Worked on as a copy, so the caller's count changes only on success.
  ULONG count = *pcFileNames;
  if (rc == NO_ERROR) rc = fill(*search, pfindbuf, cbBuf, &count);
  if (rc != NO_ERROR) search->entries.clear();

  if (handle == HDIR_SYSTEM) {
    SystemSearch &s = system_search();
    std::lock_guard<std::mutex> lock(s.mutex);
    s.search = rc == NO_ERROR ? search : nullptr;
  } else if (reused) {
    // Entries and position change under one lock; otherwise a concurrent DosFindNext could apply
    // the old position to the new list.
    std::lock_guard<std::mutex> lock(reused->mutex);
    reused->entries = std::move(search->entries);
    reused->next = search->next;
  } else if (rc == NO_ERROR) {
    HDIR created = searches().insert(search);
    if (!created) return ERROR_NOT_ENOUGH_MEMORY;
    *phdir = created;
  }
  if (rc == NO_ERROR) *pcFileNames = count;
  return rc;
}

APIRET DosFindNext(HDIR hDir, PVOID pfindbuf, ULONG cbfindbuf, PULONG pcFilenames) {
  if (!pfindbuf || !pcFilenames || *pcFilenames == 0) return ERROR_INVALID_PARAMETER;
  std::shared_ptr<Search> search = find_search(hDir);
  if (!search) return ERROR_INVALID_HANDLE;
  return fill(*search, pfindbuf, cbfindbuf, pcFilenames);
}

// Closing HDIR_SYSTEM succeeds even when no search is open; any other handle must be in the table.
APIRET DosFindClose(HDIR hDir) {
  if (hDir == HDIR_SYSTEM) {
    SystemSearch &s = system_search();
    std::lock_guard<std::mutex> lock(s.mutex);
    s.search.reset();
    return NO_ERROR;
  }
  return searches().remove(hDir) ? NO_ERROR : ERROR_INVALID_HANDLE;
}

}  // extern "C"
