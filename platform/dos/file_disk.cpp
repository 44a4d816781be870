/*
 * Serves reads, writes, seeks, status queries and the close of one open disk file, over a
 * descriptor that is either opened in place or lent by a staged replacement. Each of these
 * operations takes mutex_ and then tests closed_, so calls on one object run one at a time and a
 * call that comes after close answers ERROR_INVALID_HANDLE. A failed write to a replacement is
 * remembered in failure_, and close uses it to choose between commit and abandon.
 */
#include "file_disk.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "file_errors.h"
#include "file_info.h"

namespace plat {

// Members are initialised in the order the class declares them, so fd_ reads staged->fd() before
// staged_ takes the pointer. Declaring staged_ first would leave staged null here and fd_ would
// get the wrong descriptor.
DiskFile::DiskFile(int fd, std::unique_ptr<StagedFile> staged, ULONG access, std::string name,
                   ShareEntry share)
    : fd_(staged ? staged->fd() : fd),
      staged_(std::move(staged)),
      access_(access),
      name_(std::move(name)),
      share_(std::move(share)) {}

// The descriptor of a replacement belongs to staged_, whose destructor closes it and removes the
// temporary file; closing it here as well would close it twice.
DiskFile::~DiskFile() {
  // A file never closed (the process ends) is not committed: a replacement
  // cut short must not take the old file's place.
  if (!closed_ && !staged_ && fd_ >= 0) ::close(fd_);
}

APIRET DiskFile::read(void *buffer, ULONG length, ULONG *actual) {
  std::lock_guard<std::mutex> lock(mutex_);
  *actual = 0;
  if (closed_) return ERROR_INVALID_HANDLE;
  if (access_ == OPEN_ACCESS_WRITEONLY) return ERROR_ACCESS_DENIED;
  char *out = static_cast<char *>(buffer);
  ULONG done = 0;
  while (done < length) {
    ssize_t n = ::read(fd_, out + done, length - done);
    if (n < 0) {
      if (errno == EINTR) continue;
      *actual = done;
      return error_from_errno(errno, ErrnoContext::kRead);
    }
    // End of file is success with a short count: asking for 100 bytes with 30 left gives NO_ERROR
    // and *actual 30, and the next read gives 0.
    if (n == 0) break;
    done += static_cast<ULONG>(n);
  }
  *actual = done;
  return NO_ERROR;
}

APIRET DiskFile::write(const void *buffer, ULONG length, ULONG *actual) {
  std::lock_guard<std::mutex> lock(mutex_);
  *actual = 0;
  if (closed_) return ERROR_INVALID_HANDLE;
  if (access_ == OPEN_ACCESS_READONLY) return ERROR_ACCESS_DENIED;
  // The replacement is lost already; say so again instead of writing on.
  if (failure_) return failure_;
  const char *in = static_cast<const char *>(buffer);
  ULONG done = 0;
  while (done < length) {
    ssize_t n = ::write(fd_, in + done, length - done);
    if (n < 0) {
      if (errno == EINTR) continue;
      *actual = done;
      // A full disk is an error here, never a short count reported as
      // success: callers do not compare the counts.
      APIRET rc = error_from_errno(errno, ErrnoContext::kWrite);
      // Only a replacement keeps the failure. A file opened in place may be written again, for
      // instance once space has been freed.
      if (staged_) failure_ = rc;
      return rc;
    }
    done += static_cast<ULONG>(n);
  }
  *actual = done;
  return NO_ERROR;
}

APIRET DiskFile::close() {
  std::lock_guard<std::mutex> lock(mutex_);
  if (closed_) return ERROR_INVALID_HANDLE;
  // Set before the outcome is known, so a close that fails still uses up the object. Linux frees
  // the descriptor even when close is interrupted, which is why EINTR below counts as success.
  closed_ = true;
  APIRET rc = NO_ERROR;
  if (staged_) {
    if (failure_) {
      staged_->abandon();
      rc = failure_;
    } else {
      rc = staged_->commit();
    }
    staged_.reset();
  } else if (::close(fd_) != 0 && errno != EINTR) {
    rc = error_from_errno(errno, ErrnoContext::kWrite);
  }
  fd_ = -1;
  // Given up last, so that other opens stay bound by the share mode until the replacement is in
  // place or dropped.
  share_.release();
  return rc;
}

APIRET DiskFile::seek(LONG distance, ULONG method, ULONG *position) {
  std::lock_guard<std::mutex> lock(mutex_);
  if (closed_) return ERROR_INVALID_HANDLE;
  off_t base;
  if (method == FILE_BEGIN) {
    base = 0;
  } else if (method == FILE_CURRENT) {
    base = lseek(fd_, 0, SEEK_CUR);
  } else if (method == FILE_END) {
    struct stat st;
    base = fstat(fd_, &st) == 0 ? st.st_size : -1;
  } else {
    return ERROR_INVALID_FUNCTION;
  }
  if (base < 0) return error_from_errno(errno);
  // With a size of 100, FILE_END and -10 give 90, while -101 gives -1 and ERROR_NEGATIVE_SEEK.
  // Both range checks come before the lseek that moves, so a refused seek leaves the position as
  // it was.
  off_t target = base + distance;
  if (target < 0) return ERROR_NEGATIVE_SEEK;
  if (target > static_cast<off_t>(0xFFFFFFFFu)) return ERROR_INVALID_PARAMETER;
  if (lseek(fd_, target, SEEK_SET) < 0) return error_from_errno(errno);
  if (position) *position = static_cast<ULONG>(target);
  return NO_ERROR;
}

APIRET DiskFile::status(FILESTATUS3 *out) {
  std::lock_guard<std::mutex> lock(mutex_);
  if (closed_) return ERROR_INVALID_HANDLE;
  struct stat st;
  if (fstat(fd_, &st) != 0) return error_from_errno(errno);
  // For a replacement, st describes the temporary file, but the hidden attribute comes from name_,
  // so the temporary's leading dot does not show.
  fill_file_status(st, file_attributes(st, name_), out);
  return NO_ERROR;
}

}  // namespace plat
