// DosQuerySysInfo and DosError.
#include <sys/sysinfo.h>
#include <unistd.h>

#include <ctime>

#include "path_map.h"
#include "plat/dos.h"
#include "plat/testclock.h"

namespace {

// Saturates instead of wrapping: 8 GiB is reported as 4294967295 bytes, where a plain cast would
// give 0.
ULONG clamp32(unsigned long long value) {
  return value > 0xFFFFFFFFull ? 0xFFFFFFFFu : static_cast<ULONG>(value);
}

ULONG system_value(ULONG index, const struct sysinfo &info) {
  // The kernel counts memory in blocks of mem_unit bytes; a zero unit is taken as 1 so the
  // products below stay byte counts.
  unsigned long long unit = info.mem_unit ? info.mem_unit : 1;
  switch (index) {
    case QSV_MAX_PATH_LENGTH: return static_cast<ULONG>(plat::kMaxPath);
    case QSV_MAX_TEXT_SESSIONS: return 16;
    case QSV_MAX_PM_SESSIONS: return 16;
    case QSV_MAX_VDM_SESSIONS: return 0;
    case QSV_BOOT_DRIVE: return 3;
    case QSV_DYN_PRI_VARIATION: return 1;
    case QSV_MAX_WAIT: return 3;
    case QSV_MIN_SLICE: return 32;
    case QSV_MAX_SLICE: return 248;
    case QSV_PAGE_SIZE: return static_cast<ULONG>(sysconf(_SC_PAGESIZE));
    case QSV_VERSION_MAJOR: return 20;
    case QSV_VERSION_MINOR: return 10;
    case QSV_VERSION_REVISION: return 0;
    // Milliseconds on the monotonic clock, so setting the wall clock does not disturb it. The cast
    // keeps the low 32 bits, so the count starts again from 0 after about 49.7 days.
    case QSV_MS_COUNT: {
      struct timespec ts;
      clock_gettime(CLOCK_MONOTONIC, &ts);
      return static_cast<ULONG>(static_cast<unsigned long long>(ts.tv_sec) * 1000 +
                                static_cast<unsigned long long>(ts.tv_nsec) / 1000000);
    }
    case QSV_TIME_LOW: return static_cast<ULONG>(PlatClockNowMs() / 1000);
    case QSV_TIME_HIGH: return static_cast<ULONG>(static_cast<uint64_t>(PlatClockNowMs() / 1000) >> 32);
    case QSV_TOTPHYSMEM: return clamp32(info.totalram * unit);
    case QSV_TOTRESMEM: return clamp32((info.totalram - info.freeram) * unit);
    case QSV_TOTAVAILMEM: return clamp32((info.freeram + info.bufferram) * unit);
    case QSV_MAXPRMEM: return clamp32((info.freeram + info.bufferram) * unit);
    case QSV_MAXSHMEM: return clamp32((info.freeram + info.bufferram) * unit);
    case QSV_TIMER_INTERVAL: return 10;  // tenths of a millisecond
    case QSV_MAX_COMP_LENGTH: return static_cast<ULONG>(plat::kMaxComponent);
    // An index without a case reads as 0 and does not fail the whole query.
    default: return 0;
  }
}

}  // namespace

extern "C" {

APIRET DosQuerySysInfo(ULONG iStart, ULONG iLast, PVOID pBuf, ULONG cbBuf) {
  // Refusing a reversed range here keeps the subtraction below from wrapping, so count is at least
  // 1.
  if (!pBuf || iStart < 1 || iLast > QSV_MAX || iStart > iLast) return ERROR_INVALID_PARAMETER;
  ULONG count = iLast - iStart + 1;
  // Indexes 5 to 7 make three values and need 12 bytes; a shorter buffer is refused before
  // anything is written.
  if (cbBuf < count * sizeof(ULONG)) return ERROR_BUFFER_OVERFLOW;
  // Zeroed first, so the memory values read 0 if the call fails. One snapshot serves the whole
  // range, which keeps those values consistent with each other.
  struct sysinfo info = {};
  sysinfo(&info);
  ULONG *out = static_cast<ULONG *>(pBuf);
  for (ULONG i = 0; i < count; ++i) out[i] = system_value(iStart + i, info);
  return NO_ERROR;
}

APIRET DosError(ULONG) { return NO_ERROR; }

}  // extern "C"
