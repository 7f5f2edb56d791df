// The legal holiday table: New Year only, one entry per slot, texts owned by the entries.
#include "legalholidays.h"

#include <gtest/gtest.h>

namespace {

// Each test gets a table of its own, emptied before the body and released after it, so no entry
// passes from one test to the next.
class Holidays : public testing::Test {
 protected:
  void SetUp() override { ASSERT_EQ(clearHolidays(&table_), 1); }
  void TearDown() override { releaseHolidays(&table_); }
  HolidayTable table_;
};

TEST_F(Holidays, NewYearIsTheOnlyLegalHoliday) {
  ASSERT_EQ(loadLegalHolidays(&table_), 1);
  const HolidayEntry *newYear = findHoliday(&table_, 0);
  ASSERT_NE(newYear, nullptr);
  EXPECT_EQ(newYear->kind, 1);
  EXPECT_STREQ(newYear->text, "New Year");
  // Slots count from 0, so New Year is slot 0 and kHolidaySlots - 1 is the last one. The two
  // lookups after the loop step just outside both ends and must give null.
  for (int yearDay = 1; yearDay < kHolidaySlots; ++yearDay) {
    EXPECT_EQ(findHoliday(&table_, yearDay), nullptr) << yearDay;
  }
  EXPECT_EQ(findHoliday(&table_, -1), nullptr);
  EXPECT_EQ(findHoliday(&table_, kHolidaySlots), nullptr);
}

TEST_F(Holidays, SettingASlotTwiceKeepsOneEntryWithTheSecondTextAndKind) {
  char text[] = "Carnival";
  HolidayEntry *first = setHoliday(&table_.slot[59], 1, text);
  text[0] = 'X';  // the entry holds a copy of its own
  HolidayEntry *second = setHoliday(&table_.slot[59], 2, "Leap Day");
  ASSERT_NE(first, nullptr);
  // The second call updates the entry in place, so a pointer obtained earlier stays valid and
  // follows the new text and kind.
  EXPECT_EQ(second, first);
  EXPECT_EQ(table_.slot[59], first);
  EXPECT_EQ(second->kind, 2);
  EXPECT_STREQ(second->text, "Leap Day");
}

TEST_F(Holidays, MissingArgumentsChangeNothing) {
  EXPECT_EQ(setHoliday(nullptr, 1, "x"), nullptr);
  EXPECT_EQ(setHoliday(&table_.slot[3], 1, nullptr), nullptr);
  EXPECT_EQ(table_.slot[3], nullptr);
  EXPECT_EQ(clearHolidays(nullptr), 0);
  EXPECT_EQ(loadLegalHolidays(nullptr), 0);
  releaseHolidays(nullptr);
  EXPECT_EQ(findHoliday(nullptr, 0), nullptr);
}

TEST_F(Holidays, ReleasingEmptiesEverySlot) {
  loadLegalHolidays(&table_);
  // Slot 365 is December 31 of a leap year, counted from 0. TearDown then releases the emptied
  // table once more.
  setHoliday(&table_.slot[365], 1, "Year's End");
  releaseHolidays(&table_);
  for (HolidayEntry *entry : table_.slot) EXPECT_EQ(entry, nullptr);
}

}  // namespace
