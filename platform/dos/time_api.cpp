// DosGetDateTime: local time of the layer's clock.
#include <time.h>

#include <cstdint>
#include <cstdlib>
#include <mutex>
#include <string>

#include "plat/dosipc.h"
#include "plat/testclock.h"

namespace {

// True when the zone must be read again: TZ is not what it was, or a new
// minute has begun since the last reading.  Reading the zone looks at
// /etc/localtime on disk, which a clock read every second need not do: a
// zone installed meanwhile counts from the next minute.
bool zone_due(int64_t seconds) {
  static std::mutex mutex;
  static bool read_once = false;
  static int64_t minute = 0;
  static bool had_tz = false;
  static std::string tz;
  const char *now_tz = std::getenv("TZ");
  std::lock_guard<std::mutex> lock(mutex);
  int64_t this_minute = seconds / 60;
  if (read_once && this_minute == minute && had_tz == (now_tz != nullptr) && (!now_tz || tz == now_tz))
    return false;
  read_once = true;
  minute = this_minute;
  had_tz = now_tz != nullptr;
  tz = now_tz ? now_tz : "";
  return true;
}

}  // namespace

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
  if (zone_due(seconds)) tzset();  // localtime_r alone may keep an old zone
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
