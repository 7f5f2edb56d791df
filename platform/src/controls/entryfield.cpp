// The entry field: one line of UTF-8 text with a caret, a selection, a text limit and
// automatic scrolling.  Offsets in messages count characters (code points); the state keeps
// byte offsets that always sit on code point boundaries.
#include <algorithm>

#include "base/utf8.h"
#include "controls/classes.h"
#include "controls/clipboard.h"
#include "controls/control.h"
#include "controls/painter.h"

namespace pm::controls {

namespace {

// Without EM_SETTEXTLIMIT a field holds a whole path: templates give no limit, and a field
// such as the alarm's sound file must keep a path of any allowed length.
constexpr size_t kDefaultLimit = CCHMAXPATH - 1;

// One per window. The selection lies between caret and anchor, in either order, and is empty when
// they are equal; the caret is the end that moves. Code that shortens or replaces the text must
// bring caret, anchor and first back inside it.
struct EntryField {
  std::string text;
  size_t limit = kDefaultLimit;  // in characters
  size_t caret = 0;              // byte offsets
  size_t anchor = 0;
  size_t first = 0;  // first visible byte
  bool changed = false;
  bool readOnly = false;
  bool insertMode = true;
  bool dragging = false;
  bool writing = false;  // true while the field itself sets the window text
};

size_t selStart(const EntryField &e) { return std::min(e.caret, e.anchor); }
size_t selEnd(const EntryField &e) { return std::max(e.caret, e.anchor); }

RECTL textArea(HWND hwnd) {
  RECTL r = windowRect(hwnd);
  // The wider inset applies to the left and right sides, and the top and bottom lose one pixel in
  // both cases. A field 100 pixels wide has 94 for text with ES_MARGIN and 98 without.
  LONG inset = (WinQueryWindowULong(hwnd, QWL_STYLE) & ES_MARGIN) ? 3 : 1;
  return RECTL{r.xLeft + inset, r.yBottom + 1, r.xRight - inset, r.yTop - 1};
}

// Makes the field's own text the window's text, so WinQueryWindowText always answers it.
void publishText(HWND hwnd, EntryField &e) {
  // Setting the window text comes back to this window as WM_SETWINDOWPARAMS. The flag lets that
  // message pass straight through; otherwise adoptText would take it for an outside change and
  // move the caret to the start.
  e.writing = true;
  WinSetWindowText(hwnd, e.text.c_str());
  e.writing = false;
}

// Takes over a text that was set from outside (WinSetWindowText), cut to the limit; answers
// the text the window keeps.
std::string adoptText(HWND hwnd, EntryField &e, const std::string &text) {
  std::string cut = cutToCodePoints(text, e.limit);
  bool differs = cut != e.text;
  e.text = cut;
  // Offsets into the old text may fall inside a character of the new one, so all three return to
  // 0, even when the text is the same.
  e.caret = e.anchor = e.first = 0;
  if (differs) {
    e.changed = true;
    notifyOwner(hwnd, EN_CHANGE, MPFROMHWND(hwnd));
  }
  WinInvalidateRect(hwnd, nullptr, FALSE);
  return cut;
}

// Moves the first visible byte just far enough to show the caret: back to the caret if it lies to
// the left, else forward by whole characters until the text before the caret fits. One pixel is
// kept for the caret itself. With 94 visible pixels, 100 pixels of text before the caret and
// 8-pixel characters, one step leaves 92, which is within 93.
void scrollToCaret(HWND hwnd, EntryField &e) {
  e.first = std::min(e.first, e.caret);
  RECTL area = textArea(hwnd);
  LONG visible = area.xRight - area.xLeft;
  HPS hps = WinGetPS(hwnd);
  if (!hps) return;
  while (e.first < e.caret &&
         textWidth(hps, e.text.substr(e.first), e.caret - e.first) > visible - 1)
    e.first = nextBoundary(e.text, e.first);
  WinReleasePS(hps);
}

// Follow-up to an edit of e.text, whose caret and anchor must already be valid. The window text is
// published before EN_CHANGE goes out, so an owner that reads it in reply sees the new text.
void changed(HWND hwnd, EntryField &e) {
  publishText(hwnd, e);
  e.changed = true;
  scrollToCaret(hwnd, e);
  WinInvalidateRect(hwnd, nullptr, FALSE);
  notifyOwner(hwnd, EN_CHANGE, MPFROMHWND(hwnd));
}

// With extend the anchor stays, so the selection grows or shrinks; without it the selection
// collapses at the caret. The offset is cut to the text's length but not aligned, so callers pass
// a code point boundary.
void moveCaret(HWND hwnd, EntryField &e, size_t to, bool extend) {
  e.caret = std::min(to, e.text.size());
  if (!extend) e.anchor = e.caret;
  scrollToCaret(hwnd, e);
  WinInvalidateRect(hwnd, nullptr, FALSE);
}

// Replaces the selection with s, as much of s as the limit allows; false when nothing fitted.
bool replaceSelection(HWND hwnd, EntryField &e, const std::string &s) {
  // Shared by typing, pasting and deleting; a deletion passes an empty s.
  size_t a = selStart(e), b = selEnd(e);
  // In overtype mode the character after the caret is treated as selected, and a longer s still
  // replaces just that one. At the end of the text, or with a real selection, typing works as in
  // insert mode.
  if (a == b && !e.insertMode && !s.empty() && b < e.text.size()) b = nextBoundary(e.text, b);
  // Counts the characters that stay, since those being replaced make room. With limit 5, text
  // "abcd" and "bc" selected, 2 stay and 3 fit: inserting "wxyz" gives "awxyd", puts the caret at
  // 4 and sends EN_OVERFLOW.
  size_t kept = codePointCount(e.text) - codePointCount(e.text.substr(a, b - a));
  // The sizes are unsigned, so a plain subtraction would wrap to a huge room if more is kept than
  // the limit allows.
  size_t room = e.limit > kept ? e.limit - kept : 0;
  std::string insert = cutToCodePoints(s, room);
  if (insert.size() < s.size()) notifyOwner(hwnd, EN_OVERFLOW, MPFROMHWND(hwnd));
  // Nothing to insert and nothing to remove: the text is not published and no EN_CHANGE is sent.
  if (insert.empty() && a == b) return false;
  e.text = e.text.substr(0, a) + insert + e.text.substr(b);
  e.caret = e.anchor = a + insert.size();
  changed(hwnd, e);
  // A deletion counts as success. The answer is false when a selection was removed but none of s
  // had room.
  return !insert.empty() || s.empty();
}

// An empty selection leaves the clipboard as it was.
void copySelection(const EntryField &e) {
  if (selStart(e) != selEnd(e))
    clipboardSetText(e.text.substr(selStart(e), selEnd(e) - selStart(e)));
}

// Finds the boundary nearest to x by comparing it with the middle of each character. With 8-pixel
// characters, 3 pixels into the area falls before the first character (3 < 4) and 5 pixels after
// it (5 < 12). A point left of the area gives the first visible byte, one beyond the text gives
// its end.
size_t offsetAt(HWND hwnd, const EntryField &e, LONG x) {
  RECTL area = textArea(hwnd);
  HPS hps = WinGetPS(hwnd);
  if (!hps) return e.caret;
  std::string shown = e.text.substr(e.first);
  size_t best = 0;
  LONG target = x - area.xLeft;
  for (size_t pos = 0;; pos = nextBoundary(shown, pos)) {
    LONG w = textWidth(hps, shown, pos);
    LONG next = pos < shown.size() ? textWidth(hps, shown, nextBoundary(shown, pos)) : w;
    best = pos;
    if (pos >= shown.size() || target < (w + next) / 2) break;
  }
  WinReleasePS(hps);
  return e.first + best;
}

// Draws the whole visible text in the normal colour, then the selected part again over a
// highlight, and the caret last so that neither covers it.
void paint(HWND hwnd, EntryField &e) {
  HPS hps = beginControlPaint(hwnd);
  if (!hps) return;
  RECTL r = windowRect(hwnd);
  bool enabled = isEnabled(hwnd);
  bool margin = WinQueryWindowULong(hwnd, QWL_STYLE) & ES_MARGIN;
  const ULONG back = colorParam(hwnd, PP_BACKGROUNDCOLOR, kWindowBackground, false);
  fillRect(hps, r, back);
  if (margin) bevel(hps, r, false);
  RECTL area = textArea(hwnd);
  ULONG fore =
      enabled ? colorParam(hwnd, PP_FOREGROUNDCOLOR, kWindowText)
              : legibleColor(colorParam(hwnd, PP_DISABLEDFOREGROUNDCOLOR, kDisabledText), back);
  std::string shown = e.text.substr(std::min(e.first, e.text.size()));
  bool unreadable = WinQueryWindowULong(hwnd, QWL_STYLE) & ES_UNREADABLE;
  // One star stands for one character, so byte offsets no longer match the drawn string. That is
  // why the selection and the caret below are left out for such a field.
  if (unreadable) shown = std::string(codePointCount(shown), '*');
  drawText(hps, shown, area, fore, DT_LEFT | DT_VCENTER);
  bool focused = hasFocus(hwnd);
  if (focused && selStart(e) != selEnd(e) && !unreadable) {
    // Makes the selection relative to the first visible byte; a part scrolled off to the left
    // shrinks to 0. With first at 4 and bytes 2 to 7 selected, a is 0 and b is 3.
    size_t a = std::max(selStart(e), e.first) - e.first;
    size_t b = std::max(selEnd(e), e.first) - e.first;
    LONG xa = area.xLeft + textWidth(hps, shown, a);
    LONG xb = std::min(area.xLeft + textWidth(hps, shown, b), area.xRight);
    if (xb > xa) {
      RECTL sel{xa, area.yBottom, xb, area.yTop};
      fillRect(hps, sel, kHiliteBackground);
      RECTL textRect{xa, area.yBottom, area.xRight, area.yTop};
      drawText(hps, shown.substr(a, b - a), textRect, kHiliteText, DT_LEFT | DT_VCENTER);
    }
  }
  if (focused && !unreadable) {
    // EM_SETFIRSTCHAR can put the first visible byte beyond the caret. The inner min then makes
    // the length 0 instead of letting the unsigned subtraction wrap.
    LONG x = area.xLeft + textWidth(hps, shown, e.caret - std::min(e.caret, e.first));
    if (x < area.xRight) fillRect(hps, RECTL{x, area.yBottom + 1, x + 1, area.yTop - 1}, fore);
  }
  WinEndPaint(hps);
}

// Tries editing keys first, then Ctrl shortcuts, then printable characters; a key that none of
// them uses goes to the owner.
MRESULT onChar(HWND hwnd, EntryField &e, MPARAM mp1, MPARAM mp2) {
  USHORT fl = SHORT1FROMMP(mp1);
  USHORT ch = SHORT1FROMMP(mp2);
  USHORT vk = SHORT2FROMMP(mp2);
  if (fl & KC_KEYUP) return passKeyToOwner(hwnd, mp1, mp2);
  bool shift = fl & KC_SHIFT, ctrl = fl & KC_CTRL;
  if (fl & KC_VIRTUALKEY) {
    switch (vk) {
      case VK_LEFT:
        moveCaret(hwnd, e, prevBoundary(e.text, e.caret), shift);
        return MRFROMLONG(TRUE);
      case VK_RIGHT:
        moveCaret(hwnd, e, nextBoundary(e.text, e.caret), shift);
        return MRFROMLONG(TRUE);
      case VK_HOME:
        moveCaret(hwnd, e, 0, shift);
        return MRFROMLONG(TRUE);
      case VK_END:
        moveCaret(hwnd, e, e.text.size(), shift);
        return MRFROMLONG(TRUE);
      case VK_BACKSPACE:
        // A read-only field still consumes the key, so the owner does not act on it.
        if (e.readOnly) return MRFROMLONG(TRUE);
        // Without a selection the character before the caret is selected first, so one call serves
        // both kinds of deletion. Delete does the same with the character after it.
        if (selStart(e) == selEnd(e)) e.anchor = prevBoundary(e.text, e.caret);
        replaceSelection(hwnd, e, "");
        return MRFROMLONG(TRUE);
      case VK_DELETE:
        if (e.readOnly) return MRFROMLONG(TRUE);
        // Shift+Delete cuts: the selection is copied before it is removed.
        if (shift) copySelection(e);
        if (selStart(e) == selEnd(e)) e.anchor = nextBoundary(e.text, e.caret);
        replaceSelection(hwnd, e, "");
        return MRFROMLONG(TRUE);
      case VK_INSERT:
        if (ctrl) {
          copySelection(e);
        } else if (shift) {
          if (!e.readOnly) replaceSelection(hwnd, e, clipboardText());
        } else {
          e.insertMode = !e.insertMode;
        }
        return MRFROMLONG(TRUE);
      default:
        break;
    }
  }
  if ((fl & KC_CHAR) && ctrl && !(fl & KC_ALT)) {
    // Setting bit 0x20 folds capitals to small letters: 'C' (0x43) becomes 'c' (0x63), so Shift or
    // Caps Lock makes no difference.
    switch (ch | 0x20) {
      case 'c':
        copySelection(e);
        return MRFROMLONG(TRUE);
      case 'x':
        copySelection(e);
        if (!e.readOnly) replaceSelection(hwnd, e, "");
        return MRFROMLONG(TRUE);
      case 'v':
        if (!e.readOnly) replaceSelection(hwnd, e, clipboardText());
        return MRFROMLONG(TRUE);
      case 'a':
        e.anchor = 0;
        moveCaret(hwnd, e, e.text.size(), true);
        return MRFROMLONG(TRUE);
      default:
        break;
    }
  }
  if ((fl & KC_CHAR) && ch >= 0x20 && ch != 0x7F && !ctrl && !(fl & KC_ALT)) {
    if (!e.readOnly) replaceSelection(hwnd, e, encodeUtf8(ch));
    return MRFROMLONG(TRUE);
  }
  return passKeyToOwner(hwnd, mp1, mp2);
}

// Message offsets (characters) to byte offsets and back.
size_t toBytes(const EntryField &e, USHORT chars) { return byteOffsetOf(e.text, chars); }
// Text that obeys the limit fits the 16-bit answer, as EM_SETTEXTLIMIT itself carries 16 bits.
USHORT toChars(const EntryField &e, size_t bytes) {
  return static_cast<USHORT>(codePointCount(e.text.substr(0, bytes)));
}

}  // namespace

MRESULT entryFieldWndProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2) {
  EntryField *e = stateOf<EntryField>(hwnd);
  if (msg == WM_CREATE) {
    e = attachState(hwnd, new EntryField);
    e->readOnly = WinQueryWindowULong(hwnd, QWL_STYLE) & ES_READONLY;
    auto *cs = static_cast<PCREATESTRUCT>(PVOIDFROMMP(mp2));
    if (cs && cs->pszText) {
      e->text = cutToCodePoints(cs->pszText, e->limit);
      // The window already holds the creation text, so it is written back only when the limit cut
      // it. The state is attached by then, which lets the nested WM_SETWINDOWPARAMS find the
      // writing flag.
      if (e->text != cs->pszText) publishText(hwnd, *e);
    }
    return 0;
  }
  // Messages can arrive before WM_CREATE and after WM_DESTROY, when there is no state.
  if (!e) return WinDefWindowProc(hwnd, msg, mp1, mp2);
  switch (msg) {
    case WM_SETWINDOWPARAMS: {
      if (e->writing) return WinDefWindowProc(hwnd, msg, mp1, mp2);
      std::string kept = adoptText(hwnd, *e, textFromMp(mp1));
      // The string must outlive this call, because the message carries a pointer into it.
      return WinDefWindowProc(hwnd, msg, MPFROMP(kept.c_str()), mp2);
    }
    case WM_DESTROY:
      releaseState<EntryField>(hwnd);
      return 0;
    case WM_PAINT:
      paint(hwnd, *e);
      return 0;
    case WM_SETFOCUS:
      // Gaining the focus selects the whole text with the caret at its end, so typing replaces it.
      if (SHORT1FROMMP(mp2)) {
        e->anchor = 0;
        e->caret = e->text.size();
        scrollToCaret(hwnd, *e);
      }
      WinInvalidateRect(hwnd, nullptr, FALSE);
      notifyFocusChange(hwnd, mp2, EN_SETFOCUS, EN_KILLFOCUS);
      return 0;
    case WM_ENABLE:
      WinInvalidateRect(hwnd, nullptr, FALSE);
      return 0;
    case WM_BUTTON1DOWN: {
      // The focus comes first because WM_SETFOCUS selects everything; the click must then place
      // the caret. In the other order the click position would be lost.
      if (!hasFocus(hwnd)) WinSetFocus(HWND_DESKTOP, hwnd);
      bool shift = SHORT2FROMMP(mp2) & KC_SHIFT;
      moveCaret(hwnd, *e, offsetAt(hwnd, *e, pointFromMp(mp1).x), shift);
      e->dragging = true;
      // With the capture, moves and the release still arrive when the pointer leaves the field.
      WinSetCapture(HWND_DESKTOP, hwnd);
      return MRFROMLONG(TRUE);
    }
    case WM_MOUSEMOVE:
      if (e->dragging) moveCaret(hwnd, *e, offsetAt(hwnd, *e, pointFromMp(mp1).x), true);
      return WinDefWindowProc(hwnd, msg, mp1, mp2);
    case WM_BUTTON1UP:
      if (e->dragging) {
        e->dragging = false;
        WinSetCapture(HWND_DESKTOP, 0);
      }
      return MRFROMLONG(TRUE);
    case WM_BUTTON1DBLCLK:
      e->anchor = 0;
      moveCaret(hwnd, *e, e->text.size(), true);
      return MRFROMLONG(TRUE);
    case WM_CHAR:
      return onChar(hwnd, *e, mp1, mp2);
    case EM_SETTEXTLIMIT: {
      e->limit = SHORT1FROMMP(mp1);
      std::string cut = cutToCodePoints(e->text, e->limit);
      if (cut != e->text) {
        e->text = cut;
        // The cut text is a prefix of the old one, so its end is a valid place for both offsets.
        // The first visible byte is pulled back by scrollToCaret, through changed.
        e->caret = std::min(e->caret, cut.size());
        e->anchor = std::min(e->anchor, cut.size());
        changed(hwnd, *e);
      }
      return MRFROMLONG(TRUE);
    }
    case EM_QUERYSEL:
      // The smaller offset goes in the low half, whichever way the selection was made.
      return MRFROM2SHORT(toChars(*e, selStart(*e)), toChars(*e, selEnd(*e)));
    case EM_SETSEL:
      e->anchor = toBytes(*e, SHORT1FROMMP(mp1));
      moveCaret(hwnd, *e, toBytes(*e, SHORT2FROMMP(mp1)), true);
      return MRFROMLONG(TRUE);
    case EM_QUERYCHANGED: {
      bool was = e->changed;
      // Asking resets the flag, so the next answer covers changes made since this one.
      e->changed = false;
      return MRFROMLONG(was);
    }
    case EM_COPY:
      copySelection(*e);
      return MRFROMLONG(TRUE);
    case EM_CUT:
      copySelection(*e);
      if (e->readOnly) return MRFROMLONG(FALSE);
      replaceSelection(hwnd, *e, "");
      return MRFROMLONG(TRUE);
    case EM_CLEAR:
      if (e->readOnly) return MRFROMLONG(FALSE);
      replaceSelection(hwnd, *e, "");
      return MRFROMLONG(TRUE);
    case EM_PASTE:
      if (e->readOnly) return MRFROMLONG(FALSE);
      return MRFROMLONG(replaceSelection(hwnd, *e, clipboardText()));
    case EM_QUERYFIRSTCHAR:
      return MRFROMSHORT(toChars(*e, e->first));
    case EM_SETFIRSTCHAR:
      if (SHORT1FROMMP(mp1) > codePointCount(e->text)) return MRFROMLONG(FALSE);
      // The caret does not move, so it may be out of view until the next caret move or edit
      // scrolls back to it.
      e->first = toBytes(*e, SHORT1FROMMP(mp1));
      WinInvalidateRect(hwnd, nullptr, FALSE);
      return MRFROMLONG(TRUE);
    case EM_QUERYREADONLY:
      return MRFROMLONG(e->readOnly);
    case EM_SETREADONLY: {
      bool was = e->readOnly;
      e->readOnly = SHORT1FROMMP(mp1) != 0;
      return MRFROMLONG(was);
    }
    case EM_SETINSERTMODE: {
      bool was = e->insertMode;
      e->insertMode = SHORT1FROMMP(mp1) != 0;
      return MRFROMLONG(was);
    }
    default:
      return defaultControlProc(hwnd, msg, mp1, mp2);
  }
}

void registerEntryFieldClass(HAB hab) {
  WinRegisterClass(hab, WC_ENTRYFIELD, entryFieldWndProc, 0, sizeof(void *));
}

}  // namespace pm::controls
