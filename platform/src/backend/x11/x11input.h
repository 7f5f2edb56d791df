// Translation of X11 input to the layer's terms: key symbols to VK_* codes and Unicode code
// points, modifier state to KC_* flags, and the platform's double-click rule.  Pure functions,
// independent of a display connection, so that they can be tested alone.
#pragma once

#include <cstdint>

#include "pm/types.h"

namespace pm::x11 {

// The VK_* code of a key symbol, or 0 when the key has none (letters, digits, unknown keys).
ULONG virtualKeyFromKeysym(unsigned long keysym);

// The Unicode code point that a key symbol types, or 0 for keys that type nothing printable
// (function and cursor keys, control characters, unknown symbols).
ULONG codePointFromKeysym(unsigned long keysym);

// KC_SHIFT, KC_CTRL and KC_ALT from an X modifier state (ShiftMask, ControlMask, Mod1Mask).
ULONG keyFlagsFromState(unsigned int state);

// The double-click rule: a press of the same button on the same window within the
// double-click time and a few pixels of the previous press.  The press after a double click
// starts a new sequence, so that a triple click is a double click and a single one.
class DoubleClickDetector {
 public:
  static constexpr uint32_t kTimeMs = 500;  // the platform's double-click time
  static constexpr int kDistance = 4;       // pixels in either direction

  // Records a press and answers whether it completes a double click.
  bool press(unsigned long window, int button, int x, int y, uint32_t timeMs);

 private:
  unsigned long window_ = 0;
  int button_ = 0;
  int x_ = 0;
  int y_ = 0;
  uint32_t time_ = 0;
  bool armed_ = false;
};

// Decodes one UTF-8 sequence at text[*pos], advancing *pos; answers 0xFFFD for a malformed one.
ULONG decodeUtf8(const char *text, int length, int *pos);

}  // namespace pm::x11
