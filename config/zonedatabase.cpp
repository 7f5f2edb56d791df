// The zone database through the date/tz library (Debian's libdate-tz, built to read the
// system's database).  The library lists the database folder at its first use and reads a
// zone's file at the zone's first lookup; it never frees either, so each name is checked and
// looked up at most once here too.  Its failures arrive as exceptions, which end at this
// module's edge.
#include "zonedatabase.h"

#include <date/tz.h>

#include <chrono>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <string>
#include <utility>
#include <vector>

#include "boundedfile.h"

namespace {

// A zone file holds a few kilobytes; a larger file is no zone of the database.
constexpr size_t kZoneFileLimit = 1024 * 1024;
constexpr size_t kHeaderSize = 44;
constexpr int64_t kYear10000 =
    253402300800;  // 10000-01-01 00:00 UTC  // "TZif", the version, 15 reserved bytes, six counts

// No '.', so no word can be "." or "..", and no ':', which the C library's TZ reads as a path.
bool isNameCharacter(char c) {
  return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_' ||
         c == '-' || c == '+';
}

uint32_t bigEndian32(const std::string &content, size_t at) {
  uint32_t value = 0;
  for (size_t i = 0; i < 4; ++i) value = value << 8 | static_cast<unsigned char>(content[at + i]);
  return value;
}

// One data block of a zone file: its header at `at`, its data behind it, `timeSize` bytes a
// moment (4 in the first block, 8 in the second).  Answers the position behind the block, or 0
// when the block does not fit the content or names what it does not hold.
size_t checkBlock(const std::string &content, size_t at, size_t timeSize) {
  if (content.size() < at + kHeaderSize || content.compare(at, 4, "TZif") != 0) return 0;
  const char version = content[at + 4];
  if (version != '\0' && (version < '2' || version > '4')) return 0;
  const uint64_t isUtCount = bigEndian32(content, at + 20);
  const uint64_t isStdCount = bigEndian32(content, at + 24);
  const uint64_t leapCount = bigEndian32(content, at + 28);
  const uint64_t timeCount = bigEndian32(content, at + 32);
  const uint64_t typeCount = bigEndian32(content, at + 36);
  const uint64_t charCount = bigEndian32(content, at + 40);
  if (typeCount == 0 || charCount == 0) return 0;
  if ((isUtCount != 0 && isUtCount != typeCount) || (isStdCount != 0 && isStdCount != typeCount)) {
    return 0;
  }
  const uint64_t dataSize = timeCount * timeSize + timeCount + typeCount * 6 + charCount +
                            leapCount * (timeSize + 4) + isStdCount + isUtCount;
  const uint64_t end = at + kHeaderSize + dataSize;
  if (end > content.size()) return 0;

  const size_t types = at + kHeaderSize + timeCount * timeSize;
  for (uint64_t i = 0; i < timeCount; ++i) {
    if (static_cast<unsigned char>(content[types + i]) >= typeCount) return 0;
  }
  const size_t infos = types + timeCount;
  for (uint64_t i = 0; i < typeCount; ++i) {
    if (static_cast<unsigned char>(content[infos + i * 6 + 5]) >= charCount) return 0;
  }
  const size_t chars = infos + typeCount * 6;
  if (content[chars + charCount - 1] != '\0') return 0;  // every abbreviation ends in the block
  return static_cast<size_t>(end);
}

// A name looked up before: its zone, or null when it was refused or not found.
struct LoadedZone {
  std::string name;
  const date::time_zone *zone;
};

std::vector<LoadedZone> &loadedZones() {
  static std::vector<LoadedZone> zones;
  return zones;
}

const date::time_zone *locate(const char *name) {
  if (!isUsableZoneFile(kZoneDatabaseFolder, name)) return nullptr;
  try {
    const date::time_zone *zone = date::locate_zone(name);
    // The zone's file is read at its first lookup: a file the library cannot read fails here,
    // once, rather than at a later tick.
    zone->get_info(
        std::chrono::time_point_cast<std::chrono::seconds>(std::chrono::system_clock::now()));
    return zone;
  } catch (const std::exception &) {
    return nullptr;  // not in the database's list, no database, or a file it cannot read
  }
}

const date::time_zone *zoneOf(const char *name) {
  for (const LoadedZone &loaded : loadedZones()) {
    if (loaded.name == name) return loaded.zone;
  }
  const date::time_zone *zone = locate(name);
  loadedZones().push_back(LoadedZone{name, zone});
  return zone;
}

}  // namespace

bool isZoneDatabaseName(const char *name) {
  const size_t length = strnlen(name, kZoneDatabaseNameMax + 1);
  if (length == 0 || length > kZoneDatabaseNameMax || strcmp(name, "localtime") == 0) return false;
  size_t wordStart = 0;
  for (size_t i = 0; i <= length; ++i) {
    if (i < length && isNameCharacter(name[i])) continue;
    if (i < length && name[i] != '/') return false;
    if (i == wordStart) return false;  // a leading, doubled or trailing '/'
    wordStart = i + 1;
  }
  return true;
}

bool isWholeZoneFile(const std::string &content) {
  const size_t second = checkBlock(content, 0, 4);
  if (second == 0) return false;
  if (content[4] == '\0') return true;
  return checkBlock(content, second, 8) != 0;
}

bool isUsableZoneFile(const char *folder, const char *name) {
  if (!isZoneDatabaseName(name)) return false;
  char *root = realpath(folder, nullptr);
  if (root == nullptr) return false;
  const std::string path = std::string(folder) + "/" + name;
  char *resolved = realpath(path.c_str(), nullptr);
  const size_t rootLength = strlen(root);
  const bool inside = resolved != nullptr && strncmp(resolved, root, rootLength) == 0 &&
                      resolved[rootLength] == '/';
  std::string content;
  const bool whole =
      inside && readBoundedFile(resolved, kZoneFileLimit, &content) == BoundedFileStatus::Read &&
      isWholeZoneFile(content);
  free(resolved);
  free(root);
  return whole;
}

bool lookUpDatabaseZone(const char *name, int64_t utcSeconds, DatabaseZoneState *state) {
  const date::time_zone *zone = zoneOf(name);
  if (zone == nullptr) return false;
  try {
    const date::sys_info info = zone->get_info(date::sys_seconds{std::chrono::seconds{utcSeconds}});
    state->offsetSeconds = static_cast<int32_t>(info.offset.count());
    state->abbrev = info.abbrev;
    // The library marks "no further change" with a moment in the year 32767.
    const int64_t end = info.end.time_since_epoch().count();
    state->nextChange = end > utcSeconds && end < kYear10000 ? end : INT64_MAX;
    return true;
  } catch (const std::exception &) {
    return false;
  }
}

int32_t lookUpZoneOfDatabase(const char *name, int64_t utcSeconds, int32_t *offsetSeconds,
                             char *abbrev, uint32_t abbrevSize, int64_t *nextChange) {
  DatabaseZoneState state;
  if (!lookUpDatabaseZone(name, utcSeconds, &state)) return 0;
  *offsetSeconds = state.offsetSeconds;
  *nextChange = state.nextChange;
  if (abbrevSize > 0) {
    const bool fits = state.abbrev.size() < abbrevSize;
    std::memcpy(abbrev, state.abbrev.c_str(), fits ? state.abbrev.size() + 1 : 1);
    if (!fits) abbrev[0] = '\0';
  }
  return 1;
}
