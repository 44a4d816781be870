/*
 * Keeps one process-wide table of drive roots and current directories and translates names through
 * it in both directions. Readers copy the table under its mutex and work on the copy, so lookups
 * on disk run without the lock; the setters change the table in place while holding it.
 * resolve_name splits a name into components, walks them down with find_entry and builds the Linux
 * path and the program name side by side. host_to_name_in goes the other way, from a Linux path to
 * the drive whose root holds it. The table loads itself on first use, so no start-up call is
 * needed.
 */
#include "path_map.h"

#include <dirent.h>
#include <strings.h>
#include <sys/stat.h>
#include <unistd.h>

#include <climits>
#include <cstdlib>
#include <cstring>
#include <mutex>

#include "platform/core/datadir.h"
#include "path_codepage.h"
#include "plat/errors.h"

namespace plat {

namespace {

// root is UTF-8 while cwd is code page 437, so the two can't simply be strung together; drive_host
// converts as it joins them.
struct Drive {
  bool mapped = false;
  std::string root;  // Linux path, normalised; "/" or without trailing "/"
  std::string cwd;   // program form below the root, real case: "home\me"
};

struct DriveTable {
  Drive drives[26];
  ULONG default_drive = 3;
};

// The mutex guards both loaded and table. load_locked expects its caller to hold it already.
struct DriveState {
  std::mutex mutex;
  bool loaded = false;
  DriveTable table;
};

DriveState &state() {
  static DriveState s;
  return s;
}

bool is_separator(char c) { return c == '\\' || c == '/'; }

std::string join_host(const std::string &directory, std::string_view name) {
  std::string out = directory;
  if (out.empty() || out.back() != '/') out.push_back('/');
  out.append(name);
  return out;
}

// Components of a name, with "." dropped and ".." taking one away (never
// above the start).
void append_components(std::string_view text, bool any_separator, std::vector<std::string> *out) {
  // With any_separator false only "/" splits, because a backslash is an ordinary character in a
  // Linux name.
  size_t i = 0;
  // Doubled and trailing separators give empty parts, which drop out: "home\\me\..\x" leaves
  // "home" and "x". The "<=" lets an empty text make one harmless pass.
  while (i <= text.size()) {
    size_t j = i;
    while (j < text.size() && !(any_separator ? is_separator(text[j]) : text[j] == '/')) ++j;
    std::string_view part = text.substr(i, j - i);
    if (part == "..") {
      if (!out->empty()) out->pop_back();
    } else if (!part.empty() && part != ".") {
      out->emplace_back(part);
    }
    i = j + 1;
  }
}

// Purely lexical, links are not followed: "/mnt//data/" becomes "/mnt/data" and "/.." becomes "/".
// A relative text would come out absolute, so callers check for the leading "/" first.
std::string normalise_host(std::string_view host) {
  std::vector<std::string> parts;
  append_components(host, false, &parts);
  std::string out;
  for (const std::string &p : parts) out += "/" + p;
  return out.empty() ? "/" : out;
}

bool root_holds(const std::string &root, const std::string &host) {
  if (root == "/") return true;
  // The byte after the root must be "/", so "/mnt/data" holds "/mnt/data/x" but not
  // "/mnt/database". The root "/" needs its own case above because it already ends in the
  // separator.
  return host == root || (host.size() > root.size() && host.compare(0, root.size(), root) == 0 &&
                          host[root.size()] == '/');
}

std::string drive_host(const Drive &drive) {
  std::string host = drive.root;
  std::vector<std::string> parts;
  append_components(drive.cwd, true, &parts);
  for (const std::string &p : parts) host = join_host(host, cp437_to_utf8(p));
  return host;
}

APIRET check_qualified(const std::string &name) {
  // The limit counts the terminating zero, so 259 bytes is the longest name that passes.
  if (name.size() >= kMaxPath) return ERROR_FILENAME_EXCED_RANGE;
  size_t run = 0;
  for (char c : name) {
    // run is the number of bytes since the last backslash.
    run = c == '\\' ? 0 : run + 1;
    if (run > kMaxComponent) return ERROR_FILENAME_EXCED_RANGE;
  }
  return NO_ERROR;
}

APIRET host_to_name_in(const DriveTable &table, std::string_view host_text, std::string *name,
                       int *drive_out) {
  if (host_text.empty() || host_text[0] != '/') return ERROR_PATH_NOT_FOUND;
  std::string host = normalise_host(host_text);
  int best = -1;
  for (int d = 0; d < 26; ++d) {
    const Drive &drive = table.drives[d];
    if (!drive.mapped || !root_holds(drive.root, host)) continue;
    // The longest root wins. With C: at "/" and D: at "/mnt/data", "/mnt/data/x" becomes "D:\x",
    // not "C:\mnt\data\x". The strict ">" gives two drives with the same root to the lower letter.
    if (best < 0 || drive.root.size() > table.drives[best].root.size()) best = d;
  }
  if (best < 0) return ERROR_PATH_NOT_FOUND;
  const std::string &root = table.drives[best].root;
  // For a root other than "/" the rest still starts with "/"; append_components drops the empty
  // part in front of it.
  std::string_view rest = root == "/" ? std::string_view(host).substr(1)
                                      : std::string_view(host).substr(root.size());
  std::vector<std::string> parts;
  append_components(rest, false, &parts);
  std::string out;
  out.push_back(static_cast<char>('A' + best));
  out += ":\\";
  for (size_t i = 0; i < parts.size(); ++i) {
    std::string cp;
    // A Linux name may itself contain a backslash. Written into a program name it would read back
    // as two components, so such a path has no program name.
    if (!utf8_to_cp437(parts[i], &cp) || cp.find('\\') != std::string::npos)
      return ERROR_INVALID_NAME;
    if (i) out.push_back('\\');
    out += cp;
  }
  if (APIRET rc = check_qualified(out)) return rc;
  *name = std::move(out);
  if (drive_out) *drive_out = best + 1;
  return NO_ERROR;
}

void parse_drive_setting(const char *setting, DriveTable *table) {
  std::string_view text = setting;
  size_t i = 0;
  while (i < text.size()) {
    size_t j = text.find(';', i);
    if (j == std::string_view::npos) j = text.size();
    std::string_view entry = text.substr(i, j - i);
    i = j + 1;
    while (!entry.empty() && entry.front() == ' ') entry.remove_prefix(1);
    // The shortest entry that can count is "D=/", three bytes.
    if (entry.size() < 3) continue;
    char letter = cp437_upper(entry[0]);
    if (letter < 'A' || letter > 'Z') continue;
    size_t at = 1;
    if (entry[at] == ':') ++at;
    if (at >= entry.size() || entry[at] != '=') continue;
    std::string_view path = entry.substr(at + 1);
    if (path.empty() || path[0] != '/') continue;
    Drive &drive = table->drives[letter - 'A'];
    drive.mapped = true;
    // A later entry for the same letter replaces the earlier one.
    drive.root = normalise_host(path);
    drive.cwd.clear();
  }
}

void load_locked(DriveState &s) {
  if (s.loaded) return;
  s.table = DriveTable{};
  // C: is set before the variable is read, so that an entry for C can move it.
  s.table.drives[2].mapped = true;
  s.table.drives[2].root = "/";
  if (const char *setting = getenv("PLAT_DRIVES")) parse_drive_setting(setting, &s.table);
  s.table.default_drive = 3;
  char buffer[PATH_MAX];
  std::string name;
  int drive = 0;
  // Started in "/home/me" with only C: mapped, name is "C:\home\me"; the default drive becomes 3
  // and its cwd "home\me", the text after the three bytes "C:\". When the working directory has no
  // program name, the default stays C: at its root.
  if (getcwd(buffer, sizeof buffer) &&
      host_to_name_in(s.table, buffer, &name, &drive) == NO_ERROR) {
    s.table.default_drive = static_cast<ULONG>(drive);
    s.table.drives[drive - 1].cwd = name.substr(3);
  } else if (!s.table.drives[2].mapped) {
    for (int d = 0; d < 26; ++d)
      if (s.table.drives[d].mapped) {
        s.table.default_drive = static_cast<ULONG>(d + 1);
        break;
      }
  }
  s.loaded = true;
}

// The copy keeps one operation consistent even if another thread changes a drive meanwhile.
DriveTable snapshot() {
  DriveState &s = state();
  std::lock_guard<std::mutex> lock(s.mutex);
  load_locked(s);
  return s.table;
}

}  // namespace

bool find_entry(const std::string &directory_host, std::string_view component, std::string *real) {
  std::string exact = cp437_to_utf8(component);
  struct stat st;
  // lstat lets a link whose target is gone still count as an entry. An exact hit also spares
  // reading the whole directory.
  if (lstat(join_host(directory_host, exact).c_str(), &st) == 0) {
    *real = std::move(exact);
    return true;
  }
  DIR *dir = opendir(directory_host.c_str());
  if (!dir) return false;
  bool found = false;
  std::string best;
  while (struct dirent *entry = readdir(dir)) {
    std::string_view linux_name = entry->d_name;
    if (linux_name == "." || linux_name == "..") continue;
    std::string cp;
    if (!utf8_to_cp437(linux_name, &cp) || !cp437_equal_nocase(cp, component)) continue;
    // readdir returns entries in no set order; keeping the smallest makes the choice repeatable.
    // With both "Readme" and "readme" on disk, "README" finds "Readme".
    if (!found || linux_name < best) best = linux_name;
    found = true;
  }
  closedir(dir);
  if (found) *real = std::move(best);
  return found;
}

APIRET resolve_name(std::string_view name, ResolvedName *out, Lookup lookup) {
  if (name.empty()) return ERROR_FILE_NOT_FOUND;
  if (name.size() >= kMaxPath) return ERROR_FILENAME_EXCED_RANGE;
  DriveTable table = snapshot();

  // The default drive stands unless the name carries its own letter. For a Linux path it is only a
  // placeholder, as the drive is worked out after the walk.
  int drive = static_cast<int>(table.default_drive);
  std::string_view rest = name;
  bool linux_path = false;
  if (name.size() >= 2 && name[1] == ':') {
    char letter = cp437_upper(name[0]);
    if (letter < 'A' || letter > 'Z') return ERROR_INVALID_DRIVE;
    drive = letter - 'A' + 1;
    if (!table.drives[drive - 1].mapped) return ERROR_INVALID_DRIVE;
    rest = name.substr(2);
  } else if (name[0] == '/') {
    linux_path = true;
  }

  std::vector<std::string> parts;
  if (!linux_path && (rest.empty() || !is_separator(rest[0])))
    append_components(table.drives[drive - 1].cwd, true, &parts);
  // The current directory's components are already in parts, so ".." can take them away: from
  // "home\me", "..\X" gives "home" and "X".
  append_components(rest, true, &parts);

  std::string host = linux_path ? "/" : table.drives[drive - 1].root;
  std::string parent = host;
  std::vector<std::string> real_parts;
  bool lost = false;  // a component was missing: the rest is taken as given
  for (size_t i = 0; i < parts.size(); ++i) {
    const std::string &part = parts[i];
    bool last = i + 1 == parts.size();
    if (part.size() > kMaxComponent) return ERROR_FILENAME_EXCED_RANGE;
    // parent trails host by one component, so after the loop it is the directory of the last one.
    parent = host;
    std::string real;
    if (!lost && find_entry(host, part, &real)) {
      host = join_host(host, real);
      std::string cp;
      utf8_to_cp437(real, &cp);
      real_parts.push_back(cp);
      if (!last) {
        struct stat st;
        // stat follows links, so a link to a directory may be passed through, while a plain file
        // in the middle of a name may not.
        if (stat(host.c_str(), &st) != 0 || !S_ISDIR(st.st_mode)) {
          if (lookup == Lookup::kStrict) return ERROR_PATH_NOT_FOUND;
          lost = true;
        }
      }
    } else {
      // A missing last component is no error even under kStrict: the call succeeds with exists
      // false, which leaves a name for a file yet to be created.
      if (!last && lookup == Lookup::kStrict) return ERROR_PATH_NOT_FOUND;
      lost = true;
      host = join_host(host, cp437_to_utf8(part));
      real_parts.push_back(part);
    }
  }

  ResolvedName result;
  if (linux_path) {
    // Roots are compared with regard to case, so the drive is chosen from the path as found on
    // disk, not as typed.
    if (APIRET rc = host_to_name_in(table, host, &result.name, &result.drive)) return rc;
  } else {
    result.drive = drive;
    result.name.push_back(static_cast<char>('A' + drive - 1));
    result.name += ":\\";
    for (size_t i = 0; i < real_parts.size(); ++i) {
      if (i) result.name.push_back('\\');
      result.name += real_parts[i];
    }
    if (APIRET rc = check_qualified(result.name)) return rc;
  }
  struct stat st;
  // A link with a missing target was found by the walk, but stat fails on it, so exists stays
  // false.
  if (!lost && stat(host.c_str(), &st) == 0) {
    result.exists = true;
    result.directory = S_ISDIR(st.st_mode);
  }
  result.host = host;
  // A root has no components and counts as its own parent; last and given_last stay empty.
  result.parent_host = parts.empty() ? host : parent;
  if (!parts.empty()) {
    result.last = real_parts.back();
    result.given_last = parts.back();
  }
  // Judged after the drive is cut off: "C:\" sets it, "C:" does not.
  result.trailing_separator = !rest.empty() && is_separator(rest.back());
  *out = std::move(result);
  return NO_ERROR;
}

APIRET host_to_name(std::string_view host, std::string *name) {
  DriveTable table = snapshot();
  return host_to_name_in(table, host, name, nullptr);
}

APIRET check_new_component(std::string_view component) {
  if (component.empty() || component == "." || component == "..") return ERROR_INVALID_NAME;
  if (component.size() > kMaxComponent) return ERROR_FILENAME_EXCED_RANGE;
  for (char c : component) {
    // Where char is signed, accented letters are negative and would fail the control character
    // test without this cast.
    unsigned char b = static_cast<unsigned char>(c);
    if (b < 0x20 || b == 0x7F || std::strchr("<>:\"|*?\\/", c)) return ERROR_INVALID_NAME;
  }
  return NO_ERROR;
}

ULONG default_drive() { return snapshot().default_drive; }

ULONG drive_map() {
  DriveTable table = snapshot();
  ULONG map = 0;
  for (int d = 0; d < 26; ++d)
    if (table.drives[d].mapped) map |= 1u << d;
  return map;
}

APIRET set_default_drive(ULONG drive) {
  DriveState &s = state();
  std::string host;
  {
    std::lock_guard<std::mutex> lock(s.mutex);
    load_locked(s);
    // Zero is refused here, whereas current_directory takes it as the default drive.
    if (drive < 1 || drive > 26 || !s.table.drives[drive - 1].mapped) return ERROR_INVALID_DRIVE;
    s.table.default_drive = drive;
    host = drive_host(s.table.drives[drive - 1]);
    // Inside the lock, so the working directory always matches the last change.
    if (chdir(host.c_str()) != 0) {
      // The directory may have gone; started programs then inherit the old one.
    }
  }
  return NO_ERROR;
}

APIRET current_directory(ULONG drive, std::string *directory) {
  DriveTable table = snapshot();
  // Zero must be replaced before the index drive - 1 is formed.
  if (drive == 0) drive = table.default_drive;
  if (drive > 26 || !table.drives[drive - 1].mapped) return ERROR_INVALID_DRIVE;
  *directory = table.drives[drive - 1].cwd;
  return NO_ERROR;
}

void set_current_directory(const ResolvedName &directory) {
  // Three bytes is the shortest qualified name, "C:\", whose substr(3) below is the empty root
  // directory. A bad argument is ignored without notice, as there is no return code.
  if (directory.drive < 1 || directory.drive > 26 || directory.name.size() < 3) return;
  DriveState &s = state();
  std::lock_guard<std::mutex> lock(s.mutex);
  load_locked(s);
  Drive &drive = s.table.drives[directory.drive - 1];
  if (!drive.mapped) return;
  drive.cwd = directory.name.substr(3);
  // Linux has one working directory per process, so a change on another drive is kept in the table
  // alone until that drive becomes the default.
  if (static_cast<ULONG>(directory.drive) == s.table.default_drive) {
    if (chdir(directory.host.c_str()) != 0) {
      // Checked by the caller just before; a race with its removal is harmless.
    }
  }
}

std::string current_host_directory() {
  DriveTable table = snapshot();
  return drive_host(table.drives[table.default_drive - 1]);
}

std::vector<std::string> current_host_directories() {
  DriveTable table = snapshot();
  std::vector<std::string> out;
  for (const Drive &drive : table.drives)
    if (drive.mapped) out.push_back(drive_host(drive));
  return out;
}

std::vector<std::string> split_path_list(std::string_view list, bool from_environment) {
  std::vector<std::string> out;
  auto add = [&out, from_environment](std::string_view entry) {
    if (entry.empty()) return;
    std::string cp;
    if (!from_environment)
      out.emplace_back(entry);
    else if (utf8_to_cp437(entry, &cp))
      out.push_back(std::move(cp));
  };
  size_t i = 0;
  while (i <= list.size()) {
    size_t j = list.find(';', i);
    if (j == std::string_view::npos) j = list.size();
    std::string_view entry = list.substr(i, j - i);
    i = j + 1;
    // Only entries starting with "/" are split at ":", which keeps drive letters whole:
    // "C:\A;/x:/y" gives "C:\A", "/x" and "/y".
    if (!entry.empty() && entry[0] == '/') {
      size_t k = 0;
      while (k <= entry.size()) {
        size_t m = entry.find(':', k);
        if (m == std::string_view::npos) m = entry.size();
        add(entry.substr(k, m - k));
        k = m + 1;
      }
    } else {
      add(entry);
    }
  }
  return out;
}

bool environment_path_list(const char *variable, std::string *list) {
  const char *value = getenv(variable);
  bool data_path = strcasecmp(variable, "HELP") == 0 || strcasecmp(variable, "DPATH") == 0;
  if (!data_path) {
    // A variable that is set but empty still counts as set and gives an empty list; for HELP and
    // DPATH an empty value is treated like an unset one.
    if (!value) return false;
    *list = value;
    return true;
  }
  // The program's own help and message files are found wherever it was
  // built or installed; a path that is set is searched before them.
  std::string data = data_directory();
  *list = value && *value ? std::string(value) + ";" + data : data;
  return true;
}

void reload_drives() {
  DriveState &s = state();
  std::lock_guard<std::mutex> lock(s.mutex);
  s.loaded = false;
  load_locked(s);
}

}  // namespace plat
