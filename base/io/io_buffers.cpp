// File-name buffers, exact reads and the small path helpers.
#include <cstdlib>
#include <cstring>

#include "b2base/io.h"
#include "io_internal.h"

namespace b2io {

// Keeps path names in zero-terminated buffers of the system's maximum path length and passes
// results back as system return codes. Functions that edit a name work on a heap copy, while
// copy_bounded and append_bounded cut what does not fit and say so. IOSAVEPATH and IORESTOREPATH
// form a pair around code that changes the current drive or directory.
ULONG max_path_length() {
  ULONG length = 0;
  if (DosQuerySysInfo(QSV_MAX_PATH_LENGTH, QSV_MAX_PATH_LENGTH, &length, sizeof length) != 0 || length < 4)
    length = 260;
  return length;
}

// The answer false still leaves a usable text: capacity 5 and "ABCDEFG" give "ABCD". memmove lets
// source and destination overlap.
bool copy_bounded(char *dest, ULONG capacity, const char *src) {
  if (capacity == 0) return false;
  size_t n = strlen(src);
  bool fits = n < capacity;
  if (!fits) n = capacity - 1;
  memmove(dest, src, n);
  dest[n] = '\0';
  return fits;
}

bool append_bounded(char *dest, ULONG capacity, const char *src) {
  size_t used = strnlen(dest, capacity);
  if (used >= capacity) return false;
  return copy_bounded(dest + used, static_cast<ULONG>(capacity - used), src);
}

}  // namespace b2io

using b2io::max_path_length;

extern "C" {

PSZ IOALLOCFILEBUFFER(void) { return static_cast<PSZ>(calloc(max_path_length(), 1)); }

PSZ IODUPLICATEFILE(PSZ name) {
  PSZ buffer = IOALLOCFILEBUFFER();
  if (buffer && name) b2io::copy_bounded(buffer, max_path_length(), name);
  return buffer;
}

// Succeeds only when the full length arrived: 50 bytes of a wanted 80 give ERROR_INVALID_DATA,
// none at all IO_EOF. The file position has moved on even after a short read.
ULONG IOREADBUFFER(HFILE file, PVOID buffer, ULONG length) {
  ULONG actual = 0;
  APIRET rc = DosRead(file, buffer, length, &actual);
  if (rc != 0) return rc;
  if (actual == 0) return IO_EOF;
  if (actual < length) return ERROR_INVALID_DATA;
  return 0;
}

// Returns the last remaining character, not the start: "C:\DATA\" becomes "C:\DATA" with the
// result at its final A. Roots such as "C:\" keep their backslash, since "C:" alone means that
// drive's current directory.
PSZ IOREMOVETRAILINGSLASH(PSZ path) {
  size_t n = strlen(path);
  if (n == 0) return path;
  bool root = (n == 1 && path[0] == '\\') || (n == 3 && path[1] == ':' && path[2] == '\\');
  if (path[n - 1] == '\\' && !root) path[--n] = '\0';
  return n ? path + n - 1 : path;
}

ULONG IOGETCURRENTPATH(PSZ buffer) {
  ULONG disk = 0, map = 0;
  DosQueryCurrentDisk(&disk, &map);
  buffer[0] = static_cast<char>('A' + disk - 1);
  buffer[1] = ':';
  buffer[2] = '\\';
  buffer[3] = '\0';
  // DosQueryCurrentDir leaves out drive and leading backslash, so they are written first and take
  // three bytes off the room.
  ULONG length = max_path_length() - 3;
  return DosQueryCurrentDir(0, reinterpret_cast<PBYTE>(buffer + 3), &length);
}

ULONG IOSAVEPATH(PSZ *saved) {
  *saved = IOALLOCFILEBUFFER();
  // Without a buffer there is nothing to restore; IORESTOREPATH then does
  // nothing.
  if (!*saved) return ERROR_NOT_ENOUGH_MEMORY;
  return IOGETCURRENTPATH(*saved);
}

void IORESTOREPATH(PSZ *saved) {
  if (!saved || !*saved) return;
  PSZ path = *saved;
  // Clearing bit 0x20 folds lower case, so 'c' and 'C' both give drive 3. DosSetCurrentDir does
  // not switch the default drive, hence the separate call.
  if (path[0] && path[1] == ':') DosSetDefaultDisk(static_cast<ULONG>((path[0] & ~0x20) - 'A' + 1));
  DosSetCurrentDir(path);
  free(path);
  *saved = nullptr;
}

ULONG IOSPLITFILENAME(PSZ name, PSZ dir) {
  PSZ copy = IODUPLICATEFILE(name);
  if (!copy) {
    dir[0] = '\0';
    return ERROR_NOT_ENOUGH_MEMORY;
  }
  // A name without a backslash has no directory part.
  char *slash = strrchr(copy, '\\');
  if (slash) *slash = '\0';
  b2io::copy_bounded(dir, max_path_length(), slash ? copy : "");
  free(copy);
  return 0;
}

ULONG IOFILEEXISTS(PSZ name) {
  FILEFINDBUF3 found;
  HDIR dir = HDIR_SYSTEM;
  ULONG count = 1;
  return DosFindFirst(name, &dir, FILE_ARCHIVED, &found, sizeof found, &count, FIL_STANDARD) == 0 ? 1 : 0;
}

}  // extern "C"
