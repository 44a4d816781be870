// Fuzz target for the events-file entry reader of one version (chosen at
// build time with EVENTS_FUZZ_VERSION): the input is the file behind the
// header, fed through a memory-backed file handle; entries are read until
// the reader stops.  Every string the reader hands out must be terminated
// inside its buffer, and every record it accepts must write as a current
// entry that reads back the same.
//
// Built with EVENTS_FUZZ_FIX_CHECKSUMS (the targets events301_sums_fuzz and
// events30_sums_fuzz) the target first stores the right checksum in every
// entry it can walk, so mutated records get past the checksum to what lies
// behind it: the conversion, the round trip and the recurrence step the
// events bag takes when such a record fires.
//   cmake -S . -B build-fuzz -G Ninja -DCMAKE_CXX_COMPILER=clang++ -DRECORD_FUZZ=ON
//   cmake --build build-fuzz --target events301_fuzz && build-fuzz/bin/events301_fuzz
// scripts/fuzz.sh builds and runs them all for a short while.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <vector>

#include "app/core/recurrence.h"
#include "platform/dos/file_object.h"
#include "app/io/events_file.h"
#include "app/ui/event_ui.h"

#ifndef EVENTS_FUZZ_FIX_CHECKSUMS
#define EVENTS_FUZZ_FIX_CHECKSUMS 0
#endif

// The recurrence step opens an event window on an unknown frequency; there
// are no windows here.
BOOL eventWindowOpen(HWND, PEVENT) { return FALSE; }

namespace {

// A read-only file over bytes in memory.
class MemoryFile : public plat::FileObject {
 public:
  MemoryFile(const uint8_t *data, size_t size) : data_(data), size_(size) {}
  APIRET read(void *buffer, ULONG length, ULONG *actual) override {
    size_t n = size_ - offset_;
    if (n > length) n = length;
    std::memcpy(buffer, data_ + offset_, n);
    offset_ += n;
    *actual = static_cast<ULONG>(n);
    return NO_ERROR;
  }
  APIRET write(const void *, ULONG, ULONG *actual) override {
    *actual = 0;
    return ERROR_ACCESS_DENIED;
  }
  APIRET close() override { return NO_ERROR; }

