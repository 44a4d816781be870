// Directories and the current drive and directory.
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "file_errors.h"
#include "path_map.h"
#include "plat/dos.h"

using namespace plat;

extern "C" {

// Creates, removes and selects directories, and reports or changes the current drive. Calls that
// take a name pass it through resolve_name, test the ResolvedName it fills, and then use its host
// path. Nothing here calls chdir: the current directory is handed to set_current_directory and
// read back through current_directory.
APIRET DosCreateDir(PCSZ pszDirName, PEAOP2) {
  if (!pszDirName) return ERROR_INVALID_PARAMETER;
  ResolvedName dir;
  if (APIRET rc = resolve_name(pszDirName, &dir)) return rc;
  if (dir.exists || dir.last.empty()) return ERROR_ACCESS_DENIED;
  if (APIRET rc = check_new_component(dir.last)) return rc;
  if (mkdir(dir.host.c_str(), 0777) != 0) return error_from_errno(errno, ErrnoContext::kPath);
  return NO_ERROR;
}

APIRET DosDeleteDir(PCSZ pszDir) {
  if (!pszDir) return ERROR_INVALID_PARAMETER;
  ResolvedName dir;
  if (APIRET rc = resolve_name(pszDir, &dir)) return rc;
  if (!dir.exists || !dir.directory) return ERROR_PATH_NOT_FOUND;
  if (dir.last.empty()) return ERROR_ACCESS_DENIED;
  // A drive's current directory stays in place, as the program expects of it.
  for (const std::string &current : current_host_directories())
    if (current == dir.host) return ERROR_CURRENT_DIRECTORY;
  if (rmdir(dir.host.c_str()) != 0) return error_from_errno(errno, ErrnoContext::kPath);
  return NO_ERROR;
}

APIRET DosSetCurrentDir(PCSZ pszDir) {
  if (!pszDir) return ERROR_INVALID_PARAMETER;
  ResolvedName dir;
  // A missing directory gives the same code whether resolve_name or the test below finds it.
  if (APIRET rc = resolve_name(pszDir, &dir)) return rc == ERROR_FILE_NOT_FOUND ? ERROR_PATH_NOT_FOUND : rc;
  if (!dir.exists || !dir.directory) return ERROR_PATH_NOT_FOUND;
  // With no chdir to fail, search permission has to be tested here.
  if (access(dir.host.c_str(), X_OK) != 0) return error_from_errno(errno, ErrnoContext::kPath);
  set_current_directory(dir);
  return NO_ERROR;
}

APIRET DosQueryCurrentDir(ULONG disknum, PVOID pBuf, PULONG pcbBuf) {
  if (!pcbBuf) return ERROR_INVALID_PARAMETER;
  std::string dir;
  if (APIRET rc = current_directory(disknum, &dir)) return rc;
  ULONG needed = static_cast<ULONG>(dir.size() + 1);
  // The size counts the closing zero, so a three-character directory needs 4 bytes. A caller may
  // pass a null buffer to learn the size; on success *pcbBuf is left as it was.
  if (!pBuf || *pcbBuf < needed) {
    *pcbBuf = needed;
    return ERROR_BUFFER_OVERFLOW;
  }
  memcpy(pBuf, dir.c_str(), needed);
  return NO_ERROR;
}

APIRET DosQueryCurrentDisk(PULONG pdisknum, PULONG plogical) {
  if (!pdisknum) return ERROR_INVALID_PARAMETER;
  *pdisknum = default_drive();
  if (plogical) *plogical = drive_map();
  return NO_ERROR;
}

APIRET DosSetDefaultDisk(ULONG disknum) { return set_default_drive(disknum); }

}  // extern "C"
