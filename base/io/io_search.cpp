// Finding a program on a path, deriving related names and backing up.
#include <cstdlib>
#include <cstring>
#include <string>

#include "b2base/io.h"
#include "io_internal.h"

namespace {

// Finds a program file by name and derives backup names from existing ones. Names with a drive or
// slash go through IOPARSEFILENAME, plain ones through DosSearchPath. IOBACKUPFILE builds its
// target with IOEDITFULLNAME and then copies the file.
bool looks_like_path(const char *name) { return (name[0] && name[1] == ':') || strchr(name, '\\') || strchr(name, '/'); }

// var is the name of an environment variable, not a list of directories; the current directory is
// searched before it.
ULONG search(PSZ var, const char *name, PSZ found) {
  return DosSearchPath(SEARCH_CUR_DIRECTORY | SEARCH_ENVIRONMENT | SEARCH_IGNORENETERRS, var,
                       const_cast<PSZ>(name), reinterpret_cast<PBYTE>(found), b2io::max_path_length());
}

}  // namespace

extern "C" {

// A plain name is tried as given first and with ext only after that fails: "EDIT" with "EXE" or
// ".EXE" leads to "EDIT.EXE". For a name with a path ext is not used.
ULONG IOSEARCHENVIRONMENTIMPLICIT(PSZ var, PSZ name, PSZ ext, PSZ found) {
  PSZ copy = IODUPLICATEFILE(name);
  if (!copy) return ERROR_NOT_ENOUGH_MEMORY;
  ULONG rc;
  if (looks_like_path(copy)) {
    PSZ work = IOALLOCFILEBUFFER();
    ULONG kind = IOPF_ERROR;
    if (!work) {
      rc = ERROR_NOT_ENOUGH_MEMORY;
    } else {
      IOPARSEFILENAME(copy, work, &kind);
      // What the parse failed on does not matter to the caller: the
      // program is simply not there.
      rc = kind == IOPF_EXISTS ? 0 : ERROR_FILE_NOT_FOUND;
      if (rc == 0) b2io::copy_bounded(found, b2io::max_path_length(), work);
      free(work);
    }
  } else {
    rc = search(var, copy, found);
    if (rc != 0) {
      std::string implicit(copy);
      if (ext && *ext) {
        if (ext[0] != '.') implicit += '.';
        implicit += ext;
      }
      rc = search(var, implicit.c_str(), found);
    }
  }
  free(copy);
  return rc;
}

// Only the part after the last backslash is edited, and the directory is put back in front:
// "C:\DATA\EVENTS.DAT" with "*.BAK" gives "C:\DATA\EVENTS.BAK". A result that does not fit is cut
// and reported as an error.
ULONG IOEDITFULLNAME(PSZ name, PSZ pattern, PSZ result) {
  PSZ copy = IODUPLICATEFILE(name);
  PSZ edited = IOALLOCFILEBUFFER();
  if (!copy || !edited) {
    free(copy);
    free(edited);
    return ERROR_NOT_ENOUGH_MEMORY;
  }
  char *slash = strrchr(copy, '\\');
  const char *directory = "";
  const char *component = copy;
  if (slash) {
    *slash = '\0';
    directory = copy;
    component = slash + 1;
  }
  ULONG capacity = b2io::max_path_length();
  ULONG rc = DosEditName(1, const_cast<PSZ>(component), pattern, reinterpret_cast<PBYTE>(edited), capacity);
  if (rc == 0) {
    std::string joined = std::string(directory) + "\\" + edited;
    if (!b2io::copy_bounded(result, capacity, joined.c_str())) rc = ERROR_FILENAME_EXCED_RANGE;
  }
  free(copy);
  free(edited);
  return rc;
}

ULONG IOBACKUPFILE(PSZ name) {
  PSZ backup = IOALLOCFILEBUFFER();
  if (!backup) return ERROR_NOT_ENOUGH_MEMORY;
  ULONG rc = IOEDITFULLNAME(name, const_cast<PSZ>("*.BAK"), backup);
  if (rc == 0) {
    // DCPY_EXISTING replaces the previous backup; without it the copy would fail as soon as a .BAK
    // file exists.
    rc = DosCopy(name, backup, DCPY_EXISTING);
    // Nothing to back up yet.
    if (rc == ERROR_FILE_NOT_FOUND || rc == ERROR_PATH_NOT_FOUND) rc = 0;
  }
  free(backup);
  return rc;
}

}  // extern "C"
