// One end of a pipe connection: whole messages over a SOCK_SEQPACKET pair.
#include <errno.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstring>
#include <new>

#include "pipe_internal.h"
#include "plat/dosipc.h"

namespace plat::pipe {

Connection::~Connection() {
  if (fd_ >= 0) ::close(fd_);
}

// Ends both directions but keeps the descriptor open, so a thread still blocked in recv or send
// wakes up while its descriptor number is valid. The destructor closes it.
void Connection::shut() { shutdown(fd_, SHUT_RDWR); }

APIRET Connection::read_message(void *buffer, ULONG length, ULONG *actual) {
  *actual = 0;
  // Held across the blocking peek and the receive, so no other reader can take the message between
  // learning its size and fetching it.
  std::lock_guard<std::mutex> lock(read_mutex_);
  // A 10-byte message read with length 4 comes out as 4, 4 and 2 bytes: the first two reads return
  // ERROR_MORE_DATA, the last NO_ERROR, and only then is the socket read again.
  if (offset_ < pending_.size()) {
    size_t left = pending_.size() - offset_;
    size_t n = left < length ? left : length;
    std::memcpy(buffer, pending_.data() + offset_, n);
    offset_ += n;
    *actual = static_cast<ULONG>(n);
    if (offset_ < pending_.size()) return ERROR_MORE_DATA;
    pending_.clear();
    offset_ = 0;
    return NO_ERROR;
  }
  // The size of the next message, waiting for one; 0 is the end.
  ssize_t size;
  do {
    // MSG_PEEK leaves the message queued, and MSG_TRUNC makes recv return its full length although
    // no buffer is given.
    size = recv(fd_, nullptr, 0, MSG_PEEK | MSG_TRUNC);
  } while (size < 0 && errno == EINTR);
  if (size == 0) return NO_ERROR;
  if (size < 0) return (errno == ECONNRESET || errno == EPIPE) ? NO_ERROR : ERROR_BROKEN_PIPE;
  if (static_cast<size_t>(size) <= length) {
    ssize_t got;
    do {
      got = recv(fd_, buffer, length, 0);
    } while (got < 0 && errno == EINTR);
    if (got < 0) return ERROR_BROKEN_PIPE;
    *actual = static_cast<ULONG>(got);
    return NO_ERROR;
  }
  // Longer than the caller's buffer: keep the rest for the next reads.
  try {
    // The message was only peeked at, so when this allocation fails it is still queued for a later
    // read.
    pending_.resize(static_cast<size_t>(size));
  } catch (...) {
    return ERROR_NOT_ENOUGH_MEMORY;
  }
  ssize_t got;
  do {
    got = recv(fd_, pending_.data(), pending_.size(), 0);
  } while (got < 0 && errno == EINTR);
  if (got < 0) {
    pending_.clear();
    return ERROR_BROKEN_PIPE;
  }
  pending_.resize(static_cast<size_t>(got));
  size_t n = pending_.size() < length ? pending_.size() : length;
  std::memcpy(buffer, pending_.data(), n);
  offset_ = n;
  *actual = static_cast<ULONG>(n);
  if (offset_ < pending_.size()) return ERROR_MORE_DATA;
  pending_.clear();
  offset_ = 0;
  return NO_ERROR;
}

APIRET Connection::write_message(const void *buffer, ULONG length, ULONG *actual) {
  *actual = 0;
  // An empty message would read as the end of the connection.
  if (length == 0) return NO_ERROR;
  if (length > PIPE_MAX_MESSAGE) return ERROR_INVALID_PARAMETER;
  ssize_t sent;
  do {
    // With MSG_NOSIGNAL a write to a closed end fails with EPIPE; a plain send would raise
    // SIGPIPE, which by default kills the process.
    sent = send(fd_, buffer, length, MSG_NOSIGNAL);
  } while (sent < 0 && errno == EINTR);
  if (sent < 0) {
    switch (errno) {
      case EMSGSIZE: return ERROR_INVALID_PARAMETER;
      case ENOBUFS:
      case ENOMEM: return ERROR_NOT_ENOUGH_MEMORY;
      default: return ERROR_BROKEN_PIPE;
    }
  }
  *actual = static_cast<ULONG>(sent);
  return NO_ERROR;
}

}  // namespace plat::pipe
