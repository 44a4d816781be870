/*
 * Builds a FILESTATUS3 from a Linux stat, squeezing 64-bit sizes and times into its narrower
 * fields. Values out of range are held at the nearest limit instead of wrapping round.
 */
#include "file_info.h"

#include <ctime>

namespace plat {

namespace {

void pack_time(time_t t, FDATE *date, FTIME *time) {
  // Zeroed so that a failed localtime_r leaves year 1900, which the clamp below turns into 1
  // January 1980.
  struct tm tm = {};
  localtime_r(&t, &tm);
  // Years are stored from 1980: tm_year 124 is 2024 and gives 44.
  int year = tm.tm_year + 1900 - 1980;
  // The packed date holds 1980 to 2107; outside, the nearest end.
  if (year < 0) {
    year = 0;
    tm.tm_mon = 0;
    tm.tm_mday = 1;
    tm.tm_hour = tm.tm_min = tm.tm_sec = 0;
  } else if (year > 127) {
    year = 127;
    tm.tm_mon = 11;
    tm.tm_mday = 31;
    tm.tm_hour = 23;
    tm.tm_min = 59;
    tm.tm_sec = 58;
  }
  date->year = static_cast<USHORT>(year);
  date->month = static_cast<USHORT>(tm.tm_mon + 1);
  date->day = static_cast<USHORT>(tm.tm_mday);
  time->hours = static_cast<USHORT>(tm.tm_hour);
  time->minutes = static_cast<USHORT>(tm.tm_min);
  // Seconds are kept in steps of two, so 59 is stored as 29 and reads back as 58.
  time->twosecs = static_cast<USHORT>(tm.tm_sec / 2);
}

// A 5 GiB file reports 0xFFFFFFFF; a plain cast would report 1 GiB.
ULONG clamp32(long long value) {
  if (value < 0) return 0;
  return value > 0xFFFFFFFFll ? 0xFFFFFFFFu : static_cast<ULONG>(value);
}

}  // namespace

ULONG file_attributes(const struct stat &st, std::string_view name) {
  ULONG attributes = 0;
  if (S_ISDIR(st.st_mode))
    attributes |= FILE_DIRECTORY;
  else if (S_ISREG(st.st_mode))
    attributes |= FILE_ARCHIVED;
  else
    attributes |= FILE_SYSTEM;
  // The length test keeps "." from being hidden, and ".." is excluded by name; ".profile" is
  // hidden.
  if (name.size() > 1 && name[0] == '.' && name != "..") attributes |= FILE_HIDDEN;
  if (!(st.st_mode & S_IWUSR)) attributes |= FILE_READONLY;
  return attributes;
}

void fill_file_status(const struct stat &st, ULONG attributes, FILESTATUS3 *out) {
  *out = FILESTATUS3{};
  // Linux keeps no creation time that every file system offers; the last
  // write stands in for it.
  pack_time(st.st_mtime, &out->fdateCreation, &out->ftimeCreation);
  pack_time(st.st_atime, &out->fdateLastAccess, &out->ftimeLastAccess);
  pack_time(st.st_mtime, &out->fdateLastWrite, &out->ftimeLastWrite);
  out->cbFile = S_ISDIR(st.st_mode) ? 0 : clamp32(st.st_size);
  // st_blocks counts units of 512 bytes whatever the file system's block size, so a sparse file
  // can show less allocated than its length.
  out->cbFileAlloc = S_ISDIR(st.st_mode) ? 0 : clamp32(static_cast<long long>(st.st_blocks) * 512);
  out->attrFile = attributes;
}

}  // namespace plat
