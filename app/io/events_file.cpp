// The events file: creating it, writing entries, recognising the version and
// reading entries of every version, with the checksum that guards 301 and 30
// entries.  Every read goes into a buffer of known size and every string is
// terminated, whatever the file holds.
#include "io/events_file.h"

#include <bit>
#include <cstdlib>
#include <cstring>

#include "core/core_services.h"

static_assert(std::endian::native == std::endian::little,
              "the fixed part is stored as it lies in memory");

namespace {

enum StringIndex { kTitle, kProgram, kParameters, kWorkingDir, kMessage, kStrings };

// The five strings as they are written and summed: each cut to what its
// buffer and the reader's limits hold.
struct EntryStrings {
  const char *text[kStrings];
  ULONG length[kStrings];  // characters, without the terminating zero
};

ULONG boundedLength(const char *text, ULONG capacity) {
  if (!text || capacity == 0) return 0;
  return static_cast<ULONG>(strnlen(text, capacity - 1));
}

EntryStrings stringsOf(const EVENT *event) {
  EntryStrings s;
  ULONG cbPath = event->cbPath;
  s.text[kTitle] = event->title ? event->title : "";
  s.text[kProgram] = event->program ? event->program : "";
  s.text[kParameters] = event->parameters ? event->parameters : "";
  s.text[kWorkingDir] = event->workingDir ? event->workingDir : "";
  s.text[kMessage] = eventMessage(event);
  s.length[kTitle] = boundedLength(s.text[kTitle], EVENTS_MAX_TITLE);
  s.length[kProgram] = boundedLength(s.text[kProgram], cbPath);
  s.length[kParameters] = boundedLength(s.text[kParameters], EVENTS_MAX_PARAMETERS);
  s.length[kWorkingDir] = boundedLength(s.text[kWorkingDir], cbPath);
  s.length[kMessage] = boundedLength(s.text[kMessage], EVENTS_MAX_MESSAGE);
  return s;
}

ULONG sumBytes(ULONG sum, const void *data, ULONG length) {
  const unsigned char *bytes = static_cast<const unsigned char *>(data);
  for (ULONG i = 0; i < length; ++i) sum += bytes[i];
  return sum;
}

ULONG checksumOf(const EVENT *event, const EntryStrings &s) {
  unsigned char fixed[EVENT_FIXED_SIZE];
  std::memcpy(fixed, event, EVENT_FIXED_SIZE);
  std::memset(fixed + offsetof(EVENT, checksum), 0, sizeof(ULONG));
  ULONG sum = sumBytes(0, fixed, EVENT_FIXED_SIZE);
  for (int i = 0; i < kStrings; ++i) sum = sumBytes(sum, s.text[i], s.length[i]);
  return sum;
}

void putU32(PBYTE out, ULONG value) { std::memcpy(out, &value, 4); }
ULONG getU32(const BYTE *in) {
  ULONG value;
  std::memcpy(&value, in, 4);
  return value;
}
ULONG getU16(const BYTE *in) { return static_cast<ULONG>(in[0] | (in[1] << 8)); }
LONG getS16(const BYTE *in) { return static_cast<SHORT>(getU16(in)); }

bool isWritten(const EVENT *event) {
  return !((event->flags & EVF_DELETED) && !(event->flags & EVF_POSTED));
}

// ---- Reading -------------------------------------------------------------

// The stored lengths of an entry, widened, with the limits they must keep.
struct StoredLengths {
  ULONG length[kStrings];
};

bool lengthsInRange(const StoredLengths &l, ULONG cbPath, bool lowerLimit) {
  const ULONG upper[kStrings] = {EVENTS_MAX_TITLE, cbPath, EVENTS_MAX_PARAMETERS, cbPath,
                                 EVENTS_MAX_MESSAGE};
  for (int i = 0; i < kStrings; ++i) {
    if (l.length[i] > upper[i]) return false;
    if (lowerLimit && l.length[i] == 0) return false;
  }
  return true;
}

// Reads a stored string of `length` bytes (its zero included) into a buffer
// that holds at least that many, and terminates it there.  A length of 0
// (only version 23 has them) is an empty string.
ULONG readString(HFILE file, PSZ buffer, ULONG length) {
  if (length == 0) {
    buffer[0] = '\0';
    return 0;
  }
  ULONG rc = IOREADBUFFER(file, buffer, length);
  buffer[rc == 0 ? length - 1 : 0] = '\0';
  return rc;
}

// Once the first part of an entry is in, the file may only end after its
// last part: an end anywhere inside the entry is damage, not the end of the
// list, or the entry would be dropped without a word at the next rewrite.
ULONG insideEntry(ULONG rc) { return rc == EVENTS_EOF ? ERROR_INVALID_DATA : rc; }

// Steps common to all versions once the record and the lengths are in:
// the four buffers, then the message in a buffer of its own.
ULONG readStrings(HFILE file, PEVENT event, const StoredLengths &l) {
  PSZ buffers[kWorkingDir + 1] = {event->title, event->program, event->parameters,
                                  event->workingDir};
  for (int i = kTitle; i <= kWorkingDir; ++i) {
    ULONG rc = readString(file, buffers[i], l.length[i]);
    if (rc != 0) return insideEntry(rc);
  }

  PSZ message = static_cast<PSZ>(coreAlloc(l.length[kMessage] + 1));
  if (!message) return ERROR_NOT_ENOUGH_MEMORY;
  std::free(event->message);
  event->message = message;
  return insideEntry(readString(file, message, l.length[kMessage]));
}

ULONG readLengths32(HFILE file, StoredLengths *l) {
  BYTE raw[EVENTS_LENGTHS_301];
  ULONG rc = IOREADBUFFER(file, raw, sizeof raw);
  if (rc != 0) return insideEntry(rc);
  for (int i = 0; i < kStrings; ++i) l->length[i] = getU32(raw + 4 * i);
  return 0;
}

ULONG readLengths16(HFILE file, StoredLengths *l) {
  BYTE raw[EVENTS_LENGTHS_OLD];
  ULONG rc = IOREADBUFFER(file, raw, sizeof raw);
  if (rc != 0) return insideEntry(rc);
  for (int i = 0; i < kStrings; ++i) l->length[i] = getU16(raw + 2 * i);
  return 0;
}

// The working directory is kept without a trailing backslash, and the face
// name is made a terminated string.
void finish(PEVENT event) {
  IOREMOVETRAILINGSLASH(event->workingDir);
  event->style.faceName[STYLE_FACESIZE - 1] = '\0';
}

// The checksum is taken over the entry as stored, before finishing: a
// working directory written with a trailing backslash still reads back.
ULONG checkAndFinish(PEVENT event) {
  if (eventsFileChecksum(event) != event->checksum) return ERROR_INVALID_DATA;
  finish(event);
  return 0;
}

ULONG read301(HFILE file, PEVENT event) {
  BYTE fixed[EVENT_FIXED_SIZE];
  ULONG rc = IOREADBUFFER(file, fixed, sizeof fixed);
  if (rc != 0) return rc;
  std::memcpy(event, fixed, EVENT_FIXED_SIZE);
  StoredLengths l;
  if ((rc = readLengths32(file, &l)) != 0) return rc;
  if (!lengthsInRange(l, event->cbPath, true)) return ERROR_INVALID_DATA;
  if ((rc = readStrings(file, event, l)) != 0) return rc;
  return checkAndFinish(event);
}

void convert30(const BYTE *r, PEVENT event) {
  event->count = 1;
  event->frequency = getU16(r + 0);
  std::memcpy(&event->nextTime, r + 2, sizeof(DATETIME));
  std::memcpy(&event->created, r + 14, sizeof(DATETIME));
  std::memcpy(&event->lastFired, r + 26, sizeof(DATETIME));
  event->session = getU16(r + 38);
  event->type = getU16(r + 40);
  event->flags = getU32(r + 42);
  event->key = getU32(r + 46);
  STYLE &style = event->style;
  std::memcpy(style.faceName, r + 50, STYLE_FACESIZE);
  style.spacing = getU16(r + 82);
  style.pointSize = static_cast<SHORT>(getU16(r + 84));
  style.selection = static_cast<USHORT>(getU16(r + 86));
  style.reserved = getU32(r + 88);
  style.rightMargin = getS16(r + 92);
  style.leftMargin = getS16(r + 94);
  style.alignment = getU16(r + 96);
  style.tabWidth = getU16(r + 98);
  style.charWidth = getS16(r + 100);
  style.lineHeight = getS16(r + 102);
  style.descender = getS16(r + 104);
  style.lcid = static_cast<LONG>(getU32(r + 106));
  style.match = static_cast<LONG>(getU32(r + 110));
  event->checksum = getU32(r + 114);
}

ULONG read30(HFILE file, PEVENT event) {
  BYTE record[EVENTS_RECORD_30];
  ULONG rc = IOREADBUFFER(file, record, sizeof record);
  if (rc != 0) return rc;
  convert30(record, event);
  StoredLengths l;
  if ((rc = readLengths16(file, &l)) != 0) return rc;
  if (!lengthsInRange(l, event->cbPath, true)) return ERROR_INVALID_DATA;
  if ((rc = readStrings(file, event, l)) != 0) return rc;
  return checkAndFinish(event);
}

ULONG frequencyOf23(ULONG code) {
  static const ULONG map[] = {IDS_FREQ_ONETIME, IDS_FREQ_DAYS,   IDS_FREQ_WEEKS,
                              IDS_FREQ_WEEKDAYS, IDS_FREQ_MONTHS, IDS_FREQ_YEARS};
  return code < sizeof map / sizeof map[0] ? map[code] : IDS_FREQ_ONETIME;
}

ULONG sessionOf23(ULONG code) {
  static const ULONG map[] = {IDS_SESSION_DEFAULT, IDS_SESSION_OS2FULL, IDS_SESSION_OS2WINDOW,
                              IDS_SESSION_PM};
  return code < sizeof map / sizeof map[0] ? map[code] : IDS_SESSION_DEFAULT;
}

ULONG typeOf23(ULONG code) {
  if (code == 1) return IDS_TYPE_MESSAGE;
  if (code == 2) return IDS_TYPE_PROGRAM;
  return IDS_TYPE_NONE;
}

// Only frequency, next occurrence, session and type survive from version
// 23; everything else is as in a new record.
void convert23(const BYTE *r, PEVENT event) {
  event->count = 1;
  event->frequency = frequencyOf23(getU16(r + 0));
  std::memcpy(&event->nextTime, r + 8, sizeof(DATETIME));
  event->session = sessionOf23(getU16(r + 22));
  event->type = typeOf23(r[24]);
  event->flags = 0;
  event->key = 0;
  event->style.lcid = STYLE_UNSET;
}

ULONG read23(HFILE file, PEVENT event) {
  BYTE record[EVENTS_RECORD_23];
  ULONG rc = IOREADBUFFER(file, record, sizeof record);
  if (rc != 0) return rc;
  convert23(record, event);
  StoredLengths l;
  if ((rc = readLengths16(file, &l)) != 0) return rc;
  if (!lengthsInRange(l, event->cbPath, false)) return ERROR_INVALID_DATA;
  if ((rc = readStrings(file, event, l)) != 0) return rc;
  finish(event);
  return 0;
}

}  // namespace

