// The spin button: a text field with up and down arrows (SPBS_MASTER) that steps through a
// numeric range (SPBS_NUMERICONLY, optionally shown with leading zeros) or an array of texts.
// Holding an arrow repeats the step; SPBS_FASTSPIN makes the repeat speed up.  Spinning past
// one end wraps to the other.
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "controls/classes.h"
#include "controls/control.h"
#include "controls/painter.h"

namespace pm::controls {

namespace {

constexpr ULONG kEntryId = 1;
constexpr ULONG kFastestRepeatMs = 20;
constexpr LONG kArrowWidth = 12;
constexpr LONG kArrowRows = 3;  // the glyph of the two arrows, which share the height

// The state of one spin button. With an empty array, value is a number between lower and upper;
// otherwise it is an index into array and the limits do not bound it.
struct SpinButton {
  HWND entry = 0;
  LONG lower = 0;
  LONG upper = 100;
  LONG value = 0;
  USHORT textLimit = 0;  // 0: as many digits as the limits need
  std::vector<std::string> array;
  int spinning = 0;  // +1 up, -1 down, 0 not held
  // Interval of the running repeat, shortened as it goes under SPBS_FASTSPIN and reset by the next
  // press.
  ULONG repeatMs = kRepeatMs;
  // Set while show writes the field, so that WM_CONTROL does not report the program's own change
  // as typing.
  bool updating = false;
};

ULONG style(HWND hwnd) { return WinQueryWindowULong(hwnd, QWL_STYLE); }
// The mode follows from the array alone; SPBS_NUMERICONLY only restricts typing.
bool numeric(const SpinButton &s) { return s.array.empty(); }

// Without SPBS_MASTER the width is 0 and the whole window is left to the text.
LONG arrowWidth(HWND hwnd) { return (style(hwnd) & SPBS_MASTER) ? scaled(kArrowWidth) : 0; }

RECTL arrowRect(HWND hwnd, bool up) {
  RECTL r = windowRect(hwnd);
  // The halves meet at mid without overlapping. At an odd height of 21 the upper arrow gets 11
  // rows and the lower one 10.
  LONG mid = (r.yBottom + r.yTop) / 2;
  RECTL a{r.xRight - arrowWidth(hwnd), r.yBottom, r.xRight, r.yTop};
  if (up)
    a.yBottom = mid;
  else
    a.yTop = mid;
  return a;
}

std::string format(HWND hwnd, const SpinButton &s) {
  if (!numeric(s)) {
    LONG i = std::clamp<LONG>(s.value, 0, static_cast<LONG>(s.array.size()) - 1);
    return s.array[static_cast<size_t>(i)];
  }
  char buffer[32];
  if (style(hwnd) & SPBS_PADWITHZEROS) {
    int width = s.textLimit;
    if (width == 0) {
      // Without a text limit, the padding width is the number of digits in the limit of larger
      // magnitude: -5 to 100 gives 3. snprintf returns that count, and its text is overwritten
      // below.
      LONG widest = std::max(std::labs(s.lower), std::labs(s.upper));
      width = snprintf(buffer, sizeof buffer, "%ld", static_cast<long>(widest));
    }
    // The sign takes one place of the width, so with width 3 the value 7 shows as 007 and -5 as
    // -05.
    width -= s.value < 0 ? 1 : 0;
    snprintf(buffer, sizeof buffer, s.value < 0 ? "-%0*ld" : "%0*ld", width,
             static_cast<long>(std::labs(s.value)));
  } else {
    snprintf(buffer, sizeof buffer, "%ld", static_cast<long>(s.value));
  }
  std::string text = buffer;
  if (s.textLimit && text.size() > s.textLimit) text.resize(s.textLimit);
  return text;
}

void show(HWND hwnd, SpinButton &s) {
  s.updating = true;
  WinSetWindowText(s.entry, format(hwnd, s).c_str());
  s.updating = false;
}

std::string entryText(const SpinButton &s) {
  char buffer[CCHMAXPATH] = {};
  WinQueryWindowText(s.entry, sizeof buffer, buffer);
  return buffer;
}

// The value the typed text stands for; false when the text is not a valid value.
bool typedValue(const SpinButton &s, LONG &out) {
  // On failure out is left untouched; callers load it with the current value first and rely on
  // that.
  std::string text = entryText(s);
  if (numeric(s)) {
    // strtol turns empty text into 0 without an error, so it is refused here.
    if (text.empty()) return false;
    char *end = nullptr;
    long v = strtol(text.c_str(), &end, 10);
    // The whole text has to be a number, so 12a is refused.
    if (*end != '\0' || v < s.lower || v > s.upper) return false;
    out = static_cast<LONG>(v);
    return true;
  }
  for (size_t i = 0; i < s.array.size(); ++i)
    if (s.array[i] == text) {
      out = static_cast<LONG>(i);
      return true;
    }
  return false;
}

LONG first(const SpinButton &s) { return numeric(s) ? s.lower : 0; }
LONG last(const SpinButton &s) {
  return numeric(s) ? s.upper : static_cast<LONG>(s.array.size()) - 1;
}

// Stores and shows a value without checking it; callers make sure it lies between first and last.
void setValue(HWND hwnd, SpinButton &s, LONG value, bool notify) {
  s.value = value;
  show(hwnd, s);
  if (notify) notifyOwner(hwnd, SPBN_CHANGE, MPFROMLONG(value));
}

void spin(HWND hwnd, SpinButton &s, LONG steps) {
  LONG v = s.value;
  // Spinning starts from what the user typed if that is valid, otherwise from the stored value.
  typedValue(s, v);
  LONG span = last(s) - first(s) + 1;
  // An empty range would make the remainder below divide by zero.
  if (span <= 0) return;
  // The remainder of a negative number is negative, so the span is added and the remainder taken
  // again. With limits 1 to 12, one step up from 12 gives offset 0, which is 1; one step down from
  // 1 gives -1, then 11, which is 12.
  LONG offset = ((v - first(s) + steps) % span + span) % span;
  setValue(hwnd, s, first(s) + offset, false);
  // The owner hears the direction first and the change second, which is why setValue was told not
  // to notify.
  notifyOwner(hwnd, steps > 0 ? SPBN_UPARROW : SPBN_DOWNARROW, MPFROMLONG(s.value));
  notifyOwner(hwnd, SPBN_CHANGE, MPFROMLONG(s.value));
}

void stopSpinning(HWND hwnd, SpinButton &s) {
  if (!s.spinning) return;
  s.spinning = 0;
  stopRepeat(hwnd);
  releaseCapture(hwnd);
  WinInvalidateRect(hwnd, nullptr, FALSE);
  notifyOwner(hwnd, SPBN_ENDSPIN, MPFROMLONG(s.value));
}

// Paints the background, border and arrows; the text belongs to the child field.
void paint(HWND hwnd, SpinButton &s) {
  HPS hps = beginControlPaint(hwnd);
  if (!hps) return;
  RECTL r = windowRect(hwnd);
  fillRect(hps, r, colorParam(hwnd, PP_BACKGROUNDCOLOR, kWindowBackground, false));
  if (!(style(hwnd) & SPBS_NOBORDER)) bevel(hps, r, false);
  if (style(hwnd) & SPBS_MASTER) {
    ULONG color = isEnabled(hwnd) ? kWindowText : kDisabledText;
    arrowButton(hps, arrowRect(hwnd, true), Arrow::kUp, kArrowRows, s.spinning > 0, color);
    arrowButton(hps, arrowRect(hwnd, false), Arrow::kDown, kArrowRows, s.spinning < 0, color);
  }
  WinEndPaint(hps);
}

// Copies the spin button's own colours to its text field, which draws the text.
void shareColors(HWND hwnd, const SpinButton &s) {
  for (ULONG id : {PP_BACKGROUNDCOLOR, PP_FOREGROUNDCOLOR, PP_DISABLEDFOREGROUNDCOLOR}) {
    ULONG rgb = 0, found = 0;
    // A colour the spin button does not have itself returns another size and is skipped, so the
    // field keeps its own.
    if (WinQueryPresParam(hwnd, id, 0, &found, sizeof rgb, &rgb, QPF_NOINHERIT) == sizeof rgb)
      WinSetPresParam(s.entry, id, sizeof rgb, &rgb);
  }
}

// The text field of a spin button: only what the style allows is typed, and the arrow keys
// spin.
MRESULT spinEntryProc(HWND entry, ULONG msg, MPARAM mp1, MPARAM mp2) {
  HWND spinner = WinQueryWindow(entry, QW_PARENT);
  SpinButton *s = stateOf<SpinButton>(spinner);
  if (s && msg == WM_CHAR) {
    USHORT fl = SHORT1FROMMP(mp1), ch = SHORT1FROMMP(mp2), vk = SHORT2FROMMP(mp2);
    if (!(fl & KC_KEYUP)) {
      if ((fl & KC_VIRTUALKEY) && (vk == VK_UP || vk == VK_DOWN)) {
        spin(spinner, *s, vk == VK_UP ? 1 : -1);
        // Each arrow key press is a complete spin, so its end is reported at once.
        notifyOwner(spinner, SPBN_ENDSPIN, MPFROMLONG(s->value));
        return MRFROMLONG(TRUE);
      }
      // Control characters such as Backspace and combinations with Ctrl or Alt are not typing and
      // pass through to the field.
      bool typing = (fl & KC_CHAR) && ch >= 0x20 && !(fl & (KC_CTRL | KC_ALT));
      bool allowed = ch >= '0' && ch <= '9';
      // A minus sign makes sense only when the lower limit is negative.
      if (ch == '-' && s->lower < 0) allowed = true;
      if (typing && (style(spinner) & SPBS_NUMERICONLY) && !allowed) {
        WinAlarm(HWND_DESKTOP, 0);
        return MRFROMLONG(TRUE);
      }
    }
  }
  // Everything not consumed above gets the normal entry field behaviour.
  return entryFieldWndProc(entry, msg, mp1, mp2);
}

MRESULT onCreate(HWND hwnd, MPARAM mp2) {
  SpinButton *s = attachState(hwnd, new SpinButton);
  auto *cs = static_cast<PCREATESTRUCT>(PVOIDFROMMP(mp2));
  LONG cx = cs ? cs->cx : 40, cy = cs ? cs->cy : 16;
  ULONG entryStyle = WS_VISIBLE | ((style(hwnd) & SPBS_READONLY) ? ES_READONLY : 0);
  // The field leaves room for the border and arrows: in a spin button 100 wide with 12-pixel
  // arrows it covers 2 to 87, and the arrows start at 88. The minimum of 1 keeps its size positive
  // in a tiny window.
  s->entry = WinCreateWindow(hwnd, WC_ENTRYFIELD, "", entryStyle, 2, 1,
                             std::max<LONG>(cx - arrowWidth(hwnd) - 3, 1),
                             std::max<LONG>(cy - 2, 1), hwnd, HWND_TOP, kEntryId, nullptr, nullptr);
  if (!s->entry) return 0;
  WinSubclassWindow(s->entry, spinEntryProc);
  shareColors(hwnd, *s);
  // WM_ENABLE passes later changes to the field; the initial state is copied here.
  if (style(hwnd) & WS_DISABLED) WinEnableWindow(s->entry, FALSE);
  show(hwnd, *s);
  return 0;
}

MRESULT onQueryValue(HWND hwnd, SpinButton &s, MPARAM mp1, MPARAM mp2) {
  USHORT size = SHORT1FROMMP(mp2), how = SHORT2FROMMP(mp2);
  LONG typed = s.value;
  bool valid = typedValue(s, typed);
  if (how != SPBQ_DONOTUPDATE) {
    // Valid text becomes the current value, and the owner is notified only if it differs.
    if (valid)
      setValue(hwnd, s, typed, typed != s.value);
    else if (how == SPBQ_ALWAYSUPDATE)
      show(hwnd, s);
  }
  // This mode ignores the typed text, so its validity must not affect the result.
  if (how == SPBQ_DONOTUPDATE) valid = true;
  if (void *out = PVOIDFROMMP(mp1)) {
    // A size of 0 asks for the number, or the index when an array is set; any other size is the
    // length of a text buffer.
    if (size == 0) {
      *static_cast<LONG *>(out) = s.value;
    } else {
      copyToBuffer(format(hwnd, s), static_cast<char *>(out), size);
    }
  }
  return MRFROMLONG(valid);
}

}  // namespace

MRESULT spinButtonWndProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2) {
  SpinButton *s = stateOf<SpinButton>(hwnd);
  if (msg == WM_CREATE) return onCreate(hwnd, mp2);
  if (!s || !s->entry) return WinDefWindowProc(hwnd, msg, mp1, mp2);
  switch (msg) {
    case WM_QUERYWINDOWPARAMS:
      return WinSendMsg(s->entry, msg, mp1, mp2);
    case WM_DESTROY:
      stopRepeat(hwnd);
      releaseState<SpinButton>(hwnd);
      return 0;
    case WM_PAINT:
      paint(hwnd, *s);
      return 0;
    case WM_ENABLE:
      WinEnableWindow(s->entry, SHORT1FROMMP(mp1));
      WinInvalidateRect(hwnd, nullptr, FALSE);
      return 0;
    case WM_PRESPARAMCHANGED:
      shareColors(hwnd, *s);
      WinInvalidateRect(hwnd, nullptr, TRUE);
      return 0;
    case WM_SETFOCUS:
      if (SHORT1FROMMP(mp2)) WinSetFocus(HWND_DESKTOP, s->entry);
      return 0;
    case WM_BUTTON1DOWN:
    case WM_BUTTON1DBLCLK: {
      POINTL p = pointFromMp(mp1);
      WinSetFocus(HWND_DESKTOP, s->entry);
      if (!(style(hwnd) & SPBS_MASTER) || p.x < windowRect(hwnd).xRight - arrowWidth(hwnd))
        return MRFROMLONG(TRUE);
      s->spinning = p.y >= arrowRect(hwnd, true).yBottom ? 1 : -1;
      spin(hwnd, *s, s->spinning);
      s->repeatMs = kRepeatMs;
      WinSetCapture(HWND_DESKTOP, hwnd);
      startRepeat(hwnd);
      WinInvalidateRect(hwnd, nullptr, FALSE);
      return MRFROMLONG(TRUE);
    }
    case WM_BUTTON1UP:
      stopSpinning(hwnd, *s);
      return MRFROMLONG(TRUE);
    case WM_TIMER:
      if (ULONGFROMMP(mp1) != kRepeatTimer) return WinDefWindowProc(hwnd, msg, mp1, mp2);
      if (s->spinning) {
        spin(hwnd, *s, s->spinning);
        if ((style(hwnd) & SPBS_FASTSPIN) && s->repeatMs > kFastestRepeatMs) s->repeatMs -= 10;
        continueRepeat(hwnd, s->repeatMs);
      }
      return 0;
    case WM_CHAR:
      return passKeyToOwner(hwnd, mp1, mp2);
    case WM_CONTROL:
      if (SHORT1FROMMP(mp1) == kEntryId && !s->updating) {
        USHORT code = SHORT2FROMMP(mp1);
        if (code == EN_CHANGE) notifyOwner(hwnd, SPBN_CHANGE, MPFROMLONG(s->value));
        if (code == EN_SETFOCUS) notifyOwner(hwnd, SPBN_SETFOCUS, MPFROMHWND(hwnd));
        if (code == EN_KILLFOCUS) notifyOwner(hwnd, SPBN_KILLFOCUS, MPFROMHWND(hwnd));
      }
      return 0;
    case SPBM_SETLIMITS:
    case SPBM_OVERRIDESETLIMITS: {
      LONG upper = LONGFROMMP(mp1), lower = LONGFROMMP(mp2);
      if (lower > upper) return MRFROMLONG(FALSE);
      s->array.clear();
      s->lower = lower;
      s->upper = upper;
      setValue(hwnd, *s, std::clamp(s->value, lower, upper), false);
      return MRFROMLONG(TRUE);
    }
    case SPBM_QUERYLIMITS:
      if (auto *upper = static_cast<LONG *>(PVOIDFROMMP(mp1))) *upper = last(*s);
      if (auto *lower = static_cast<LONG *>(PVOIDFROMMP(mp2))) *lower = first(*s);
      return MRFROMLONG(TRUE);
    case SPBM_SETARRAY: {
      auto *texts = static_cast<const char *const *>(PVOIDFROMMP(mp1));
      USHORT n = SHORT1FROMMP(mp2);
      if (!texts || n == 0) return MRFROMLONG(FALSE);
      s->array.clear();
      for (USHORT i = 0; i < n; ++i) s->array.emplace_back(texts[i] ? texts[i] : "");
      setValue(hwnd, *s, 0, false);
      return MRFROMLONG(TRUE);
    }
    case SPBM_SETCURRENTVALUE: {
      LONG v = LONGFROMMP(mp1);
      if (v < first(*s) || v > last(*s)) return MRFROMLONG(FALSE);
      setValue(hwnd, *s, v, true);
      return MRFROMLONG(TRUE);
    }
    case SPBM_QUERYVALUE:
      return onQueryValue(hwnd, *s, mp1, mp2);
    case SPBM_SETTEXTLIMIT:
      s->textLimit = SHORT1FROMMP(mp1);
      WinSendMsg(s->entry, EM_SETTEXTLIMIT, MPFROMSHORT(s->textLimit ? s->textLimit : 32), 0);
      show(hwnd, *s);
      return MRFROMLONG(TRUE);
    case SPBM_SPINUP:
    case SPBM_SPINDOWN: {
      LONG steps = std::max<LONG>(1, LONGFROMMP(mp1));
      spin(hwnd, *s, msg == SPBM_SPINUP ? steps : -steps);
      return MRFROMLONG(TRUE);
    }
    default:
      return defaultControlProc(hwnd, msg, mp1, mp2);
  }
}

void registerSpinButtonClass(HAB hab) {
  WinRegisterClass(hab, WC_SPINBUTTON, spinButtonWndProc, 0, sizeof(void *));
}

}  // namespace pm::controls
