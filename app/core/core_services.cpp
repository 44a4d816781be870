// Default implementations of the core's service hooks.
#include "core/core_services.h"

#include <cstdlib>
#include <ctime>

#include "plat/dos.h"
#include "plat/testclock.h"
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
  int64_t ms = PlatClockNowMs();
  int64_t seconds = ms >= 0 ? ms / 1000 : (ms - 999) / 1000;
  int64_t millis = ms - seconds * 1000;
  time_t t = static_cast<time_t>(seconds);
  struct tm local {};
  localtime_r(&t, &local);
  now->hours = static_cast<UCHAR>(local.tm_hour);
  now->minutes = static_cast<UCHAR>(local.tm_min);
  now->seconds = static_cast<UCHAR>(local.tm_sec);
  now->hundredths = static_cast<UCHAR>(millis / 10);
  now->day = static_cast<UCHAR>(local.tm_mday);
  now->month = static_cast<UCHAR>(local.tm_mon + 1);
  now->year = static_cast<USHORT>(local.tm_year + 1900);
  // Minutes that take local time to UTC.
  now->timezone = static_cast<SHORT>(-local.tm_gmtoff / 60);
  now->weekday = static_cast<UCHAR>(local.tm_wday);
  now->reserved = 0;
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
