// The server end of a named pipe, its name in the runtime directory and the
// process's table of its pipes.
#include <errno.h>
#include <fcntl.h>
#include <stdio.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <chrono>
#include <cstring>
#include <map>
#include <new>

#include "pipe_internal.h"
#include "runtime_dir.h"
#include "plat/dosipc.h"

namespace plat::pipe {

namespace {

constexpr ULONG kDirectionMask = 0x0003;
constexpr ULONG kOpenModeKnown = kDirectionMask | NP_NOINHERIT | NP_NOWRITEBEHIND;
constexpr ULONG kDefaultWaitMs = 50;
// Kernel bytes a socket buffer spends per byte of 8-byte messages (one
// such message takes about 768), with some room: a buffer asked for n
// bytes then holds at least n bytes of them, as far as the system's largest
// socket buffer allows (the default allows 4096 bytes).
constexpr ULONG kKernelBytesPerByte = 100;

// The references are weak, so the table keeps no server alive. An entry can outlast its server;
// find_server then returns null and create may reuse the name.
struct Table {
  std::mutex mutex;
  std::map<std::string, std::weak_ptr<Server>> servers;
};

Table &table() {
  // Allocated once and never destroyed, so a pipe closed while the process exits still finds it.
  static auto *t = new Table;
  return *t;
}

// A socket address for a path; a path too long for sun_path is reached
// through an open descriptor of its directory.
class SocketAddress {
 public:
  // A path fits when it and its terminating null fill at most sun_path, 108 bytes on Linux.
  // Otherwise the directory is opened and the address becomes something like /proc/self/fd/7/ plus
  // the file name, whose length no longer depends on how deep the directory lies. Callers must
  // check ok() before using the address.
  SocketAddress(const std::string &dir, const std::string &file) {
    addr_.sun_family = AF_UNIX;
    std::string full = dir + "/" + file;
    if (full.size() < sizeof addr_.sun_path) {
      std::memcpy(addr_.sun_path, full.c_str(), full.size() + 1);
      ok_ = true;
      return;
    }
    dir_fd_ = open(dir.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC);
    if (dir_fd_ < 0) return;
    int n = snprintf(addr_.sun_path, sizeof addr_.sun_path, "/proc/self/fd/%d/%s", dir_fd_, file.c_str());
    ok_ = n > 0 && static_cast<size_t>(n) < sizeof addr_.sun_path;
  }
  // The /proc form resolves only while the directory descriptor is open, so the object has to
  // outlive the bind or connect that uses it.
  ~SocketAddress() {
    if (dir_fd_ >= 0) ::close(dir_fd_);
  }
  bool ok() const { return ok_; }
  const sockaddr *get() const { return reinterpret_cast<const sockaddr *>(&addr_); }
  socklen_t size() const { return sizeof addr_; }

