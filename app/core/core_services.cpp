// Default implementations of the core's service hooks.
#include "core/core_services.h"

#include <cstdlib>
#include <ctime>

#include "plat/testclock.h"

namespace {

// The maximum path length the platform reports for QSV_MAX_PATH_LENGTH.
constexpr ULONG kMaxPathLength = 260;

ULONG defaultMaxPathLength(void) { return kMaxPathLength; }

void defaultPostError(HWND, ULONG) {}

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
