/*
 * Converts between UTF-8 and code points. decodeUtf8 is lenient and isValidUtf8 strict; toUtf8
 * uses the strict check to decide between copying the input and encoding each byte as a Latin-1
 * character.
 */
#include "base/utf8.h"

namespace pm {

ULONG decodeUtf8(std::string_view s, size_t &pos) {
  // The end of the text and a NUL byte both answer 0, so callers tell them apart by pos.
  if (pos >= s.size()) return 0;
  ULONG cp = static_cast<unsigned char>(s[pos++]);
  const int extra = cp >= 0xF0 ? 3 : cp >= 0xE0 ? 2 : cp >= 0xC0 ? 1 : 0;
  // The mask keeps the payload bits of the lead byte: 0x1F, 0x0F or 0x07 for one, two or three
  // further bytes.
  if (extra) cp &= (0x3Fu >> extra);
  for (int i = 0; i < extra && pos < s.size(); ++i, ++pos) {
    const auto c = static_cast<unsigned char>(s[pos]);
    if (!isContinuationByte(c)) break;
    cp = (cp << 6) | (c & 0x3F);
  }
  return cp;
}

// 0x20AC becomes E2 82 AC; values from 0x110000 up give an empty string.
std::string encodeUtf8(ULONG cp) {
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

bool isValidUtf8(std::string_view s) {
  size_t i = 0;
  while (i < s.size()) {
    const auto c = static_cast<unsigned char>(s[i]);
    if (c < 0x80) {
      ++i;
      continue;
    }
    int extra;
    ULONG cp, least;
    if ((c & 0xE0) == 0xC0) {
      extra = 1, cp = c & 0x1F, least = 0x80;
    } else if ((c & 0xF0) == 0xE0) {
      extra = 2, cp = c & 0x0F, least = 0x800;
    } else if ((c & 0xF8) == 0xF0) {
      extra = 3, cp = c & 0x07, least = 0x10000;
    } else {
      return false;
    }
    if (s.size() - i <= static_cast<size_t>(extra)) return false;
    for (int k = 1; k <= extra; ++k) {
      const auto next = static_cast<unsigned char>(s[i + k]);
      if (!isContinuationByte(next)) return false;
      cp = (cp << 6) | (next & 0x3F);
    }
    // Rejects overlong forms, such as C0 80 whose value 0 is below 0x80, as well as surrogates and
    // values beyond Unicode.
    if (cp < least || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return false;
    i += static_cast<size_t>(extra) + 1;
  }
  return true;
}

std::string toUtf8(std::string_view raw) {
  if (isValidUtf8(raw)) return std::string(raw);
  std::string out;
  // Bytes from 0x80 up take two bytes each, as E9 becomes C3 A9, so twice the input is enough.
  out.reserve(raw.size() * 2);
  for (unsigned char c : raw) out += encodeUtf8(c);
  return out;
}

}  // namespace pm
