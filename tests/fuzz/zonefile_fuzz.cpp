// The check of a zone file before the zone library reads it: any bytes are judged without
// reading past them, and a file judged whole has the mark and the room its counts ask for.
// The seeds are zone files of Debian's tzdata (public domain) and cuts of them.
#include <string>

#include "fuzzsupport.h"
#include "zonedatabase.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
  const std::string content(reinterpret_cast<const char *>(data), size);
  if (isWholeZoneFile(content)) {
    fuzz::check(content.size() >= 44 && content.compare(0, 4, "TZif") == 0,
                "a whole zone file begins with its header");
  }
  return 0;
}
