/*
 * Turns X key symbols, modifier masks, button presses and UTF-8 text into the layer's own values.
 * The two key symbol functions test number ranges and scan small constant tables, answering 0 when
 * nothing matches. Only DoubleClickDetector keeps state between calls, so presses must reach it in
 * the order they happened.
 */
#include "backend/x11/x11input.h"

#include <X11/X.h>
#include <X11/keysym.h>

#include <cstdlib>

#include "pm/window.h"

namespace pm::x11 {

namespace {

struct KeysymVk {
  unsigned long keysym;
  ULONG vk;
};

// Keys with a virtual key code.  Keypad keys count as their main-block equivalents.
constexpr KeysymVk kVirtualKeys[] = {
    {XK_BackSpace, VK_BACKSPACE},
    {XK_Tab, VK_TAB},
    {XK_ISO_Left_Tab, VK_BACKTAB},
    {XK_Return, VK_NEWLINE},
    {XK_KP_Enter, VK_ENTER},
    {XK_Shift_L, VK_SHIFT},
    {XK_Shift_R, VK_SHIFT},
    {XK_Control_L, VK_CTRL},
    {XK_Control_R, VK_CTRL},
    {XK_Alt_L, VK_ALT},
    {XK_Alt_R, VK_ALT},
    {XK_Meta_L, VK_ALT},
    {XK_Meta_R, VK_ALT},
    {XK_ISO_Level3_Shift, VK_ALT},
    {XK_Escape, VK_ESC},
    {XK_space, VK_SPACE},
    {XK_KP_Space, VK_SPACE},
    {XK_Prior, VK_PAGEUP},
    {XK_KP_Prior, VK_PAGEUP},
    {XK_Next, VK_PAGEDOWN},
    {XK_KP_Next, VK_PAGEDOWN},
    {XK_End, VK_END},
    {XK_KP_End, VK_END},
    {XK_Home, VK_HOME},
    {XK_KP_Home, VK_HOME},
    {XK_Left, VK_LEFT},
    {XK_KP_Left, VK_LEFT},
    {XK_Up, VK_UP},
    {XK_KP_Up, VK_UP},
    {XK_Right, VK_RIGHT},
    {XK_KP_Right, VK_RIGHT},
    {XK_Down, VK_DOWN},
    {XK_KP_Down, VK_DOWN},
    {XK_Insert, VK_INSERT},
    {XK_KP_Insert, VK_INSERT},
    {XK_Delete, VK_DELETE},
    {XK_KP_Delete, VK_DELETE},
};

// Keypad keys that type a character whatever the Num Lock state reports as their symbol.
struct KeysymChar {
  unsigned long keysym;
  ULONG ch;
};

constexpr KeysymChar kKeypadChars[] = {
    {XK_KP_Space, ' '},     {XK_KP_Equal, '='},    {XK_KP_Multiply, '*'}, {XK_KP_Add, '+'},
    {XK_KP_Separator, ','}, {XK_KP_Subtract, '-'}, {XK_KP_Decimal, '.'},  {XK_KP_Divide, '/'},
};

}  // namespace

ULONG virtualKeyFromKeysym(unsigned long keysym) {
  // Both sets of codes run consecutively, so XK_F3 gives VK_F1 + 2. F11 and above are not in the
  // table either and answer 0.
  if (keysym >= XK_F1 && keysym <= XK_F10) return VK_F1 + static_cast<ULONG>(keysym - XK_F1);
  for (const auto &entry : kVirtualKeys) {
    if (entry.keysym == keysym) return entry.vk;
  }
  return 0;
}

ULONG codePointFromKeysym(unsigned long keysym) {
  // Latin-1 symbols are their own code points; 0x01000000 + U marks any other code point.
  if ((keysym >= 0x20 && keysym <= 0x7e) || (keysym >= 0xa0 && keysym <= 0xff)) {
    return static_cast<ULONG>(keysym);
  }
  if ((keysym & 0xff000000UL) == 0x01000000UL) {
    const ULONG ucs = static_cast<ULONG>(keysym & 0x00ffffffUL);
    // A marked symbol such as 0x010020ac gives 0x20ac, while 0x0100000a would be a control
    // character and gives 0.
    const bool control = ucs < 0x20 || (ucs >= 0x7f && ucs < 0xa0);
    return control || ucs > 0x10ffff ? 0 : ucs;
  }
  if (keysym >= XK_KP_0 && keysym <= XK_KP_9) return '0' + static_cast<ULONG>(keysym - XK_KP_0);
  for (const auto &entry : kKeypadChars) {
    if (entry.keysym == keysym) return entry.ch;
  }
  // This symbol lacks the 0x01000000 mark, so the test above does not catch it.
  if (keysym == XK_EuroSign) return 0x20ac;
  return 0;
}

ULONG keyFlagsFromState(unsigned int state) {
  ULONG flags = 0;
  if (state & ShiftMask) flags |= KC_SHIFT;
  if (state & ControlMask) flags |= KC_CTRL;
  if (state & Mod1Mask) flags |= KC_ALT;
  return flags;
}

// The time difference is unsigned, so it survives the wrap of the 32-bit server clock: a press at
// 0xffffffce followed by one at 100 is 150 ms apart.
bool DoubleClickDetector::press(unsigned long window, int button, int x, int y, uint32_t timeMs) {
  const bool isDouble = armed_ && window == window_ && button == button_ &&
                        timeMs - time_ <= kTimeMs && std::abs(x - x_) <= kDistance &&
                        std::abs(y - y_) <= kDistance;
  window_ = window;
  button_ = button;
  x_ = x;
  y_ = y;
  time_ = timeMs;
  // A completed double click disarms the detector; any other press arms it as a possible first
  // click.
  armed_ = !isDouble;
  return isDouble;
}

// The caller must ensure that *pos is below length, as the lead byte is read unchecked. Every path
// advances *pos, so a decoding loop ends.
ULONG decodeUtf8(const char *text, int length, int *pos) {
  const auto byte = [&](int i) { return static_cast<unsigned char>(text[i]); };
  const unsigned char lead = byte(*pos);
  int extra = 0;
  ULONG cp = 0;
  if (lead < 0x80) {
    ++*pos;
    return lead;
  } else if ((lead & 0xe0) == 0xc0) {
    extra = 1;
    cp = lead & 0x1f;
  } else if ((lead & 0xf0) == 0xe0) {
    extra = 2;
    cp = lead & 0x0f;
  } else if ((lead & 0xf8) == 0xf0) {
    extra = 3;
    cp = lead & 0x07;
  } else {
    ++*pos;
    return 0xfffd;
  }
  // With length 3, a three-byte lead at position 1 needs index 3, so the rest of the text is
  // consumed as one replacement character.
  if (*pos + extra >= length) {  // the sequence is cut short
    *pos = length;
    return 0xfffd;
  }
  for (int i = 1; i <= extra; ++i) {
    const unsigned char next = byte(*pos + i);
    // Stops at the offending byte without consuming it: E2 41 42 gives 0xFFFD, and the next call
    // decodes the 41.
    if ((next & 0xc0) != 0x80) {
      *pos += i;
      return 0xfffd;
    }
    cp = (cp << 6) | (next & 0x3f);
  }
  *pos += extra + 1;
  return cp > 0x10ffff ? 0xfffd : cp;
}

}  // namespace pm::x11
