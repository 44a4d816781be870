// The date names come from B2BASE's own string table (base/res), found
// through the module named "B2BASE", so they can change without the code.
#include "tme_names.h"

#include "plat/dosmsg.h"
#include "plat/win.h"

ULONG tmeLoadBaseString(HWND hwnd, ULONG id, LONG cb, PSZ buffer) {
  if (!buffer || cb <= 0) return 0;
  buffer[0] = '\0';
  HMODULE module = NULLHANDLE;
  if (DosQueryModuleHandle("B2BASE", &module) != NO_ERROR) return 0;
  // Without a window there is no anchor block; string tables need none.
  HAB hab = hwnd ? WinQueryAnchorBlock(hwnd) : NULLHANDLE;
  LONG length = WinLoadString(hab, module, id, cb, buffer);
  return length > 0 ? static_cast<ULONG>(length) : 0;
}
