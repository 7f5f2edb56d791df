// The time zone table file: the whole text through the reader (pieces, line ends, comments,
// the 63 zones, the zone database names), and the input as one cleaned line through the line
// grammar.  Every zone keeps its abbreviation, text and name within their fields.
#include <cstdlib>
#include <cstring>

#include "fuzzsupport.h"
#include "timezone.h"

namespace {

void checkZone(const TimeZoneEntry &zone) {
  fuzz::check(std::memchr(zone.abbrev, '\0', sizeof zone.abbrev) != nullptr,
              "the abbreviation has its terminator");
  fuzz::check(zone.nameCities == nullptr || std::strlen(zone.nameCities) <= 259,
              "the text fits its field");
}

void checkName(const ZoneDatabaseName &name) {
  const size_t length = strnlen(name.text, sizeof name.text);
  fuzz::check(length < sizeof name.text, "the name has its terminator");
  fuzz::check(!name.tooLong || length == sizeof name.text - 1, "a name too long is kept cut");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
  static TimeZoneTable table;
  static TimeZoneNames names;
  loadTimeZoneText(fuzz::text(data, size), &table, &names);
  fuzz::check(table.count >= 0 && table.count <= TIMEZONE_MAX_ZONES, "at most 63 zones");
  for (int number = 1; number <= table.count; ++number) {
    checkZone(table.zone[number]);
    checkName(names.zone[number]);
    fuzz::check(findTimeZone(table.zone[number].abbrev, &table) <= number,
                "the lookup answers the first match");
  }
  for (int number = 1; number < TIMEZONE_TABLE_PLACES; ++number) {
    std::free(table.zone[number].nameCities);
    fuzz::check(number <= table.count || names.zone[number].text[0] == '\0',
                "only zones have names");
  }
  std::memset(&table, 0, sizeof table);

  // The line grammar sees cleaned lines of at most 999 characters.
  std::string line = fuzz::text(data, size).substr(0, 999);
  TimeZoneEntry entry{};
  ZoneDatabaseName name{};
  if (parseTimeZoneLine(line.c_str(), &entry, &name) == 1) {
    checkZone(entry);
    checkName(name);
    std::free(entry.nameCities);
  } else {
    fuzz::check(entry.abbrev[0] == '\0' && entry.nameCities == nullptr,
                "a line that is no zone leaves the entry alone");
  }
  return 0;
}