ULONG eventsFileChecksum(const EVENT *event) { return checksumOf(event, stringsOf(event)); }

ULONG eventsFileRecordSize(ULONG version) {
  if (version == EVENTS_VERSION_301) return EVENT_FIXED_SIZE;
  if (version == EVENTS_VERSION_30) return EVENTS_RECORD_30;
  if (version == EVENTS_VERSION_23) return EVENTS_RECORD_23;
  return 0;
}

ULONG eventsFileDecodeRecord(const BYTE *record, ULONG version, PEVENT event) {
  if (version == EVENTS_VERSION_301)
    std::memcpy(event, record, EVENT_FIXED_SIZE);
  else if (version == EVENTS_VERSION_30)
    convert30(record, event);
  else if (version == EVENTS_VERSION_23)
    convert23(record, event);
  else
    return ERROR_INVALID_DATA;
  return 0;
}

ULONG eventsFileCreate(PCSZ name, PHFILE file) {
  ULONG action = 0;
  HFILE handle = NULLHANDLE;
  ULONG rc = DosOpen(name, &handle, &action, 0, FILE_NORMAL,
                     OPEN_ACTION_CREATE_IF_NEW | OPEN_ACTION_REPLACE_IF_EXISTS,
                     OPEN_FLAGS_FAIL_ON_ERROR | OPEN_FLAGS_SEQUENTIAL | OPEN_SHARE_DENYWRITE |
                         OPEN_ACCESS_WRITEONLY,
                     nullptr);
  if (rc != 0) return rc;
  ULONG written = 0;
  rc = DosWrite(handle, EVENTS_HEADER_301, EVENTS_HEADER_SIZE, &written);
  if (rc != 0) {
    DosClose(handle);
    return rc;
  }
  *file = handle;
  return 0;
}

