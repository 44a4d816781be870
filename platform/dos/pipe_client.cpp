// The client end of a named pipe, opened by DosOpen of a "\PIPE\..." name.
#include <new>

#include "file_object.h"
#include "pipe_internal.h"
#include "runtime_dir.h"
#include "plat/dosipc.h"

namespace plat::pipe {

namespace {

// Keeps the low three bits of the open mode; of their eight values open_client accepts 0, 1 and 2.
constexpr ULONG kAccessMask = 0x0007;
constexpr ULONG kFileExisted = 1;

// Lets a Connection be used through the general file object calls. The access chosen at opening is
// checked here, before a request reaches the connection.
class Client : public FileObject {
 public:
  Client(std::shared_ptr<Connection> connection, Access access)
      : connection_(std::move(connection)), access_(access) {}
  // Covers a client dropped without close(). After a normal close() this is a second shut(), so
  // shut() has to bear being called twice.
  ~Client() override {
    if (connection_) connection_->shut();
  }

  APIRET read(void *buffer, ULONG length, ULONG *actual) override {
    // A null buffer is accepted when length is zero. The count is cleared before the access check,
    // so a refused call reports 0 bytes.
    if (!actual || (!buffer && length)) return ERROR_INVALID_PARAMETER;
    *actual = 0;
    if (access_ == Access::kWrite) return ERROR_ACCESS_DENIED;
    return connection_->read_message(buffer, length, actual);
  }
  APIRET write(const void *buffer, ULONG length, ULONG *actual) override {
    if (!actual || (!buffer && length)) return ERROR_INVALID_PARAMETER;
    *actual = 0;
    if (access_ == Access::kRead) return ERROR_ACCESS_DENIED;
    return connection_->write_message(buffer, length, actual);
  }
  APIRET close() override {
    // The server reads the end as soon as the last message is taken.
    connection_->shut();
    return NO_ERROR;
  }

 private:
  std::shared_ptr<Connection> connection_;
  Access access_;
};

APIRET dosopen_pipe(const char *name, ULONG open_flags, ULONG open_mode,
                    std::shared_ptr<FileObject> *object, ULONG *action) {
  (void)open_flags;  // a pipe is only ever opened, never created or replaced
  APIRET rc = open_client(name, open_mode, object);
  if (rc == NO_ERROR && action) *action = kFileExisted;
  return rc;
}

// DosOpen hands "\PIPE\..." names here from the start of the process on.
struct RegisterOpener {
  // Runs while static objects are being set up, before main, so register_special_opener must
  // already work at that stage.
  RegisterOpener() { register_special_opener("\\PIPE\\", &dosopen_pipe); }
} g_register_opener;

}  // namespace

// The access bits are decoded before the server is looked up, so a bad mode gives
// ERROR_INVALID_ACCESS whether or not the pipe exists. *object is set only on success.
APIRET open_client(const char *name, ULONG open_mode, std::shared_ptr<FileObject> *object) {
  if (!object) return ERROR_INVALID_PARAMETER;
  std::string canonical;
  APIRET rc = canonical_object_name(name, "\\PIPE\\", &canonical);
  if (rc != NO_ERROR) return rc;
  Access access;
  switch (open_mode & kAccessMask) {
    case 0: access = Access::kRead; break;
    case 1: access = Access::kWrite; break;
    case 2: access = Access::kReadWrite; break;
    default: return ERROR_INVALID_ACCESS;
  }
  std::shared_ptr<Server> server = find_server(canonical);
  if (!server) return probe_foreign(canonical);
  std::shared_ptr<Connection> connection;
  rc = server->attach(access, &connection);
  if (rc != NO_ERROR) return rc;
  // With nothrow a failed allocation of the client comes back as null and turns into an error
  // code.
  std::shared_ptr<Client> client(new (std::nothrow) Client(std::move(connection), access));
  if (!client) return ERROR_NOT_ENOUGH_MEMORY;
  *object = std::move(client);
  return NO_ERROR;
}

}  // namespace plat::pipe

namespace plat {

// Opens the client like dosopen_pipe, but also enters it in the handle table itself.
APIRET pipe_open_client(const char *name, ULONG open_mode, HFILE *handle) {
  if (!handle) return ERROR_INVALID_PARAMETER;
  std::shared_ptr<FileObject> object;
  APIRET rc = pipe::open_client(name, open_mode, &object);
  if (rc != NO_ERROR) return rc;
  HFILE h = file_handle_insert(object);
  if (h == 0) {
    // Without a handle nobody could close the new client, so its connection is shut here.
    object->close();
    return ERROR_TOO_MANY_OPEN_FILES;
  }
  *handle = h;
  return NO_ERROR;
}

}  // namespace plat
