// UTF-8 of the layer: which texts are UTF-8, the Latin-1 reading of the others, decoding that
// never runs past the end, and boundaries for carets.
#include "base/utf8.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using namespace pm;

TEST(Utf8, TellsWellFormedTextsFromOthers) {
  struct Case {
    const char *what;
    std::string text;
    bool valid;
  };
  const Case cases[] = {
      {"ASCII", "Tamzel 2.0", true},
      {"two, three and four bytes", "\xC3\xA4 \xE2\x82\xAC \xF0\x9F\x95\x90", true},
      {"the last code point", "\xF4\x8F\xBF\xBF", true},
      {"a NUL inside", std::string("a\0b", 3), true},
      {"Latin-1", "M\xE4rz", false},
      {"cut short at the end", "\xE2\x82", false},
      {"a lead byte before ASCII",
       "\xC3"
       "a",
       false},
      {"overlong slash", "\xC0\xAF", false},
      {"overlong three bytes", "\xE0\x80\xAF", false},
      {"a surrogate", "\xED\xA0\x80", false},
      {"above U+10FFFF", "\xF4\x90\x80\x80", false},
      {"a lone continuation byte", "\x80", false},
      {"five-byte lead", "\xF8\x88\x80\x80\x80", false},
  };
  for (const Case &c : cases) EXPECT_EQ(isValidUtf8(c.text), c.valid) << c.what;
}

TEST(Utf8, ATextThatIsNotUtf8IsReadAsLatin1) {
  EXPECT_EQ(toUtf8("M\xE4rz"), "M\xC3\xA4rz");
  EXPECT_EQ(toUtf8("\xFF\x80"), "\xC3\xBF\xC2\x80");
  EXPECT_EQ(toUtf8("M\xC3\xA4rz"), "M\xC3\xA4rz");  // already UTF-8: unchanged
}

TEST(Utf8, DecodingMovesOnAndStopsAtTheEnd) {
  const std::string text = "a\xC3\xA4\xE2\x82\xAC\xF0\x9F\x95\x90\xE2\x82";
  std::vector<ULONG> decoded;
  for (size_t pos = 0; pos < text.size();) decoded.push_back(decodeUtf8(text, pos));
  // The sequence cut short at the end gives the bits it has.
  EXPECT_EQ(decoded, (std::vector<ULONG>{'a', 0xE4, 0x20AC, 0x1F550, (0x2u << 6) | 0x02}));
  for (ULONG cp : {0x41ul, 0xE4ul, 0x20ACul, 0x1F550ul}) {
    size_t pos = 0;
    EXPECT_EQ(decodeUtf8(encodeUtf8(cp), pos), cp);
  }
}

TEST(Utf8, BoundariesSkipWholeCodePoints) {
  const std::string text =
      "a\xC3\xA4"
      "b";
  EXPECT_EQ(nextBoundary(text, 1), 3u);
  EXPECT_EQ(prevBoundary(text, 3), 1u);
  EXPECT_EQ(codePointCount(text), 3u);
  EXPECT_EQ(byteOffsetOf(text, 2), 3u);
  EXPECT_EQ(cutToCodePoints(text, 2), "a\xC3\xA4");
}

}  // namespace
