// The configuration store's window procedure: loading the settings and the
// events file's name from the profile, answering queries with values or
// heap copies, storing changes.
#include "config.h"

#include <cstdlib>
#include <cstring>

#include "core_services.h"
#include "object_window.h"
#include "tarvo/event.h"
#include "tarvo/messages.h"

namespace {

constexpr UCHAR kDefaultWeekdays = 0x3E;  // Monday to Friday
constexpr ULONG kDefaultOptions = CFG_ALARM | CFG_RESTORE;

struct ConfigData {
  CONFIG block;
  PSZ name;     // the events file's name, "" when none is set
  ULONG cbName; // the system's maximum path length
};

ConfigData *configData(HWND hwnd) { return static_cast<ConfigData *>(WinQueryWindowPtr(hwnd, QWL_USER)); }

// Everything of the defaults but the reserved word, which a failed check
// leaves as it was.
void setDefaultSettings(HWND hwnd, PCONFIG config) {
  config->defaultFrequency = IDS_FREQ_ONETIME;
  config->defaultSession = IDS_SESSION_DEFAULT;
  config->defaultType = IDS_TYPE_PROGRAM;
  config->weekdays = kDefaultWeekdays;
  std::memset(config->padding, 0, sizeof config->padding);
  config->options = kDefaultOptions;
  coreInitializeStyle(hwnd, &config->style);
}

// The stored block is taken only when it is of this layout version and
// whole; a missing, older or damaged entry gives the defaults.
bool readStoredBlock(PCONFIG config) {
  ULONG version = 0;
  ULONG cb = sizeof version;
  if (!PrfQueryProfileData(HINI_USERPROFILE, PRF_APP_TARVO, PRF_KEY_VERSION, &version, &cb) || cb != sizeof version ||
      version != CONFIG_VERSION)
    return false;
  CONFIG stored;
  cb = sizeof stored;
  if (!PrfQueryProfileData(HINI_USERPROFILE, PRF_APP_TARVO, PRF_KEY_CONFIGURATION, &stored, &cb) ||
      cb != sizeof stored)
    return false;
  *config = stored;
  return true;
}

constexpr ULONG kMsgNameTooLong = 206;  // system message: the file name is too long

enum class StoredName { kTaken, kAbsent, kTooLong };

// A name that does not fit the buffer whole is not taken at all: a cut
// name would be some other file.
StoredName readEventsFile(HINI hini, PSZ name, ULONG cbName) {
  ULONG size = 0;
  if (!PrfQueryProfileSize(hini, PRF_APP_TARVO, PRF_KEY_EVENTSFILE, &size) || size == 0) return StoredName::kAbsent;
  if (size > cbName) return StoredName::kTooLong;
  if (PrfQueryProfileString(hini, PRF_APP_TARVO, PRF_KEY_EVENTSFILE, nullptr, name, cbName) == 0)
    return StoredName::kAbsent;
  if (name[0] == '\0') return StoredName::kAbsent;
  return StoredName::kTaken;
}

// A relative name (a profile written by hand) counts from the directory
// the program starts in.  It is qualified here, once: a Program event
// changes the process's current directory, and the rewrite must not then
// make a new file there.  false when the qualified form does not fit; a
// name the file layer cannot qualify at all is left as it is, and opening
// it reports why.
bool qualify(PSZ name, ULONG cbName) {
  PSZ full = static_cast<PSZ>(coreAlloc(cbName));
  if (!full) return true;
  APIRET rc = DosQueryPathInfo(name, FIL_QUERYFULLNAME, full, cbName);
  if (rc == NO_ERROR) std::memcpy(name, full, std::strlen(full) + 1);
  std::free(full);
  return rc != ERROR_BUFFER_OVERFLOW;
}

// A stored name that is too long, also once qualified, is reported, so the
// question for a name that follows at start-up does not come without a
// word.
void loadEventsFile(HWND hwnd, ConfigData *data) {
  StoredName user = readEventsFile(HINI_USERPROFILE, data->name, data->cbName);
  StoredName found = user;
  if (found != StoredName::kTaken) found = readEventsFile(HINI_PROFILE, data->name, data->cbName);
  if (found == StoredName::kTaken && qualify(data->name, data->cbName)) return;
  bool tooLong = found == StoredName::kTaken || user == StoredName::kTooLong || found == StoredName::kTooLong;
  data->name[0] = '\0';
  if (tooLong)
    corePostToSelf(hwnd, UM_ERROR, MPFROMLONG(ERRORMP1(MSG_SRC_SYSTEM, kMsgNameTooLong)), MPFROMHWND(hwnd));
}

void load(HWND hwnd, ConfigData *data) {
  if (!readStoredBlock(&data->block)) configSetDefaults(hwnd, &data->block);
  if (!configIsValid(&data->block)) {
    corePostToSelf(hwnd, UM_ERROR, MPFROMLONG(ERRORMP1(MSG_SRC_BASE, CONFIG_MSG_INVALID)), MPFROMHWND(hwnd));
    setDefaultSettings(hwnd, &data->block);
  }
  loadEventsFile(hwnd, data);
}

MRESULT create(HWND hwnd) {
  auto *data = static_cast<ConfigData *>(coreAlloc(sizeof(ConfigData)));
  ULONG cbName = coreQueryMaxPathLength();
  PSZ name = data && cbName ? static_cast<PSZ>(coreAlloc(cbName)) : nullptr;
  if (!name) {
    std::free(data);
    corePostFatal(hwnd, ERRORMP1_NOMEMORY);
    return MRFROMLONG(FALSE);
  }
  std::memset(data, 0, sizeof *data);
  name[0] = '\0';
  data->name = name;
  data->cbName = cbName;
  WinSetWindowPtr(hwnd, QWL_USER, data);
  load(hwnd, data);
  return MRFROMLONG(FALSE);
}

void destroy(HWND hwnd, ConfigData *data) {
  if (!data) return;
  std::free(data->name);
  std::free(data);
  WinSetWindowPtr(hwnd, QWL_USER, nullptr);
}

// Item 3: a buffer of the maximum path length, so that a dialog can edit
// the name in place and hand the buffer back.
PSZ copyEventsFile(const ConfigData *data) {
  PSZ copy = static_cast<PSZ>(coreAlloc(data->cbName));
  if (copy) std::memcpy(copy, data->name, std::strlen(data->name) + 1);
  return copy;
}

PCONFIG copyBlock(const ConfigData *data) {
  auto *copy = static_cast<PCONFIG>(coreAlloc(sizeof(CONFIG)));
  if (copy) *copy = data->block;
  return copy;
}

MRESULT query(const ConfigData *data, ULONG item) {
  const CONFIG &block = data->block;
  switch (item) {
    case CI_DEFTYPE:
      return MRFROMLONG(block.defaultType);
    case CI_DEFFREQ:
      return MRFROMLONG(block.defaultFrequency);
    case CI_EVENTSFILE:
      return MRFROMP(copyEventsFile(data));
    case CI_BLOCK:
      return MRFROMP(copyBlock(data));
    case CI_WEEKDAYS:
      return MRFROMLONG(block.weekdays);
    case CI_RESTORE:
      return MRFROMLONG((block.options & CFG_RESTORE) ? 1 : 0);
    case CI_DELAYWRITE:
      return MRFROMLONG((block.options & CFG_DELAYWRITE) ? 1 : 0);
    case CI_DEFSESSION:
      return MRFROMLONG(block.defaultSession);
    default:
      return MRFROMLONG(0);
  }
}

void storeBlock(ConfigData *data, PCONFIG block) {
  data->block = *block;
  // The version goes last: a run cut short between the two writes leaves
  // the old version, so no block is read under a layout it was not
  // written in.
  PrfWriteProfileData(HINI_USERPROFILE, PRF_APP_TARVO, PRF_KEY_CONFIGURATION, &data->block, sizeof(CONFIG));
  ULONG version = CONFIG_VERSION;
  PrfWriteProfileData(HINI_USERPROFILE, PRF_APP_TARVO, PRF_KEY_VERSION, &version, sizeof version);
}

// A name too long for the buffer is not taken: the old name stays.
void storeEventsFile(ConfigData *data, PCSZ name) {
  size_t length = strnlen(name, data->cbName);
  if (length >= data->cbName) return;
  std::memcpy(data->name, name, length + 1);
  PrfWriteProfileString(HINI_USERPROFILE, PRF_APP_TARVO, PRF_KEY_EVENTSFILE, data->name);
}

void store(ConfigData *data, ULONG item, PVOID block) {
  if (!block) return;
  switch (item) {
    case CI_BLOCK:
      storeBlock(data, static_cast<PCONFIG>(block));
      break;
    case CI_EVENTSFILE:
      storeEventsFile(data, static_cast<PCSZ>(block));
      break;
    default:
      // Not a block of this store's: left to its sender.
      return;
  }
  std::free(block);
}

}  // namespace

