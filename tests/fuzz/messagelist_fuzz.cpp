// The alarm message list file "alarmmsg.ttx", which the user writes with any editor: every
// entry fits the 49 bytes of a piece, holds no line end and no blanks at its ends, and an entry
// of a text that is valid UTF-8 is valid UTF-8 (no character is cut in two).
#include <cstring>
#include <string>

#include "fuzzsupport.h"
#include "messagelist.h"

namespace {

bool isBlank(char c) { return c == ' ' || c == '\t'; }

// Whether the text is well-formed UTF-8 (the structure of the sequences only).
bool isUtf8(const std::string &text) {
  for (size_t i = 0; i < text.size();) {
    const unsigned char lead = static_cast<unsigned char>(text[i]);
    const size_t length = lead < 0x80                   ? 1
                          : lead >= 0xC2 && lead < 0xE0 ? 2
                          : lead >= 0xE0 && lead < 0xF0 ? 3
                          : lead >= 0xF0 && lead < 0xF5 ? 4
                                                        : 0;
    if (length == 0 || i + length > text.size()) return false;
    for (size_t k = 1; k < length; ++k)
      if ((static_cast<unsigned char>(text[i + k]) & 0xC0) != 0x80) return false;
    i += length;
  }
  return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
  const std::string text = fuzz::text(data, size);
  const bool wellFormed = isUtf8(text) && text.find('\0') == std::string::npos;
  size_t entries = 0;
  forEachMessageEntry(text, [&](const char *entry) {
    ++entries;
    const size_t length = std::strlen(entry);
    fuzz::check(length <= kMessageEntryMax, "an entry fits its piece");
    fuzz::check(std::strchr(entry, '\n') == nullptr, "an entry holds no line end");
    fuzz::check(length == 0 || (!isBlank(entry[0]) && !isBlank(entry[length - 1])),
                "an entry is trimmed");
    fuzz::check(!wellFormed || isUtf8(entry), "an entry of UTF-8 text is UTF-8");
  });
  fuzz::check(entries <= size, "no more entries than bytes");
  return 0;
}