ULONG eventsFileEncodeEntry(PEVENT event, PBYTE buffer) {
  if (!isWritten(event)) return 0;
  EntryStrings s = stringsOf(event);
  event->checksum = checksumOf(event, s);
  PBYTE out = buffer;
  std::memcpy(out, event, EVENT_FIXED_SIZE);
  out += EVENT_FIXED_SIZE;
  for (int i = 0; i < kStrings; ++i, out += 4) putU32(out, s.length[i] + 1);
  for (int i = 0; i < kStrings; ++i) {
    std::memcpy(out, s.text[i], s.length[i]);
    out += s.length[i];
    *out++ = 0;
  }
  return static_cast<ULONG>(out - buffer);
}

ULONG eventsFileWriteEntry(HFILE file, PEVENT event) {
  if (!isWritten(event)) return 0;
  PBYTE buffer = static_cast<PBYTE>(coreAlloc(EVENTS_MAX_ENTRY(event->cbPath)));
  if (!buffer) return ERROR_NOT_ENOUGH_MEMORY;
  ULONG size = eventsFileEncodeEntry(event, buffer);
  ULONG written = 0;
  // One write per entry: the file gets the same bytes as part by part.
  ULONG rc = DosWrite(file, buffer, size, &written);
  std::free(buffer);
  return rc;
}

