/*
 * Encodes the event list in memory once, then tries to store those bytes under a new name, first
 * beside the events file and then in the state directory. Each place gets numbered names in turn
 * until one is free. A taken name moves on to the next number, while another error gives up that
 * place. The caller's buffer is filled only on success.
 */
#include "rescue.h"

#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "events_file.h"

namespace {

constexpr char kDefaultName[] = "EVENTS.DAT";

// The file as the writer would write it: the header, then the entries.
void encodeList(PEVENT head, std::vector<BYTE> *out) {
  out->assign(EVENTS_HEADER_301, EVENTS_HEADER_301 + EVENTS_HEADER_SIZE);
  // The head record is not written itself, so a null head or an empty list gives a file with the
  // header alone.
  for (PEVENT p = head ? head->next : nullptr; p; p = p->next) {
    size_t at = out->size();
    // Room for the largest possible entry is made first, then cut to the length the encoder
    // returns. The resize may move the buffer, so the write address is taken after it.
    out->resize(at + EVENTS_MAX_ENTRY(p->cbPath));
    out->resize(at + eventsFileEncodeEntry(p, out->data() + at));
  }
}

// A new file under the name, written whole and closed.  ERROR_OPEN_FAILED
// when the name is taken.
ULONG writeNew(const std::string &name, const std::vector<BYTE> &content) {
  HFILE file = NULLHANDLE;
  ULONG action = 0;
  ULONG rc = DosOpen(name.c_str(), &file, &action, 0, FILE_NORMAL,
                     OPEN_ACTION_FAIL_IF_EXISTS | OPEN_ACTION_CREATE_IF_NEW,
                     OPEN_FLAGS_FAIL_ON_ERROR | OPEN_FLAGS_WRITE_THROUGH | OPEN_SHARE_DENYREADWRITE |
                         OPEN_ACCESS_WRITEONLY,
                     nullptr);
  if (rc != NO_ERROR) return rc;
  ULONG written = 0;
  rc = DosWrite(file, content.data(), static_cast<ULONG>(content.size()), &written);
  // A full disk can show up as a short count with no error code.
  if (rc == NO_ERROR && written != content.size()) rc = ERROR_DISK_FULL;
  ULONG closed = DosClose(file);
  if (rc == NO_ERROR) rc = closed;
  // Half a rescue copy would be taken for the whole list.
  if (rc != NO_ERROR) DosDelete(name.c_str());
  return rc;
}

// The first free name of base.RESCUE, base.RESCUE2 ...; 0 with the name.
ULONG writeBeside(const std::string &base, const std::vector<BYTE> &content, std::string *used, ULONG cbMax) {
  ULONG rc = ERROR_OPEN_FAILED;
  for (int copy = 1; copy <= RESCUE_MAX_COPIES; ++copy) {
    std::string name = base + RESCUE_SUFFIX + (copy == 1 ? std::string() : std::to_string(copy));
    // The 1 is for the closing null; this check also keeps the final copy into the caller's buffer
    // within bounds.
    if (name.size() + 1 > cbMax) return ERROR_FILENAME_EXCED_RANGE;
    rc = writeNew(name, content);
    if (rc == NO_ERROR) {
      *used = name;
      return NO_ERROR;
    }
    if (rc != ERROR_OPEN_FAILED) return rc;  // not a taken name: this place takes none
  }
  return rc;
}

std::string lastComponent(const std::string &name) {
  size_t cut = name.find_last_of("\\/:");
  std::string last = cut == std::string::npos ? name : name.substr(cut + 1);
  // C:\DATA\MY.DAT gives MY.DAT; an empty name, or one ending in a separator, gives EVENTS.DAT.
  return last.empty() ? kDefaultName : last;
}

ULONG maxPath() {
  ULONG length = 0;
  if (DosQuerySysInfo(QSV_MAX_PATH_LENGTH, QSV_MAX_PATH_LENGTH, &length, sizeof length) != 0 || length == 0)
    length = CCHMAXPATH;
  return length;
}

}  // namespace

ULONG ioRescueList(PCSZ eventsFile, PEVENT head, PSZ rescued, ULONG cbRescued) {
  if (!rescued || cbRescued == 0) return ERROR_INVALID_PARAMETER;
  std::vector<BYTE> content;
  encodeList(head, &content);
  std::string events = eventsFile ? eventsFile : "";
  ULONG cbMax = maxPath() < cbRescued ? maxPath() : cbRescued;
  std::string used;
  ULONG rc = ERROR_PATH_NOT_FOUND;
  if (!events.empty()) rc = writeBeside(events, content, &used, cbMax);
  if (rc != NO_ERROR) {
    std::vector<char> dir(cbMax);
    ULONG dirRc = PlatQueryStateDir(RESCUE_STATE_DIR, dir.data(), cbMax);
    if (dirRc == NO_ERROR) {
      std::string base = std::string(dir.data()) + "\\" + lastComponent(events);
      rc = writeBeside(base, content, &used, cbMax);
    } else if (events.empty()) {
      // With an events file named, the error met beside it is kept instead.
      rc = dirRc;
    }
  }
  if (rc != NO_ERROR) return rc;
  std::memcpy(rescued, used.c_str(), used.size() + 1);
  return NO_ERROR;
}
