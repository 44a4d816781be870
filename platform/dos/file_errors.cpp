/*
 * Maps errno values to APIRET codes in one switch, where the context matters only for ENOENT and
 * EIO. A value not listed becomes ERROR_GEN_FAILURE, so only errno 0 yields NO_ERROR. Callers have
 * to pass errno before another call can overwrite it.
 */
#include "file_errors.h"

#include <cerrno>

#include "plat/errors.h"

namespace plat {

APIRET error_from_errno(int error, ErrnoContext context) {
  switch (error) {
    case 0: return NO_ERROR;
    case ENOENT:
      return context == ErrnoContext::kPath ? ERROR_PATH_NOT_FOUND : ERROR_FILE_NOT_FOUND;
    case ENOTDIR:
    case ELOOP: return ERROR_PATH_NOT_FOUND;
    case EACCES:
    case EPERM:
    case EISDIR:
    case EEXIST:
    case ENOTEMPTY: return ERROR_ACCESS_DENIED;
    case EROFS: return ERROR_WRITE_PROTECT;
    case ETXTBSY:
    case EBUSY: return ERROR_SHARING_VIOLATION;
    case ENOSPC:
    case EDQUOT:
    case EFBIG: return ERROR_DISK_FULL;
    case EMFILE:
    case ENFILE: return ERROR_TOO_MANY_OPEN_FILES;
    case ENOMEM: return ERROR_NOT_ENOUGH_MEMORY;
    case ENAMETOOLONG: return ERROR_FILENAME_EXCED_RANGE;
    case EXDEV: return ERROR_NOT_SAME_DEVICE;
    case EBADF: return ERROR_INVALID_HANDLE;
    case EINVAL: return ERROR_INVALID_PARAMETER;
    case ENODEV:
    case ENXIO: return ERROR_NOT_READY;
    // A failing device answers ERROR_WRITE_FAULT under kWrite, but ERROR_GEN_FAILURE under
    // kGeneral and kPath, which do not tell the direction.
    case EIO:
      if (context == ErrnoContext::kRead) return ERROR_READ_FAULT;
      if (context == ErrnoContext::kWrite) return ERROR_WRITE_FAULT;
      return ERROR_GEN_FAILURE;
    default: return ERROR_GEN_FAILURE;
  }
}

}  // namespace plat