void configSetDefaults(HWND hwnd, PCONFIG config) {
  std::memset(config, 0, sizeof *config);
  setDefaultSettings(hwnd, config);
  config->reserved = 0xFFFFFFFFu;
}

bool configIsValid(const CONFIG *config) {
  return config->weekdays != 0 && config->defaultFrequency >= IDS_FREQ_ONETIME &&
         config->defaultFrequency <= IDS_FREQ_YEARS && config->defaultSession >= IDS_SESSION_DEFAULT &&
         config->defaultSession <= IDS_SESSION_DOSWINDOW && config->defaultType >= IDS_TYPE_PROGRAM &&
         config->defaultType <= IDS_TYPE_MESSAGE;
}

MRESULT EXPENTRY ConfigWndProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2) {
  ConfigData *data = msg == WM_CREATE ? nullptr : configData(hwnd);
  switch (msg) {
    case WM_CREATE:
      return create(hwnd);
    case WM_DESTROY:
      destroy(hwnd, data);
      break;
    case UM_QUERYCONFIG:
      return data ? query(data, SHORT1FROMMP(mp1)) : MRFROMLONG(0);
    case UM_SETCONFIG:
      if (data) {
        store(data, SHORT1FROMMP(mp1), PVOIDFROMMP(mp2));
      } else if (SHORT1FROMMP(mp1) == CI_BLOCK || SHORT1FROMMP(mp1) == CI_EVENTSFILE) {
        std::free(PVOIDFROMMP(mp2));
      }
      return MRFROMLONG(0);
    case UM_ALARM:
      if (data && (data->block.options & CFG_ALARM)) WinAlarm(HWND_DESKTOP, WA_NOTE);
      return MRFROMLONG(0);
    case UM_QUERYCLOSE:
      return MRFROMLONG(1);
    case UM_QUERYOWNER:
      return MRFROMLONG(WinQueryWindow(hwnd, QW_OWNER));
    case UM_ERROR:
    case UM_FATALERROR:
    case UM_DELETEEVENT:
    case UM_QUERYMSGFILE:
      return coreForwardToOwner(hwnd, msg, mp1, mp2);
    default:
      break;
  }
  return WinDefWindowProc(hwnd, msg, mp1, mp2);
}
