// The events file: creating it, writing entries, recognising the version and
// reading entries of every version, with the checksum that guards 301 and 30
// entries.  Every read goes into a buffer of known size and every string is
// terminated, whatever the file holds.
#include "events_file.h"

#include <bit>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#ifdef __SSE2__
#include <emmintrin.h>
#endif

#include "app/core/core_services.h"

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

#ifdef __SSE2__
// The sixteen bytes before end, those before its last `rest` (summed
// already) masked off: they read as zeros, which a count of zero bytes
// leaves out again.
__m128i lastSixteenUnsummed(const unsigned char *end, ULONG rest) {
  static const unsigned char kKeepLast[32] = {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0,
                                              0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF,
                                              0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF};
  __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i *>(end - 16));
  return _mm_and_si128(v, _mm_loadu_si128(reinterpret_cast<const __m128i *>(kKeepLast + rest)));
}
#endif

// Sixteen bytes at a time where the processor has the vector unit every
// x86-64 has: the sum of absolute differences against zero adds them up,
// and the same on a comparison with zero counts the zero bytes (255 each).
// Elsewhere eight at a time: the byte pairs are added as 16-bit lanes,
// which cannot overflow for one word, and the lanes are folded by a
// multiply.  *zeros, when asked for, is the number of zero bytes.
ULONG sumBytesCounting(ULONG sum, const void *data, ULONG length, ULONG *zeros) {
  const unsigned char *bytes = static_cast<const unsigned char *>(data);
  ULONG i = 0;
  ULONG zeroCount = 0;
#ifdef __SSE2__
  if (length >= 16) {
    __m128i total = _mm_setzero_si128(), zeroTotal = _mm_setzero_si128();
    const __m128i none = _mm_setzero_si128();
    for (; i + 16 <= length; i += 16) {
      __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i *>(bytes + i));
      total = _mm_add_epi64(total, _mm_sad_epu8(v, none));
      if (zeros) zeroTotal = _mm_add_epi64(zeroTotal, _mm_sad_epu8(_mm_cmpeq_epi8(v, none), none));
    }
    ULONG rest = length - i;
    if (rest > 0) {
      __m128i v = lastSixteenUnsummed(bytes + length, rest);
      total = _mm_add_epi64(total, _mm_sad_epu8(v, none));
      if (zeros) zeroTotal = _mm_add_epi64(zeroTotal, _mm_sad_epu8(_mm_cmpeq_epi8(v, none), none));
      zeroCount -= 16 - rest;
      i = length;
    }
    uint64_t lanes[2], zeroLanes[2];
    _mm_storeu_si128(reinterpret_cast<__m128i *>(lanes), total);
    _mm_storeu_si128(reinterpret_cast<__m128i *>(zeroLanes), zeroTotal);
    sum += static_cast<ULONG>(lanes[0] + lanes[1]);
    zeroCount += static_cast<ULONG>((zeroLanes[0] + zeroLanes[1]) / 255);
  }
#else
  for (; i + 8 <= length; i += 8) {
    uint64_t word;
    std::memcpy(&word, bytes + i, 8);
    uint64_t pairs = (word & 0x00FF00FF00FF00FFull) + ((word >> 8) & 0x00FF00FF00FF00FFull);
    sum += static_cast<ULONG>((pairs * 0x0001000100010001ull) >> 48);
    if (zeros)
      for (int b = 0; b < 8; ++b) zeroCount += bytes[i + b] == 0;
  }
#endif
  for (; i < length; ++i) {
    sum += bytes[i];
    zeroCount += bytes[i] == 0;
  }
  if (zeros) *zeros = zeroCount;
  return sum;
}

ULONG sumBytes(ULONG sum, const void *data, ULONG length) {
  return sumBytesCounting(sum, data, length, nullptr);
}

