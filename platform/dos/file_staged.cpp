/*
 * Writes a file's new version under a temporary name in the target's directory, then renames it
 * over the target. create picks the target and opens the temporary, the caller writes through
 * fd(), and commit or abandon ends the staging. fd_ and temp_ record what is still to be cleaned
 * up, so abandon can run at any stage and more than once.
 */
#include "file_staged.h"

#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <cstring>

#include "file_errors.h"
#include "plat/dostest.h"
#include "plat/errors.h"

namespace plat {

namespace {

// "/a/b" gives "/a", "/b" gives "/", and a bare "b" gives ".".
std::string directory_of(const std::string &path) {
  size_t slash = path.rfind('/');
  if (slash == std::string::npos) return ".";
  return slash == 0 ? "/" : path.substr(0, slash);
}

// ".EVENTS.DAT.~" for EVENTS.DAT; the name is cut so that the whole temporary
// name stays within the file system's limit.
std::string staging_prefix(const std::string &target) {
  size_t slash = target.rfind('/');
  std::string base = slash == std::string::npos ? target : target.substr(slash + 1);
  if (base.size() > 200) base.resize(200);
  return "." + base + ".~";
}

// Temporary files of processes that are gone.
void remove_stale(const std::string &directory, const std::string &prefix) {
  DIR *dir = opendir(directory.c_str());
  if (!dir) return;
  while (struct dirent *entry = readdir(dir)) {
    if (strncmp(entry->d_name, prefix.c_str(), prefix.size()) != 0) continue;
    const char *digits = entry->d_name + prefix.size();
    char *end = nullptr;
    long pid = strtol(digits, &end, 10);
    // After the prefix comes the owner's process id and a dash, as in "1234-00ab...". Ids of zero
    // or less are passed over because kill would take them as process groups.
    if (end == digits || *end != '-' || pid <= 0) continue;
    // This process may be staging the same target through another object, whose temporary is still
    // in use.
    if (pid == getpid()) continue;
    // Signal 0 only probes. ESRCH means the process is gone, while EPERM means it lives under
    // another user, so its file stays.
    if (kill(static_cast<pid_t>(pid), 0) == -1 && errno == ESRCH)
      unlinkat(dirfd(dir), entry->d_name, 0);
  }
  closedir(dir);
}

uint64_t unique_number() {
  static std::atomic<uint64_t> counter{0};
  uint64_t now = static_cast<uint64_t>(
      std::chrono::steady_clock::now().time_since_epoch().count());
  // The counter lands at bit 40, and the caller's 48-bit mask keeps its low eight bits, so two
  // calls within one clock tick still get different numbers.
  return (now * 2654435761u) ^ (counter.fetch_add(1) << 40);
}

}  // namespace

APIRET StagedFile::create(const std::string &target_host, mode_t mode, Link link) {
  // Drops any staging still under way, so one object can be used again.
  abandon();
  target_ = target_host;
  struct stat st;
  if (link == Link::kFollow && lstat(target_host.c_str(), &st) == 0 && S_ISLNK(st.st_mode)) {
    // A link whose target does not exist makes realpath fail; target_ then stays the link's own
    // name and the link is replaced.
    if (char *real = realpath(target_host.c_str(), nullptr)) {
      target_ = real;
      free(real);
    }
  }
  // Taken after the link is resolved, so the temporary lies beside the real file; a rename cannot
  // cross file systems.
  std::string directory = directory_of(target_);
  std::string prefix = staging_prefix(target_);
  remove_stale(directory, prefix);
  for (int attempt = 0; attempt < 100; ++attempt) {
    char suffix[48];
    snprintf(suffix, sizeof suffix, "%ld-%012llx", static_cast<long>(getpid()),
             static_cast<unsigned long long>(unique_number() & 0xFFFFFFFFFFFFull));
    std::string temp = (directory == "/" ? "" : directory) + "/" + prefix + suffix;
    // Exclusive and not through a link: a name planted in the directory
    // makes this attempt fail, never the write go elsewhere.
    int fd = open(temp.c_str(), O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, mode);
    if (fd >= 0) {
      fd_ = fd;
      temp_ = temp;
      return NO_ERROR;
    }
    // Only a name already taken is worth another try with a new suffix; other errors end the
    // staging at once.
    if (errno != EEXIST) return error_from_errno(errno, ErrnoContext::kPath);
  }
  return ERROR_CANNOT_MAKE;
}

namespace {

std::atomic<APIRET> g_fail_next_commit{NO_ERROR};

}  // namespace

APIRET StagedFile::commit() {
  if (fd_ < 0) return ERROR_INVALID_HANDLE;
  // The exchange clears the value as it reads it, so one setting fails one commit.
  if (APIRET injected = g_fail_next_commit.exchange(NO_ERROR)) {
    abandon();
    return injected;
  }
  // Delayed allocation may report a full disk only here.
  if (fsync(fd_) != 0) {
    // Translated before abandon, whose close and unlink may change errno.
    APIRET rc = error_from_errno(errno, ErrnoContext::kWrite);
    abandon();
    return rc;
  }
  int fd = fd_;
  // Forgotten before the close, so that abandon after a failed close does not close the same
  // number again.
  fd_ = -1;
  if (close(fd) != 0) {
    APIRET rc = error_from_errno(errno, ErrnoContext::kWrite);
    abandon();
    return rc;
  }
  if (rename(temp_.c_str(), target_.c_str()) != 0) {
    APIRET rc = error_from_errno(errno);
    abandon();
    return rc;
  }
  // The temporary name no longer exists, so a later abandon must not try to unlink it.
  temp_.clear();
  // The rename itself is durable only once the directory is.
  int dir = open(directory_of(target_).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  // A failure here is not reported, as the new file is already in place.
  if (dir >= 0) {
    fsync(dir);
    close(dir);
  }
  return NO_ERROR;
}

void StagedFile::abandon() {
  if (fd_ >= 0) {
    close(fd_);
    fd_ = -1;
  }
  if (!temp_.empty()) {
    unlink(temp_.c_str());
    temp_.clear();
  }
}

}  // namespace plat

// Makes the next commit in the process, of whichever file, drop its temporary and answer rc;
// NO_ERROR cancels a pending failure.
extern "C" void PlatTestFailNextReplace(APIRET rc) { plat::g_fail_next_commit.store(rc); }
