// The calendar tests run in one private folder per test process, made the current folder
// (where the calendar looks for its macro files), with TZ under the tests' control.
#pragma once

#include <gtest/gtest.h>

#include <string>

#include "support/privatefolder.h"
#include "support/tzvariable.h"

inline tamzeltest::PrivateFolder &testFolder() { return tamzeltest::PrivateFolder::ofProcess(); }

class CalendarTestEnvironment : public testing::Environment {
 public:
  void SetUp() override {
    tamzeltest::TzVariable::install();
    testFolder().enter();
  }
};

inline testing::Environment *const calendarTestEnvironment =
    testing::AddGlobalTestEnvironment(new CalendarTestEnvironment);

// A date record as the C library's conversions leave it.
inline struct tm dateOf(int year, int month, int day) {
  struct tm date {};
  date.tm_year = year - 1900;
  date.tm_mon = month - 1;
  date.tm_mday = day;
  date.tm_hour = 12;
  date.tm_isdst = -1;
  mktime(&date);
  return date;
}
