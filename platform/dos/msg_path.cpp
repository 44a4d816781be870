/*
 * Turns names in drive or Linux form into Linux paths, looking up each component in the real
 * directory so that case need not match. split_path_list does this for each directory of a list,
 * and find_in_directory then looks for a file in one of them. An empty string stands for "no such
 * path" throughout, and callers test for it.
 */
#include "msg_path.h"

#include <dirent.h>
#include <strings.h>
#include <sys/stat.h>

namespace plat::msgpath {

namespace {

bool is_drive_prefix(const std::string &s) {
  return s.size() >= 2 && s[1] == ':' && ((s[0] >= 'A' && s[0] <= 'Z') || (s[0] >= 'a' && s[0] <= 'z'));
}

// lstat, so a symbolic link counts as existing even when its target does not.
bool exists(const std::string &path) {
  struct stat st;
  return lstat(path.c_str(), &st) == 0;
}

bool is_regular(const std::string &path) {
  struct stat st;
  return stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

// The entry of `directory` whose name equals `component` ignoring case, or
// the component itself when there is none (so a new name keeps its case).
std::string match_component(const std::string &directory, const std::string &component) {
  std::string exact = directory == "/" ? "/" + component : directory + "/" + component;
  // An exact name wins over one that differs in case. Without one, the first match in readdir
  // order is taken.
  if (exists(exact)) return component;
  DIR *dir = opendir(directory.c_str());
  if (!dir) return component;
  std::string found = component;
  while (dirent *entry = readdir(dir)) {
    if (strcasecmp(entry->d_name, component.c_str()) == 0) {
      found = entry->d_name;
      break;
    }
  }
  closedir(dir);
  return found;
}

}  // namespace

bool has_directory_part(const std::string &name) {
  return is_drive_prefix(name) || name.find('\\') != std::string::npos || name.find('/') != std::string::npos;
}

// Only drive C maps to Linux, so "D:\X" gives "". "C:DATA" has no separator after the drive and
// becomes "./DATA", relative to the current directory.
std::string to_linux(const std::string &name) {
  std::string rest = name;
  if (is_drive_prefix(rest)) {
    if (rest[0] != 'C' && rest[0] != 'c') return "";
    rest.erase(0, 2);
  }
  if (rest.empty()) return "";
  bool absolute = rest[0] == '\\' || rest[0] == '/';
  std::string path = absolute ? "/" : ".";
  size_t i = 0;
  while (i < rest.size()) {
    size_t end = rest.find_first_of("\\/", i);
    if (end == std::string::npos) end = rest.size();
    std::string component = rest.substr(i, end - i);
    i = end + 1;
    if (component.empty() || component == ".") continue;
    // Resolved on the text of the path. "..\..\X" grows from "." to "..", "../.." and "../../X";
    // "A\..\X" drops "./A" back to "." and gives "./X"; at "/" it changes nothing.
    if (component == "..") {
      size_t slash = path.find_last_of('/');
      bool above_start = path == "." || (path.size() >= 2 && path.compare(path.size() - 2, 2, "..") == 0);
      if (above_start)
        path = path == "." ? ".." : path + "/..";
      else if (path != "/")
        path.erase(slash == 0 ? 1 : slash);
      continue;
    }
    std::string actual = match_component(path, component);
    path = path == "/" ? "/" + actual : path + "/" + actual;
  }
  return path;
}

std::vector<std::string> split_path_list(const std::string &list) {
  std::vector<std::string> result;
  // A list with ";" or one that starts with a drive is of the drive form;
  // otherwise ":" separates Linux directories.
  bool drive_form = list.find(';') != std::string::npos || is_drive_prefix(list);
  // "C:\A" alone must count as drive form, or its colon would split it into "C" and "\A".
  char separator = drive_form ? ';' : ':';
  size_t i = 0;
  while (i <= list.size()) {
    size_t end = list.find(separator, i);
    if (end == std::string::npos) end = list.size();
    std::string entry = list.substr(i, end - i);
    i = end + 1;
    while (!entry.empty() && (entry.back() == ' ' || entry.back() == '\t')) entry.pop_back();
    while (!entry.empty() && (entry.front() == ' ' || entry.front() == '\t')) entry.erase(0, 1);
    if (entry.empty()) continue;
    // Entries on other drives come back empty and are dropped.
    std::string path = to_linux(entry);
    if (!path.empty()) result.push_back(path);
  }
  return result;
}

std::string find_in_directory(const std::string &directory, const std::string &name) {
  if (directory.empty() || name.empty()) return "";
  std::string actual = match_component(directory, name);
  std::string path = directory == "/" ? "/" + actual : directory + "/" + actual;
  // Directories and links without a target are refused, so a caller can go on to its next
  // directory.
  return is_regular(path) ? path : "";
}

}  // namespace plat::msgpath