 private:
  sockaddr_un addr_ = {};
  int dir_fd_ = -1;
  bool ok_ = false;
};

void set_send_buffer(int fd, ULONG bytes) {
  if (bytes == 0) return;
  // For 4096 bytes this asks for 4096 * 100 / 2 = 204800, which the kernel doubles to 409600. The
  // product is taken in 64 bits because a large ULONG times 100 would overflow 32, and the result
  // is capped at 1 << 30 to fit the int that setsockopt takes.
  uint64_t wanted = static_cast<uint64_t>(bytes) * kKernelBytesPerByte / 2;  // the kernel doubles it
  int size = wanted > (1u << 30) ? (1 << 30) : static_cast<int>(wanted);
  setsockopt(fd, SOL_SOCKET, SO_SNDBUF, &size, sizeof size);
}

// Not a mere test: when it returns false, this descriptor now holds the write lock. The lock
// belongs to the open file description, so it also conflicts with a second open of the file in
// this process, and it goes when the descriptor is closed. Any fcntl failure counts as owned by
// others.
bool others_own(int lock_fd) {
  struct flock lock = {};
  lock.l_type = F_WRLCK;
  lock.l_whence = SEEK_SET;
  return fcntl(lock_fd, F_OFD_SETLK, &lock) != 0;
}

// The direction is seen from the server: inbound data flows from client to server, so the client
// may only write. As create refuses the value 3, the default case is the two-way pipe, which takes
// any client access.
bool access_fits(ULONG direction, Access access) {
  switch (direction) {
    case NP_ACCESS_INBOUND: return access == Access::kWrite;
    case NP_ACCESS_OUTBOUND: return access == Access::kRead;
    default: return true;
  }
}

}  // namespace

std::shared_ptr<Server> find_server(const std::string &canonical) {
  Table &t = table();
  std::lock_guard<std::mutex> lock(t.mutex);
  auto it = t.servers.find(canonical);
  // lock() gives null for a server that is already being destroyed, so a caller gets either a live
  // server or nothing.
  return it == t.servers.end() ? nullptr : it->second.lock();
}

APIRET probe_foreign(const std::string &canonical) {
  std::string dir;
  APIRET rc = runtime_dir(&dir);
  if (rc != NO_ERROR) return rc;
  SocketAddress address(dir, object_file_name("pipe", canonical));
  if (!address.ok()) return ERROR_FILE_NOT_FOUND;
  // Non-blocking, so a listener with a full backlog fails the connect at once instead of hanging
  // the probe; that case ends as ERROR_ACCESS_DENIED below.
  int fd = socket(AF_UNIX, SOCK_SEQPACKET | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
  if (fd < 0) return ERROR_TOO_MANY_OPEN_FILES;
  int connected;
  do {
    connected = ::connect(fd, address.get(), address.size());
  } while (connected != 0 && errno == EINTR);
  if (connected != 0) {
    int error = errno;
    ::close(fd);
    // No socket, or one nobody listens on (its owner died).
    if (error == ENOENT || error == ECONNREFUSED || error == ENOTDIR) return ERROR_FILE_NOT_FOUND;
    return ERROR_ACCESS_DENIED;  // a live listener that takes nobody now
  }
  struct ucred peer = {};
  socklen_t length = sizeof peer;
  // The kernel recorded these credentials when the owner called listen, so they can be read
  // without the owner accepting the connection.
  int got = getsockopt(fd, SOL_SOCKET, SO_PEERCRED, &peer, &length);
  ::close(fd);
  if (got == 0 && peer.pid == getpid()) return ERROR_PIPE_BUSY;
  return ERROR_ACCESS_DENIED;
}

APIRET Server::create(const std::string &canonical, ULONG open_mode, ULONG pipe_mode,
                      ULONG out_buffer, ULONG in_buffer, ULONG timeout,
                      std::shared_ptr<Server> *result) {
  if ((open_mode & ~kOpenModeKnown) != 0 || (open_mode & kDirectionMask) == 3)
    return ERROR_INVALID_PARAMETER;
  // Only one kind of pipe is made: message type, message read mode, a single instance.
  if (pipe_mode != (NP_TYPE_MESSAGE | NP_READMODE_MESSAGE | 1)) return ERROR_INVALID_PARAMETER;
  std::string dir;
  APIRET rc = runtime_dir(&dir);
  if (rc != NO_ERROR) return rc;

  Table &t = table();
  // Held to the end, so two threads creating one name cannot both pass the check below. On an
  // early return the half-made server is destroyed; its destructor closes the descriptors opened
  // so far and takes no lock.
  std::lock_guard<std::mutex> lock(t.mutex);
  auto known = t.servers.find(canonical);
  if (known != t.servers.end() && !known->second.expired()) return ERROR_PIPE_BUSY;

  std::shared_ptr<Server> server(new (std::nothrow) Server);
  if (!server) return ERROR_NOT_ENOUGH_MEMORY;
  server->canonical_ = canonical;
  server->direction_ = open_mode & kDirectionMask;
  server->in_buffer_ = in_buffer;
  server->out_buffer_ = out_buffer;
  server->timeout_ = timeout;

  // Owning the name: the lock lasts as long as this process has the pipe.
  std::string file = object_file_name("pipe", canonical);
  server->lock_fd_ = open((dir + "/" + file + ".lock").c_str(),
                          O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
  if (server->lock_fd_ < 0) return ERROR_ACCESS_DENIED;
  if (others_own(server->lock_fd_)) return ERROR_PIPE_BUSY;

  // What a dead owner left is ours to replace.
  std::string socket_path = dir + "/" + file;
  struct stat st;
  // Done only after the name's lock is held, since a live owner's socket would otherwise be
  // removed. lstat does not follow links, so a link or an ordinary file here is refused and left
  // alone.
  if (lstat(socket_path.c_str(), &st) == 0) {
    if (!S_ISSOCK(st.st_mode) || unlink(socket_path.c_str()) != 0) return ERROR_ACCESS_DENIED;
  }
  server->listen_fd_ = socket(AF_UNIX, SOCK_SEQPACKET | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
  if (server->listen_fd_ < 0) return ERROR_TOO_MANY_OPEN_FILES;
  SocketAddress address(dir, file);
  if (!address.ok() || bind(server->listen_fd_, address.get(), address.size()) != 0 ||
      listen(server->listen_fd_, 8) != 0) {
    if (errno == EADDRINUSE) return ERROR_PIPE_BUSY;
    return ERROR_ACCESS_DENIED;
  }
  server->socket_path_ = socket_path;
  t.servers[canonical] = server;
  *result = std::move(server);
  return NO_ERROR;
}

Server::~Server() { release_name(); }

void Server::release_name() {
  // Each field is reset once released, so the destructor can run this again after close() without
  // releasing anything twice.
  if (!socket_path_.empty()) unlink(socket_path_.c_str());
  socket_path_.clear();
  if (listen_fd_ >= 0) ::close(listen_fd_);
  listen_fd_ = -1;
  // Last, so no other process takes the name before the socket is gone.
  if (lock_fd_ >= 0) ::close(lock_fd_);
  lock_fd_ = -1;
}

// Connections to the name from outside (other processes probing it) are
// closed unread.
void Server::drain_refused() {
  if (listen_fd_ < 0) return;
  for (;;) {
    // The listening socket is non-blocking: when the queue is empty accept4 fails and the loop
    // ends. Emptying the queue also frees backlog places for later probes.
    int fd = accept4(listen_fd_, nullptr, nullptr, SOCK_CLOEXEC | SOCK_NONBLOCK);
    if (fd < 0) {
      if (errno == EINTR) continue;
      return;
    }
    ::close(fd);
  }
}

APIRET Server::read(void *buffer, ULONG length, ULONG *actual) {
  if (!actual || (!buffer && length)) return ERROR_INVALID_PARAMETER;
  *actual = 0;
  if (direction_ == NP_ACCESS_OUTBOUND) return ERROR_ACCESS_DENIED;
  std::shared_ptr<Connection> connection;
  {
    // The mutex is held only to copy the pointer. read_message may block for long, and disconnect
    // or close needs the mutex to shut the connection and wake it; the copy keeps the Connection
    // alive after they drop theirs.
    std::lock_guard<std::mutex> lock(mutex_);
    if (state_ == State::kClosed) return ERROR_BROKEN_PIPE;
    connection = connection_;
  }
  if (!connection) return ERROR_PIPE_NOT_CONNECTED;
  return connection->read_message(buffer, length, actual);
}

APIRET Server::write(const void *buffer, ULONG length, ULONG *actual) {
  if (!actual || (!buffer && length)) return ERROR_INVALID_PARAMETER;
  *actual = 0;
  if (direction_ == NP_ACCESS_INBOUND) return ERROR_ACCESS_DENIED;
  std::shared_ptr<Connection> connection;
  {
    std::lock_guard<std::mutex> lock(mutex_);
    if (state_ == State::kClosed) return ERROR_BROKEN_PIPE;
    connection = connection_;
  }
  if (!connection) return ERROR_PIPE_NOT_CONNECTED;
  return connection->write_message(buffer, length, actual);
}

APIRET Server::close() {
  {
    Table &t = table();
    // The table's mutex is released before mutex_ is taken, so the two are never held together
    // here. The pointer comparison spares the entry of a newer server with the same name.
    std::lock_guard<std::mutex> lock(t.mutex);
    auto it = t.servers.find(canonical_);
    if (it != t.servers.end() && it->second.lock().get() == this) t.servers.erase(it);
  }
  std::lock_guard<std::mutex> lock(mutex_);
  if (state_ == State::kClosed) return NO_ERROR;
  state_ = State::kClosed;
  // Dropping the pointer alone would not wake a thread in read or write, which holds its own copy;
  // shut does.
  if (connection_) connection_->shut();
  connection_.reset();
  release_name();
  changed_.notify_all();
  return NO_ERROR;
}

APIRET Server::connect() {
  std::unique_lock<std::mutex> lock(mutex_);
  drain_refused();
  // Only a disconnected pipe has to be put back to listening. If a client attached before this
  // call, the state is already kConnected and the wait below returns at once.
  if (state_ == State::kDisconnected) {
    state_ = State::kListening;
    changed_.notify_all();
  }
  // The wait gives up mutex_ so that attach can set kConnected. A disconnect or close from another
  // thread ends it too.
  changed_.wait(lock, [&] { return state_ != State::kListening; });
  return state_ == State::kClosed ? ERROR_BROKEN_PIPE : NO_ERROR;
}

// Afterwards reads and writes get ERROR_PIPE_NOT_CONNECTED and clients ERROR_PIPE_BUSY, until
// connect() makes the pipe listen again.
APIRET Server::disconnect() {
  std::lock_guard<std::mutex> lock(mutex_);
  if (state_ == State::kClosed) return ERROR_BROKEN_PIPE;
  if (connection_) connection_->shut();
  connection_.reset();
  state_ = State::kDisconnected;
  changed_.notify_all();
  return NO_ERROR;
}

APIRET Server::attach(Access access, std::shared_ptr<Connection> *client_end) {
  std::lock_guard<std::mutex> lock(mutex_);
  drain_refused();
  if (state_ == State::kClosed) return ERROR_FILE_NOT_FOUND;
  if (state_ != State::kListening) return ERROR_PIPE_BUSY;
  if (!access_fits(direction_, access)) return ERROR_ACCESS_DENIED;
  int ends[2];
  // Unlike the listening socket this pair is blocking, which the waits in read_message and
  // write_message rely on.
  if (socketpair(AF_UNIX, SOCK_SEQPACKET | SOCK_CLOEXEC, 0, ends) != 0)
    return errno == EMFILE || errno == ENFILE ? ERROR_TOO_MANY_OPEN_FILES : ERROR_NOT_ENOUGH_MEMORY;
  // For Unix sockets the sender's buffer limits what can be queued, so the server's input size is
  // set on the client's end.
  set_send_buffer(ends[1], in_buffer_);   // client to server
  set_send_buffer(ends[0], out_buffer_);  // server to client
  std::shared_ptr<Connection> server_end(new (std::nothrow) Connection(ends[0]));
  std::shared_ptr<Connection> client(new (std::nothrow) Connection(ends[1]));
  if (!server_end || !client) {
    // A Connection that was made closes its own end; only an end without one is closed by hand.
    if (!server_end) ::close(ends[0]);
    if (!client) ::close(ends[1]);
    return ERROR_NOT_ENOUGH_MEMORY;
  }
  connection_ = std::move(server_end);
  state_ = State::kConnected;
  changed_.notify_all();
  *client_end = std::move(client);
  return NO_ERROR;
}

APIRET Server::wait_free(ULONG timeout) {
  std::unique_lock<std::mutex> lock(mutex_);
  auto free_or_closed = [&] { return state_ == State::kListening || state_ == State::kClosed; };
  if (timeout == NP_INDEFINITE_WAIT) {
    changed_.wait(lock, free_or_closed);
  } else {
    // With NP_DEFAULT_WAIT, a pipe created with timeout 200 waits 200 ms and one created with 0
    // waits 50 ms.
    ULONG ms = timeout != NP_DEFAULT_WAIT ? timeout : (timeout_ != 0 ? timeout_ : kDefaultWaitMs);
    if (!changed_.wait_for(lock, std::chrono::milliseconds(ms), free_or_closed)) return ERROR_SEM_TIMEOUT;
  }
  // NO_ERROR reserves nothing: another client may attach first, and the caller's open then still
  // gets ERROR_PIPE_BUSY.
  return state_ == State::kClosed ? ERROR_FILE_NOT_FOUND : NO_ERROR;
}

}  // namespace plat::pipe
