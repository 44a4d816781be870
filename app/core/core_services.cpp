// Default implementations of the core's service hooks.
#include "core/core_services.h"

#include <cstdlib>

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

void coreResetServices(void) {
  coreQueryDateTime = coreDefaultDateTime;
  coreQueryMaxPathLength = defaultMaxPathLength;
  corePostError = defaultPostError;
  coreAlloc = defaultAlloc;
}
