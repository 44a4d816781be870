// The calling end of the channel: one request to the copy that holds it,
// and its whole reply.
#include <errno.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "channel_socket.h"
#include "plat/desk.h"
#include "plat/errors.h"

namespace plat::channel {
namespace {

using Clock = std::chrono::steady_clock;

// Closes the socket on every return path of the call.
struct Fd {
  int fd;
  ~Fd() {
    if (fd >= 0) ::close(fd);
  }
};

// Never negative, since poll() takes a negative timeout as no limit; at 0 it still reports data
// that has already arrived.
int ms_left(Clock::time_point deadline) {
  auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
  return left < 0 ? 0 : static_cast<int>(left);
}

// Reads packets until the header's length of data has come.
APIRET read_reply(int fd, Clock::time_point deadline, std::vector<unsigned char> *all, ULONG *status) {
  std::vector<unsigned char> packet(kPacketBytes);
  // Only the header is expected at first; once it is in, the target grows by the length it states.
  // With 40000 bytes of data the target is 40008, which arrives as packets of 32768 and 7240
  // bytes.
  size_t wanted = kHeaderBytes;
  bool have_header = false;
  while (all->size() < wanted) {
    pollfd p = {fd, POLLIN, 0};
    int ready = ::poll(&p, 1, ms_left(deadline));
    if (ready < 0 && errno == EINTR) continue;
    if (ready == 0) return ERROR_TIMEOUT;
    if (ready < 0) return ERROR_BROKEN_PIPE;
    ssize_t n = ::recv(fd, packet.data(), packet.size(), 0);
    // The socket has its own receive timeout, which shows up as EAGAIN; going round again lets
    // poll() judge by the caller's deadline.
    if (n < 0 && (errno == EINTR || errno == EAGAIN)) continue;
    // The other end went away before its reply was whole.
    if (n <= 0) return ERROR_BROKEN_PIPE;
    all->insert(all->end(), packet.begin(), packet.begin() + n);
    if (!have_header && all->size() >= kHeaderBytes) {
      ULONG length = 0;
      get_header(all->data(), status, &length);
      // Checked before the target is raised, so a peer's header cannot make the buffer grow past
      // the largest reply allowed.
      if (length > CHANNEL_MAX_REPLY) return ERROR_INVALID_DATA;
      wanted = kHeaderBytes + length;
      have_header = true;
    }
  }
  // The last packet may carry more than the header announced; such a reply is rejected rather than
  // cut.
  if (all->size() != wanted) return ERROR_INVALID_DATA;
  return NO_ERROR;
}

}  // namespace
}  // namespace plat::channel

using namespace plat::channel;

extern "C" {

APIRET PlatChannelCall(PCSZ name, const void *request, ULONG cb, ULONG timeoutMs, ULONG *pStatus, PVOID *pReply,
                       PULONG pcbReply) {
  // Outputs are cleared before any check, so a call that fails early leaves a null reply, length 0
  // and status 0.
  if (pReply) *pReply = nullptr;
  if (pcbReply) *pcbReply = 0;
  if (pStatus) *pStatus = 0;
  if (!request || cb == 0 || cb > CHANNEL_MAX_REQUEST) return ERROR_INVALID_PARAMETER;
  Paths paths;
  APIRET rc = paths_for(name, &paths);
  if (rc != NO_ERROR) return rc;
  auto deadline = Clock::now() + std::chrono::milliseconds(timeoutMs);
  Fd s{::socket(AF_UNIX, SOCK_SEQPACKET | SOCK_CLOEXEC, 0)};
  if (s.fd < 0) return ERROR_TOO_MANY_OPEN_FILES;
  sockaddr_un addr = address_of(paths.socket);
  int connected;
  do {
    connected = ::connect(s.fd, reinterpret_cast<sockaddr *>(&addr), sizeof addr);
  } while (connected != 0 && errno == EINTR);
  // No socket, or one that nobody listens on any more.
  if (connected != 0) return errno == EACCES ? ERROR_ACCESS_DENIED : ERROR_FILE_NOT_FOUND;
  // Done before sending, so the request's bytes never reach a process of another user.
  if (!peer_is_same_user(s.fd)) return ERROR_ACCESS_DENIED;
  set_peer_timeouts(s.fd, kPeerTimeoutMs);
  ssize_t sent;
  do {
    // On a SOCK_SEQPACKET socket one send is one packet, so the request goes as a unit.
    // MSG_NOSIGNAL turns a vanished peer into an error return instead of a SIGPIPE.
    sent = ::send(s.fd, request, cb, MSG_NOSIGNAL);
  } while (sent < 0 && errno == EINTR);
  if (sent != static_cast<ssize_t>(cb)) return ERROR_FILE_NOT_FOUND;
  std::vector<unsigned char> all;
  ULONG status = 0;
  rc = read_reply(s.fd, deadline, &all, &status);
  if (rc != NO_ERROR) return rc;
  size_t length = all.size() - kHeaderBytes;
  if (pStatus) *pStatus = status;
  if (pcbReply) *pcbReply = static_cast<ULONG>(length);
  if (pReply) {
    // The extra byte holds a terminating zero, so a text reply can be used as a C string and an
    // empty one still yields a block to free.
    auto *block = static_cast<unsigned char *>(std::malloc(length + 1));
    if (!block) return ERROR_NOT_ENOUGH_MEMORY;
    if (length) std::memcpy(block, all.data() + kHeaderBytes, length);
    block[length] = 0;
    *pReply = block;
  }
  return NO_ERROR;
}

// Pairs with the malloc() in PlatChannelCall; a null reply is fine.
void PlatChannelFreeReply(PVOID reply) { std::free(reply); }

}  // extern "C"
