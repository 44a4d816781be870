// The events file without the program: read, and rewritten with one more
// event.
#include "cli_offline.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "cli.h"
#include "cli_format.h"
#include "cli_request.h"
#include "app/core/config.h"
#include "app/io/events_file.h"

namespace cli {
namespace {

// How long, in milliseconds, offlineAdd lets PlatChannelOpen wait for the lock.
constexpr ULONG kLockWaitMs = 3000;

// The list and its head, freed on every way out.
struct List {
  // May be null when memory is short. Both callers test it before use, and the destructor's loop
  // then does nothing. A List owns its records, so copying one would free them twice.
  PEVENT head = eventCreate();
  ~List() {
    while (head) {
      PEVENT next = head->next;
      eventFree(head);
      head = next;
    }
  }
};

int failWith(const std::string &text) {
  print(stderr, "record: " + text + "\n");
  return kExitFailed;
}

// False when the profile names no file: a missing entry reads as the empty default.
bool eventsFileName(std::string *name) {
  char buffer[CCHMAXPATH + 1] = "";
  PrfQueryProfileString(HINI_USERPROFILE, PRF_APP_TARVO, PRF_KEY_EVENTSFILE, "", buffer, sizeof buffer);
  *name = buffer;
  return !name->empty();
}

// kMissing is not a failure: both callers stop only at kDamaged, so a file not there yet lists as
// empty, and --add goes on to write it.
enum class Load { kWhole, kMissing, kDamaged };

// Every entry of the file into the list, in the list's order.
Load load(const std::string &name, PEVENT head, ULONG *rcOut) {
  HFILE file = NULLHANDLE;
  ULONG action = 0;
  APIRET rc = DosOpen(name.c_str(), &file, &action, 0, FILE_NORMAL, OPEN_ACTION_OPEN_IF_EXISTS,
                      OPEN_FLAGS_FAIL_ON_ERROR | OPEN_FLAGS_SEQUENTIAL | OPEN_SHARE_DENYWRITE | OPEN_ACCESS_READONLY,
                      nullptr);
  *rcOut = rc;
  // These three codes mean there is no file to read. Any other open error, such as a file locked
  // by another process, counts as damaged, so --add does not write over it.
  if (rc == ERROR_FILE_NOT_FOUND || rc == ERROR_OPEN_FAILED || rc == ERROR_PATH_NOT_FOUND) return Load::kMissing;
  if (rc != NO_ERROR) return Load::kDamaged;
  Load result = Load::kWhole;
  ULONG version = eventsFileReadVersion(file);
  if (version == EVENTS_VERSION_NONE) {
    *rcOut = ERROR_INVALID_DATA;
    result = Load::kDamaged;
  }
  // Entries read before a fault stay in the list: offlineList still prints them, while offlineAdd
  // refuses to go on.
  while (result == Load::kWhole) {
    PEVENT event = eventCreate();
    if (!event) {
      *rcOut = ERROR_NOT_ENOUGH_MEMORY;
      result = Load::kDamaged;
      break;
    }
    // Any answer but 0 has freed the record.
    ULONG read = eventsFileReadEntry(file, event, version);
    // Tested ahead of the general error check, since the end of the file is also a nonzero answer,
    // yet leaves the result at kWhole.
    if (read == EVENTS_EOF) break;
    if (read != 0) {
      *rcOut = read;
      result = Load::kDamaged;
      break;
    }
    eventInsertInOrder(event, head);
  }
  DosClose(file);
  return result;
}

ULONG profileHighKey() {
  ULONG key = 0;
  ULONG cb = sizeof key;
  // A missing value or one of another size counts as 0; offlineAdd then goes by the highest key in
  // the file.
  if (!PrfQueryProfileData(HINI_USERPROFILE, PRF_APP_TARVO, PRF_KEY_HIGHKEY, &key, &cb) || cb != sizeof key) return 0;
  return key;
}

// The whole list into the file; the old file stays unless all of it went.
ULONG write(const std::string &name, PEVENT head) {
  HFILE file = NULLHANDLE;
  ULONG rc = eventsFileCreate(name.c_str(), &file);
  if (rc != 0) return rc;
  for (PEVENT p = head->next; p && rc == 0; p = p->next) rc = eventsFileWriteEntry(file, p);
  // Closed after a failed write too. The first error is the one reported, but an error from the
  // close alone also counts as a failed write.
  ULONG closed = DosClose(file);
  return rc != 0 ? rc : closed;
}

}  // namespace

int offlineList(bool json) {
  std::string name;
  if (!eventsFileName(&name)) return failWith("no events file is named yet: start record once and choose one");
  List list;
  if (!list.head) return failWith(messageText(MSG_SRC_SYSTEM, 8));
  ULONG rc = 0;
  Load loaded = load(name, list.head, &rc);
  std::vector<const EVENT *> events = pendingEarliestFirst(list.head);
  std::string out;
  if (json) {
    out = formatJson(events);
  } else {
    for (const EVENT *e : events) out += formatLine(e) + "\n";
  }
  // Whatever was loaded goes to standard output before damage is reported on standard error, so a
  // damaged file gives a partial list and exit status 1.
  print(stdout, out);
  if (loaded == Load::kDamaged) return failWith("the events file " + name + " could not be read whole: " +
                                                messageText(MSG_SRC_SYSTEM, rc));
  return kExitOk;
}

// Owns record from the first line on: each way out either frees it or has handed it to the list.
int offlineAdd(PEVENT record, std::string *line) {
  List list;
  HCHANNEL lock = 0;
  if (!list.head) {
    eventFree(record);
    return failWith(messageText(MSG_SRC_SYSTEM, 8));
  }
  std::string name;
  int status = kExitOk;
  // Taken before the file is read and kept until after it is written, so no dispatcher can start
  // on the channel and change the file between the two.
  APIRET rc = PlatChannelOpen(CLI_CHANNEL_NAME, kLockWaitMs, &lock);
  ULONG why = 0;
  if (rc == ERROR_PIPE_BUSY) {
    status = failWith("Tarvo is running but does not answer; try again in a moment");
  } else if (rc != NO_ERROR) {
    status = failWith(messageText(MSG_SRC_SYSTEM, rc));
  } else if (!eventsFileName(&name)) {
    status = failWith("no events file is named yet: start record once and choose one");
  } else if (load(name, list.head, &why) == Load::kDamaged) {
    // Rewriting would drop what could not be read.
    status = failWith("the events file " + name + " could not be read whole (" + messageText(MSG_SRC_SYSTEM, why) +
                      "); start record to load what it can");
  } else {
    // Above every key in the file and the profile's counter alike.
    ULONG key = profileHighKey();
    ULONG highest = eventHighestKey(list.head);
    // With the counter at 7 and 9 the highest key in the file, the event gets 10; with the counter
    // at 12 it keeps 12.
    if (key <= highest) key = highest + 1;
    if (key == 0) key = 1;
    record->key = key;
    eventInsertInOrder(record, list.head);
    // The list frees the record from here on; without this the eventFree at the end would free it
    // a second time.
    record = nullptr;
    ULONG written = write(name, list.head);
    if (written != 0) {
      status = failWith("the events file " + name + " could not be written: " + messageText(MSG_SRC_SYSTEM, written));
    } else {
      // The counter moves only once the file is written: after key 10 it holds 11, and a failed
      // write leaves it alone.
      ULONG next = key + 1;
      PrfWriteProfileData(HINI_USERPROFILE, PRF_APP_TARVO, PRF_KEY_HIGHKEY, &next, sizeof next);
      for (PEVENT p = list.head->next; p; p = p->next)
        if (p->key == key) *line = formatLine(p);
    }
  }
  eventFree(record);
  if (lock) PlatChannelClose(lock);
  return status;
}

}  // namespace cli
