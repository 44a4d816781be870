// The date names come from B2BASE's own string table (base/res), found
// through the module named "B2BASE", so they can change without the code.
#include "time/tme_names.h"

#include "plat/dosmsg.h"

ULONG tmeLoadBaseString(HWND /*hwnd*/, ULONG id, LONG cb, PSZ buffer) {
  if (!buffer || cb <= 0) return 0;
  buffer[0] = '\0';
  HMODULE module = NULLHANDLE;
  if (DosQueryModuleHandle("B2BASE", &module) != NO_ERROR) return 0;
  // String tables need no anchor block; the window's is taken once the
  // windowing services offer the query.
  LONG length = WinLoadString(NULLHANDLE, module, id, cb, buffer);
  return length > 0 ? static_cast<ULONG>(length) : 0;
}
