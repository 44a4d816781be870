// What both ends of the channel between copies share: where its socket and
// lock live, the peer check, and the reply's framing.
#pragma once

#include <sys/socket.h>
#include <sys/un.h>

#include <string>

#include "plat/types.h"

namespace plat::channel {

// A reply travels as a header (status, then the length of the data, both
// 32-bit little-endian) and the data, cut into packets of this size.
constexpr size_t kHeaderBytes = 8;
constexpr size_t kPacketBytes = 32768;
// How long one end waits on a peer that neither sends nor reads.
constexpr int kPeerTimeoutMs = 2000;

struct Paths {
  std::string socket;
  std::string lock;
};

// The socket and lock file of a channel name for this user and display,
// in the runtime directory.  ERROR_INVALID_NAME for an empty name, the
// runtime directory's error, or ERROR_FILENAME_EXCED_RANGE when the socket's
// path does not fit a socket address.
APIRET paths_for(PCSZ name, Paths *out);

// A socket address for the path (known to fit).
sockaddr_un address_of(const std::string &path);

// Whether the process at the other end of a connected socket is this
// process's user.
bool peer_is_same_user(int fd);

// Send and receive timeouts on a connection.
void set_peer_timeouts(int fd, int ms);

// The header of a reply.
void put_header(unsigned char out[kHeaderBytes], ULONG status, ULONG length);
void get_header(const unsigned char in[kHeaderBytes], ULONG *status, ULONG *length);

}  // namespace plat::channel
