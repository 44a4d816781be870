#include "datadir.h"

#include <sys/stat.h>
#include <unistd.h>

#include <climits>
#include <cstdlib>
#include <filesystem>

// The data directory relative to the bin directory, as installed; the build
// system passes the value that matches its install directories.
#ifndef PLAT_DATA_FROM_BIN
#define PLAT_DATA_FROM_BIN "../share/record"
#endif

namespace plat {

namespace {

// A directory only counts as ours when it holds the system message file:
// another program may own a share/record of its own.
bool holds_program_data(const std::string &dir) {
  struct stat st;
  std::string marker = dir + "/OSO001.MSG";
  return stat(marker.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

std::string find_data_directory() {
  std::filesystem::path beside = std::filesystem::path(executable_directory()) / PLAT_DATA_FROM_BIN;
  std::string candidate = beside.lexically_normal().string();
  if (holds_program_data(candidate)) return candidate;
#ifdef PLAT_BUILD_DATA_DIR
  if (holds_program_data(PLAT_BUILD_DATA_DIR)) return PLAT_BUILD_DATA_DIR;
#endif
  return candidate;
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
  // The executable does not move while it runs: look once.  Never freed, so
  // threads still running at exit may ask too.
  static const std::string *found = new std::string(find_data_directory());
  return *found;
}

}  // namespace plat
