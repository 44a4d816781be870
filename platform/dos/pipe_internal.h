// Inside the named pipes.
//
// A pipe's name is a listening Unix socket in the runtime directory, owned
// through an exclusive lock on a lock file beside it: the name is visible to
// every process of the user, a second process cannot take it while the
// owner lives, and the files a dead owner left are taken over.  Nothing is
// ever read from a connection made to that socket: a process that connects
// learns from the peer credentials that the pipe is not its own and gives
// up, and the server closes such connections unread.  A client of the
// owning process finds the pipe in the process's table and is handed one
// end of a fresh SOCK_SEQPACKET socket pair, which keeps message boundaries
// and never delivers half a message.
#pragma once

#include <condition_variable>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "file_object.h"
#include "plat/types.h"

namespace plat::pipe {

// One end of a connected socket pair.
class Connection {
 public:
  explicit Connection(int fd) : fd_(fd) {}
  ~Connection();
  Connection(const Connection &) = delete;
  Connection &operator=(const Connection &) = delete;

  // One message, or its next part (ERROR_MORE_DATA while more is left);
  // 0 bytes once the other end has closed.
  APIRET read_message(void *buffer, ULONG length, ULONG *actual);
  // One message, blocking while the buffer is full.
  APIRET write_message(const void *buffer, ULONG length, ULONG *actual);
  // Wakes every blocked reader and writer; later calls fail or see the end.
  void shut();

 private:
  int fd_;
  std::mutex read_mutex_;
  std::vector<char> pending_;
  size_t offset_ = 0;
};

enum class Access { kRead, kWrite, kReadWrite };

class Server : public FileObject {
 public:
  ~Server() override;

  static APIRET create(const std::string &canonical, ULONG open_mode, ULONG pipe_mode,
                       ULONG out_buffer, ULONG in_buffer, ULONG timeout,
                       std::shared_ptr<Server> *server);

  APIRET read(void *buffer, ULONG length, ULONG *actual) override;
  APIRET write(const void *buffer, ULONG length, ULONG *actual) override;
  APIRET close() override;

  APIRET connect();
  APIRET disconnect();
  // A client of this process: the client's end of a new connection, or
  // ERROR_PIPE_BUSY / ERROR_ACCESS_DENIED / ERROR_FILE_NOT_FOUND (closed).
  APIRET attach(Access access, std::shared_ptr<Connection> *client_end);
  APIRET wait_free(ULONG timeout);

 private:
  enum class State { kListening, kConnected, kDisconnected, kClosed };

  Server() = default;
  void release_name();
  void drain_refused();

  std::mutex mutex_;
  std::condition_variable changed_;
  State state_ = State::kListening;
  std::shared_ptr<Connection> connection_;
  std::string canonical_;
  std::string socket_path_;
  int listen_fd_ = -1;
  int lock_fd_ = -1;
  ULONG direction_ = 0;
  ULONG in_buffer_ = 0;
  ULONG out_buffer_ = 0;
  ULONG timeout_ = 0;
};

// The pipe of this process with that canonical name, if any.
std::shared_ptr<Server> find_server(const std::string &canonical);

// What a client learns of a name that is not a pipe of its own process:
// ERROR_FILE_NOT_FOUND (no live pipe), ERROR_ACCESS_DENIED (another
// process's pipe), ERROR_PIPE_BUSY (one of this process, being made or
// closed just now).
APIRET probe_foreign(const std::string &canonical);

// The client end as a file object.
APIRET open_client(const char *name, ULONG open_mode, std::shared_ptr<FileObject> *object);

}  // namespace plat::pipe

namespace plat {

// Opens the client end of a pipe of this process and gives it a file handle,
// as DosOpen does for "\PIPE\..." names.  open_mode's low bits are the
// access (0 read, 1 write, 2 both).
APIRET pipe_open_client(const char *name, ULONG open_mode, HFILE *handle);

}  // namespace plat
