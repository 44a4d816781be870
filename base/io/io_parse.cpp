// Turning a name as the user typed it into a fully qualified name, and
// saying what it names.
#include <cstdlib>
#include <cstring>
#include <string>

#include "b2base/io.h"
#include "io_internal.h"

namespace {

// The typed name in the form the rest of the parse expects: upper case,
// backslashes only (a Linux user types "/home/me/events.dat").
char *normalised_copy(const char *name) {
  size_t n = strlen(name);
  char *copy = static_cast<char *>(malloc(n + 1));
  if (!copy) return nullptr;
  for (size_t i = 0; i <= n; ++i) {
    char c = name[i];
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    if (c == '/') c = '\\';
    copy[i] = c;
  }
  return copy;
}

bool has_wildcard(const char *component) { return strpbrk(component, "*?") != nullptr; }

struct Parse {
  PSZ full;
  ULONG capacity;
  ULONG kind = IOPF_ERROR;

  // Builds drive and directory into full (the name as typed, qualified).
  ULONG qualify(const char *copy, const char **rest) {
    *rest = copy;
    if (copy[0] != '\0' && copy[1] == ':') {
      full[0] = copy[0];
      APIRET rc = DosSetDefaultDisk(static_cast<ULONG>(static_cast<unsigned char>(copy[0]) - 64));
      if (rc != 0) return rc;
      *rest = copy + 2;
    } else {
      ULONG disk = 0, map = 0;
      DosQueryCurrentDisk(&disk, &map);
      full[0] = static_cast<char>('A' + disk - 1);
    }
    full[1] = ':';
    full[2] = '\0';
    if (**rest == '\\') return append(*rest);
    std::string current(capacity + 1, '\0');
    ULONG length = capacity + 1;
    APIRET rc = DosQueryCurrentDir(0, reinterpret_cast<PBYTE>(current.data()), &length);
    if (rc != 0) return rc;
    current.resize(strlen(current.c_str()));
    // The whole name comes out in upper case, the directory as well.
    for (char &c : current)
      if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    if (ULONG rc2 = append("\\"); rc2) return rc2;
    if (ULONG rc2 = append(current.c_str()); rc2) return rc2;
    if (**rest != '\0') {
      if (!current.empty())
        if (ULONG rc2 = append("\\"); rc2) return rc2;
      return append(*rest);
    }
    return 0;
  }

  // A name too long for the caller's buffer is refused rather than cut.
  ULONG append(const char *text) {
    return b2io::append_bounded(full, capacity, text) ? 0 : ERROR_FILENAME_EXCED_RANGE;
  }

  ULONG classify(const char *rest) {
    APIRET rc = DosSetCurrentDir(full);
    if (rc == 0) {
      size_t n = strlen(full);
      if (n == 0 || full[n - 1] != '\\')
        if (ULONG rc2 = append("\\"); rc2) return rc2;
      kind = IOPF_DIRECTORY;
      return 0;
    }
    if (rc != ERROR_FILE_NOT_FOUND && rc != ERROR_PATH_NOT_FOUND && rc != ERROR_ACCESS_DENIED) return rc;

    std::string remaining(rest);
    std::string last = remaining;
    size_t slash = remaining.rfind('\\');
    if (slash != std::string::npos) {
      std::string directory = remaining.substr(0, slash);
      last = remaining.substr(slash + 1);
      if (directory.empty()) {
        DosSetCurrentDir(const_cast<PSZ>("\\"));
      } else if (APIRET rc2 = DosSetCurrentDir(directory.data()); rc2 != 0) {
        return rc2;
      }
      if (last.empty()) return ERROR_INVALID_DATA;
    }
    if (has_wildcard(last.c_str())) {
      kind = IOPF_WILDCARD;
      return 0;
    }
    FILEFINDBUF3 found;
    HDIR dir = HDIR_SYSTEM;
    ULONG count = 1;
    APIRET find = DosFindFirst(last.data(), &dir, FILE_ARCHIVED, &found, sizeof found, &count, FIL_STANDARD);
    kind = find == ERROR_NO_MORE_FILES ? IOPF_NEW : IOPF_EXISTS;
    return 0;
  }
};

}  // namespace

extern "C" ULONG IOPARSEFILENAME(PSZ name, PSZ full, PULONG kind) {
  if (kind) *kind = IOPF_ERROR;
  if (!name || !full) return ERROR_INVALID_DATA;
  Parse parse{full, b2io::max_path_length()};
  DosError(FERR_DISABLEHARDERR);

  // The copy is taken before full is written, so name and full may be the
  // same buffer (the name qualified in place).
  char *copy = normalised_copy(name);
  full[0] = '\0';
  if (!copy) return ERROR_NOT_ENOUGH_MEMORY;
  PSZ saved = nullptr;
  IOSAVEPATH(&saved);

  const char *rest = nullptr;
  ULONG rc = parse.qualify(copy, &rest);
  if (rc == 0) rc = parse.classify(rest);
  if (rc != 0) parse.kind = IOPF_ERROR;

  IORESTOREPATH(&saved);
  free(copy);
  if (kind) *kind = parse.kind;
  return rc;
}
