// Building DATETIME records for the date and time tests.
#pragma once

#include "b2base.h"

namespace tmetest {

inline DATETIME date(int year, int month, int day, int hours = 0,
                     int minutes = 0, int seconds = 0, int hundredths = 0) {
  DATETIME dt{};
  dt.year = static_cast<USHORT>(year);
  dt.month = static_cast<UCHAR>(month);
  dt.day = static_cast<UCHAR>(day);
  dt.hours = static_cast<UCHAR>(hours);
  dt.minutes = static_cast<UCHAR>(minutes);
  dt.seconds = static_cast<UCHAR>(seconds);
  dt.hundredths = static_cast<UCHAR>(hundredths);
  return dt;
}

}  // namespace tmetest
