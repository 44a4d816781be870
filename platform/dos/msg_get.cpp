// DosGetMessage: numbered texts from the compiled message files.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "platform/core/datadir.h"
#include "msg_format.h"
#include "msg_path.h"
#include "plat/dosmsg.h"

namespace {

constexpr ULONG kMaxInsertions = 9;

// The file to read: a name with a directory part as given, a bare name in
// the first DPATH directory that has it, else in the data directory.
std::string locate(const char *file) {
  std::string name(file);
  if (plat::msgpath::has_directory_part(name)) return plat::msgpath::to_linux(name);
  if (const char *dpath = getenv("DPATH"); dpath && *dpath) {
    for (const std::string &dir : plat::msgpath::split_path_list(dpath)) {
      std::string path = plat::msgpath::find_in_directory(dir, name);
      if (!path.empty()) return path;
    }
  }
  return plat::msgpath::find_in_directory(plat::data_directory(), name);
}

// Reads the whole file, refusing anything larger than a message file can be
// (such a file is answered as damaged, not read).
APIRET read_file(const std::string &path, std::vector<unsigned char> *bytes) {
  int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return ERROR_MR_UN_ACC_MSGF;
  struct stat st;
  APIRET rc = NO_ERROR;
  if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    rc = ERROR_MR_UN_ACC_MSGF;
  } else if (st.st_size > static_cast<off_t>(plat::msgfile::kMaxFileSize)) {
    rc = ERROR_MR_INV_MSGF_FORMAT;
  } else {
    bytes->resize(static_cast<size_t>(st.st_size));
    size_t done = 0;
    while (done < bytes->size()) {
      ssize_t n = read(fd, bytes->data() + done, bytes->size() - done);
      if (n < 0 && errno == EINTR) continue;
      if (n < 0) {
        rc = ERROR_MR_UN_ACC_MSGF;
        break;
      }
      if (n == 0) {  // shrank while being read
        bytes->resize(done);
        break;
      }
      done += static_cast<size_t>(n);
    }
  }
  close(fd);
  return rc;
}

// Writes into the caller's buffer up to its end, counting what was written.
struct Output {
  PCHAR buf;
  ULONG size;
  ULONG used = 0;

  void put(char c) {
    if (used < size) buf[used++] = c;
  }
  void put(const char *s, size_t n) {
    for (size_t i = 0; i < n && used < size; ++i) buf[used++] = s[i];
  }
  bool full() const { return used >= size; }
};

void expand(const plat::msgfile::Found &msg, ULONG number, PCHAR *table, ULONG cTable, Output *out) {
  if (plat::msgfile::type_has_prefix(msg.type)) {
    char prefix[32];
    int n = std::snprintf(prefix, sizeof prefix, "%s%04u: ", msg.component.c_str(), number);
    out->put(prefix, static_cast<size_t>(n));
  }
  const char *text = reinterpret_cast<const char *>(msg.text);
  for (size_t i = 0; i < msg.length && !out->full(); ++i) {
    char c = text[i];
    if (c == '%' && i + 1 < msg.length && text[i + 1] >= '1' && text[i + 1] <= '9') {
      ULONG which = static_cast<ULONG>(text[i + 1] - '1');
      if (which < cTable && table[which]) {
        // Insertion texts are not scanned for variables themselves.
        for (const char *s = table[which]; *s && !out->full(); ++s) out->put(*s);
        ++i;
        continue;
      }
    }
    out->put(c);
  }
}

}  // namespace

extern "C" APIRET DosGetMessage(PCHAR *table, ULONG cTable, PCHAR buf, ULONG cbBuf, ULONG msgnumber, PCSZ file,
                                PULONG pcbMsg) {
  if (!buf || !file || !pcbMsg) return ERROR_INVALID_PARAMETER;
  *pcbMsg = 0;
  if (cTable > kMaxInsertions || (cTable > 0 && !table)) return ERROR_MR_INV_IVCOUNT;
  if (cbBuf == 0) return ERROR_MR_MSG_TOO_LONG;
  if (!*file) return ERROR_MR_UN_ACC_MSGF;

  std::string path = locate(file);
  if (path.empty()) return ERROR_MR_UN_ACC_MSGF;
  std::vector<unsigned char> bytes;
  if (APIRET rc = read_file(path, &bytes); rc != NO_ERROR) return rc;

  plat::msgfile::Found msg;
  switch (plat::msgfile::find(bytes.data(), bytes.size(), msgnumber, &msg)) {
    case plat::msgfile::ParseResult::damaged:
      return ERROR_MR_INV_MSGF_FORMAT;
    case plat::msgfile::ParseResult::not_found:
      return ERROR_MR_MID_NOT_FOUND;
    case plat::msgfile::ParseResult::ok:
      break;
  }
  Output out{buf, cbBuf};
  expand(msg, msgnumber, table, cTable, &out);
  *pcbMsg = out.used;
  return NO_ERROR;
}