// A current-version entry is copied into its record and summed in the same
// pass, so that each of its bytes is read once from the reader's buffer
// and written once into the record.  The fixed part goes to the record's
// first 144 bytes; its sum leaves out the checksum word (the last four).
ULONG copyFixedSummed(PEVENT event, const BYTE *stored) {
  static_assert(offsetof(EVENT, checksum) == 140 && EVENT_FIXED_SIZE == 144,
                "the checksum is the last word of the fixed part");
#ifdef __SSE2__
  BYTE *to = reinterpret_cast<BYTE *>(event);
  const __m128i none = _mm_setzero_si128();
  __m128i total = none;
#pragma GCC unroll 8
  for (int i = 0; i < 128; i += 16) {
    __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i *>(stored + i));
    _mm_storeu_si128(reinterpret_cast<__m128i *>(to + i), v);
    total = _mm_add_epi64(total, _mm_sad_epu8(v, none));
  }
  __m128i last = _mm_loadu_si128(reinterpret_cast<const __m128i *>(stored + 128));
  _mm_storeu_si128(reinterpret_cast<__m128i *>(to + 128), last);
  total = _mm_add_epi64(total, _mm_sad_epu8(_mm_and_si128(last, _mm_set_epi32(0, -1, -1, -1)), none));
  return static_cast<ULONG>(_mm_cvtsi128_si64(_mm_add_epi64(total, _mm_unpackhi_epi64(total, total))));
#else
  std::memcpy(event, stored, EVENT_FIXED_SIZE);
  return sumBytes(0, stored, offsetof(EVENT, checksum));
#endif
}

// The strings of an entry, cbStrings bytes, copied to `to` and summed;
// *zeros is the number of zero bytes among them.
ULONG copyStringsSummed(PSZ to, const BYTE *stored, ULONG cbStrings, ULONG *zeros) {
#ifdef __SSE2__
  if (cbStrings >= 16) {
    BYTE *out = reinterpret_cast<BYTE *>(to);
    const __m128i none = _mm_setzero_si128();
    __m128i total = none, zeroTotal = none;
    // Zero bytes are counted in byte lanes (a comparison gives -1 for
    // each), folded into the total before a lane could pass 255.
    const ULONG whole = cbStrings / 16;
    ULONG k = 0;
    while (k < whole) {
      const ULONG stop = whole - k > 255 ? k + 255 : whole;
      __m128i lanes = none;
      for (; k < stop; ++k) {
        __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i *>(stored + 16 * k));
        _mm_storeu_si128(reinterpret_cast<__m128i *>(out + 16 * k), v);
        total = _mm_add_epi64(total, _mm_sad_epu8(v, none));
        lanes = _mm_sub_epi8(lanes, _mm_cmpeq_epi8(v, none));
      }
      zeroTotal = _mm_add_epi64(zeroTotal, _mm_sad_epu8(lanes, none));
    }
    const ULONG i = 16 * whole;
    ULONG rest = cbStrings - i;
    ULONG zeroCount = 0;
    if (rest > 0) {
      // The last sixteen bytes are copied again whole (the ones copied
      // already get the same values); only the last `rest` of them count.
      __m128i last = _mm_loadu_si128(reinterpret_cast<const __m128i *>(stored + cbStrings - 16));
      _mm_storeu_si128(reinterpret_cast<__m128i *>(out + cbStrings - 16), last);
      __m128i v = lastSixteenUnsummed(stored + cbStrings, rest);
      total = _mm_add_epi64(total, _mm_sad_epu8(v, none));
      zeroTotal = _mm_add_epi64(zeroTotal, _mm_sad_epu8(_mm_sub_epi8(none, _mm_cmpeq_epi8(v, none)), none));
      zeroCount -= 16 - rest;
    }
    *zeros = zeroCount + static_cast<ULONG>(_mm_cvtsi128_si64(_mm_add_epi64(zeroTotal, _mm_unpackhi_epi64(zeroTotal, zeroTotal))));
    return static_cast<ULONG>(_mm_cvtsi128_si64(_mm_add_epi64(total, _mm_unpackhi_epi64(total, total))));
  }
