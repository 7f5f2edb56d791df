// UTF-8 for the whole layer: code point boundaries (carets and selections always sit between
// code points), decoding and encoding, and the reading of texts that are not UTF-8 at all.
#pragma once

#include <string>
#include <string_view>

#include "pm/types.h"

namespace pm {

inline bool isContinuationByte(unsigned char c) { return (c & 0xC0) == 0x80; }

// The byte offset of the code point after the one at pos (pos < size).
inline size_t nextBoundary(std::string_view s, size_t pos) {
  if (pos >= s.size()) return s.size();
  ++pos;
  while (pos < s.size() && isContinuationByte(static_cast<unsigned char>(s[pos]))) ++pos;
  return pos;
}

// The byte offset of the code point before pos (pos > 0).
inline size_t prevBoundary(std::string_view s, size_t pos) {
  if (pos == 0) return 0;
  if (pos > s.size()) return s.size();
  --pos;
  while (pos > 0 && isContinuationByte(static_cast<unsigned char>(s[pos]))) --pos;
  return pos;
}

inline size_t codePointCount(std::string_view s) {
  size_t n = 0;
  for (unsigned char c : s)
    if (!isContinuationByte(c)) ++n;
  return n;
}

// The byte offset of code point number index (clamped to the end).
inline size_t byteOffsetOf(std::string_view s, size_t index) {
  size_t pos = 0;
  while (index > 0 && pos < s.size()) {
    pos = nextBoundary(s, pos);
    --index;
  }
  return pos;
}

// The first `limit` code points of s.
inline std::string cutToCodePoints(std::string_view s, size_t limit) {
  return std::string(s.substr(0, byteOffsetOf(s, limit)));
}

// The code point that starts at pos, and pos moved past it.  A sequence cut short gives the
// bits it has; decoding never reads past the end and always moves on.
ULONG decodeUtf8(std::string_view s, size_t &pos);

std::string encodeUtf8(ULONG cp);

// Whether s is well-formed UTF-8 (no overlong forms, surrogates or values above U+10FFFF).
bool isValidUtf8(std::string_view s);

// Texts are UTF-8; a text that is not valid UTF-8 is read as Latin-1.
std::string toUtf8(std::string_view raw);

}  // namespace pm
