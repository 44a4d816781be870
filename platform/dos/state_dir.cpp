// The directory where a program keeps what must outlive it and is not a
// setting: $XDG_STATE_HOME/<leaf>, by default ~/.local/state/<leaf>.
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <string>

#include "file_errors.h"
#include "plat/dos.h"

namespace {

std::string home_directory() {
  const char *home = std::getenv("HOME");
  if (home && *home == '/') return home;
  if (struct passwd *pw = getpwuid(geteuid()); pw && pw->pw_dir && *pw->pw_dir == '/') return pw->pw_dir;
  return "";
}

std::string state_home() {
  const char *xdg = std::getenv("XDG_STATE_HOME");
  if (xdg && *xdg == '/') return xdg;
  std::string home = home_directory();
  return home.empty() ? "" : home + "/.local/state";
}

// Makes every missing directory on the way, each private to the user.
APIRET make_directories(const std::string &path) {
  for (size_t at = 1; at <= path.size(); ++at) {
    if (at != path.size() && path[at] != '/') continue;
    std::string part = path.substr(0, at);
    if (mkdir(part.c_str(), 0700) != 0 && errno != EEXIST) return plat::error_from_errno(errno, plat::ErrnoContext::kPath);
  }
  return NO_ERROR;
}

bool valid_leaf(PCSZ leaf) {
  if (!leaf || !*leaf || std::strcmp(leaf, ".") == 0 || std::strcmp(leaf, "..") == 0) return false;
  return std::strpbrk(leaf, "/\\") == nullptr;
}

}  // namespace

extern "C" APIRET PlatQueryStateDir(PCSZ leaf, PSZ pBuf, ULONG cbBuf) {
  if (!valid_leaf(leaf) || !pBuf || cbBuf == 0) return ERROR_INVALID_PARAMETER;
  std::string base = state_home();
  if (base.empty()) return ERROR_PATH_NOT_FOUND;
  while (base.size() > 1 && base.back() == '/') base.pop_back();
  std::string dir = base + "/" + leaf;
  if (APIRET rc = make_directories(dir)) return rc;
  // What is kept there is personal: the directory must be the user's own
  // and no link, or it is not used.
  struct stat st;
  if (lstat(dir.c_str(), &st) != 0) return plat::error_from_errno(errno, plat::ErrnoContext::kPath);
  if (!S_ISDIR(st.st_mode) || st.st_uid != geteuid() || (st.st_mode & 022)) return ERROR_ACCESS_DENIED;
  return DosQueryPathInfo(dir.c_str(), FIL_QUERYFULLNAME, pBuf, cbBuf);
}
