// The system's zone database (/usr/share/zoneinfo, kept up to date by the tzdata package),
// read through the date/tz library: the offset in force of a named zone at an instant, the
// abbreviation the database gives it and the instant of its next change.  It is the library
// libtamzeltz, which the configuration library loads when it first needs it; its one export
// is lookUpZoneOfDatabase.
//
// No name reaches the library unchecked: a name is a relative path of plain words, its file
// must lie inside the database folder once every link is followed, be a regular file of at
// most 1 MiB and be a whole zone file.  The library then reads only that file.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

// The database folder the library reads.
inline constexpr const char kZoneDatabaseFolder[] = "/usr/share/zoneinfo";
// The longest zone name taken; the database's longest is 32 characters.
inline constexpr size_t kZoneDatabaseNameMax = 63;

// A zone of the database at one instant.
struct DatabaseZoneState {
  int32_t offsetSeconds;  // east of UTC, summer time included
  std::string abbrev;     // as the database writes it: "CEST", "-03"
  int64_t nextChange;     // UTC seconds of the next change of offset or abbreviation;
                          // INT64_MAX when the database knows of none
};

// A name that may name a zone: 1 to kZoneDatabaseNameMax characters, words of letters, digits,
// '_', '-' and '+' between single '/' (so no leading or trailing '/', no "." or ".."), and not
// "localtime", which is a link to the machine's own zone, outside the database.
bool isZoneDatabaseName(const char *name);

// Whether the content is a whole zone file ("TZif", version 1 to 4): the header's counts fit
// the content, every transition names one of its types and every type an abbreviation that is
// there.  The library stops the program on a file without the mark and sizes its tables by
// the counts, so no other file is handed to it.
bool isWholeZoneFile(const std::string &content);

// Whether `folder`/`name` is a file the library may read: the name passes isZoneDatabaseName,
// and the file, every link followed, lies inside `folder` and is a whole zone file of at most
// 1 MiB.
bool isUsableZoneFile(const char *folder, const char *name);

// The state of the named zone at `utcSeconds`.  False when the name is refused, the database
// does not know it or cannot be read; then `state` is left alone.  Each name is checked and
// loaded once; later lookups of it only ask the loaded zone.
bool lookUpDatabaseZone(const char *name, int64_t utcSeconds, DatabaseZoneState *state);

// lookUpDatabaseZone with plain arguments, the export of libtamzeltz: answers 1 and fills the
// offset, the abbreviation (empty when it does not fit `abbrevSize` bytes) and the next change,
// or answers 0 and fills nothing.
extern "C" __attribute__((visibility("default"))) int32_t lookUpZoneOfDatabase(
    const char *name, int64_t utcSeconds, int32_t *offsetSeconds, char *abbrev, uint32_t abbrevSize,
    int64_t *nextChange);
using ZoneOfDatabaseLookUp = decltype(&lookUpZoneOfDatabase);