ULONG eventsFileRecognise(const BYTE header[EVENTS_HEADER_SIZE]) {
  if (std::memcmp(header, EVENTS_HEADER_301, EVENTS_HEADER_SIZE) == 0) return EVENTS_VERSION_301;
  if (std::memcmp(header, EVENTS_HEADER_30, EVENTS_HEADER_SIZE) == 0) return EVENTS_VERSION_30;
  if (std::memcmp(header, EVENTS_HEADER_23, EVENTS_HEADER_SIZE) == 0) return EVENTS_VERSION_23;
  return EVENTS_VERSION_NONE;
}

ULONG eventsFileReadVersion(HFILE file) {
  BYTE header[EVENTS_HEADER_SIZE];
  if (IOREADBUFFER(file, header, sizeof header) != 0) return EVENTS_VERSION_NONE;
  return eventsFileRecognise(header);
}

ULONG eventsFileReadEntry(HFILE file, PEVENT event, ULONG version) {
  if (!event) return ERROR_NOT_ENOUGH_MEMORY;
  ULONG rc = ERROR_INVALID_DATA;
  if (version == EVENTS_VERSION_301)
    rc = read301(file, event);
  else if (version == EVENTS_VERSION_30)
    rc = read30(file, event);
  else if (version == EVENTS_VERSION_23)
    rc = read23(file, event);
  if (rc != 0) eventFree(event);
  return rc;
}
