// The legal holidays of a calendar window: a table of 366 slots, one per day of the year
// (tm_yday; slot 365 is 31 December of a leap year), each empty or holding one holiday.
#pragma once

struct HolidayEntry {
  int kind;    // 1 = legal holiday, the only kind stored
  char *text;  // the holiday's name, the entry's own copy
};

constexpr int kHolidaySlots = 366;

struct HolidayTable {
  HolidayEntry *slot[kHolidaySlots];
};

// Empties every slot (without releasing anything); 0 for a missing table, else 1.
int clearHolidays(HolidayTable *table);

// Creates the slot's entry when it is empty, gives it a copy of `text` (releasing the previous
// one) and `kind`, and answers it.  A missing slot or text, or a failed allocation, answers
// nothing and leaves the slot as it was.
HolidayEntry *setHoliday(HolidayEntry **slot, int kind, const char *text);

// Enters the legal holidays: New Year on 1 January.  1, or 0 for a missing table.
int loadLegalHolidays(HolidayTable *table);

// Releases every entry with its text; the slots become empty.
void releaseHolidays(HolidayTable *table);

// The entry of day of the year `yearDay` (0 to 365), or nothing.
const HolidayEntry *findHoliday(const HolidayTable *table, int yearDay);
