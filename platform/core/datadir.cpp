#include "core/datadir.h"

#include <sys/stat.h>
#include <unistd.h>

#include <climits>
#include <cstdlib>
#include <filesystem>

namespace plat {

namespace {

bool is_directory(const std::string &path) {
  struct stat st;
  return stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

}  // namespace

std::string executable_directory() {
  char buffer[PATH_MAX];
  ssize_t n = readlink("/proc/self/exe", buffer, sizeof buffer - 1);
  if (n <= 0) return ".";
  buffer[n] = '\0';
  return std::filesystem::path(buffer).parent_path().string();
}

std::string data_directory() {
  if (const char *env = getenv("PLAT_DATA_DIR"); env && *env) return env;
  // bin/ and share/record/ sit side by side both in the build tree and
  // under an installation prefix.
  std::filesystem::path bin(executable_directory());
  std::string candidate = (bin.parent_path() / "share" / "record").string();
  if (is_directory(candidate)) return candidate;
#ifdef PLAT_BUILD_DATA_DIR
  if (is_directory(PLAT_BUILD_DATA_DIR)) return PLAT_BUILD_DATA_DIR;
#endif
  return candidate;
}

}  // namespace plat
