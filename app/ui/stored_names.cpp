/*
 * Replaces a stored name when its full form differs from that of the name the user meant. The
 * system expands both names, and the comparison respects case. A failed allocation or query leaves
 * the stored name alone.
 */
#include "stored_names.h"

#include <cstdlib>
#include <cstring>

#include "b2base/io.h"

namespace ui {

namespace {

// The part of a full name before its last backslash.
size_t directoryLength(PCSZ name) {
  PCSZ slash = std::strrchr(name, '\\');
  return slash ? static_cast<size_t>(slash - name) : 0;
}

ULONG maxPathLength() {
  ULONG length = 0;
  if (DosQuerySysInfo(QSV_MAX_PATH_LENGTH, QSV_MAX_PATH_LENGTH, &length, sizeof length) != 0 || length < 4)
    length = 260;
  return length;
}

}  // namespace

void keepTheNamedEntry(PSZ stored, ULONG cbStored, PCSZ meant, bool exists) {
  PSZ realMeant = IOALLOCFILEBUFFER();
  PSZ realStored = IOALLOCFILEBUFFER();
  ULONG cb = maxPathLength();
  if (realMeant && realStored && DosQueryPathInfo(meant, FIL_QUERYFULLNAME, realMeant, cb) == NO_ERROR &&
      DosQueryPathInfo(stored, FIL_QUERYFULLNAME, realStored, cb) == NO_ERROR) {
    size_t dirs = directoryLength(realStored);
    // Equal lengths are required first, or C:\A (4) would match the start of C:\AB (5).
    bool sameDirs = directoryLength(realMeant) == dirs && std::strncmp(realMeant, realStored, dirs) == 0;
    bool same = exists ? std::strcmp(realMeant, realStored) == 0 : sameDirs;
    size_t length = std::strlen(realMeant);
    // Strictly less, because the copy takes length + 1 bytes with the null.
    if (!same && length < cbStored) std::memcpy(stored, realMeant, length + 1);
  }
  std::free(realMeant);
  std::free(realStored);
}

}  // namespace ui
