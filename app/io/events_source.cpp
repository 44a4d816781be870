// The events file's reader buffer.
#include "events_source.h"

#include <cstdlib>
#include <cstring>

#include "b2base/io.h"
#include "app/core/core_services.h"
#include "events_file.h"

namespace {

// Reads into the buffer once it has been used up; false at the end of the
// file or on an error (*rc).
bool refill(EVENTSSOURCE *source, ULONG *rc) {
  // Emptied before the read, so a failed read leaves no stale bytes to be taken.
  source->start = source->end = 0;
  ULONG got = 0;
  *rc = DosRead(source->file, source->buffer, source->size, &got);
  source->end = *rc == NO_ERROR ? got : 0;
  return source->end > 0;
}

}  // namespace

ULONG eventsSourceOpen(EVENTSSOURCE *source, HFILE file) {
  // Set up as a direct source first, so a failed allocation leaves a null buffer and reads still
  // work.
  eventsSourceDirect(source, file);
  source->buffer = static_cast<PBYTE>(coreAlloc(EVENTS_SOURCE_BUFFER));
  if (!source->buffer) return ERROR_NOT_ENOUGH_MEMORY;
  source->size = EVENTS_SOURCE_BUFFER;
  return NO_ERROR;
}

void eventsSourceDirect(EVENTSSOURCE *source, HFILE file) {
  std::memset(source, 0, sizeof *source);
  source->file = file;
}

// Bytes read ahead but not taken are lost here, and the file position stays behind them.
void eventsSourceClose(EVENTSSOURCE *source) {
  std::free(source->buffer);
  source->buffer = nullptr;
  source->size = source->start = source->end = 0;
}

ULONG eventsSourceRead(EVENTSSOURCE *source, PVOID dest, ULONG length) {
  if (!source->buffer) return IOREADBUFFER(source->file, dest, length);
  PBYTE out = static_cast<PBYTE>(dest);
  ULONG taken = 0;
  while (taken < length) {
    ULONG rc = NO_ERROR;
    if (source->start == source->end && !refill(source, &rc)) {
      if (rc != NO_ERROR) return rc;
      // The end is clean only when nothing was copied: with 20 bytes asked and 12 left, the second
      // refill finds none and the answer is ERROR_INVALID_DATA.
      return taken == 0 ? EVENTS_EOF : ERROR_INVALID_DATA;
    }
    ULONG n = source->end - source->start;
    if (n > length - taken) n = length - taken;
    std::memcpy(out + taken, source->buffer + source->start, n);
    source->start += n;
    taken += n;
  }
  return NO_ERROR;
}

ULONG eventsSourceGather(EVENTSSOURCE *source, ULONG length) {
  if (!source->buffer) return NO_ERROR;
  if (length > source->size) length = source->size;
  ULONG held = source->end - source->start;
  if (held >= length) return NO_ERROR;
  if (source->start > 0) {
    // The ranges may overlap, hence memmove. With start 65000 and end 65536, 536 bytes move to the
    // front and 65000 become free.
    std::memmove(source->buffer, source->buffer + source->start, held);
    source->start = 0;
    source->end = held;
  }
  // start is 0 here, so end alone counts the bytes at hand.
  while (source->end < length) {
    ULONG got = 0;
    // Asks for all the free room, not just the missing bytes, which saves later reads.
    ULONG rc = DosRead(source->file, source->buffer + source->end, source->size - source->end, &got);
    if (rc != NO_ERROR) return rc;
    if (got == 0) break;
    source->end += got;
  }
  return NO_ERROR;
}
