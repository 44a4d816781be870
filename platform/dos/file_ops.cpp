// DosDelete, DosMove and DosCopy.
#include <fcntl.h>
#include <stdio.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <vector>

#include "file_errors.h"
#include "file_share.h"
#include "file_staged.h"
#include "path_map.h"
#include "plat/dos.h"

namespace plat {
namespace {

// Directories pass as well: DosDelete and DosCopy refuse them afterwards, while DosMove lets them
// through.
APIRET resolve_existing_file(const char *name, ResolvedName *file) {
  if (APIRET rc = resolve_name(name, file)) return rc;
  if (!file->exists) return ERROR_FILE_NOT_FOUND;
  return NO_ERROR;
}

// Copies what is left of from into to.
APIRET copy_data(int from, int to) {
  std::vector<char> buffer(64 * 1024);
  for (;;) {
    ssize_t n = read(from, buffer.data(), buffer.size());
    if (n < 0) {
      if (errno == EINTR) continue;
      return error_from_errno(errno, ErrnoContext::kRead);
    }
    if (n == 0) return NO_ERROR;
    // A write may take only part of the block. If 40000 of 65536 bytes are taken, the next round
    // starts at 40000 with 25536 left.
    for (ssize_t done = 0; done < n;) {
      ssize_t w = write(to, buffer.data() + done, static_cast<size_t>(n - done));
      if (w < 0) {
        if (errno == EINTR) continue;
        return error_from_errno(errno, ErrnoContext::kWrite);
      }
      done += w;
    }
  }
}

// The descriptor to keeps its offset between calls, so a second call adds its file after the first
// one's content.
APIRET copy_from(const std::string &host, int to) {
  int from = open(host.c_str(), O_RDONLY | O_CLOEXEC);
  if (from < 0) return error_from_errno(errno);
  APIRET rc = copy_data(from, to);
  close(from);
  return rc;
}

// The whole new target is written aside and renamed into place, so an
// existing target (a backup) is never left half copied.
//
// A copy is never written through a symbolic link at the target's name:
// the link itself is replaced, and its target stays as it is.  Nor does it
// replace a file that belongs to another user or that we may not write,
// which the rename alone would allow wherever the directory is writable
// (a shared directory where someone planted the name, in any case).
APIRET staged_copy(const ResolvedName &source, const struct stat &source_stat,
                   const ResolvedName &target, bool append) {
  StagedFile staged;
  struct stat target_stat;
  bool present = target.exists && lstat(target.host.c_str(), &target_stat) == 0;
  bool replacing = present && !S_ISLNK(target_stat.st_mode);
  if (replacing && (target_stat.st_uid != geteuid() || access(target.host.c_str(), W_OK) != 0))
    return ERROR_ACCESS_DENIED;
  bool keep_target = append && replacing;
  // A new target takes the source's permissions less the umask; a replaced
  // one keeps its own.
  if (APIRET rc = staged.create(target.host, source_stat.st_mode & 07777, StagedFile::Link::kReplace))
    return rc;
  if (replacing) fchmod(staged.fd(), target_stat.st_mode & 07777);
  if (keep_target)
    if (APIRET rc = copy_from(target.host, staged.fd())) return rc;
  if (APIRET rc = copy_from(source.host, staged.fd())) return rc;
  if (!keep_target) {
    // A copy keeps the source's last-write time.
    struct timespec times[2] = {source_stat.st_atim, source_stat.st_mtim};
    futimens(staged.fd(), times);
  }
  return staged.commit();
}

}  // namespace
}  // namespace plat

using namespace plat;

