// Texts of dates and times as the user sees them: 12-hour clock times,
// the long date with names, and numeric month/day dates.
//
// Each function writes at most the buffer size it documents, so a damaged
// record (a minute of 200, a day of 0) gives a short or odd text, never an
// overrun.
#include <cstdarg>
#include <cstdio>
#include <cstring>

#include "b2base/tme.h"
#include "tme_names.h"

namespace {

// The length WinLoadString is asked to fill for one name.
constexpr LONG kCbName = 80;

int hour12(UCHAR hours) {
  int h = hours % 12;
  return h == 0 ? 12 : h;
}

const char *suffix(UCHAR hours) { return hours < 12 ? "AM" : "PM"; }

// snprintf into a buffer of cb bytes; a text that does not fit (only a
// damaged record gives one) is cut at the buffer's end.
__attribute__((format(printf, 3, 4))) void formatInto(PSZ buffer, size_t cb,
                                                      const char *format, ...) {
  va_list args;
  va_start(args, format);
  std::vsnprintf(buffer, cb, format, args);
  va_end(args);
}

}  // namespace

extern "C" {

PSZ TMEFORMATMINS(PSZ buffer, PDATETIME pdt) {
  formatInto(buffer, TME_CB_MINS, "%2d:%2d %s", hour12(pdt->hours),
                pdt->minutes, suffix(pdt->hours));
  if (pdt->minutes < 10) buffer[3] = '0';
  return buffer;
}

PSZ TMEFORMATSECS(PSZ buffer, PDATETIME pdt) {
  formatInto(buffer, TME_CB_SECS, "%2d:%2d:%2d %s", hour12(pdt->hours),
                pdt->minutes, pdt->seconds, suffix(pdt->hours));
  if (pdt->minutes < 10) buffer[3] = '0';
  if (pdt->seconds < 10) buffer[6] = '0';
  return buffer;
}

PSZ TMEFORMATDATE(HWND hwnd, PSZ buffer, PDATETIME pdt) {
  char dayName[kCbName] = "";
  char monthName[kCbName] = "";
  // The weekday comes from the record, kept up to date by the arithmetic;
  // a field out of range gets no name rather than some other string.
  if (pdt->weekday <= 6)
    tmeLoadBaseString(hwnd, IDS_TME_DAY + pdt->weekday, kCbName, dayName);
  if (pdt->month >= 1 && pdt->month <= 12)
    tmeLoadBaseString(hwnd, IDS_TME_MONTH + pdt->month, kCbName, monthName);
  // The two names plus ", ", " ", the day, ", ", the year and the
  // terminator: room for every day 1-31 and four-digit year.
  size_t cb = std::strlen(dayName) + std::strlen(monthName) + 12;
  formatInto(buffer, cb, "%s, %s %2d, %4d", dayName, monthName, pdt->day,
                pdt->year);
  return buffer;
}

PSZ TMEFORMATMMDD(PSZ buffer, PDATETIME pdt) {
  formatInto(buffer, TME_CB_MMDD, "%2d/%2d", pdt->month, pdt->day);
  if (pdt->month < 10) buffer[0] = '0';
  if (pdt->day < 10) buffer[3] = '0';
  return buffer;
}

PSZ TMEFORMATMMDDYYYY(PSZ buffer, PDATETIME pdt) {
  formatInto(buffer, TME_CB_MMDDYYYY, "%2d/%2d/%4d", pdt->month, pdt->day,
                pdt->year);
  if (pdt->month < 10) buffer[0] = '0';
  if (pdt->day < 10) buffer[3] = '0';
  return buffer;
}

}  // extern "C"
