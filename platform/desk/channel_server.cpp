// The end of the channel held by the running copy: its lock, its socket,
// the thread that takes connections and checks each request, and the
// replies the window sends back.
#include <errno.h>
#include <fcntl.h>
#include <pthread.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <cstring>
#include <map>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

#include "channel_socket.h"
#include "plat/desk.h"
#include "plat/errors.h"
#include "plat/win.h"

namespace plat::channel {
namespace {

constexpr int kLockRetryMs = 50;
constexpr int kBacklog = 8;

struct Channel {
  Paths paths;
  int lock_fd = -1;
  int listen_fd = -1;
  bool listening = false;
  std::thread acceptor;
};

struct Request {
  int fd = -1;
  std::vector<unsigned char> bytes;
};

struct Tables {
  std::mutex mutex;
  ULONG next = 1;
  std::map<ULONG, std::unique_ptr<Channel>> channels;
  std::map<ULONG, std::unique_ptr<Request>> requests;
};

Tables &tables() {
  static auto *t = new Tables;
  return *t;
}

ULONG issue(Tables &t) {
  ULONG h = t.next++;
  if (t.next == 0) t.next = 1;
  return h;
}

bool try_lock(int fd) {
  struct flock lock = {};
  lock.l_type = F_WRLCK;
  lock.l_whence = SEEK_SET;
  return fcntl(fd, F_OFD_SETLK, &lock) == 0;
}

// Sends the whole reply, header first, in packets; false when the peer
// stops reading or is gone.
bool send_reply(int fd, ULONG status, const unsigned char *data, size_t cb) {
  std::vector<unsigned char> all(kHeaderBytes + cb);
  put_header(all.data(), status, static_cast<ULONG>(cb));
  if (cb) std::memcpy(all.data() + kHeaderBytes, data, cb);
  for (size_t at = 0; at < all.size();) {
    size_t n = std::min(kPacketBytes, all.size() - at);
    ssize_t sent = ::send(fd, all.data() + at, n, MSG_NOSIGNAL);
    if (sent < 0 && errno == EINTR) continue;
    if (sent <= 0) return false;
    at += static_cast<size_t>(sent);
  }
  return true;
}

void refuse(int fd) {
  send_reply(fd, CHANNEL_STATUS_REFUSED, nullptr, 0);
  ::close(fd);
}

// One connection: another user's is dropped unheard; a request that is
// empty, too long or does not come in time is refused; a good one goes to
// the window, which answers it.
void take(int fd, HWND hwnd, ULONG msg) {
  if (!peer_is_same_user(fd)) {
    ::close(fd);
    return;
  }
  set_peer_timeouts(fd, kPeerTimeoutMs);
  auto request = std::make_unique<Request>();
  request->bytes.resize(CHANNEL_MAX_REQUEST + 1);
  ssize_t n;
  do {
    n = ::recv(fd, request->bytes.data(), request->bytes.size(), MSG_TRUNC);
  } while (n < 0 && errno == EINTR);
  if (n <= 0 || n > static_cast<ssize_t>(CHANNEL_MAX_REQUEST)) {
    refuse(fd);
    return;
  }
  request->bytes.resize(static_cast<size_t>(n));
  request->fd = fd;
  Tables &t = tables();
  ULONG h;
  {
    std::lock_guard<std::mutex> lock(t.mutex);
    h = issue(t);
    t.requests[h] = std::move(request);
  }
  if (WinPostMsg(hwnd, msg, MPFROMLONG(h), MPFROMLONG(static_cast<ULONG>(n)))) return;
  std::unique_ptr<Request> lost;
  {
    std::lock_guard<std::mutex> lock(t.mutex);
    auto it = t.requests.find(h);
    if (it == t.requests.end()) return;
    lost = std::move(it->second);
    t.requests.erase(it);
  }
  refuse(lost->fd);
}

// Blocks in accept() until a copy calls or the channel is closed (which
// shuts the socket down and makes accept() fail).
void accept_loop(int listen_fd, HWND hwnd, ULONG msg) {
  pthread_setname_np(pthread_self(), "plat-channel");
  for (;;) {
    int fd = ::accept4(listen_fd, nullptr, nullptr, SOCK_CLOEXEC);
    if (fd >= 0) {
      take(fd, hwnd, msg);
      continue;
    }
    if (errno == EINTR || errno == ECONNABORTED) continue;
    // Out of descriptors: the caller waits in its backlog and times out.
    if (errno == EMFILE || errno == ENFILE || errno == ENOBUFS || errno == ENOMEM) {
      std::this_thread::sleep_for(std::chrono::milliseconds(100));
      continue;
    }
    return;
  }
}

Channel *find(Tables &t, HCHANNEL h) {
  auto it = t.channels.find(h);
  return it == t.channels.end() ? nullptr : it->second.get();
}

}  // namespace
}  // namespace plat::channel

