// The channel's names, peer check and reply framing.
#include "channel_socket.h"

#include <sys/time.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>

#include "platform/dos/runtime_dir.h"
#include "plat/errors.h"

namespace plat::channel {

APIRET paths_for(PCSZ name, Paths *out) {
  if (!name || !*name) return ERROR_INVALID_NAME;
  std::string dir;
  APIRET rc = runtime_dir(&dir);
  if (rc != NO_ERROR) return rc;
  // A copy on another display is another copy: each display has its own.
  const char *display = std::getenv("DISPLAY");
  // Name "x" on display ":0" gives \CHANNEL\x@:0; with DISPLAY unset nothing follows the @.
  std::string canonical = std::string("\\CHANNEL\\") + name + "@" + (display ? display : "");
  std::string base = dir + "/" + object_file_name("chan", canonical);
  out->socket = base;
  out->lock = base + ".lock";
  // Using >= keeps room for the terminating zero that address_of() copies. The lock's path is
  // longer but goes to open(), not into a socket address.
  if (out->socket.size() >= sizeof(sockaddr_un{}.sun_path)) return ERROR_FILENAME_EXCED_RANGE;
  return NO_ERROR;
}

sockaddr_un address_of(const std::string &path) {
  sockaddr_un addr = {};
  addr.sun_family = AF_UNIX;
  // Copies without a bound, so the path must have passed the length check in paths_for().
  std::memcpy(addr.sun_path, path.c_str(), path.size() + 1);
  return addr;
}

bool peer_is_same_user(int fd) {
  struct ucred peer = {};
  socklen_t length = sizeof peer;
  // The kernel supplies these credentials, not the peer; if they cannot be read, the answer is no.
  if (getsockopt(fd, SOL_SOCKET, SO_PEERCRED, &peer, &length) != 0 || length != sizeof peer) return false;
  return peer.uid == geteuid();
}

void set_peer_timeouts(int fd, int ms) {
  timeval tv = {};
  // 1500 ms splits into 1 s and 500000 us, as tv_usec must stay below a million.
  tv.tv_sec = ms / 1000;
  tv.tv_usec = (ms % 1000) * 1000;
  setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &tv, sizeof tv);
  setsockopt(fd, SOL_SOCKET, SO_SNDTIMEO, &tv, sizeof tv);
}

namespace {
// Lowest byte first whatever the host's order: 0x01020304 is written as 04 03 02 01.
void put32(unsigned char *out, ULONG v) {
  for (int i = 0; i < 4; ++i) out[i] = static_cast<unsigned char>(v >> (8 * i));
}
ULONG get32(const unsigned char *in) {
  ULONG v = 0;
  // Widened before the shift, because a byte promoted to int could run into the sign bit at 24.
  for (int i = 0; i < 4; ++i) v |= static_cast<ULONG>(in[i]) << (8 * i);
  return v;
}
}  // namespace

void put_header(unsigned char out[kHeaderBytes], ULONG status, ULONG length) {
  put32(out, status);
  put32(out + 4, length);
}

void get_header(const unsigned char in[kHeaderBytes], ULONG *status, ULONG *length) {
  *status = get32(in);
  *length = get32(in + 4);
}

}  // namespace plat::channel
