// DosGetDateTime: local time of the layer's clock.
#include <time.h>

#include "plat/dosipc.h"
#include "plat/testclock.h"

extern "C" {

APIRET DosGetDateTime(PDATETIME datetime) {
  if (!datetime) return ERROR_INVALID_PARAMETER;
  int64_t ms = PlatClockNowMs();
  // Floor division, so instants before 1970 keep a positive remainder.
  int64_t seconds = ms / 1000;
  int64_t rest = ms % 1000;
  if (rest < 0) {
    rest += 1000;
    --seconds;
  }
  time_t t = static_cast<time_t>(seconds);
  struct tm tm;
  tzset();  // picks up a changed TZ, which localtime_r alone may not
  if (!localtime_r(&t, &tm)) return ERROR_INVALID_DATA;
  datetime->hours = static_cast<UCHAR>(tm.tm_hour);
  datetime->minutes = static_cast<UCHAR>(tm.tm_min);
  datetime->seconds = static_cast<UCHAR>(tm.tm_sec > 59 ? 59 : tm.tm_sec);
  datetime->hundredths = static_cast<UCHAR>(rest / 10);
  datetime->day = static_cast<UCHAR>(tm.tm_mday);
  datetime->month = static_cast<UCHAR>(tm.tm_mon + 1);
  datetime->year = static_cast<USHORT>(tm.tm_year + 1900);
  datetime->timezone = static_cast<SHORT>(-tm.tm_gmtoff / 60);
  datetime->weekday = static_cast<UCHAR>(tm.tm_wday);
  datetime->reserved = 0;
  return NO_ERROR;
}

}  // extern "C"