extern "C" {

APIRET DosDelete(PCSZ pszFile) {
  if (!pszFile) return ERROR_INVALID_PARAMETER;
  ResolvedName file;
  if (APIRET rc = resolve_existing_file(pszFile, &file)) return rc;
  if (file.directory) return ERROR_ACCESS_DENIED;
  // Linux would unlink a file that is still open, so the share table has to refuse it here.
  if (APIRET rc = share_check_unused(share_key(file))) return rc;
  struct stat st;
  // unlink asks for write permission on the directory, not on the file, so a read-only file has to
  // be refused by hand.
  if (stat(file.host.c_str(), &st) == 0 && !(st.st_mode & S_IWUSR)) return ERROR_ACCESS_DENIED;
  if (unlink(file.host.c_str()) != 0) return error_from_errno(errno);
  return NO_ERROR;
}

APIRET DosMove(PCSZ pszOld, PCSZ pszNew) {
  if (!pszOld || !pszNew) return ERROR_INVALID_PARAMETER;
  ResolvedName from, to;
  if (APIRET rc = resolve_existing_file(pszOld, &from)) return rc;
  if (APIRET rc = resolve_name(pszNew, &to)) return rc;
  if (from.last.empty()) return ERROR_ACCESS_DENIED;  // a drive root
  if (APIRET rc = share_check_unused(share_key(from))) return rc;
  std::string target = to.host;
  if (to.exists) {
    // Only a change of case may name an existing entry: the file itself.
    if (to.host != from.host || to.given_last == from.last) return ERROR_ACCESS_DENIED;
    // to.host spells the entry as it already stands, so the new spelling must come from
    // given_last. For report.txt moved to REPORT.TXT both names resolve to one host path and only
    // the last component differs.
    target = to.parent_host + (to.parent_host == "/" ? "" : "/") + to.given_last;
    if (rename(from.host.c_str(), target.c_str()) != 0) return error_from_errno(errno);
    return NO_ERROR;
  }
  if (APIRET rc = check_new_component(to.last)) return rc;
  // RENAME_NOREPLACE makes the kernel itself refuse a target that appeared after the name was
  // resolved; EEXIST then becomes ERROR_ACCESS_DENIED.
  if (renameat2(AT_FDCWD, from.host.c_str(), AT_FDCWD, target.c_str(), RENAME_NOREPLACE) != 0) {
    if (errno != EINVAL && errno != ENOSYS) return error_from_errno(errno, ErrnoContext::kPath);
    // A file system without the exclusive rename: the check above has to do.
    if (rename(from.host.c_str(), target.c_str()) != 0)
      return error_from_errno(errno, ErrnoContext::kPath);
  }
  return NO_ERROR;
}

APIRET DosCopy(PCSZ pszOld, PCSZ pszNew, ULONG option) {
  if (!pszOld || !pszNew) return ERROR_INVALID_PARAMETER;
  if (option & ~static_cast<ULONG>(DCPY_EXISTING | DCPY_APPEND | DCPY_FAILEAS))
    return ERROR_INVALID_PARAMETER;
  ResolvedName source, target;
  if (APIRET rc = resolve_existing_file(pszOld, &source)) return rc;
  if (source.directory) return ERROR_ACCESS_DENIED;
  if (APIRET rc = resolve_name(pszNew, &target)) return rc;
  if (target.exists && target.directory) {
    // Into a directory: under the source's name.
    std::string inside = target.name + (target.name.back() == '\\' ? "" : "\\") + source.last;
    // With target D:\BACKUP and source EVENTS.DAT this resolves D:\BACKUP\EVENTS.DAT. From here on
    // target means the file inside, so the checks below apply to it and not to the directory.
    if (APIRET rc = resolve_name(inside, &target)) return rc;
    if (target.exists && target.directory) return ERROR_ACCESS_DENIED;
  }
  bool append = option & DCPY_APPEND;
  // Appending counts as leave to change an existing target, so DCPY_APPEND works without
  // DCPY_EXISTING.
  if (target.exists && !(option & DCPY_EXISTING) && !append) return ERROR_ACCESS_DENIED;
  if (!target.exists)
    if (APIRET rc = check_new_component(target.last)) return rc;
  // The copy counts as a reader of the source and a writer of the target. Unlike in a delete or
  // move, files that are open do not stop it unless one of those opens denies that access.
  if (APIRET rc = share_check(share_key(source), true, false)) return rc;
  if (APIRET rc = share_check(share_key(target), false, true)) return rc;
  struct stat source_stat;
  if (stat(source.host.c_str(), &source_stat) != 0) return error_from_errno(errno);
  // Devices, pipes and sockets are refused before anything is opened; reading one could block or
  // never end.
  if (!S_ISREG(source_stat.st_mode)) return ERROR_ACCESS_DENIED;
  return staged_copy(source, source_stat, target, append);
}

}  // extern "C"