 private:
  const uint8_t *data_;
  size_t size_;
  size_t offset_ = 0;
};

void expectTerminated(const char *text, size_t capacity) {
  if (!text || strnlen(text, capacity) >= capacity) std::abort();
}

bool same(const char *a, const char *b) { return std::strcmp(a ? a : "", b ? b : "") == 0; }

// What was read writes as a current entry that reads back the same.  (A
// working directory that still ends in a backslash loses one more on the
// second read, so it is compared only when it does not.)
void checkRoundTrip(PEVENT event) {
  BYTE *entry = static_cast<BYTE *>(std::malloc(EVENTS_MAX_ENTRY(event->cbPath)));
  if (!entry) return;
  ULONG size = eventsFileEncodeEntry(event, entry);
  if (size > 0) {
    HFILE again = plat::file_handle_insert(std::make_shared<MemoryFile>(entry, size));
    PEVENT back = eventCreate();
    if (back) {
      if (eventsFileReadEntry(again, back, EVENTS_VERSION_301) != 0) std::abort();
      size_t n = std::strlen(event->workingDir);
      bool slash = n > 0 && event->workingDir[n - 1] == '\\';
      if (std::memcmp(back, event, EVENT_FIXED_SIZE) != 0 || !same(back->title, event->title) ||
          !same(back->program, event->program) || !same(back->parameters, event->parameters) ||
          (!slash && !same(back->workingDir, event->workingDir)) ||
          !same(back->message, event->message))
        std::abort();
      eventFree(back);
    }
    DosClose(again);
  }
  std::free(entry);
}

#if EVENTS_FUZZ_FIX_CHECKSUMS
ULONG lengthAt(const uint8_t *p, size_t width) {
  return width == 4 ? ULONG(p[0] | p[1] << 8 | p[2] << 16 | ULONG(p[3]) << 24) : ULONG(p[0] | p[1] << 8);
}

// Copies a stored string into its buffer as the reader does: `length`
// bytes, the last one made the terminating zero.
void copyString(PSZ buffer, const uint8_t *stored, ULONG length) {
  std::memcpy(buffer, stored, length);
  buffer[length - 1] = '\0';
}

// Stores the checksum the reader will compute in every whole entry, in
// order, and stops at the first it could not read anyway.
void fixChecksums(std::vector<uint8_t> &bytes) {
  const ULONG version = EVENTS_FUZZ_VERSION;
  const size_t record = eventsFileRecordSize(version);
  const size_t width = version == EVENTS_VERSION_301 ? 4 : 2;
  const size_t checksumAt = version == EVENTS_VERSION_301 ? offsetof(EVENT, checksum) : EVENTS_RECORD_30 - 4;
  size_t pos = 0;
  while (bytes.size() - pos >= record + 5 * width) {
    PEVENT event = eventCreate();
    if (!event) return;
    eventsFileDecodeRecord(&bytes[pos], version, event);
    const ULONG upper[5] = {EVENTS_MAX_TITLE, event->cbPath, EVENTS_MAX_PARAMETERS, event->cbPath,
                            EVENTS_MAX_MESSAGE};
    ULONG length[5];
    size_t total = record + 5 * width;
    bool readable = true;
    for (int i = 0; i < 5; ++i) {
      length[i] = lengthAt(&bytes[pos + record + i * width], width);
      readable = readable && length[i] >= 1 && length[i] <= upper[i];
      total += length[i];
    }
    if (!readable || bytes.size() - pos < total) {
      eventFree(event);
      return;
    }
    const uint8_t *stored = &bytes[pos + record + 5 * width];
    PSZ buffers[4] = {event->title, event->program, event->parameters, event->workingDir};
    for (int i = 0; i < 4; ++i) {
      copyString(buffers[i], stored, length[i]);
      stored += length[i];
    }
    std::free(event->message);
    event->message = static_cast<PSZ>(std::malloc(length[4]));
    if (!event->message) {
      eventFree(event);
      return;
    }
    copyString(event->message, stored, length[4]);
    ULONG sum = eventsFileChecksum(event);
    std::memcpy(&bytes[pos + checksumAt], &sum, 4);
    eventFree(event);
    pos += total;
  }
}

ULONG everyWeekday(HWND) { return 0x7F; }
void noWindow(HWND, PEVENT copy) { eventFree(copy); }

// What the events bag does when the record fires: a few steps of its
// recurrence, which must end and keep a valid date.
void checkRecurrence(PEVENT event) {
  recurrenceQueryWeekdays = everyWeekday;
  recurrenceOpenEventWindow = noWindow;
  for (int step = 0; step < 3; ++step)
    if (scheduleNext(NULLHANDLE, event) != NO_ERROR) break;
}
#endif

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
#if EVENTS_FUZZ_FIX_CHECKSUMS
  std::vector<uint8_t> fixed(data, data + size);
  fixChecksums(fixed);
  data = fixed.data();
#endif
  HFILE file = plat::file_handle_insert(std::make_shared<MemoryFile>(data, size));
  // The reader thread's way beside it: through the buffer, into records
  // made in blocks that hold their strings at their stored lengths, whole
  // entries taken from the buffer in one piece.  It must read the same.
  HFILE again = plat::file_handle_insert(std::make_shared<MemoryFile>(data, size));
  EVENTSSOURCE source;
  eventsSourceOpen(&source, again);
  EVENTBLOCKS blocks;
  eventBlocksBegin(&blocks, 64 * 1024, 64 * 1024);
  PEVENT blank = eventCreate();
  for (int entries = 0; entries < 1000 && blank; ++entries) {
    PEVENT event = eventCreate();
    if (!event) break;
    ULONG rc = eventsFileReadEntry(file, event, EVENTS_FUZZ_VERSION);
    PEVENT held = nullptr;
    ULONG rcHeld = eventsSourceReadMade(&source, &blocks, blank, EVENTS_FUZZ_VERSION, &held);
    if (rcHeld != rc) std::abort();
    if (rc != 0) break;  // the reader has freed the record
    expectTerminated(held->title, held->cbHeld[EVS_TITLE]);
    expectTerminated(held->program, held->cbHeld[EVS_PROGRAM]);
    expectTerminated(held->parameters, held->cbHeld[EVS_PARAMETERS]);
    expectTerminated(held->workingDir, held->cbHeld[EVS_WORKINGDIR]);
    // A version 23 record is created as it is read: the reader's records
    // were all created when loading began.
    if (EVENTS_FUZZ_VERSION == EVENTS_VERSION_23) held->created = event->created;
    if (std::memcmp(held, event, EVENT_FIXED_SIZE) != 0 || std::strcmp(held->title, event->title) != 0 ||
        std::strcmp(held->program, event->program) != 0 || std::strcmp(held->parameters, event->parameters) != 0 ||
        std::strcmp(held->workingDir, event->workingDir) != 0 || std::strcmp(eventMessage(held), eventMessage(event)) != 0)
      std::abort();
    eventFree(held);
    expectTerminated(event->title, EVENT_CB_TITLE);
    expectTerminated(event->program, event->cbPath);
    expectTerminated(event->parameters, EVENT_CB_PARAMETERS);
    expectTerminated(event->workingDir, event->cbPath);
    expectTerminated(event->style.faceName, STYLE_FACESIZE);
    if (!event->message || std::strlen(event->message) >= EVENTS_MAX_MESSAGE) std::abort();
    checkRoundTrip(event);
#if EVENTS_FUZZ_FIX_CHECKSUMS
    checkRecurrence(event);
#endif
    eventFree(event);
  }
  eventBlocksEnd(&blocks);
  eventFree(blank);
  eventsSourceClose(&source);
  DosClose(again);
  DosClose(file);
  return 0;
}
