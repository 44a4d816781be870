// Named event semaphores: one small file per name in the runtime directory,
// mapped by every process that has the semaphore open.
//
// A process that has the semaphore open holds a shared lock (an open file
// description lock, so it ends with the process however it ends) on the
// file; a file nobody holds is stale, left by processes that died, and is
// removed or started anew.  Creating, opening and the last close run under
// one exclusive lock on the directory's "sem.lock", so they never cross.
#include <errno.h>
#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstring>
#include <new>

#include "runtime_dir.h"
#include "sem_internal.h"
#include "plat/errors.h"

namespace plat::sem {

namespace {

constexpr uint32_t kMagic = 0x4D455345;  // "ESEM"
constexpr uint32_t kVersion = 1;
constexpr size_t kFileSize = 4096;

struct SemFile {
  uint32_t magic;
  uint32_t version;
  uint32_t word;
  uint32_t name_length;
  char name[264];
};
static_assert(sizeof(SemFile) <= kFileSize);

// The directory-wide lock around create, open and release.
class DirectoryLock {
 public:
  explicit DirectoryLock(const std::string &dir) {
    fd_ = open((dir + "/sem.lock").c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (fd_ < 0) return;
    struct flock lock = {};
    lock.l_type = F_WRLCK;
    lock.l_whence = SEEK_SET;
    while (fcntl(fd_, F_OFD_SETLKW, &lock) != 0) {
      if (errno != EINTR) {
        close(fd_);
        fd_ = -1;
        return;
      }
    }
  }
  ~DirectoryLock() {
    if (fd_ >= 0) close(fd_);
  }
  bool held() const { return fd_ >= 0; }

 private:
  int fd_ = -1;
};

// True when another open file description (another process) holds a lock
// on the file.
bool others_hold(int fd) {
  struct flock probe = {};
  probe.l_type = F_WRLCK;
  probe.l_whence = SEEK_SET;
  if (fcntl(fd, F_OFD_GETLK, &probe) != 0) return true;  // assume in use
  return probe.l_type != F_UNLCK;
}

bool hold(int fd) {
  struct flock lock = {};
  lock.l_type = F_RDLCK;
  lock.l_whence = SEEK_SET;
  return fcntl(fd, F_OFD_SETLK, &lock) == 0;
}

bool ours(int fd) {
  struct stat st;
  return fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && st.st_uid == geteuid();
}

APIRET map_file(Core &core, int fd, bool create) {
  void *map = mmap(nullptr, kFileSize, PROT_READ | PROT_WRITE, MAP_SHARED, fd, 0);
  if (map == MAP_FAILED) return create ? ERROR_NOT_ENOUGH_MEMORY : ERROR_SEM_NOT_FOUND;
  core.map = map;
  core.map_size = kFileSize;
  core.word = &static_cast<SemFile *>(map)->word;
  core.process_shared = true;
  return NO_ERROR;
}

APIRET prepare(const std::string &canonical, std::shared_ptr<Core> *out, std::string *dir) {
  APIRET rc = runtime_dir(dir);
  if (rc != NO_ERROR) return rc;
  std::shared_ptr<Core> core(new (std::nothrow) Core);
  if (!core) return ERROR_NOT_ENOUGH_MEMORY;
  core->name = canonical;
  core->path = *dir + "/" + object_file_name("sem", canonical);
  *out = std::move(core);
  return NO_ERROR;
}

}  // namespace

APIRET named_create(const std::string &canonical, bool posted, std::shared_ptr<Core> *result) {
  std::string dir;
  std::shared_ptr<Core> core;
  APIRET rc = prepare(canonical, &core, &dir);
  if (rc != NO_ERROR) return rc;
  DirectoryLock lock(dir);
  if (!lock.held()) return ERROR_ACCESS_DENIED;
  int fd = open(core->path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
  if (fd < 0) return errno == ENOSPC ? ERROR_DISK_FULL : ERROR_ACCESS_DENIED;
  core->fd = fd;
  if (!ours(fd)) return ERROR_ACCESS_DENIED;
  if (others_hold(fd)) return ERROR_DUPLICATE_NAME;
  // Nobody uses it: whatever a dead process left is started anew.
  if (ftruncate(fd, 0) != 0 || ftruncate(fd, kFileSize) != 0) return ERROR_DISK_FULL;
  rc = map_file(*core, fd, true);
  if (rc != NO_ERROR) return rc;
  SemFile *file = static_cast<SemFile *>(core->map);
  file->version = kVersion;
  file->word = posted ? 1 : 0;
  file->name_length = static_cast<uint32_t>(canonical.size());
  std::memcpy(file->name, canonical.data(), canonical.size());
  __atomic_store_n(&file->magic, kMagic, __ATOMIC_RELEASE);
  if (!hold(fd)) {
    unlink(core->path.c_str());
    return ERROR_ACCESS_DENIED;
  }
  *result = std::move(core);
  return NO_ERROR;
}

APIRET named_open(const std::string &canonical, std::shared_ptr<Core> *result) {
  std::string dir;
  std::shared_ptr<Core> core;
  APIRET rc = prepare(canonical, &core, &dir);
  if (rc != NO_ERROR) return rc;
  DirectoryLock lock(dir);
  if (!lock.held()) return ERROR_ACCESS_DENIED;
  int fd = open(core->path.c_str(), O_RDWR | O_CLOEXEC | O_NOFOLLOW);
  if (fd < 0) return errno == ENOENT ? ERROR_SEM_NOT_FOUND : ERROR_ACCESS_DENIED;
  core->fd = fd;
  if (!ours(fd)) return ERROR_ACCESS_DENIED;
  if (!others_hold(fd)) {
    unlink(core->path.c_str());
    return ERROR_SEM_NOT_FOUND;
  }
  struct stat st;
  if (fstat(fd, &st) != 0 || static_cast<size_t>(st.st_size) < kFileSize) return ERROR_SEM_NOT_FOUND;
  rc = map_file(*core, fd, false);
  if (rc != NO_ERROR) return rc;
  const SemFile *file = static_cast<const SemFile *>(core->map);
  if (__atomic_load_n(&file->magic, __ATOMIC_ACQUIRE) != kMagic || file->version != kVersion ||
      file->name_length != canonical.size() ||
      std::memcmp(file->name, canonical.data(), canonical.size()) != 0)
    return ERROR_SEM_NOT_FOUND;
  if (!hold(fd)) return ERROR_ACCESS_DENIED;
  *result = std::move(core);
  return NO_ERROR;
}

void named_release(Core &core) {
  if (core.fd < 0) return;
  std::string dir = core.path.substr(0, core.path.rfind('/'));
  DirectoryLock lock(dir);
  if (lock.held() && !others_hold(core.fd)) unlink(core.path.c_str());
  close(core.fd);
  core.fd = -1;
}

}  // namespace plat::sem
