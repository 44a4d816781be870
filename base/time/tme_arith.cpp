// Calendar arithmetic on DATETIME: day numbers, minute and second counts,
// carries into the date and minute-resolution comparison.
//
// The day count treats every year divisible by four as a leap year (it is
// exact from 1901 to February 2100); the days-in-month query follows the
// Gregorian rule.  All arithmetic is unsigned 32-bit, so out-of-range input
// gives meaningless numbers, never undefined behaviour or a read outside the
// tables.
#include "b2base/tme.h"

namespace {

// Days before each month (index = month - 1; index 12 is the whole year).
constexpr ULONG kDaysBefore[2][13] = {
    {0, 31, 59, 90, 120, 151, 181, 212, 243, 273, 304, 334, 365},
    {0, 31, 60, 91, 121, 152, 182, 213, 244, 274, 305, 335, 366},
};

// Days in each month (index = month; index 0 holds 0).
constexpr ULONG kDaysIn[2][13] = {
    {0, 31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31},
    {0, 31, 29, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31},
};

constexpr ULONG kMinsPerDay = 1440;
constexpr ULONG kSecsPerDay = 86400;

// Days before the month, with a month outside 1-12 held inside the table.
ULONG daysBeforeMonth(int leap, ULONG month) {
  ULONG index = month == 0 ? 0 : month - 1;
  if (index > 12) index = 12;
  return kDaysBefore[leap][index];
}

bool isGregorianLeap(ULONG year) {
  return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
}

}  // namespace

extern "C" {

ULONG TMEABSOLUTEDAY(PDATETIME pdt) {
  // The year's part is the whole part of 365.25 * (year - 1900), one less in
  // a leap year, so that day 1 of a leap year follows its predecessor's last.
  ULONG t = static_cast<ULONG>(pdt->year) * 36525u - 69397500u;
  int leap = 0;
  if (t % 100 == 0) {
    leap = 1;
    t -= 1;
  }
  t /= 100;
  return t + daysBeforeMonth(leap, pdt->month) + pdt->day;
}

ULONG TMEABSOLUTEMINS(PDATETIME pdt) {
  return static_cast<ULONG>(pdt->hours) * 60u + pdt->minutes;
}

ULONG TMEABSOLUTESECS(PDATETIME pdt) {
  return static_cast<ULONG>(pdt->hours) * 3600u +
         static_cast<ULONG>(pdt->minutes) * 60u + pdt->seconds;
}

PDATETIME TMEABSOLUTEDAYTODATETIME(ULONG day, PDATETIME pdt) {
  ULONG years = (day * 100u) / 36525u;
  ULONG scaled = years * 36525u;
  ULONG dayOfYear = day - scaled / 100u;
  int leap = 0;
  if (scaled % 100 == 0) {
    leap = 1;
    dayOfYear += 1;
  }
  // The first month whose end reaches the day of the year.
  ULONG month = 1;
  while (month < 12 && kDaysBefore[leap][month] < dayOfYear) ++month;
  pdt->day = static_cast<UCHAR>(dayOfYear - kDaysBefore[leap][month - 1]);
  pdt->month = static_cast<UCHAR>(month);
  pdt->year = static_cast<USHORT>(1900u + years);
  pdt->weekday = TMEDAYOFWEEK(day);
  return pdt;
}

PDATETIME TMEABSOLUTEMINSTODATETIME(ULONG mins, PDATETIME pdt) {
  pdt->hours = static_cast<UCHAR>(mins / 60u);
  pdt->minutes = static_cast<UCHAR>(mins % 60u);
  pdt->seconds = 0;
  pdt->hundredths = 0;
  return pdt;
}

PDATETIME TMEABSOLUTESECSTODATETIME(ULONG secs, PDATETIME pdt) {
  pdt->hours = static_cast<UCHAR>(secs / 3600u);
  pdt->minutes = static_cast<UCHAR>((secs % 3600u) / 60u);
  pdt->seconds = static_cast<UCHAR>(secs % 60u);
  pdt->hundredths = 0;
  return pdt;
}

UCHAR TMEDAYOFWEEK(ULONG day) { return static_cast<UCHAR>(day % 7u); }

PDATETIME TMEADDDAYSTODATETIME(LONG days, PDATETIME pdt) {
  // Unsigned addition wraps like the signed sum would, without overflow.
  ULONG day = TMEABSOLUTEDAY(pdt) + static_cast<ULONG>(days);
  return TMEABSOLUTEDAYTODATETIME(day, pdt);
}

PDATETIME TMEADDMINSTODATETIME(ULONG mins, PDATETIME pdt) {
  ULONG t = mins + TMEABSOLUTEMINS(pdt);
  if (t >= kMinsPerDay) {
    TMEADDDAYSTODATETIME(static_cast<LONG>(t / kMinsPerDay), pdt);
    t %= kMinsPerDay;
  }
  return TMEABSOLUTEMINSTODATETIME(t, pdt);
}

PDATETIME TMEADDSECSTODATETIME(ULONG secs, PDATETIME pdt) {
  ULONG t = secs + TMEABSOLUTESECS(pdt);
  if (t >= kSecsPerDay) {
    TMEADDDAYSTODATETIME(static_cast<LONG>(t / kSecsPerDay), pdt);
    t %= kSecsPerDay;
  }
  return TMEABSOLUTESECSTODATETIME(t, pdt);
}

ULONG TMEDAYSINMONTH(ULONG month, ULONG year) {
  if (month < 1 || month > 12) return 0;
  return kDaysIn[isGregorianLeap(year) ? 1 : 0][month];
}

ULONG TMEISEARLIERTHAN(PDATETIME a, PDATETIME b) {
  LONG dayA = static_cast<LONG>(TMEABSOLUTEDAY(a));
  LONG dayB = static_cast<LONG>(TMEABSOLUTEDAY(b));
  if (dayA < dayB) return 1;
  if (dayA > dayB) return 0;
  return TMEABSOLUTEMINS(a) <= TMEABSOLUTEMINS(b) ? 1 : 0;
}

ULONG TMECHECKFILEDATES(USHORT date1, USHORT time1, USHORT date2,
                        USHORT time2) {
  // Packed date: day bits 0-4, month 5-8, years since 1980 9-15.  Packed
  // time: two-second count 0-4 (not compared), minutes 5-10, hours 11-15.
  // Year, month, day, hours and minutes are compared in this order.
  const ULONG first[] = {
      static_cast<ULONG>(date1 >> 9), static_cast<ULONG>((date1 >> 5) & 0x0F),
      static_cast<ULONG>(date1 & 0x1F), static_cast<ULONG>(time1 >> 11),
      static_cast<ULONG>((time1 >> 5) & 0x3F)};
  const ULONG second[] = {
      static_cast<ULONG>(date2 >> 9), static_cast<ULONG>((date2 >> 5) & 0x0F),
      static_cast<ULONG>(date2 & 0x1F), static_cast<ULONG>(time2 >> 11),
      static_cast<ULONG>((time2 >> 5) & 0x3F)};
  for (int i = 0; i < 5; ++i) {
    if (first[i] < second[i]) return 0;
    if (first[i] > second[i]) return 2;
  }
  return 1;
}

}  // extern "C"
