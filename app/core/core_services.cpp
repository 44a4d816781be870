// Default implementations of the core's service hooks.
#include "core/core_services.h"

#include <cstdlib>
#include <cstring>

#include "plat/dos.h"
#include "plat/dosipc.h"
#include "plat/win.h"
#include "tarvo/messages.h"

namespace {

// Taken when the system cannot be asked: the length it reports.
constexpr ULONG kMaxPathLength = 260;

ULONG defaultMaxPathLength(void) {
  ULONG length = 0;
  if (DosQuerySysInfo(QSV_MAX_PATH_LENGTH, QSV_MAX_PATH_LENGTH, &length, sizeof length) != NO_ERROR ||
      length == 0)
    return kMaxPathLength;
  return length;
}

void defaultPostError(HWND hwnd, ULONG mp1) {
  WinPostMsg(hwnd, UM_ERROR, MPFROMLONG(mp1), MPFROMHWND(hwnd));
}

void *defaultAlloc(size_t cb) { return std::malloc(cb); }

// The system font as a style names it before a presentation space has
// measured it: face and size, single spacing, no margins, left aligned,
// tab stops every five characters, logical font 1; the reserved word is
// kept.  The metrics stay 0 until a window that draws measures them.
void defaultInitializeStyle(HWND, PSTYLE style) {
  ULONG reserved = style->reserved;
  std::memset(style, 0, sizeof *style);
  std::strncpy(style->faceName, "System Proportional", STYLE_FACESIZE - 1);
  style->spacing = STYLE_SPACING_SINGLE;
  style->pointSize = 100;
  style->reserved = reserved;
  style->tabWidth = 5;
  style->lcid = 1;
}

}  // namespace

void coreDefaultDateTime(PDATETIME now) {
  // A failure leaves a zeroed record, which every comparison reads as long
  // past, rather than whatever the caller's stack held.
  if (DosGetDateTime(now) != NO_ERROR) *now = DATETIME{};
}

COREDATETIMEFN coreQueryDateTime = coreDefaultDateTime;
COREMAXPATHFN coreQueryMaxPathLength = defaultMaxPathLength;
COREPOSTERRORFN corePostError = defaultPostError;
COREALLOCFN coreAlloc = defaultAlloc;
CORESTYLEFN coreInitializeStyle = defaultInitializeStyle;

void coreResetServices(void) {
  coreQueryDateTime = coreDefaultDateTime;
  coreQueryMaxPathLength = defaultMaxPathLength;
  corePostError = defaultPostError;
  coreAlloc = defaultAlloc;
  coreInitializeStyle = defaultInitializeStyle;
}
