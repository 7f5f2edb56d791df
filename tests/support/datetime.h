// A DATETIME of a calendar moment, as the platform's clock hands one out, for the tests of code
// that reads it (weekday and hundredths left at 0).
#pragma once

#include "pm/dos.h"

namespace tamzeltest {

inline DATETIME dateTime(int year, int month, int day, int hours, int minutes, int seconds = 0,
                         int westMinutes = 0) {
  DATETIME d{};
  d.year = static_cast<USHORT>(year);
  d.month = static_cast<UCHAR>(month);
  d.day = static_cast<UCHAR>(day);
  d.hours = static_cast<UCHAR>(hours);
  d.minutes = static_cast<UCHAR>(minutes);
  d.seconds = static_cast<UCHAR>(seconds);
  d.timezone = static_cast<SHORT>(westMinutes);
  return d;
}

}  // namespace tamzeltest
