// The line reader: one read-ahead block per process, handed out line by
// line across calls.
#include <cstdlib>

#include "b2base/io.h"
#include "io_internal.h"

namespace {

// Reads a file in blocks and returns one line per call, keeping the unread bytes in g_readAhead
// between calls. The block is allocated and filled on the first call and released at end of file
// or on a read error, which makes the next call start afresh. Nothing records which file the bytes
// came from, so one file must be read to its end before another is begun.
constexpr ULONG kBlockSize = 4096;

struct ReadAhead {
  char *block = nullptr;
  ULONG lastResult = 0;
  ULONG unread = 0;
  char *cursor = nullptr;

  void fill(HFILE file) {
    ULONG actual = 0;
    lastResult = DosRead(file, block, kBlockSize, &actual);
    unread = lastResult == 0 ? actual : 0;
    cursor = block;
  }

  void release() {
    free(block);
    block = nullptr;
    cursor = nullptr;
    unread = 0;
  }
};

ReadAhead g_readAhead;

}  // namespace

extern "C" ULONG IOFGETS(PSZ line, ULONG capacity, HFILE file, PULONG state) {
  ReadAhead &ra = g_readAhead;
  if (!ra.block) {
    ra.block = static_cast<char *>(malloc(kBlockSize));
    if (!ra.block) {
      *state = IOFG_ERROR;
      return ERROR_NOT_ENOUGH_MEMORY;
    }
    ra.fill(file);
  }
  if (ra.lastResult != 0) {
    *state = IOFG_ERROR;
    ULONG rc = ra.lastResult;
    ra.release();
    return rc;
  }
  *state = IOFG_MORE;
  ULONG left = capacity;
  char *out = line;
  while (*state == IOFG_MORE) {
    // A full line carries no terminating zero; the caller has capacity characters and gets the
    // rest on the next call.
    if (left == 0) {
      *state = IOFG_FULL;
      break;
    }
    if (ra.unread == 0) {
      ra.fill(file);
      if (ra.lastResult != 0) {
        *state = IOFG_ERROR;
        ULONG rc = ra.lastResult;
        ra.release();
        return rc;
      }
      // Text gathered before the end is handed over together with IOFG_EOF, so a last line without
      // a line end still counts.
      if (ra.unread == 0) {
        *out = '\0';
        *state = IOFG_EOF;
        ra.release();
        break;
      }
    }
    char c = *ra.cursor;
    // A Ctrl-Z byte ends the text, whatever follows it.
    if (c == 0x1A) {
      *out = '\0';
      *state = IOFG_EOF;
      ra.release();
    } else if (c == '\n' || c == '\r') {
      ++ra.cursor;
      --ra.unread;
      char partner = c == '\n' ? '\r' : '\n';
      if (ra.unread > 0 && *ra.cursor == partner) {
        ++ra.cursor;
        --ra.unread;
      }
      *out = '\0';
      *state = IOFG_LINE;
    } else {
      *out++ = c;
      ++ra.cursor;
      --ra.unread;
      --left;
    }
  }
  return 0;
}
