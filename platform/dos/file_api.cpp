// DosOpen and the calls on an open HFILE.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "file_disk.h"
#include "file_errors.h"
#include "file_info.h"
#include "file_object.h"
#include "file_share.h"
#include "file_staged.h"
#include "path_map.h"
#include "plat/dos.h"

namespace plat {
namespace {

// Opens files by name and serves reads, writes, seeks, status queries and closing on the resulting
// handles. DosOpen packs its arguments into an OpenRequest, checks it, and passes the name to a
// special opener if one is found, otherwise to open_disk_file. That function resolves the name,
// takes a share entry, opens or creates the file into an Opened, and puts a DiskFile made from it
// into the handle table. The calls on a handle fetch the object from that table and leave the work
// to it.
struct OpenRequest {
  ULONG size;
  ULONG attributes;
  ULONG flags;
  ULONG mode;
  // The mode word packs several fields: 0x0042 holds access 2 and share 0x40.
  ULONG access() const { return mode & 0x0007; }
  ULONG share() const { return mode & 0x0070; }
  bool replaces() const { return (flags & 0x0F) == OPEN_ACTION_REPLACE_IF_EXISTS; }
};

APIRET check_request(const OpenRequest &r) {
  ULONG if_exists = r.flags & 0x0F;
  ULONG if_new = r.flags & 0xF0;
  // The low four bits say what to do with an existing file, the next four with a missing one. So
  // 0x12 means replace or create, and any bit above 0xFF is refused.
  if ((r.flags & ~0xFFu) || if_exists > OPEN_ACTION_REPLACE_IF_EXISTS ||
      (if_new != OPEN_ACTION_FAIL_IF_NEW && if_new != OPEN_ACTION_CREATE_IF_NEW))
    return ERROR_INVALID_PARAMETER;
  if (r.access() > OPEN_ACCESS_READWRITE) return ERROR_INVALID_ACCESS;
  // The share mode has to be stated: share bits left at zero fall below OPEN_SHARE_DENYREADWRITE
  // and are refused.
  if (r.share() < OPEN_SHARE_DENYREADWRITE || r.share() > OPEN_SHARE_DENYNONE)
    return ERROR_INVALID_PARAMETER;
  if (r.mode & OPEN_FLAGS_DASD) return ERROR_INVALID_PARAMETER;
  return NO_ERROR;
}

int open_flags(const OpenRequest &r) {
  // Handles are never inherited: a started program gets no handle table to
  // find them by, and a leaked descriptor would hold the file open.
  int flags = O_CLOEXEC;
  if (r.access() == OPEN_ACCESS_READONLY) flags |= O_RDONLY;
  if (r.access() == OPEN_ACCESS_WRITEONLY) flags |= O_WRONLY;
  if (r.access() == OPEN_ACCESS_READWRITE) flags |= O_RDWR;
  if (r.mode & OPEN_FLAGS_WRITE_THROUGH) flags |= O_DSYNC;
  return flags;
}

// The advice is a hint to the kernel's read-ahead, so its result is ignored. Other locality values
// give none.
void advise(int fd, const OpenRequest &r) {
  ULONG locality = r.mode & 0x0700;
  if (locality == OPEN_FLAGS_SEQUENTIAL) posix_fadvise(fd, 0, 0, POSIX_FADV_SEQUENTIAL);
  if (locality == OPEN_FLAGS_RANDOM) posix_fadvise(fd, 0, 0, POSIX_FADV_RANDOM);
}

// After a successful open one of the two is set: fd for a file opened directly, staged for a
// rewrite, with fd left at -1. The struct does not close a plain fd itself; until a DiskFile takes
// it, each error path must.
struct Opened {
  int fd = -1;
  std::unique_ptr<StagedFile> staged;
  ULONG action = 0;
};

// The staged file is moved into out after create succeeds, so a failure leaves out->staged as it
// was.
APIRET stage(const std::string &host, mode_t mode, Opened *out) {
  auto staged = std::make_unique<StagedFile>();
  if (APIRET rc = staged->create(host, mode)) return rc;
  out->staged = std::move(staged);
  return NO_ERROR;
}

APIRET open_existing(const ResolvedName &file, const OpenRequest &r, Opened *out) {
  struct stat st;
  if (stat(file.host.c_str(), &st) != 0) return error_from_errno(errno);
  if (r.replaces() && S_ISREG(st.st_mode)) {
    // The rename would replace even a file we may not write; refuse as the
    // file itself would.
    if (access(file.host.c_str(), W_OK) != 0) return error_from_errno(errno);
    mode_t mode = st.st_mode & 07777;
    // A replaced file keeps its permissions except for the write bits when read-only is asked for:
    // 0644 becomes 0444.
    if (r.attributes & FILE_READONLY) mode &= ~0222;
    out->action = FILE_TRUNCATED;
    if (APIRET rc = stage(file.host, mode, out)) return rc;
    // The new version has the old one's permissions exactly, whatever the umask.
    fchmod(out->staged->fd(), mode);
    return NO_ERROR;
  }
  int flags = open_flags(r);
  // What is not a regular file is truncated in place, and opened for reading and writing whatever
  // access was requested.
  if (r.replaces()) flags = (flags & ~O_ACCMODE) | O_RDWR | O_TRUNC;  // devices and pipes
  int fd = open(file.host.c_str(), flags);
  if (fd < 0) return error_from_errno(errno);
  out->fd = fd;
  out->action = r.replaces() ? FILE_TRUNCATED : FILE_EXISTED;
  return NO_ERROR;
}

APIRET create_new(const ResolvedName &file, const OpenRequest &r, Opened *out) {
  if (APIRET rc = check_new_component(file.last)) return rc;
  // What the program keeps in files (its events, their backups) is the
  // user's own: a new file is readable by the user alone.
  mode_t mode = (r.attributes & FILE_READONLY) ? 0400 : 0600;
  out->action = FILE_CREATED;
  // A rewrite appears whole or not at all, also the first time.
  if (r.flags & OPEN_ACTION_REPLACE_IF_EXISTS) return stage(file.host, mode, out);
  // O_EXCL makes the open fail if the file has appeared since its name was resolved, rather than
  // open someone else's file. That case gets the same code as an existing file the caller did not
  // want.
  int fd = open(file.host.c_str(), open_flags(r) | O_CREAT | O_EXCL, mode);
  if (fd < 0) return errno == EEXIST ? ERROR_OPEN_FAILED : error_from_errno(errno, ErrnoContext::kPath);
  out->fd = fd;
  return NO_ERROR;
}

APIRET open_disk_file(const char *name, const OpenRequest &r, HFILE *handle, ULONG *action) {
  ResolvedName file;
  if (APIRET rc = resolve_name(name, &file)) return rc;
  if (file.exists && file.directory) return ERROR_ACCESS_DENIED;
  if (file.trailing_separator) return ERROR_PATH_NOT_FOUND;
  // Flags of 0x10 create a missing file but stop here for an existing one; 0x01 does the reverse.
  if (file.exists ? (r.flags & 0x0F) == OPEN_ACTION_FAIL_IF_EXISTS
                  : (r.flags & 0xF0) == OPEN_ACTION_FAIL_IF_NEW)
    return ERROR_OPEN_FAILED;

  ShareEntry share;
  // The share entry comes before the open, so a sharing conflict returns before anything is
  // created or truncated.
  if (APIRET rc = share.acquire(share_key(file), r.access(), r.share())) return rc;
  Opened opened;
  if (APIRET rc = file.exists ? open_existing(file, r, &opened) : create_new(file, r, &opened))
    return rc;
  int fd = opened.staged ? opened.staged->fd() : opened.fd;
  // The requested size applies to created or replaced files, never to one merely opened. On a
  // regular file the added length reads as zeros; a size of 0 skips the call.
  if (opened.action != FILE_EXISTED && r.size && ftruncate(fd, r.size) != 0) {
    APIRET rc = error_from_errno(errno, ErrnoContext::kWrite);
    if (opened.fd >= 0) close(opened.fd);
    return rc;
  }
  advise(fd, r);
  auto object = std::make_shared<DiskFile>(opened.fd, std::move(opened.staged), r.access(),
                                           file.last, std::move(share));
  HFILE h = file_handle_insert(object);
  // A zero handle means the table did not take the object. No caller could then reach it to close
  // it, so it is closed here.
  if (!h) {
    object->close();
    return ERROR_TOO_MANY_OPEN_FILES;
  }
  *handle = h;
  *action = opened.action;
  return NO_ERROR;
}

APIRET path_status(const char *name, FILESTATUS3 *out) {
  ResolvedName file;
  if (APIRET rc = resolve_name(name, &file)) return rc;
  if (!file.exists) return ERROR_FILE_NOT_FOUND;
  struct stat st;
  // The file can vanish between the lookup and this call, so stat's own error is still reported.
  if (stat(file.host.c_str(), &st) != 0) return error_from_errno(errno);
  fill_file_status(st, file_attributes(st, file.last), out);
  return NO_ERROR;
}

APIRET full_name(const char *name, char *out, ULONG size) {
  ResolvedName file;
  if (APIRET rc = resolve_name(name, &file, Lookup::kTolerant)) return rc;
  // The closing zero counts towards the size. Unlike DosQueryCurrentDir, this does not tell the
  // caller how much room is needed.
  if (file.name.size() + 1 > size) return ERROR_BUFFER_OVERFLOW;
  memcpy(out, file.name.c_str(), file.name.size() + 1);
  return NO_ERROR;
}

}  // namespace
}  // namespace plat

