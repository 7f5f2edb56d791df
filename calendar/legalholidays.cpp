// The legal holiday table of a calendar window.
#include "legalholidays.h"

#include <cstdlib>
#include <cstring>

// Must run before the other functions on a table whose storage is uninitialised, since they take
// any non-null slot for a live entry.
int clearHolidays(HolidayTable *table) {
  if (table == nullptr) return 0;
  for (HolidayEntry *&entry : table->slot) entry = nullptr;
  return 1;
}

HolidayEntry *setHoliday(HolidayEntry **slot, int kind, const char *text) {
  if (slot == nullptr || text == nullptr) return nullptr;
  // Copying comes before the old text is freed, so `text` may even be the entry's own current
  // text.
  char *copy = strdup(text);
  if (copy == nullptr) return nullptr;
  HolidayEntry *entry = *slot;
  if (entry == nullptr) {
    entry = static_cast<HolidayEntry *>(calloc(1, sizeof(HolidayEntry)));
    if (entry == nullptr) {
      free(copy);
      return nullptr;
    }
    *slot = entry;
  }
  // A new entry comes zeroed from calloc, so this frees null, which does nothing.
  free(entry->text);
  entry->text = copy;
  entry->kind = kind;
  return entry;
}

int loadLegalHolidays(HolidayTable *table) {
  if (table == nullptr) return 0;
  setHoliday(&table->slot[0], 1, "New Year");
  return 1;
}

void releaseHolidays(HolidayTable *table) {
  if (table == nullptr) return;
  for (HolidayEntry *&entry : table->slot) {
    if (entry != nullptr) free(entry->text);
    free(entry);
    // Emptied slots make a second release harmless and let the table be filled again.
    entry = nullptr;
  }
}

const HolidayEntry *findHoliday(const HolidayTable *table, int yearDay) {
  if (table == nullptr || yearDay < 0 || yearDay >= kHolidaySlots) return nullptr;
  return table->slot[yearDay];
}