using namespace plat::channel;

extern "C" {

APIRET PlatChannelOpen(PCSZ name, ULONG waitMs, HCHANNEL *phch) {
  if (!phch) return ERROR_INVALID_PARAMETER;
  *phch = 0;
  auto channel = std::make_unique<Channel>();
  APIRET rc = paths_for(name, &channel->paths);
  if (rc != NO_ERROR) return rc;
  int fd = ::open(channel->paths.lock.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
  if (fd < 0) return errno == EACCES || errno == ELOOP ? ERROR_ACCESS_DENIED : ERROR_OPEN_FAILED;
  auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(waitMs);
  while (!try_lock(fd)) {
    if (std::chrono::steady_clock::now() >= deadline) {
      ::close(fd);
      return ERROR_PIPE_BUSY;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(kLockRetryMs));
  }
  channel->lock_fd = fd;
  Tables &t = tables();
  std::lock_guard<std::mutex> lock(t.mutex);
  *phch = issue(t);
  t.channels[*phch] = std::move(channel);
  return NO_ERROR;
}

APIRET PlatChannelListen(HCHANNEL hch, HWND hwnd, ULONG msg) {
  Tables &t = tables();
  std::lock_guard<std::mutex> lock(t.mutex);
  Channel *c = find(t, hch);
  if (!c) return ERROR_INVALID_HANDLE;
  if (c->listening) return ERROR_PIPE_BUSY;
  int fd = ::socket(AF_UNIX, SOCK_SEQPACKET | SOCK_CLOEXEC, 0);
  if (fd < 0) return ERROR_TOO_MANY_OPEN_FILES;
  // Whatever socket is there was left by a copy that is gone: the lock
  // is ours.
  ::unlink(c->paths.socket.c_str());
  sockaddr_un addr = address_of(c->paths.socket);
  if (::bind(fd, reinterpret_cast<sockaddr *>(&addr), sizeof addr) != 0) {
    ::close(fd);
    return ERROR_ACCESS_DENIED;
  }
  // The directory is private already; the socket is the user's alone too.
  ::chmod(c->paths.socket.c_str(), 0600);
  if (::listen(fd, kBacklog) != 0) {
    ::close(fd);
    ::unlink(c->paths.socket.c_str());
    return ERROR_ACCESS_DENIED;
  }
  c->listen_fd = fd;
  c->listening = true;
  c->acceptor = std::thread(accept_loop, fd, hwnd, msg);
  return NO_ERROR;
}

APIRET PlatChannelClose(HCHANNEL hch) {
  std::unique_ptr<Channel> c;
  {
    Tables &t = tables();
    std::lock_guard<std::mutex> lock(t.mutex);
    auto it = t.channels.find(hch);
    if (it == t.channels.end()) return ERROR_INVALID_HANDLE;
    c = std::move(it->second);
    t.channels.erase(it);
  }
  if (c->listening) {
    ::shutdown(c->listen_fd, SHUT_RDWR);
    if (c->acceptor.joinable()) c->acceptor.join();
    ::close(c->listen_fd);
    ::unlink(c->paths.socket.c_str());
  }
  ::close(c->lock_fd);
  return NO_ERROR;
}

APIRET PlatChannelQueryRequest(HCHANREQ hreq, PVOID buffer, ULONG cb, PULONG pcbActual) {
  Tables &t = tables();
  std::lock_guard<std::mutex> lock(t.mutex);
  auto it = t.requests.find(hreq);
  if (it == t.requests.end()) return ERROR_INVALID_HANDLE;
  const std::vector<unsigned char> &bytes = it->second->bytes;
  if (pcbActual) *pcbActual = static_cast<ULONG>(bytes.size());
  if (!buffer || cb < bytes.size()) return ERROR_BUFFER_OVERFLOW;
  std::memcpy(buffer, bytes.data(), bytes.size());
  return NO_ERROR;
}

APIRET PlatChannelReply(HCHANREQ hreq, ULONG status, const void *data, ULONG cb) {
  std::unique_ptr<Request> request;
  {
    Tables &t = tables();
    std::lock_guard<std::mutex> lock(t.mutex);
    auto it = t.requests.find(hreq);
    if (it == t.requests.end()) return ERROR_INVALID_HANDLE;
    request = std::move(it->second);
    t.requests.erase(it);
  }
  if (cb > CHANNEL_MAX_REPLY) cb = CHANNEL_MAX_REPLY;
  bool sent = send_reply(request->fd, status, static_cast<const unsigned char *>(data), data ? cb : 0);
  ::close(request->fd);
  return sent ? NO_ERROR : ERROR_BROKEN_PIPE;
}

}  // extern "C"
