// The time zone table file "timezone.ttx": one zone per line, read once into the shared table,
// and the lookup of a zone by its abbreviation.
#pragma once

#include <string>

#include "commondata.h"

// Empties the table (count 0) and fills zones 1, 2, ... from the accepted lines of the file.
// Answers 1 when the file was opened, 0 when not (the table then stays empty).
int loadTimeZoneTable(const char *fileName, TimeZoneTable *table);

// Fills the table as loadTimeZoneTable does, from the text of a file already read.
void loadTimeZoneText(const std::string &text, TimeZoneTable *table);

// Reads one cleaned line "ABBREV[=...] HOURS:MINUTES [Name & Cities][;...]" into the entry.
// Answers 1 and fills all three fields when the abbreviation, hours and minutes could be
// read; answers 0 and leaves the entry alone otherwise.
int parseTimeZoneLine(const char *line, TimeZoneEntry *entry);

// Answers the number (1 to count) of the first zone whose abbreviation equals the text
// exactly, or 0 when there is none.
int findTimeZone(const char *abbrev, const TimeZoneTable *table);
