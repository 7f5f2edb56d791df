// The text view of the help window: a panel's title and paragraphs, word-wrapped to the
// window's width and scrolled by lines with the keys or by pages with clicks on the scroll
// strip at the right.  The text arrives as the window text: the title, then one paragraph
// per line.
#include <algorithm>
#include <string>
#include <vector>

#include "controls/control.h"
#include "controls/painter.h"
#include "help/helpwindowtemplate.h"

namespace pm::help {

using namespace pm::controls;

namespace {

// Shows text as wrapped lines that are cached per window and rebuilt when the text or the
// available width changes. Painting and scrolling both run layout() first, so neither relies on
// lines from an older text or size. Keys and clicks on the strip become line amounts for
// scrollBy(), which limits the position and asks for a repaint. The state is attached at WM_CREATE
// and released at WM_DESTROY.
constexpr LONG kMargin = 6;
constexpr LONG kStripWidth = 10;
constexpr LONG kToStart = INT32_MIN;  // scroll amounts meaning the first or the last page
constexpr LONG kToEnd = INT32_MAX;
constexpr const char *kBullet = "\xE2\x80\xA2";  // how the help library marks list items

// The source and wrappedWidth together are the key of the cached lines; top counts wrapped lines,
// not paragraphs.
struct HelpText {
  std::string source;  // the window text the lines were made from
  LONG wrappedWidth = -1;
  std::vector<std::string> lines;
  // How many lines at the start belong to the title, which may wrap; paint() gives them their own
  // colour.
  size_t titleLines = 0;
  LONG top = 0;  // first shown line
};

// Breaks one paragraph into lines no wider than width, at blanks where possible.
void wrap(HPS hps, const std::string &paragraph, LONG width, std::vector<std::string> &out) {
  constexpr const char *kBlanks = " \t\n\v\f\r";
  std::string line;
  for (size_t start = paragraph.find_first_not_of(kBlanks); start != std::string::npos;) {
    size_t end = std::min(paragraph.find_first_of(kBlanks, start), paragraph.size());
    std::string word = paragraph.substr(start, end - start);
    start = paragraph.find_first_not_of(kBlanks, end);
    std::string candidate = line.empty() ? word : line + " " + word;
    // A word is taken unmeasured when the line is empty, so one wider than the window stays whole
    // on its own line. Runs of blanks shrink to one space.
    if (line.empty() || textWidth(hps, candidate) <= width) {
      line = candidate;
      continue;
    }
    out.push_back(line);
    line = word;
  }
  // Runs for a blank paragraph too, which yields one empty line.
  out.push_back(line);
}

std::string windowText(HWND hwnd) {
  LONG length = WinQueryWindowTextLength(hwnd);
  // One byte more than the length, for the terminating null; the string is then cut to what was
  // really copied.
  std::string text(static_cast<size_t>(std::max<LONG>(length, 0)) + 1, '\0');
  LONG got = WinQueryWindowText(hwnd, static_cast<LONG>(text.size()), text.data());
  text.resize(static_cast<size_t>(std::max<LONG>(got, 0)));
  return text;
}

void layout(HWND hwnd, HelpText &t, HPS hps) {
  std::string source = windowText(hwnd);
  RECTL r = windowRect(hwnd);
  // At a scale of 1, a window 300 wide leaves 300 - 12 - 10 = 278 for text.
  LONG width = r.xRight - r.xLeft - 2 * scaled(kMargin) - scaled(kStripWidth);
  if (source == t.source && width == t.wrappedWidth) return;
  // New text starts at its top, while a mere change of width keeps the scroll position.
  if (source != t.source) t.top = 0;
  t.source = source;
  t.wrappedWidth = width;
  t.lines.clear();
  bool first = true;
  bool previousWasListItem = false;
  // One paragraph a line (no string stream: it would set up the C++ locale for good).
  for (size_t start = 0; start < source.size();) {
    size_t end = std::min(source.find('\n', start), source.size());
    std::string paragraph = source.substr(start, end - start);
    start = end + 1;
    // Paragraphs are set apart by an empty line; the items of a list follow each other.
    bool listItem = paragraph.rfind(kBullet, 0) == 0;
    // For a title, a paragraph and two list items, empty lines go before the paragraph and the
    // first item, but not before the second.
    if (!first && !(listItem && previousWasListItem)) t.lines.emplace_back();
    wrap(hps, paragraph, width, t.lines);
    if (first) t.titleLines = t.lines.size();
    first = false;
    previousWasListItem = listItem;
  }
}

LONG rowsShown(HWND hwnd, HPS hps) {
  RECTL r = windowRect(hwnd);
  // With a height of 200, margins of 6 and lines of 16, (200 - 12) / 16 gives 11 rows. At least
  // one is reported, however low the window.
  return std::max<LONG>(1, (r.yTop - r.yBottom - 2 * scaled(kMargin)) / lineHeight(hps));
}

void scrollBy(HWND hwnd, HelpText &t, LONG lines) {
  HPS hps = WinGetPS(hwnd);
  if (!hps) return;
  layout(hwnd, t, hps);
  // The furthest position puts the last line in the bottom row: 40 lines in 11 rows give 29.
  LONG maxTop = std::max<LONG>(0, static_cast<LONG>(t.lines.size()) - rowsShown(hwnd, hps));
  // The two markers are replaced before the addition below, which they could overflow. For the
  // end, top + maxTop may overshoot, and the clamp brings it back to maxTop.
  if (lines == kToStart || lines == kToEnd) lines = lines == kToStart ? -t.top : maxTop;
  WinReleasePS(hps);
  LONG top = std::clamp<LONG>(t.top + lines, 0, maxTop);
  if (top != t.top) {
    t.top = top;
    WinInvalidateRect(hwnd, nullptr, FALSE);
  }
}

LONG pageSize(HWND hwnd) {
  HPS hps = WinGetPS(hwnd);
  if (!hps) return 1;
  LONG rows = rowsShown(hwnd, hps);
  WinReleasePS(hps);
  // One row less than shown, so that a line of the old page stays in view: 11 rows scroll by 10.
  return std::max<LONG>(1, rows - 1);
}

void paint(HWND hwnd, HelpText &t) {
  RECTL r{};
  HPS hps = beginControlPaint(hwnd, &r);
  if (!hps) return;
  layout(hwnd, t, hps);
  fillRect(hps, r, kWindowBackground);
  bevel(hps, r, false);
  LONG h = lineHeight(hps);
  LONG y = r.yTop - scaled(kMargin);
  // y runs downwards from the top edge, and the loop stops before a line that would cross the
  // bottom edge.
  for (size_t i = static_cast<size_t>(t.top); i < t.lines.size() && y - h >= r.yBottom; ++i) {
    RECTL line{r.xLeft + scaled(kMargin), y - h, r.xRight - scaled(kMargin) - scaled(kStripWidth),
               y};
    drawText(hps, t.lines[i], line, i < t.titleLines ? kHiliteBackground : kWindowText,
             DT_LEFT | DT_VCENTER);
    y -= h;
  }
  LONG rows = rowsShown(hwnd, hps);
  LONG total = static_cast<LONG>(t.lines.size());
  RECTL strip{r.xRight - scaled(kStripWidth) - 1, r.yBottom + 1, r.xRight - 1, r.yTop - 1};
  if (total > rows) {
    fillRect(hps, strip, 0xE0E0E0);
    LONG length = strip.yTop - strip.yBottom;
    // The knob's share of the strip is that of the visible rows: for a length of 200 and 10 of 40
    // lines it is 50. With top at 15 of 30, it lies 150 * 15 / 30 = 75 below the strip's top.
    LONG thumb = std::max<LONG>(8, length * rows / total);
    LONG offset = (length - thumb) * t.top / std::max<LONG>(1, total - rows);
    RECTL knob{strip.xLeft, strip.yTop - offset - thumb, strip.xRight, strip.yTop - offset};
    fillRect(hps, knob, kButtonFace);
    bevel(hps, knob, true);
  }
  if (hasFocus(hwnd)) focusFrame(hps, inset(r, 1));
  WinEndPaint(hps);
}

MRESULT helpTextWndProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2) {
  HelpText *t = stateOf<HelpText>(hwnd);
  if (msg == WM_CREATE) {
    attachState(hwnd, new HelpText);
    return 0;
  }
  // Covers messages that arrive before WM_CREATE has attached the state.
  if (!t) return WinDefWindowProc(hwnd, msg, mp1, mp2);
  switch (msg) {
    case WM_DESTROY:
      releaseState<HelpText>(hwnd);
      return 0;
    case WM_PAINT:
      paint(hwnd, *t);
      return 0;
    case WM_SETFOCUS:
    case WM_SIZE:
      // A new size needs no layout here, since the repaint wraps the text again.
      WinInvalidateRect(hwnd, nullptr, FALSE);
      return 0;
    case WM_BUTTON1DOWN: {
      WinSetFocus(HWND_DESKTOP, hwnd);
      POINTL p = pointFromMp(mp1);
      RECTL r = windowRect(hwnd);
      // y grows upwards, so a click in the upper half of the strip pages back and one in the lower
      // half pages on. Clicks elsewhere just take the focus.
      if (p.x >= r.xRight - scaled(kStripWidth) - 1)
        scrollBy(hwnd, *t, p.y > (r.yBottom + r.yTop) / 2 ? -pageSize(hwnd) : pageSize(hwnd));
      return MRFROMLONG(TRUE);
    }
    case WM_CHAR: {
      USHORT fl = SHORT1FROMMP(mp1), vk = SHORT2FROMMP(mp2);
      // Acts on key presses alone; releases and keys not handled here go to the owner.
      if (!(fl & KC_KEYUP) && (fl & KC_VIRTUALKEY)) {
        switch (vk) {
          case VK_UP:
            scrollBy(hwnd, *t, -1);
            return MRFROMLONG(TRUE);
          case VK_DOWN:
            scrollBy(hwnd, *t, 1);
            return MRFROMLONG(TRUE);
          case VK_PAGEUP:
            scrollBy(hwnd, *t, -pageSize(hwnd));
            return MRFROMLONG(TRUE);
          case VK_PAGEDOWN:
            scrollBy(hwnd, *t, pageSize(hwnd));
            return MRFROMLONG(TRUE);
          case VK_HOME:
            scrollBy(hwnd, *t, kToStart);
            return MRFROMLONG(TRUE);
          case VK_END:
            scrollBy(hwnd, *t, kToEnd);
            return MRFROMLONG(TRUE);
          default:
            break;
        }
      }
      return passKeyToOwner(hwnd, mp1, mp2);
    }
    default:
      return WinDefWindowProc(hwnd, msg, mp1, mp2);
  }
}

}  // namespace

void registerHelpTextClass(HAB hab) {
  WinRegisterClass(hab, kHelpTextClass, helpTextWndProc, 0, sizeof(void *));
}

}  // namespace pm::help
