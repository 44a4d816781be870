// Finding the program of a session: drive-letter and Linux paths, PATH.
//
// Names go through the layer's drive mapping; the last component is matched
// exactly or else ignoring case, and a name ending in .EXE, .COM, .CMD or
// .BAT also matches the file without it, so events written for the original
// platform find their Linux programs.
#include <dirent.h>
#include <errno.h>
#include <strings.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cctype>

#include "path_map.h"
#include "session_args.h"
#include "plat/errors.h"

namespace plat::session {

namespace {

bool exists(const std::string &path) {
  struct stat st;
  return stat(path.c_str(), &st) == 0;
}

bool is_directory(const std::string &path) {
  struct stat st;
  return stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

std::string join(const std::string &dir, const std::string &name) {
  if (dir.empty() || dir.back() == '/') return dir + name;
  return dir + "/" + name;
}

// An entry of dir named `name`, exactly or else ignoring ASCII case.
bool find_entry(const std::string &dir, const std::string &name, std::string *found) {
  if (exists(join(dir, name))) {
    *found = join(dir, name);
    return true;
  }
  DIR *d = opendir(dir.empty() ? "." : dir.c_str());
  if (!d) return false;
  bool hit = false;
  while (struct dirent *entry = readdir(d)) {
    if (strcasecmp(entry->d_name, name.c_str()) == 0) {
      *found = join(dir, entry->d_name);
      hit = true;
      break;
    }
  }
  closedir(d);
  return hit;
}

std::string without_program_extension(const std::string &name) {
  static const char *const kExtensions[] = {".EXE", ".COM", ".CMD", ".BAT"};
  if (name.size() <= 4) return "";
  for (const char *extension : kExtensions)
    if (strcasecmp(name.c_str() + name.size() - 4, extension) == 0) return name.substr(0, name.size() - 4);
  return "";
}

// The program `name` in dir: NO_ERROR, ERROR_FILE_NOT_FOUND or
// ERROR_ACCESS_DENIED (there, but a directory or not executable).
APIRET find_program(const std::string &dir, const std::string &name, std::string *program) {
  std::string candidates[2] = {name, without_program_extension(name)};
  APIRET result = ERROR_FILE_NOT_FOUND;
  for (const std::string &candidate : candidates) {
    std::string found;
    if (candidate.empty() || !find_entry(dir, candidate, &found)) continue;
    if (is_directory(found) || access(found.c_str(), X_OK) != 0) {
      result = ERROR_ACCESS_DENIED;
      continue;
    }
    *program = found;
    return NO_ERROR;
  }
  return result;
}

// The directories of a path list that exist, as Linux paths.
std::vector<std::string> path_directories(const char *variable) {
  std::vector<std::string> dirs;
  if (!variable) return dirs;
  for (const std::string &entry : split_path_list(variable, true)) {
    ResolvedName resolved;
    if (resolve_name(entry, &resolved) == NO_ERROR && resolved.directory) dirs.push_back(resolved.host);
  }
  return dirs;
}

}  // namespace

APIRET resolve_program(const char *name, const char *path_variable, std::string *program) {
  if (!name || !*name) return ERROR_INVALID_PARAMETER;
  std::string given = name;
  if (given.find_first_of("/\\:") == std::string::npos) {
    APIRET result = ERROR_FILE_NOT_FOUND;
    for (const std::string &dir : path_directories(path_variable)) {
      APIRET rc = find_program(dir, given, program);
      if (rc == NO_ERROR) return NO_ERROR;
      if (rc == ERROR_ACCESS_DENIED) result = rc;
    }
    return result;
  }
  // A name with a directory goes through the drive mapping like any file
  // name, relative names against the current directory of their drive.
  ResolvedName resolved;
  APIRET rc = resolve_name(given, &resolved, Lookup::kStrict);
  if (rc != NO_ERROR) return rc;
  if (resolved.trailing_separator || resolved.directory) return ERROR_ACCESS_DENIED;
  return find_program(resolved.parent_host, resolved.given_last, program);
}

}  // namespace plat::session
