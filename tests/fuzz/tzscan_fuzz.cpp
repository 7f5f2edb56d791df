// The scan of a TZ value ("%3s%d"): the abbreviation stays within its three characters and
// the offset can be negated.
#include <climits>
#include <cstring>

#include "fuzzsupport.h"
#include "national.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
  const std::string value = fuzz::text(data, size);
  char abbrev[24];
  std::memset(abbrev, '#', sizeof abbrev);
  int32_t offset = 7;
  scanTz(value.c_str(), abbrev, &offset);
  fuzz::check(std::memchr(abbrev, '\0', 4) != nullptr || abbrev[0] == '#',
              "the abbreviation is at most three characters");
  fuzz::check(offset != INT32_MIN, "the offset can be negated");
  return 0;
}