#endif
  std::memcpy(to, stored, cbStrings);
  return sumBytesCounting(0, stored, cbStrings, zeros);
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

// Every length at most its limit and, with lowerLimit, at least 1: one
// test for all five, since below the lower bound a length wraps round to
// the largest number there is.
bool lengthsInRange(const StoredLengths &l, ULONG cbPath, bool lowerLimit) {
  const ULONG low = lowerLimit ? 1 : 0;
  // 1 or 0 rather than a truth value, so that all five are tested at once.
  auto within = [low](ULONG length, ULONG upper) -> unsigned { return length - low < upper + 1 - low; };
  return (within(l.length[kTitle], EVENTS_MAX_TITLE) & within(l.length[kProgram], cbPath) &
          within(l.length[kParameters], EVENTS_MAX_PARAMETERS) & within(l.length[kWorkingDir], cbPath) &
          within(l.length[kMessage], EVENTS_MAX_MESSAGE)) != 0;
}

// Reads a stored string of `length` bytes (its zero included) into a buffer
// that holds at least that many, and terminates it there.  A length of 0
// (only version 23 has them) is an empty string.
ULONG readString(EVENTSSOURCE *file, PSZ buffer, ULONG length) {
  if (length == 0) {
    buffer[0] = '\0';
    return 0;
  }
  ULONG rc = eventsSourceRead(file, buffer, length);
  buffer[rc == 0 ? length - 1 : 0] = '\0';
  return rc;
}

// Once the first part of an entry is in, the file may only end after its
// last part: an end anywhere inside the entry is damage, not the end of the
// list, or the entry would be dropped without a word at the next rewrite.
ULONG insideEntry(ULONG rc) { return rc == EVENTS_EOF ? ERROR_INVALID_DATA : rc; }

// Steps common to all versions once the record and the lengths are in:
// the four buffers, then the message in a buffer of its own.
ULONG readStrings(EVENTSSOURCE *file, PEVENT event, const StoredLengths &l) {
  static const ULONG kHeld[kWorkingDir + 1] = {EVS_TITLE, EVS_PROGRAM, EVS_PARAMETERS, EVS_WORKINGDIR};
  for (int i = kTitle; i <= kWorkingDir; ++i) {
    // A record held at the length of its texts grows to the stored one.
    PSZ buffer = eventStringRoom(event, kHeld[i], l.length[i]);
    if (!buffer) return ERROR_NOT_ENOUGH_MEMORY;
    ULONG rc = readString(file, buffer, l.length[i]);
    if (rc != 0) return insideEntry(rc);
  }

  PSZ message = static_cast<PSZ>(coreAlloc(l.length[kMessage] + 1));
  if (!message) return ERROR_NOT_ENOUGH_MEMORY;
  eventReplaceMessage(event, message);
  return insideEntry(readString(file, message, l.length[kMessage]));
}

ULONG readLengths32(EVENTSSOURCE *file, StoredLengths *l) {
  BYTE raw[EVENTS_LENGTHS_301];
  ULONG rc = eventsSourceRead(file, raw, sizeof raw);
  if (rc != 0) return insideEntry(rc);
  for (int i = 0; i < kStrings; ++i) l->length[i] = getU32(raw + 4 * i);
  return 0;
}

