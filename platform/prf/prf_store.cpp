#include "prf_store.h"

#include <dirent.h>
#include <fcntl.h>
#include <pwd.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <map>
#include <vector>

#include "platform/dos/msg_path.h"

namespace plat::prf {

namespace {

// "/a/b" gives "/a", "/a" gives "/", and a bare name gives ".". Both "/" and "." are their own
// parents, which ends the recursion in make_directories().
std::string parent_of(const std::string &path) {
  size_t slash = path.find_last_of('/');
  if (slash == std::string::npos) return ".";
  return slash == 0 ? "/" : path.substr(0, slash);
}

std::string base_of(const std::string &path) {
  size_t slash = path.find_last_of('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

// mkdir -p with mode 0700 for the directories it makes.
bool make_directories(const std::string &dir) {
  struct stat st;
  if (stat(dir.c_str(), &st) == 0) return S_ISDIR(st.st_mode);
  std::string parent = parent_of(dir);
  if (parent != dir && !make_directories(parent)) return false;
  // EEXIST counts as success, because another process may have made the directory since the stat
  // above.
  return mkdir(dir.c_str(), 0700) == 0 || errno == EEXIST;
}

// A single write may take only part of the text, so the loop goes on from `done`. A result of zero
// is a failure, else the loop could spin forever.
bool write_all(int fd, const std::string &text) {
  size_t done = 0;
  while (done < text.size()) {
    ssize_t n = ::write(fd, text.data() + done, text.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    done += static_cast<size_t>(n);
  }
  return true;
}

// A rename is recorded in the directory, so that must be flushed too for the new name to survive a
// crash. Errors are ignored: the file has been replaced by then.
void sync_directory(const std::string &dir) {
  int fd = open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return;
  fsync(fd);
  close(fd);
}

// The file the profile's path finally names, so a profile that is a link
// is written through the link instead of replacing it (also a link to a
// file that does not exist yet).
std::string write_target(const std::string &path) {
  std::string current = path;
  // The limit of 16 links ends the walk when links form a circle.
  for (int depth = 0; depth < 16; ++depth) {
    struct stat st;
    if (lstat(current.c_str(), &st) != 0 || !S_ISLNK(st.st_mode)) return current;
    char target[PATH_MAX];
    ssize_t n = readlink(current.c_str(), target, sizeof target - 1);
    if (n <= 0) return current;
    target[n] = '\0';
    // A relative target counts from the link's own directory, not the current one: a link /a/x to
    // "b/y" leads to /a/b/y.
    current = target[0] == '/' ? std::string(target) : parent_of(current) + "/" + target;
  }
  return current;
}

// Holds an exclusive flock for the object's lifetime; the constructor waits until other holders
// let go. The lock sits on a side file because each write puts a new inode in the profile's place,
// and a lock on the old one would no longer keep anybody out.
class FileLock {
 public:
  explicit FileLock(const std::string &path) {
    // O_CLOEXEC keeps a launched program from inheriting the descriptor, and with it the lock.
    fd_ = open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
    if (fd_ < 0) return;
    while (flock(fd_, LOCK_EX) != 0) {
      if (errno != EINTR) {
        close(fd_);
        fd_ = -1;
        return;
      }
    }
  }
  ~FileLock() {
    if (fd_ >= 0) close(fd_);  // releases the lock
  }
  FileLock(const FileLock &) = delete;
  FileLock &operator=(const FileLock &) = delete;
  bool held() const { return fd_ >= 0; }

 private:
  int fd_ = -1;
};

std::string absolute(const std::string &path) {
  if (path.empty() || path[0] == '/') return path;
  char cwd[PATH_MAX];
  if (!getcwd(cwd, sizeof cwd)) return path;
  return std::string(cwd) + "/" + path;
}

// Tries XDG_CONFIG_HOME if it is absolute, then HOME, then the user database, then /tmp.
// HOME=/home/u gives /home/u/.config/os2.
std::string config_directory() {
  const char *xdg = getenv("XDG_CONFIG_HOME");
  if (xdg && xdg[0] == '/') return std::string(xdg) + "/os2";
  const char *home = getenv("HOME");
  std::string h = home && *home ? home : "";
  if (h.empty()) {
    struct passwd pw, *result = nullptr;
    char buffer[4096];
    // pw_dir points into `buffer`, so it is copied to `h` before the buffer goes out of scope.
    if (getpwuid_r(getuid(), &pw, buffer, sizeof buffer, &result) == 0 && result) h = result->pw_dir;
  }
  if (h.empty()) h = "/tmp";
  return h + "/.config/os2";
}

// A profile named by a variable.  A relative name is fixed against the
// directory current when it is first used, so a later change of directory
// (program launch changes it) does not move the profile.
std::string named_by(const char *variable, const char *file_name) {
  static std::mutex mutex;
  static std::map<std::string, std::string> fixed;
  const char *value = getenv(variable);
  std::string raw = value && *value ? value : "";
  // The key includes the variable's value, or the configuration directory when it is empty, so a
  // change of the environment leads to a new entry instead of the old path.
  std::string key = std::string(variable) + "=" + raw + (raw.empty() ? config_directory() : "");
  std::lock_guard<std::mutex> lock(mutex);
  auto it = fixed.find(key);
  if (it != fixed.end()) return it->second;
  std::string path;
  if (raw.empty())
    path = config_directory() + "/" + file_name;
  else if (raw.size() >= 2 && raw[1] == ':')
    path = msgpath::to_linux(raw);
  else
    path = absolute(raw);
  fixed[key] = path;
  return path;
}

}  // namespace

// Contents are cleared and the stamp reset first, so every early return leaves an empty profile
// with the default stamp.
ProfileFile::Load ProfileFile::load(Contents *contents, bool *sound, Stamp *stamp) const {
  contents->apps.clear();
  *sound = true;
  *stamp = Stamp{};
  int fd = open(path_.c_str(), O_RDONLY | O_CLOEXEC);
  // The difference matters to write(): a missing file may be created, an unreadable one must not
  // be replaced.
  if (fd < 0) return errno == ENOENT || errno == ENOTDIR ? Load::missing : Load::unreadable;
  // The stamp comes from this fstat, before the bytes are read. If the file's size or time changes
  // during the reading, the stamp no longer matches and the next refresh() loads again.
  struct stat st;
  if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    close(fd);
    return Load::unreadable;
  }
  // One byte beyond the limit tells the reader that the file was cut.
  std::vector<char> bytes(std::min<size_t>(static_cast<size_t>(st.st_size), kMaxFileSize + 1));
  size_t done = 0;
  while (done < bytes.size()) {
    ssize_t n = ::read(fd, bytes.data() + done, bytes.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) {
      close(fd);
      return Load::unreadable;
    }
    // The file may have shrunk since the fstat; `done` then holds the real length.
    if (n == 0) break;
    done += static_cast<size_t>(n);
  }
  close(fd);
  *sound = parse(bytes.data(), done, contents);
  *stamp = Stamp{st.st_dev, st.st_ino, st.st_size, st.st_mtim.tv_sec * 1000000000LL + st.st_mtim.tv_nsec};
  return Load::ok;
}

// Call with mutex_ held. A missing file keeps the default stamp with size -1, which equals the
// stamp load() left for it, so its absence is cached too. A file that exists but can't be read
// never matches that stamp and is tried again on each call.
void ProfileFile::refresh() {
  struct stat st;
  Stamp now;
  if (stat(path_.c_str(), &st) == 0)
    now = Stamp{st.st_dev, st.st_ino, st.st_size, st.st_mtim.tv_sec * 1000000000LL + st.st_mtim.tv_nsec};
  if (cache_valid_ && now == cache_stamp_) return;
  bool sound;
  Stamp stamp;
  load(&cache_, &sound, &stamp);  // a missing or unreadable file reads as empty
  cache_stamp_ = stamp;
  cache_valid_ = true;
}

// The reader runs with mutex_ held: the reference is good only during the call, and the reader
// must not call read() or write() on this object.
void ProfileFile::read(const std::function<void(const Contents &)> &reader) {
  std::lock_guard<std::mutex> lock(mutex_);
  refresh();
  reader(cache_);
}

namespace {

// ".OS2.INI.~" and six characters of mkostemp's choice.
std::string temporary_prefix(const std::string &target) { return "." + base_of(target) + ".~"; }

// A temporary file exists only while its writer holds the lock, so under
// the lock every one found belongs to a writer that died mid-write.
void remove_abandoned(const std::string &dir, const std::string &prefix) {
  DIR *d = opendir(dir.c_str());
  if (!d) return;
  while (struct dirent *entry = readdir(d)) {
    if (std::strlen(entry->d_name) == prefix.size() + 6 &&
        std::strncmp(entry->d_name, prefix.c_str(), prefix.size()) == 0)
      unlinkat(dirfd(d), entry->d_name, 0);
  }
  closedir(d);
}

}  // namespace

bool ProfileFile::replace(const std::string &target, const std::string &text, bool keep_damaged) {
  std::string dir = parent_of(target);
  remove_abandoned(dir, temporary_prefix(target));
  std::string temp = dir + "/" + temporary_prefix(target) + "XXXXXX";
  std::vector<char> name(temp.begin(), temp.end());
  name.push_back('\0');
  int fd = mkostemp(name.data(), O_CLOEXEC);
  if (fd < 0) return false;
  bool ok = fchmod(fd, 0600) == 0 && write_all(fd, text) && fsync(fd) == 0;
  ok = close(fd) == 0 && ok;
  if (ok && keep_damaged) {
    // What could not be read is not lost: the old file stays beside it.
    std::string bad = target + ".bad";
    unlink(bad.c_str());
    ok = link(target.c_str(), bad.c_str()) == 0;
  }
  if (ok) ok = rename(name.data(), target.c_str()) == 0;
  if (!ok) {
    unlink(name.data());
    return false;
  }
  sync_directory(dir);
  return true;
}

// `change` runs with both locks held. When it answers false nothing is written and the result is
// still true.
bool ProfileFile::write(const std::function<bool(Contents &)> &change) {
  std::lock_guard<std::mutex> lock(mutex_);
  if (create_directory_ && !make_directories(parent_of(path_))) return false;
  // Resolved before locking, so that paths which link to the same file use the same lock.
  std::string target = write_target(path_);
  FileLock file_lock(target + ".lock");
  if (!file_lock.held()) return false;

  // Read afresh under the lock: another program may have written since.
  Contents contents;
  bool sound;
  Stamp stamp;
  Load loaded = load(&contents, &sound, &stamp);
  if (loaded == Load::unreadable) return false;  // never replace what we could not read
  if (!change(contents)) {
    cache_ = std::move(contents);
    cache_stamp_ = stamp;
    cache_valid_ = true;
    return true;
  }
  std::string text = serialize(contents);
  if (text.size() > kMaxFileSize) return false;
  // Only a file that existed and was damaged has something to keep as .bad.
  if (!replace(target, text, loaded == Load::ok && !sound)) return false;

  struct stat st;
  cache_ = std::move(contents);
  // The replaced file has a new inode and time. Without the new stamp the next read would load
  // again what is already in memory, which is what happens if this stat fails.
  cache_valid_ = stat(path_.c_str(), &st) == 0;
  if (cache_valid_)
    cache_stamp_ = Stamp{st.st_dev, st.st_ino, st.st_size, st.st_mtim.tv_sec * 1000000000LL + st.st_mtim.tv_nsec};
  return true;
}

std::string user_profile_path() { return named_by("USER_INI", "OS2.INI"); }
std::string system_profile_path() { return named_by("SYSTEM_INI", "OS2SYS.INI"); }

// Paths are compared as text, and objects stay for the life of the process. create_directory
// counts only in the first call for a path.
std::shared_ptr<ProfileFile> profile_for_path(const std::string &path, bool create_directory) {
  static std::mutex mutex;
  static std::map<std::string, std::shared_ptr<ProfileFile>> profiles;
  std::lock_guard<std::mutex> lock(mutex);
  auto &slot = profiles[path];
  if (!slot) slot = std::make_shared<ProfileFile>(path, create_directory);
  return slot;
}

}  // namespace plat::prf
