// The display-independent parts of the X11 backend: key translation, the double-click rule,
// the coverage geometry behind WinIsWindowShowing, and the clipboard's text conversions.
#include "backend/x11/x11input.h"

#include <X11/keysym.h>
#include <gtest/gtest.h>

#include "backend/x11/x11clipboard.h"
#include "backend/x11/x11coverage.h"
#include "pm/window.h"

namespace pm::x11 {
namespace {

// Checks pure functions by value, so no X server is needed. Tables of cases feed the parameterised
// tests for key translation and window coverage, while plain tests handle modifier flags, double
// clicks, UTF-8 decoding and Latin-1 conversion. A table row carries its own expected result, so
// another case needs just another row. Double-click detection is the one part here with memory
// between calls, which is why its tests build a new detector for each sequence.
struct KeyCase {
  unsigned long keysym;
  ULONG vk;
  ULONG ch;
};

class KeyTranslation : public ::testing::TestWithParam<KeyCase> {};

// The two lookups are independent, and 0 from either means it has no answer. Letters give just a
// character, Return just a virtual key, space gives both, and F11 gives neither.
TEST_P(KeyTranslation, GivesVirtualKeyAndCharacter) {
  const KeyCase &c = GetParam();
  EXPECT_EQ(virtualKeyFromKeysym(c.keysym), c.vk) << std::hex << c.keysym;
  EXPECT_EQ(codePointFromKeysym(c.keysym), c.ch) << std::hex << c.keysym;
}

// Keysyms from 0x01000000 upwards carry a Unicode code point in their low bits, so 0x01000430
// yields 0x430. The same rule would turn 0x0100001b into 0x1b, but control characters must come
// out as 0.
INSTANTIATE_TEST_SUITE_P(
    Keys, KeyTranslation,
    ::testing::Values(KeyCase{XK_a, 0, 'a'}, KeyCase{XK_Z, 0, 'Z'}, KeyCase{XK_5, 0, '5'},
                      KeyCase{XK_space, VK_SPACE, ' '}, KeyCase{XK_Return, VK_NEWLINE, 0},
                      KeyCase{XK_KP_Enter, VK_ENTER, 0}, KeyCase{XK_Escape, VK_ESC, 0},
                      KeyCase{XK_Tab, VK_TAB, 0}, KeyCase{XK_ISO_Left_Tab, VK_BACKTAB, 0},
                      KeyCase{XK_BackSpace, VK_BACKSPACE, 0}, KeyCase{XK_Delete, VK_DELETE, 0},
                      KeyCase{XK_KP_Left, VK_LEFT, 0}, KeyCase{XK_Next, VK_PAGEDOWN, 0},
                      KeyCase{XK_F1, VK_F1, 0}, KeyCase{XK_F10, VK_F10, 0}, KeyCase{XK_F11, 0, 0},
                      KeyCase{XK_Shift_R, VK_SHIFT, 0}, KeyCase{XK_Control_L, VK_CTRL, 0},
                      KeyCase{XK_Alt_L, VK_ALT, 0}, KeyCase{XK_adiaeresis, 0, 0xe4},
                      KeyCase{XK_EuroSign, 0, 0x20ac},
                      KeyCase{0x01000430, 0, 0x430} /* Cyrillic a */,
                      KeyCase{0x0100001b, 0, 0} /* a control character */, KeyCase{XK_KP_7, 0, '7'},
                      KeyCase{XK_KP_Decimal, 0, '.'}, KeyCase{XK_Multi_key, 0, 0},
                      KeyCase{0x7fffffff, 0, 0}));

TEST(KeyFlags, FollowTheModifierState) {
  EXPECT_EQ(keyFlagsFromState(0), 0u);
  // Caps Lock arrives as LockMask and must add no flag, so the result here is exactly the shift
  // flag.
  EXPECT_EQ(keyFlagsFromState(ShiftMask | LockMask), static_cast<ULONG>(KC_SHIFT));
  EXPECT_EQ(keyFlagsFromState(ControlMask | Mod1Mask), static_cast<ULONG>(KC_CTRL | KC_ALT));
}

// The rows bracket the limits: 400 ms and one pixel of movement still count, while 501 ms or five
// pixels do not.
TEST(DoubleClick, NeedsSameButtonWindowPlaceAndTime) {
  struct Press {
    unsigned long window;
    int button, x, y;
    uint32_t time;
    bool isDouble;
  };
  // Each sequence starts fresh; the last press of each row is the one judged.
  const std::vector<std::vector<Press>> sequences = {
      {{1, 1, 10, 10, 1000, false}, {1, 1, 11, 9, 1400, true}},
      {{1, 1, 10, 10, 1000, false}, {1, 1, 10, 10, 1501, false}},
      {{1, 1, 10, 10, 1000, false}, {1, 2, 10, 10, 1100, false}},
      {{1, 1, 10, 10, 1000, false}, {2, 1, 10, 10, 1100, false}},
      {{1, 1, 10, 10, 1000, false}, {1, 1, 15, 10, 1100, false}},
      // A third quick press starts a new sequence; the fourth completes it.
      {{1, 1, 10, 10, 1000, false},
       {1, 1, 10, 10, 1100, true},
       {1, 1, 10, 10, 1200, false},
       {1, 1, 10, 10, 1300, true}},
  };
  for (size_t i = 0; i < sequences.size(); ++i) {
    DoubleClickDetector detector;
    for (const Press &p : sequences[i]) {
      // Every press is checked, not just the last, because each call also changes what the
      // detector remembers for the next one.
      EXPECT_EQ(detector.press(p.window, p.button, p.x, p.y, p.time), p.isDouble)
          << "sequence " << i << " at " << p.time;
    }
  }
}

// Server time is a 32-bit millisecond count. Unsigned subtraction gives 0x10 - 0xffffff00 = 0x110,
// or 272 ms, so the pair is still quick enough; comparing the raw times would make the second
// press look earlier.
TEST(DoubleClick, SurvivesTheServerClockWrapping) {
  DoubleClickDetector detector;
  EXPECT_FALSE(detector.press(1, 1, 0, 0, 0xffffff00u));
  EXPECT_TRUE(detector.press(1, 1, 0, 0, 0x00000010u));
}

struct CoverCase {
  const char *what;
  std::vector<PixelRect> above;
  bool showing;
};

class Coverage : public ::testing::TestWithParam<CoverCase> {};

TEST_P(Coverage, WindowShowsUnlessEveryPixelIsCovered) {
  // The order is x, y, width, height, so this window spans columns 100 to 299 and rows 100 to 199.
  const PixelRect window{100, 100, 200, 100};
  const PixelRect screen{0, 0, 1024, 768};
  EXPECT_EQ(isPartlyUncovered(window, screen, GetParam().above), GetParam().showing)
      << GetParam().what;
}

// Halves and quarters cover the window only together, so the answer must come from the union of
// the rectangles, with overlaps allowed. In the hole case, columns 190 to 199 of rows 140 to 159
// stay open, which is enough to show.
INSTANTIATE_TEST_SUITE_P(
    Cases, Coverage,
    ::testing::Values(
        CoverCase{"nothing above", {}, true},
        CoverCase{"one larger window", {{50, 50, 400, 300}}, false},
        CoverCase{"exactly the same rectangle", {{100, 100, 200, 100}}, false},
        CoverCase{"all but one column", {{100, 100, 199, 100}}, true},
        CoverCase{"all but one row", {{100, 101, 200, 99}}, true},
        CoverCase{"two halves", {{100, 100, 100, 100}, {200, 100, 100, 100}}, false},
        CoverCase{"four quarters overlapping",
                  {{90, 90, 120, 60}, {200, 90, 150, 70}, {90, 150, 111, 60}, {199, 155, 110, 50}},
                  false},
        CoverCase{
            "a hole in the middle",
            {{100, 100, 200, 40}, {100, 160, 200, 40}, {100, 140, 90, 20}, {200, 140, 100, 20}},
            true},
        CoverCase{"a window elsewhere", {{500, 500, 100, 100}}, true},
        CoverCase{
            "empty rectangles cover nothing", {{100, 100, 0, 100}, {100, 100, 200, 0}}, true}));

TEST(Coverage, OffScreenPartsDoNotShow) {
  const PixelRect screen{0, 0, 1024, 768};
  // The screen ends at column 1023, so a window starting at 1100 has no visible pixel even with
  // nothing above it.
  EXPECT_FALSE(isPartlyUncovered({1100, 100, 50, 50}, screen, {}));
  // Half off the screen; the half on it covered.
  EXPECT_FALSE(isPartlyUncovered({1000, 100, 50, 50}, screen, {{1000, 100, 24, 50}}));
  // Columns 1000 to 1023 are on the screen; a cover 23 wide leaves column 1023 open.
  EXPECT_TRUE(isPartlyUncovered({1000, 100, 50, 50}, screen, {{1000, 100, 23, 50}}));
}

TEST(Utf8, DecodesAndRejectsMalformedSequences) {
  const std::string text = "a\xc3\xa4\xe2\x82\xac\xf0\x9f\x98\x80\xc3";
  std::vector<ULONG> decoded;
  // The loop ends only if each call advances pos, including the call on the lone 0xc3 at the end,
  // which lacks its second byte and decodes to 0xfffd.
  for (int pos = 0; pos < static_cast<int>(text.size());) {
    decoded.push_back(decodeUtf8(text.data(), static_cast<int>(text.size()), &pos));
  }
  EXPECT_EQ(decoded, (std::vector<ULONG>{'a', 0xe4, 0x20ac, 0x1f600, 0xfffd}));
  // Here the lead byte is followed by an ordinary letter instead of running out of input.
  const std::string broken = "\xe2x";
  int pos = 0;
  EXPECT_EQ(decodeUtf8(broken.data(), 2, &pos), 0xfffdu);
}

TEST(ClipboardText, ConvertsBetweenUtf8AndLatin1) {
  // The euro sign has no Latin-1 code, so its three bytes become one question mark. The hex
  // escapes stop correctly because r is not a hex digit.
  EXPECT_EQ(latin1FromUtf8("Z\xc3\xbcrich \xe2\x82\xac"), "Z\xfcrich ?");
  EXPECT_EQ(utf8FromLatin1("Z\xfcrich"), "Z\xc3\xbcrich");
  EXPECT_EQ(utf8FromLatin1(latin1FromUtf8("plain")), "plain");
}

}  // namespace
}  // namespace pm::x11