ULONG readLengths16(EVENTSSOURCE *file, StoredLengths *l) {
  BYTE raw[EVENTS_LENGTHS_OLD];
  ULONG rc = eventsSourceRead(file, raw, sizeof raw);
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

// Each version's entry begins with its record and lengths (the head),
// which go into the fixed part; the strings follow.
ULONG readHead301(EVENTSSOURCE *file, PEVENT event, StoredLengths *l) {
  BYTE fixed[EVENT_FIXED_SIZE];
  ULONG rc = eventsSourceRead(file, fixed, sizeof fixed);
  if (rc != 0) return rc;
  std::memcpy(event, fixed, EVENT_FIXED_SIZE);
  if ((rc = readLengths32(file, l)) != 0) return rc;
  return lengthsInRange(*l, event->cbPath, true) ? 0 : ERROR_INVALID_DATA;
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

ULONG readHead30(EVENTSSOURCE *file, PEVENT event, StoredLengths *l) {
  BYTE record[EVENTS_RECORD_30];
  ULONG rc = eventsSourceRead(file, record, sizeof record);
  if (rc != 0) return rc;
  convert30(record, event);
  if ((rc = readLengths16(file, l)) != 0) return rc;
  return lengthsInRange(*l, event->cbPath, true) ? 0 : ERROR_INVALID_DATA;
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

ULONG readHead23(EVENTSSOURCE *file, PEVENT event, StoredLengths *l) {
  BYTE record[EVENTS_RECORD_23];
  ULONG rc = eventsSourceRead(file, record, sizeof record);
  if (rc != 0) return rc;
  convert23(record, event);
  if ((rc = readLengths16(file, l)) != 0) return rc;
  return lengthsInRange(*l, event->cbPath, false) ? 0 : ERROR_INVALID_DATA;
}

typedef ULONG (*HEADFN)(EVENTSSOURCE *file, PEVENT event, StoredLengths *l);

HEADFN headOf(ULONG version) {
  switch (version) {
    case EVENTS_VERSION_301: return readHead301;
    case EVENTS_VERSION_30: return readHead30;
    case EVENTS_VERSION_23: return readHead23;
    default: return nullptr;
  }
}

// The strings, then the checks that need them: version 23 has no checksum.
ULONG readTail(EVENTSSOURCE *file, PEVENT event, const StoredLengths &l, ULONG version) {
  ULONG rc = readStrings(file, event, l);
  if (rc != 0) return rc;
  if (version != EVENTS_VERSION_23) return checkAndFinish(event);
  finish(event);
  return 0;
}

constexpr ULONG kHead301 = EVENT_FIXED_SIZE + EVENTS_LENGTHS_301;

// A current-version entry that lies whole in the reader's buffer is taken
// from there in one piece: the record is made in the blocks with its
// strings laid out as the file lays them out (title, program, parameters,
// working directory, message, each with its zero), so one copy brings them
// all in and one pass sums them.  *taken is false when the entry is not at
// hand (the end of the file, an entry longer than the buffer): the caller
// then reads it part by part, which answers for every way a file can end.
ULONG takeBuffered301(EVENTSSOURCE *file, EVENTBLOCKS *blocks, const EVENT *blank, PEVENT *made,
                      bool *taken) {
  *taken = false;
  ULONG rc = 0;
  if (file->end - file->start < kHead301 && ((rc = eventsSourceGather(file, kHead301)) != 0 ||
                                             file->end - file->start < kHead301))
    return rc;
  const BYTE *entry = file->buffer + file->start;
  StoredLengths l;
  static_assert(sizeof l.length == EVENTS_LENGTHS_301, "the lengths are stored as they lie in memory");
  std::memcpy(l.length, entry + EVENT_FIXED_SIZE, EVENTS_LENGTHS_301);
  if (!lengthsInRange(l, blank->cbPath, true)) return 0;  // the careful way reports it
  ULONG total = kHead301 + l.length[kTitle] + l.length[kProgram] + l.length[kParameters] +
                l.length[kWorkingDir] + l.length[kMessage];
  ULONG cbStrings = total - kHead301;
  if (file->end - file->start < total &&
      ((rc = eventsSourceGather(file, total)) != 0 || file->end - file->start < total))
    return rc;
  entry = file->buffer + file->start;

  *taken = true;
  PEVENT event = eventBlocksPlace(blocks, blank->cbPath, l.length);
  if (!event) return ERROR_NOT_ENOUGH_MEMORY;
  file->start += total;
  // The lengths are in range, so the record's strings lie one behind the
  // other at exactly the stored lengths, as the file lays them out.
  PSZ strings = reinterpret_cast<PSZ>(event + 1);
  ULONG zeros = 0;
  ULONG sum = copyFixedSummed(event, entry) + copyStringsSummed(strings, entry + kHead301, cbStrings, &zeros);
  // What the checks need is read from the buffer, not from the record
  // just written, whose bytes are still on their way.
  const BYTE *stored = entry + kHead301;
  const ULONG titleEnd = l.length[kTitle], programEnd = titleEnd + l.length[kProgram],
              parametersEnd = programEnd + l.length[kParameters], dirEnd = parametersEnd + l.length[kWorkingDir];
  ULONG lastBytes = stored[titleEnd - 1] | stored[programEnd - 1] | stored[parametersEnd - 1] | stored[dirEnd - 1] |
                    stored[cbStrings - 1];
  bool plain = zeros == kStrings && lastBytes == 0;
  if (!plain) {
    PSZ end = strings;
    for (int i = 0; i < kStrings; ++i) {
      end += l.length[i];
      end[-1] = '\0';
    }
    sum = eventsFileChecksum(event);
  }
  if (sum != getU32(entry + offsetof(EVENT, checksum))) {
    eventFree(event);
    return ERROR_INVALID_DATA;
  }
  if (!plain || (l.length[kWorkingDir] >= 2 && stored[dirEnd - 2] == '\\'))
    IOREMOVETRAILINGSLASH(event->workingDir);
  event->style.faceName[STYLE_FACESIZE - 1] = '\0';
  *made = event;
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
  EVENTSSOURCE direct;
  eventsSourceDirect(&direct, file);
  return eventsSourceReadVersion(&direct);
}

ULONG eventsFileReadEntry(HFILE file, PEVENT event, ULONG version) {
  EVENTSSOURCE direct;
  eventsSourceDirect(&direct, file);
  return eventsSourceReadEntry(&direct, event, version);
}

ULONG eventsSourceReadVersion(EVENTSSOURCE *file) {
  BYTE header[EVENTS_HEADER_SIZE];
  if (eventsSourceRead(file, header, sizeof header) != 0) return EVENTS_VERSION_NONE;
  return eventsFileRecognise(header);
}

ULONG eventsSourceReadEntry(EVENTSSOURCE *file, PEVENT event, ULONG version) {
  if (!event) return ERROR_NOT_ENOUGH_MEMORY;
  HEADFN head = headOf(version);
  StoredLengths l;
  ULONG rc = head ? head(file, event, &l) : ERROR_INVALID_DATA;
  if (rc == 0) rc = readTail(file, event, l, version);
  if (rc != 0) eventFree(event);
  return rc;
}

ULONG eventsSourceReadNew(EVENTSSOURCE *file, const EVENT *blank, ULONG version, PEVENT *made) {
  return eventsSourceReadMade(file, nullptr, blank, version, made);
}

ULONG eventsSourceReadMade(EVENTSSOURCE *file, EVENTBLOCKS *blocks, const EVENT *blank, ULONG version,
                           PEVENT *made) {
  *made = nullptr;
  if (blocks && file->buffer && version == EVENTS_VERSION_301) {
    bool taken = false;
    ULONG rc = takeBuffered301(file, blocks, blank, made, &taken);
    if (taken || rc != 0) return rc;
  }
  HEADFN head = headOf(version);
  if (!head) return ERROR_INVALID_DATA;
  // The head goes into a record on the stack; only its fixed part and path
  // limit are used, so the blank's strings are never touched.
  EVENT staged;
  std::memcpy(&staged, blank, sizeof staged);
  StoredLengths l;
  ULONG rc = head(file, &staged, &l);
  if (rc != 0) return rc;
  const ULONG cb[4] = {l.length[kTitle], l.length[kProgram], l.length[kParameters], l.length[kWorkingDir]};
  PEVENT event = eventCreateLike(&staged, cb);
  if (!event) return ERROR_NOT_ENOUGH_MEMORY;
  if ((rc = readTail(file, event, l, version)) != 0) {
    eventFree(event);
    return rc;
  }
  *made = event;
  return 0;
}
