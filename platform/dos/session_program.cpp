// Finding the program of a session: drive-letter and Linux paths, PATH.
//
// The layer's file services have the full drive mapping; until the session
// code uses them, this keeps to what a program name needs: drive C: is the
// root, components are matched exactly or else ignoring case, and a name
// ending in .EXE, .COM, .CMD or .BAT also matches the file without it.
#include <dirent.h>
#include <errno.h>
#include <strings.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cctype>
#include <climits>

#include "dos/session_args.h"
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

std::string current_directory() {
  char buffer[PATH_MAX];
  return getcwd(buffer, sizeof buffer) ? std::string(buffer) : std::string(".");
}

std::vector<std::string> path_directories(const char *variable) {
  std::vector<std::string> dirs;
  if (!variable) return dirs;
  std::string list = variable;
  char separator = list.find(';') != std::string::npos ? ';' : ':';
  size_t start = 0;
  while (start <= list.size()) {
    size_t end = list.find(separator, start);
    if (end == std::string::npos) end = list.size();
    std::string entry = list.substr(start, end - start);
    std::string dir;
    if (!entry.empty() && linux_path(entry, &dir) == NO_ERROR) dirs.push_back(dir);
    start = end + 1;
  }
  return dirs;
}

}  // namespace

APIRET linux_path(const std::string &name, std::string *path) {
  std::string rest = name;
  if (rest.size() >= 2 && rest[1] == ':' && std::isalpha(static_cast<unsigned char>(rest[0]))) {
    if (std::toupper(static_cast<unsigned char>(rest[0])) != 'C') return ERROR_INVALID_DRIVE;
    rest = rest.substr(2);
    if (rest.empty() || (rest[0] != '\\' && rest[0] != '/')) rest = "/" + rest;
  }
  for (char &c : rest)
    if (c == '\\') c = '/';
  *path = rest;
  return NO_ERROR;
}

APIRET resolve_program(const char *name, const char *path_variable, std::string *program) {
  if (!name || !*name) return ERROR_INVALID_PARAMETER;
  std::string given = name;
  bool has_directory = given.find_first_of("/\\:") != std::string::npos;
  if (!has_directory) {
    APIRET result = ERROR_FILE_NOT_FOUND;
    for (const std::string &dir : path_directories(path_variable)) {
      APIRET rc = find_program(dir, given, program);
      if (rc == NO_ERROR) return NO_ERROR;
      if (rc == ERROR_ACCESS_DENIED) result = rc;
    }
    return result;
  }
  std::string path;
  APIRET rc = linux_path(given, &path);
  if (rc != NO_ERROR) return rc;
  if (path.empty() || path.back() == '/') return ERROR_ACCESS_DENIED;
  std::string dir = path[0] == '/' ? "/" : current_directory();
  size_t start = path[0] == '/' ? 1 : 0;
  for (;;) {
    size_t end = path.find('/', start);
    if (end == std::string::npos) break;
    std::string component = path.substr(start, end - start);
    start = end + 1;
    if (component.empty() || component == ".") continue;
    std::string next;
    if (component == "..") {
      next = join(dir, "..");
    } else if (!find_entry(dir, component, &next)) {
      return ERROR_PATH_NOT_FOUND;
    }
    if (!is_directory(next)) return ERROR_PATH_NOT_FOUND;
    dir = next;
  }
  return find_program(dir, path.substr(start), program);
}

}  // namespace plat::session