using namespace plat;

extern "C" {

APIRET DosOpen(PCSZ pszFileName, PHFILE phf, PULONG pulAction, ULONG cbFile, ULONG ulAttribute,
               ULONG fsOpenFlags, ULONG fsOpenMode, PEAOP2) {
  if (!pszFileName || !phf || !pulAction) return ERROR_INVALID_PARAMETER;
  OpenRequest request{cbFile, ulAttribute, fsOpenFlags, fsOpenMode};
  if (APIRET rc = check_request(request)) return rc;
  // Special names are tried before any path is resolved. The opener gets the flags and mode but
  // neither the initial size nor the attributes.
  if (SpecialOpener opener = find_special_opener(pszFileName)) {
    std::shared_ptr<FileObject> object;
    ULONG action = 0;
    if (APIRET rc = opener(pszFileName, fsOpenFlags, fsOpenMode, &object, &action)) return rc;
    // An opener that reports success without an object counts as a failed open, so no empty entry
    // reaches the table.
    if (!object) return ERROR_OPEN_FAILED;
    HFILE h = file_handle_insert(object);
    if (!h) {
      object->close();
      return ERROR_TOO_MANY_OPEN_FILES;
    }
    *phf = h;
    *pulAction = action;
    return NO_ERROR;
  }
  return open_disk_file(pszFileName, request, phf, pulAction);
}

APIRET DosRead(HFILE hFile, PVOID pBuffer, ULONG cbRead, PULONG pcbActual) {
  // A null buffer is accepted for a zero-byte read. The count is cleared before the handle is
  // looked up, so a bad handle also reports 0 bytes.
  if (!pcbActual || (!pBuffer && cbRead)) return ERROR_INVALID_PARAMETER;
  *pcbActual = 0;
  // This shared pointer keeps the object alive through the read even if another thread closes the
  // handle meanwhile.
  std::shared_ptr<FileObject> object = file_handle_get(hFile);
  if (!object) return ERROR_INVALID_HANDLE;
  return object->read(pBuffer, cbRead, pcbActual);
}

APIRET DosWrite(HFILE hFile, const void *pBuffer, ULONG cbWrite, PULONG pcbActual) {
  if (!pcbActual || (!pBuffer && cbWrite)) return ERROR_INVALID_PARAMETER;
  *pcbActual = 0;
  std::shared_ptr<FileObject> object = file_handle_get(hFile);
  if (!object) return ERROR_INVALID_HANDLE;
  return object->write(pBuffer, cbWrite, pcbActual);
}

APIRET DosClose(HFILE hFile) {
  // The handle leaves the table before the object closes, so it is gone even when close returns an
  // error.
  std::shared_ptr<FileObject> object = file_handle_remove(hFile);
  if (!object) return ERROR_INVALID_HANDLE;
  return object->close();
}

APIRET DosSetFilePtr(HFILE hFile, LONG ib, ULONG method, PULONG ibActual) {
  std::shared_ptr<FileObject> object = file_handle_get(hFile);
  if (!object) return ERROR_INVALID_HANDLE;
  // Objects from special openers that are not a DiskFile have no position to move here.
  auto *file = dynamic_cast<DiskFile *>(object.get());
  if (!file) return ERROR_SEEK_ON_DEVICE;
  return file->seek(ib, method, ibActual);
}

APIRET DosQueryFileInfo(HFILE hf, ULONG ulInfoLevel, PVOID pInfo, ULONG cbInfoBuf) {
  std::shared_ptr<FileObject> object = file_handle_get(hf);
  if (!object) return ERROR_INVALID_HANDLE;
  if (ulInfoLevel != FIL_STANDARD) return ERROR_INVALID_LEVEL;
  if (!pInfo) return ERROR_INVALID_PARAMETER;
  if (cbInfoBuf < sizeof(FILESTATUS3)) return ERROR_BUFFER_OVERFLOW;
  auto *file = dynamic_cast<DiskFile *>(object.get());
  if (!file) return ERROR_NOT_SUPPORTED;
  return file->status(static_cast<FILESTATUS3 *>(pInfo));
}

APIRET DosQueryPathInfo(PCSZ pszPathName, ULONG ulInfoLevel, PVOID pInfo, ULONG cbInfoBuf) {
  if (!pszPathName || !pInfo) return ERROR_INVALID_PARAMETER;
  // The full name varies in length, so full_name checks the buffer itself, and this level is
  // handled before the fixed-size test below.
  if (ulInfoLevel == FIL_QUERYFULLNAME)
    return full_name(pszPathName, static_cast<char *>(pInfo), cbInfoBuf);
  if (ulInfoLevel != FIL_STANDARD) return ERROR_INVALID_LEVEL;
  if (cbInfoBuf < sizeof(FILESTATUS3)) return ERROR_BUFFER_OVERFLOW;
  return path_status(pszPathName, static_cast<FILESTATUS3 *>(pInfo));
}

}  // extern "C"
