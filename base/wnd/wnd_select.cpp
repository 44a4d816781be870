// Preparing a file or directory selection for an owner window: the start
// directory made current (falling back to the root of drive C:), the
// parameter block for the selection dialog, and the library module held
// while the dialog's templates are needed.
#include <cstdlib>
#include <cstring>

#include "b2base/wnd.h"
#include "os2plat.h"

namespace {

constexpr char kRoot[] = "C:\\";
constexpr char kDirectoryTitle[] = "Directory Selection Dialog";
constexpr char kFileTitle[] = "File Selection Dialog";
constexpr char kLibrary[] = "B2BASE";
constexpr ULONG kNoMemory = 8;
constexpr ULONG kFailed = 2;

struct DirectoryParams {
  PSZ title;
  PVOID user;
  PSZ path;
};

struct FileParams {
  PSZ title;
  PVOID user;
  PSZ fileName;
  PSZ path;
  PVOID user2;
};

ULONG maxPath() {
  ULONG length = 260;
  DosQuerySysInfo(QSV_MAX_PATH_LENGTH, QSV_MAX_PATH_LENGTH, &length, sizeof length);
  return length;
}

// A buffer of the maximum path length holding a copy of `from`, cut to fit.
PSZ copyPath(PCSZ from, ULONG size) {
  PSZ buffer = static_cast<PSZ>(std::calloc(size, 1));
  if (buffer && from) std::strncpy(buffer, from, size - 1);
  return buffer;
}

void reportSystem(HWND owner, PSZ title, ULONG code) { WNDERROR(owner, title, nullptr, 0, code, MSG_SRC_SYSTEM); }

// Makes `path` current, else the root of C: (then `path` holds it).
// Reports and answers FALSE when neither can be made current.
BOOL enterStartDirectory(HWND owner, PSZ title, PSZ path, ULONG size) {
  if (DosSetCurrentDir(path) == 0) return TRUE;
  std::strncpy(path, kRoot, size - 1);
  path[size - 1] = '\0';
  APIRET rc = DosSetCurrentDir(path);
  if (rc == 0) return TRUE;
  reportSystem(owner, title, rc);
  return FALSE;
}

// Loads and frees the library module around the selection; its error is
// reported and answered.
ULONG holdLibrary(HWND owner, PSZ title) {
  HMODULE module = NULLHANDLE;
  char failedName[32] = "";
  APIRET rc = DosLoadModule(failedName, sizeof failedName, kLibrary, &module);
  if (rc != 0) {
    reportSystem(owner, title, rc);
    return rc;
  }
  DosFreeModule(module);
  return 0;
}

}  // namespace

extern "C" {

ULONG WNDOBTAINDIRECTORY(HWND owner, PSZ title, PVOID user, PSZ path) {
  if (!title) title = const_cast<PSZ>(kDirectoryTitle);
  ULONG size = maxPath();
  PSZ buffer = copyPath(path, size);
  DirectoryParams *params = static_cast<DirectoryParams *>(std::calloc(1, sizeof(DirectoryParams)));
  if (!buffer || !params) {
    std::free(buffer);
    std::free(params);
    reportSystem(owner, title, kNoMemory);
    return kFailed;
  }
  ULONG result = kFailed;
  if (enterStartDirectory(owner, title, buffer, size)) {
    *params = {title, user, buffer};
    result = holdLibrary(owner, title);
    // The caller learns the directory settled on.
    if (result == 0 && path) std::strcpy(path, buffer);
  }
  std::free(params);
  std::free(buffer);
  return result;
}

ULONG WNDOBTAINFILENAME(HWND owner, PSZ title, PVOID user, PSZ fileName, PSZ directory, PVOID user2) {
  if (!title) title = const_cast<PSZ>(kFileTitle);
  ULONG size = maxPath();
  PSZ nameBuffer = copyPath(fileName, size);
  PSZ pathBuffer = copyPath(directory, size);
  FileParams *params = static_cast<FileParams *>(std::calloc(1, sizeof(FileParams)));
  if (!nameBuffer || !pathBuffer || !params) {
    std::free(nameBuffer);
    std::free(pathBuffer);
    std::free(params);
    reportSystem(owner, title, kNoMemory);
    return kFailed;
  }
  ULONG result = kFailed;
  if (enterStartDirectory(owner, title, pathBuffer, size)) {
    *params = {title, user, nameBuffer, pathBuffer, user2};
    result = holdLibrary(owner, title);
  }
  std::free(params);
  std::free(pathBuffer);
  std::free(nameBuffer);
  return result;
}

}  // extern "C"
