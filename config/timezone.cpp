// Reader of the time zone table file.
//
// A zone line is read as the scan pattern "%s %d:%d %[^;]" would read it, but by hand, so
// that nothing depends on the C library's undefined behaviour for numbers that do not fit and
// nothing is written past a field: an abbreviation longer than 23 characters and a
// "Name & Cities" text longer than 259 characters are cut to their fields, and numbers too
// large for 32 bits are clamped.
//
// Only a regular file of at most 1 MiB is read: a FIFO, a device or a larger file leaves the
// table empty, as a missing file does.  Lines may end in LF or in CR LF.  The file is read in
// pieces of at most 999 characters; a CR that ends a line (followed by LF, or by the end of the
// file) is dropped from each piece before the piece is cleaned, so it is never part of an
// abbreviation or a text.
#include "timezone.h"

#include <algorithm>
#include <cctype>
#include <cstdint>
#include <cstring>
#include <string>

#include "boundedfile.h"
#include "strop.h"

namespace {

constexpr size_t kPieceSize = 1000;  // 999 characters and a NUL
// 63 zones of the longest lines take some 64 KB; the rest of a larger file could only be
// comments, blank lines or ignored zones.
constexpr size_t kFileLimit = 1024 * 1024;
constexpr size_t kAbbrevMax = TIMEZONE_ABBREV_SIZE - 1;

bool isScanSpace(char c) { return std::isspace(static_cast<unsigned char>(c)) != 0; }

bool isDigit(char c) { return std::isdigit(static_cast<unsigned char>(c)) != 0; }

const char *skipSpace(const char *p) {
  while (isScanSpace(*p)) ++p;
  return p;
}

// Reads a signed decimal number after optional white space, as "%d" does; answers the
// position behind it, or nullptr when no digit follows.  The value is clamped to 32 bits.
const char *scanNumber(const char *p, int64_t *value) {
  p = skipSpace(p);
  bool negative = false;
  if (*p == '+' || *p == '-') {
    negative = *p == '-';
    ++p;
  }
  if (!isDigit(*p)) return nullptr;
  int64_t magnitude = 0;
  for (; isDigit(*p); ++p) {
    magnitude = magnitude * 10 + (*p - '0');
    if (magnitude > INT32_MAX) magnitude = INT32_MAX;
  }
  *value = negative ? -magnitude : magnitude;
  return p;
}

int32_t clampToInt32(int64_t value) {
  if (value > INT32_MAX) return INT32_MAX;
  if (value < INT32_MIN) return INT32_MIN;
  return static_cast<int32_t>(value);
}

// Drops the CR of a CR LF (or of a CR at the end of the file) from the end of a piece.  When
// a piece ends in CR because the piece was full, the LF is the next character of the file.
void dropLineEndCr(char *piece, const std::string &text, size_t next) {
  size_t length = std::strlen(piece);
  if (length >= 2 && piece[length - 2] == '\r' && piece[length - 1] == '\n') {
    piece[length - 2] = '\n';
    piece[length - 1] = '\0';
    return;
  }
  if (length >= 1 && piece[length - 1] == '\r' && (next >= text.size() || text[next] == '\n')) {
    piece[length - 1] = '\0';
  }
}

// The first word after the ';' at `p` (the end of the Name & Cities text), blanks skipped.
void readDatabaseName(const char *p, ZoneDatabaseName *name) {
  *name = ZoneDatabaseName{};
  if (*p != ';') return;
  p = skipSpace(p + 1);
  size_t length = 0;
  while (p[length] != '\0' && !isScanSpace(p[length])) ++length;
  name->tooLong = length >= sizeof name->text;
  std::memcpy(name->text, p, std::min(length, sizeof name->text - 1));
}

}  // namespace

int parseTimeZoneLine(const char *line, TimeZoneEntry *entry, ZoneDatabaseName *name) {
  // The abbreviation: the first word, cut to its field, then at the first '='.
  const char *p = skipSpace(line);
  if (*p == '\0') return 0;
  char abbrev[TIMEZONE_ABBREV_SIZE] = {};
  size_t wordLength = 0;
  while (p[wordLength] != '\0' && !isScanSpace(p[wordLength])) {
    if (wordLength < kAbbrevMax) abbrev[wordLength] = p[wordLength];
    ++wordLength;
  }
  cutAtChar(abbrev, '=');
  p += wordLength;

  // The hours, a colon directly behind them, the minutes.
  int64_t hours = 0;
  int64_t minutes = 0;
  p = scanNumber(p, &hours);
  if (p == nullptr || *p != ':') return 0;
  p = scanNumber(p + 1, &minutes);
  if (p == nullptr) return 0;

  // The "Name & Cities" text: everything up to the first ';', cut to its field.
  p = skipSpace(p);
  const size_t textEnd = std::strcspn(p, ";");
  const size_t textLength = std::min(textEnd, static_cast<size_t>(TIMEZONE_NAME_CITIES_MAX));

  entry->utcOffset = clampToInt32(hours * 60 + minutes);
  std::memcpy(entry->abbrev, abbrev, sizeof abbrev);
  entry->nameCities = strndup(p, textLength);  // kept without text when memory is lacking
  if (name != nullptr) readDatabaseName(p + textEnd, name);
  return 1;
}

int loadTimeZoneTable(const char *fileName, TimeZoneTable *table, TimeZoneNames *names) {
  table->count = 0;
  if (names != nullptr) *names = TimeZoneNames{};
  std::string text;
  if (readBoundedFile(fileName, kFileLimit, &text) != BoundedFileStatus::Read) return 0;
  loadTimeZoneText(text, table, names);
  return 1;
}

void loadTimeZoneText(const std::string &text, TimeZoneTable *table, TimeZoneNames *names) {
  table->count = 0;
  if (names != nullptr) *names = TimeZoneNames{};
  char piece[kPieceSize];
  for (size_t position = 0; nextTextPiece(text, &position, piece, sizeof piece);) {
    dropLineEndCr(piece, text, position);
    trimBlanks(piece);
    cutAtChar(piece, '#');
    if (piece[0] == '\0' || table->count >= TIMEZONE_MAX_ZONES) continue;
    ZoneDatabaseName *name = names != nullptr ? &names->zone[table->count + 1] : nullptr;
    if (parseTimeZoneLine(piece, &table->zone[table->count + 1], name)) ++table->count;
  }
}

int findTimeZone(const char *abbrev, const TimeZoneTable *table) {
  const int count = std::min<int32_t>(table->count, TIMEZONE_MAX_ZONES);
  for (int number = 1; number <= count; ++number) {
    if (std::strcmp(table->zone[number].abbrev, abbrev) == 0) return number;
  }
  return 0;
}
