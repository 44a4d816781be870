// The named pipe calls of the server side, and DosWaitNPipe.
#include "file_object.h"
#include "pipe_internal.h"
#include "runtime_dir.h"
#include "plat/dosipc.h"

namespace {

// Client ends share the handle table with server ends, so the cast tells them apart: an unknown
// handle gives ERROR_INVALID_HANDLE, a handle of another kind ERROR_BAD_PIPE. The shared pointer
// keeps the server object alive for the length of the call, even if another thread closes the
// handle.
APIRET server_of(HPIPE hpipe, std::shared_ptr<plat::pipe::Server> *server) {
  std::shared_ptr<plat::FileObject> object = plat::file_handle_get(hpipe);
  if (!object) return ERROR_INVALID_HANDLE;
  *server = std::dynamic_pointer_cast<plat::pipe::Server>(object);
  return *server ? NO_ERROR : ERROR_BAD_PIPE;
}

}  // namespace

extern "C" {

APIRET DosCreateNPipe(PCSZ name, PHPIPE hpipe, ULONG open_mode, ULONG pipe_mode,
                      ULONG out_buffer, ULONG in_buffer, ULONG timeout) {
  if (!hpipe) return ERROR_INVALID_PARAMETER;
  std::string canonical;
  APIRET rc = plat::canonical_object_name(name, "\\PIPE\\", &canonical);
  if (rc != NO_ERROR) return rc;
  std::shared_ptr<plat::pipe::Server> server;
  rc = plat::pipe::Server::create(canonical, open_mode, pipe_mode, out_buffer, in_buffer, timeout,
                                  &server);
  if (rc != NO_ERROR) return rc;
  HPIPE handle = plat::file_handle_insert(server);
  // The server already exists at this point, so without a handle to reach it, it has to be closed
  // here. *hpipe is written only on success.
  if (handle == 0) {
    server->close();
    return ERROR_TOO_MANY_OPEN_FILES;
  }
  *hpipe = handle;
  return NO_ERROR;
}

APIRET DosConnectNPipe(HPIPE hpipe) {
  std::shared_ptr<plat::pipe::Server> server;
  APIRET rc = server_of(hpipe, &server);
  return rc != NO_ERROR ? rc : server->connect();
}

APIRET DosDisConnectNPipe(HPIPE hpipe) {
  std::shared_ptr<plat::pipe::Server> server;
  APIRET rc = server_of(hpipe, &server);
  return rc != NO_ERROR ? rc : server->disconnect();
}

APIRET DosWaitNPipe(PCSZ name, ULONG timeout) {
  std::string canonical;
  APIRET rc = plat::canonical_object_name(name, "\\PIPE\\", &canonical);
  if (rc != NO_ERROR) return rc;
  std::shared_ptr<plat::pipe::Server> server = plat::pipe::find_server(canonical);
  // The timeout applies only to a server that find_server returns; otherwise the result of
  // probe_foreign is returned at once as the answer.
  if (!server) return plat::pipe::probe_foreign(canonical);
  return server->wait_free(timeout);
}

}  // extern "C"
