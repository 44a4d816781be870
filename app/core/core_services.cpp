// Default implementations of the core's service hooks.
#include "core_services.h"

#include <cstdlib>
#include <cstring>

#include "b2base/ps.h"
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

// The system font of the window (logical font 1).  A window that gives no
// presentation space to measure leaves the face unnamed; the record then
// names the system font by its face and size all the same, its metrics 0
// until a window that draws measures them.
void defaultInitializeStyle(HWND hwnd, PSTYLE style) {
  std::memset(style->faceName, 0, sizeof style->faceName);
  if (PSINITIALIZESTYLE(hwnd, style, 1, PS_KIND_SYSFONT) || style->faceName[0] != '\0') return;
  std::strncpy(style->faceName, "System Proportional", STYLE_FACESIZE - 1);
  style->pointSize = 100;
  style->charWidth = style->lineHeight = style->descender = style->match = 0;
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
