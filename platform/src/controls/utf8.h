// UTF-8 boundaries for text editing: carets and selections always sit between code points.
#pragma once

#include <string>

namespace pm::controls {

inline bool isContinuationByte(unsigned char c) { return (c & 0xC0) == 0x80; }

// The byte offset of the code point after the one at pos (pos < size).
inline size_t nextBoundary(const std::string &s, size_t pos) {
  if (pos >= s.size()) return s.size();
  ++pos;
  while (pos < s.size() && isContinuationByte(static_cast<unsigned char>(s[pos]))) ++pos;
  return pos;
}

// The byte offset of the code point before pos (pos > 0).
inline size_t prevBoundary(const std::string &s, size_t pos) {
  if (pos == 0) return 0;
  if (pos > s.size()) return s.size();
  --pos;
  while (pos > 0 && isContinuationByte(static_cast<unsigned char>(s[pos]))) --pos;
  return pos;
}

inline size_t codePointCount(const std::string &s) {
  size_t n = 0;
  for (unsigned char c : s)
    if (!isContinuationByte(c)) ++n;
  return n;
}

// The byte offset of code point number index (clamped to the end).
inline size_t byteOffsetOf(const std::string &s, size_t index) {
  size_t pos = 0;
  while (index > 0 && pos < s.size()) {
    pos = nextBoundary(s, pos);
    --index;
  }
  return pos;
}

// The first `limit` code points of s.
inline std::string cutToCodePoints(const std::string &s, size_t limit) {
  return s.substr(0, byteOffsetOf(s, limit));
}

inline std::string encodeUtf8(unsigned long cp) {
  std::string out;
  if (cp < 0x80) {
    out += static_cast<char>(cp);
  } else if (cp < 0x800) {
    out += static_cast<char>(0xC0 | (cp >> 6));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  } else if (cp < 0x10000) {
    out += static_cast<char>(0xE0 | (cp >> 12));
    out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  } else if (cp < 0x110000) {
    out += static_cast<char>(0xF0 | (cp >> 18));
    out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  }
  return out;
}

}  // namespace pm::controls
