/*
 * Finds the private directory for named objects and turns object names into file names for it. The
 * directory is chosen from the environment and checked on each call, and its path is handed out
 * only if the check passes. Names are first folded to one spelling and then hashed, so different
 * spellings of a name lead to the same file. The only state kept is the set of paths already
 * complained about, guarded by a mutex.
 */
#include "runtime_dir.h"

#include <errno.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <set>

#include "plat/errors.h"

namespace plat {

namespace {

constexpr size_t kMaxObjectName = 259;

// Says once per path why a directory was refused, so a misconfigured
// directory is found without flooding the log on every semaphore call.
void complain(const std::string &path, const char *why) {
  static std::mutex *mutex = new std::mutex;
  static std::set<std::string> *told = new std::set<std::string>;
  std::lock_guard<std::mutex> lock(*mutex);
  if (!told->insert(path).second) return;
  std::fprintf(stderr, "os2plat: runtime directory %s refused: %s\n", path.c_str(), why);
}

APIRET check_directory(const std::string &path) {
  if (mkdir(path.c_str(), 0700) != 0 && errno != EEXIST) {
    complain(path, "it cannot be created");
    return ERROR_ACCESS_DENIED;
  }
  struct stat st;
  // mkdir also reports EEXIST for a file or a link, so the type is checked here, without following
  // a link.
  if (lstat(path.c_str(), &st) != 0 || !S_ISDIR(st.st_mode)) {
    complain(path, "not a directory");
    return ERROR_ACCESS_DENIED;
  }
  if (st.st_uid != geteuid()) {
    complain(path, "owned by another user");
    return ERROR_ACCESS_DENIED;
  }
  if (st.st_mode & (S_IWGRP | S_IWOTH)) {
    complain(path, "others may write in it");
    return ERROR_ACCESS_DENIED;
  }
  // Mode 0755 is tightened to 0700 here, while 0775 was already refused above.
  if ((st.st_mode & 0077) != 0 && chmod(path.c_str(), 0700) != 0) {
    complain(path, "others may read it and its mode cannot be changed");
    return ERROR_ACCESS_DENIED;
  }
  return NO_ERROR;
}

char fold(char c) {
  if (c == '/') return '\\';
  if (c >= 'a' && c <= 'z') return static_cast<char>(c - 'a' + 'A');
  return c;
}

}  // namespace

APIRET runtime_dir(std::string *path) {
  const char *own = std::getenv("PLAT_RUNTIME_DIR");
  const char *xdg = std::getenv("XDG_RUNTIME_DIR");
  std::string dir;
  if (own && *own) {
    dir = own;
  } else if (xdg && *xdg == '/') {
    dir = std::string(xdg) + "/os2plat";
  } else {
    dir = "/tmp/os2plat-" + std::to_string(geteuid());
  }
  while (dir.size() > 1 && dir.back() == '/') dir.pop_back();
  // Trailing slashes are stripped first because lstat would follow a link whose path ends in one.
  APIRET rc = check_directory(dir);
  if (rc == NO_ERROR) *path = dir;
  return rc;
}

APIRET canonical_object_name(const char *name, const char *prefix, std::string *canonical) {
  if (!name) return ERROR_INVALID_NAME;
  std::string out;
  size_t i = 0;
  for (; prefix[i]; ++i) {
    // A name shorter than the prefix stops here, before the loop can read past its end.
    // "/sem32/abc" under "\SEM32\" becomes "\SEM32\ABC".
    if (name[i] == '\0' || fold(name[i]) != fold(prefix[i])) return ERROR_INVALID_NAME;
    out.push_back(fold(prefix[i]));
  }
  if (name[i] == '\0') return ERROR_INVALID_NAME;
  for (; name[i]; ++i) {
    unsigned char c = static_cast<unsigned char>(name[i]);
    if (c < 0x20 || c == 0x7f) return ERROR_INVALID_NAME;
    if (out.size() >= kMaxObjectName) return ERROR_INVALID_NAME;
    out.push_back(fold(name[i]));
  }
  *canonical = std::move(out);
  return NO_ERROR;
}

std::string object_file_name(const char *kind, const std::string &canonical) {
  // FNV-1a, 64 bits: names of one user's objects do not collide in practice,
  // and semaphore files also keep the full name to check it.
  uint64_t hash = 0xcbf29ce484222325ull;
  for (unsigned char c : canonical) {
    hash ^= c;
    hash *= 0x100000001b3ull;
  }
  char hex[17];
  // Zero padding keeps the length at 16 digits even for a small hash.
  std::snprintf(hex, sizeof hex, "%016llx", static_cast<unsigned long long>(hash));
  return std::string(kind) + "-" + hex;
}

}  // namespace plat
