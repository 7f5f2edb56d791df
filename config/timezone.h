// The time zone table file "timezone.ttx": one zone per line, read once into the shared table,
// and the lookup of a zone by its abbreviation.
#pragma once

#include <cstddef>
#include <string>

#include "commondata.h"

// The zone database names of the table's zones, by zone number, kept beside the shared table:
// the first word after the line's first ';' ("CET 1:00 Berlin; Europe/Berlin").  A zone
// without one has an empty name; a word longer than the field is kept cut with `tooLong` set,
// so that it names no zone (a cut name could name another one).
inline constexpr size_t kZoneNameSize = 64;
struct ZoneDatabaseName {
  char text[kZoneNameSize];
  bool tooLong;
};
struct TimeZoneNames {
  ZoneDatabaseName zone[TIMEZONE_TABLE_PLACES];
};

// Empties the table (count 0) and fills zones 1, 2, ... from the accepted lines of the file.
// Answers 1 when the file was opened, 0 when not (the table then stays empty).
// With `names`, the zones' database names go there (all emptied first).
int loadTimeZoneTable(const char *fileName, TimeZoneTable *table, TimeZoneNames *names = nullptr);

// Fills the table as loadTimeZoneTable does, from the text of a file already read.
void loadTimeZoneText(const std::string &text, TimeZoneTable *table,
                      TimeZoneNames *names = nullptr);

// Reads one cleaned line "ABBREV[=...] HOURS:MINUTES [Name & Cities][;...]" into the entry.
// Answers 1 and fills all three fields when the abbreviation, hours and minutes could be
// read; answers 0 and leaves the entry alone otherwise.  With `name`, a zone's database name
// goes there too: the first word after the ';' that ends the Name & Cities text, blanks
// around it skipped (empty when there is none).
int parseTimeZoneLine(const char *line, TimeZoneEntry *entry, ZoneDatabaseName *name = nullptr);

// Answers the number (1 to count) of the first zone whose abbreviation equals the text
// exactly, or 0 when there is none.
int findTimeZone(const char *abbrev, const TimeZoneTable *table);
