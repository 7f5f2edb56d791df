// The list box: text items, inserted at an index, at the end or sorted, with single or
// multiple selection, a vertical scroll bar of its own when the items do not fit, and mouse
// and keyboard selection.  A list box whose parent is the desktop is a drop-down list: it
// chooses on the release of the mouse button and closes on a click outside.
#include <strings.h>

#include <algorithm>
#include <string>
#include <vector>

#include "controls/classes.h"
#include "controls/control.h"
#include "controls/painter.h"
#include "core/window.h"

namespace pm::controls {

namespace {

// The width of the bar and, while the box is tall enough, the height of each arrow button;
// scrollGeometry caps that height at a third of the bar.
constexpr LONG kScrollWidth = 14;
constexpr LONG kArrowRows = 4;  // the glyph of the scroll arrows

struct Item {
  std::string text;
  // A value the application attaches to the item. The list box stores it and hands it back, and
  // nothing else in this class depends on it.
  ULONG handle = 0;
  bool selected = false;
};

// What a press of button 1 started, and so what later pointer moves do: Items lets the selection
// follow the pointer, Thumb scrolls. onButtonUp sets it back to None.
enum class Drag { None, Items, Thumb };

// One per window, from WM_CREATE to WM_DESTROY. Input and LM_ messages go through `select`,
// `setTop` and `moveCursor`, which keep top and cursor in range and tell the owner. Code that
// shortens the list or resizes the window must clamp top again by calling setTop with the current
// top.
struct ListBox {
  std::vector<Item> items;
  LONG top = 0;     // first visible item
  LONG cursor = 0;  // the item with the keyboard cursor
  // Device pixels as set by LM_SETITEMHEIGHT, used without scaling; 0 means that the default row
  // height applies.
  LONG itemHeight = 0;
  Drag drag = Drag::None;
  LONG thumbGrab = 0;  // pointer offset inside the thumb while it is dragged
};

bool multiple(HWND hwnd) { return WinQueryWindowULong(hwnd, QWL_STYLE) & LS_MULTIPLESEL; }
bool isDropDown(HWND hwnd) { return WinQueryWindow(hwnd, QW_PARENT) == HWND_DESKTOP; }
LONG count(const ListBox &l) { return static_cast<LONG>(l.items.size()); }
bool valid(const ListBox &l, LONG i) { return i >= 0 && i < count(l); }

// The default is asked for at each call and not stored, so l.itemHeight stays 0 until the
// application sets a height.
LONG itemHeight(HWND hwnd, ListBox &l) {
  return l.itemHeight > 0 ? l.itemHeight : rowHeight(hwnd, 2, 14);
}

RECTL inner(HWND hwnd) {
  RECTL r = windowRect(hwnd);
  return RECTL{r.xLeft + 1, r.yBottom + 1, r.xRight - 1, r.yTop - 1};
}

// Counts whole rows only: an inner height of 100 with rows of 16 gives 6 and leaves 4 pixels over.
// The minimum of 1 keeps paging and scrolling moving in a box lower than one row. It measures
// `inner` and not `itemsArea`, which itself depends on this count through needsScrollBar.
LONG visibleRows(HWND hwnd, ListBox &l) {
  RECTL in = inner(hwnd);
  return std::max<LONG>(1, (in.yTop - in.yBottom) / itemHeight(hwnd, l));
}

bool needsScrollBar(HWND hwnd, ListBox &l) { return count(l) > visibleRows(hwnd, l); }

RECTL itemsArea(HWND hwnd, ListBox &l) {
  RECTL in = inner(hwnd);
  if (needsScrollBar(hwnd, l)) in.xRight -= scaled(kScrollWidth);
  return in;
}

// The largest first item that still fills the box: 10 items in 6 rows give 4. It is 0 when
// everything fits.
LONG maxTop(HWND hwnd, ListBox &l) { return std::max<LONG>(0, count(l) - visibleRows(hwnd, l)); }

// Every scroll passes through here. The value is clamped first, so callers may pass one out of
// range, such as top - 1 at the start of the list. An unchanged top neither repaints nor sends
// LN_SCROLL.
void setTop(HWND hwnd, ListBox &l, LONG top) {
  top = std::clamp<LONG>(top, 0, maxTop(hwnd, l));
  if (top == l.top) return;
  l.top = top;
  WinInvalidateRect(hwnd, nullptr, FALSE);
  notifyOwner(hwnd, LN_SCROLL, MPFROMHWND(hwnd));
}

// Scrolls by the least amount that shows item i. With 6 rows and top 0, item 9 gives 9 - 6 + 1 =
// 4, so items 4 to 9 are shown; an item already in view scrolls nothing.
void ensureVisible(HWND hwnd, ListBox &l, LONG i) {
  LONG rows = visibleRows(hwnd, l);
  if (i < l.top)
    setTop(hwnd, l, i);
  else if (i >= l.top + rows)
    setTop(hwnd, l, i - rows + 1);
}

// Scroll bar geometry: the up arrow at the top, the down arrow at the bottom, the thumb
// between them.
struct ScrollGeometry {
  RECTL bar, up, down, track, thumb;
};

// Window coordinates grow upwards, so the first item is at the track's top and the offset is
// subtracted from it. With a track of 100, 5 rows and 20 items, the thumb is 25 long and the range
// is 15; top 15 gives offset 75, which puts the thumb exactly at the bottom of the track.
ScrollGeometry scrollGeometry(HWND hwnd, ListBox &l) {
  RECTL in = inner(hwnd);
  ScrollGeometry g{};
  g.bar = RECTL{in.xRight - scaled(kScrollWidth), in.yBottom, in.xRight, in.yTop};
  // The cap of a third leaves room for a track between the two arrows in a very low box.
  LONG arrow = std::min<LONG>(scaled(kScrollWidth), (in.yTop - in.yBottom) / 3);
  g.up = RECTL{g.bar.xLeft, g.bar.yTop - arrow, g.bar.xRight, g.bar.yTop};
  g.down = RECTL{g.bar.xLeft, g.bar.yBottom, g.bar.xRight, g.bar.yBottom + arrow};
  g.track = RECTL{g.bar.xLeft, g.down.yTop, g.bar.xRight, g.up.yBottom};
  LONG trackLength = g.track.yTop - g.track.yBottom;
  LONG rows = visibleRows(hwnd, l);
  LONG total = std::max<LONG>(count(l), 1);
  // At least 6 pixels, so that a long list still has a thumb to grab; the next line then limits it
  // to the track, which may be shorter than that.
  LONG thumbLength = std::max<LONG>(6, trackLength * rows / total);
  thumbLength = std::min(thumbLength, trackLength);
  LONG range = maxTop(hwnd, l);
  LONG offset = range > 0 ? (trackLength - thumbLength) * l.top / range : 0;
  g.thumb = RECTL{g.track.xLeft, g.track.yTop - offset - thumbLength, g.track.xRight,
                  g.track.yTop - offset};
  return g;
}

void paint(HWND hwnd, ListBox &l) {
  HPS hps = beginControlPaint(hwnd);
  if (!hps) return;
  RECTL r = windowRect(hwnd);
  bool enabled = isEnabled(hwnd);
  // The background is taken from the control's own parameters only, while the text colour may come
  // from the parents. It is needed before the text colour, because the grey of a disabled list is
  // adjusted to stand out from it.
  ULONG back = colorParam(hwnd, PP_BACKGROUNDCOLOR, kWindowBackground, false);
  ULONG fore =
      enabled ? colorParam(hwnd, PP_FOREGROUNDCOLOR, kWindowText)
              : legibleColor(colorParam(hwnd, PP_DISABLEDFOREGROUNDCOLOR, kDisabledText), back);
  ULONG hiBack = colorParam(hwnd, PP_HILITEBACKGROUNDCOLOR, kHiliteBackground);
  ULONG hiFore = colorParam(hwnd, PP_HILITEFOREGROUNDCOLOR, kHiliteText);
  fillRect(hps, r, back);
  if (isDropDown(hwnd))
    frameRect(hps, r, kWindowText);
  else
    bevel(hps, r, false);
  RECTL area = itemsArea(hwnd, l);
  LONG h = itemHeight(hwnd, l);
  bool focused = hasFocus(hwnd) || isDropDown(hwnd);
  // Only whole rows are drawn; the rest of the area stays empty.
  for (LONG i = l.top, row = 0; i < count(l) && area.yTop - (row + 1) * h >= area.yBottom;
       ++i, ++row) {
    RECTL cell{area.xLeft, area.yTop - (row + 1) * h, area.xRight, area.yTop - row * h};
    const Item &item = l.items[static_cast<size_t>(i)];
    if (item.selected) fillRect(hps, cell, hiBack);
    RECTL textRect{cell.xLeft + 2, cell.yBottom, cell.xRight - 1, cell.yTop};
    drawText(hps, item.text, textRect, item.selected ? hiFore : fore, DT_LEFT | DT_VCENTER);
    if (focused && i == l.cursor && !isDropDown(hwnd)) focusFrame(hps, inset(cell, 1));
  }
  if (needsScrollBar(hwnd, l)) {
    ScrollGeometry g = scrollGeometry(hwnd, l);
    fillRect(hps, g.bar, 0xE0E0E0);
    arrowButton(hps, g.up, Arrow::kUp, kArrowRows, false, kWindowText);
    arrowButton(hps, g.down, Arrow::kDown, kArrowRows, false, kWindowText);
    fillRect(hps, g.thumb, kButtonFace);
    bevel(hps, g.thumb, true);
  }
  WinEndPaint(hps);
}

void invalidate(HWND hwnd) { WinInvalidateRect(hwnd, nullptr, FALSE); }

// Selects item i (single selection: the only one); notifies LN_SELECT when anything changed.
void select(HWND hwnd, ListBox &l, LONG i, bool on, bool notify = true) {
  bool changed = false;
  // LIT_NONE clears the whole selection, in single selection too; cursor and scroll position stay
  // where they are.
  if (i == LIT_NONE) {
    for (Item &item : l.items) {
      changed |= item.selected;
      item.selected = false;
    }
  } else {
    if (!valid(l, i)) return;
    // Only selecting clears the other items. Deselecting item i, or any change in a multiple
    // selection list, leaves them alone.
    if (on && !multiple(hwnd))
      for (LONG k = 0; k < count(l); ++k)
        if (k != i && l.items[static_cast<size_t>(k)].selected) {
          l.items[static_cast<size_t>(k)].selected = false;
          changed = true;
        }
    Item &item = l.items[static_cast<size_t>(i)];
    changed |= item.selected != on;
    item.selected = on;
    l.cursor = i;
    // May send LN_SCROLL, which then reaches the owner before LN_SELECT.
    ensureVisible(hwnd, l, i);
  }
  invalidate(hwnd);
  // Sent last, so that an owner that queries the list from its LN_SELECT handler finds the new
  // selection and cursor.
  if (changed && notify) notifyOwner(hwnd, LN_SELECT, MPFROMHWND(hwnd));
}

// Answers the index of the new item, or LIT_ERROR for an index past the end or an unknown negative
// one. The owner is not notified.
LONG insert(HWND hwnd, ListBox &l, LONG where, const std::string &text) {
  LONG index;
  if (where == LIT_END) {
    index = count(l);
  } else if (where == LIT_SORTASCENDING || where == LIT_SORTDESCENDING) {
    bool ascending = where == LIT_SORTASCENDING;
    // Finds the first item the new text belongs before, ignoring case. Equal texts keep their
    // order of insertion: "b" put into a, b, c lands at index 2. The search relies on the list
    // being in that order already.
    auto pos = std::find_if(l.items.begin(), l.items.end(), [&](const Item &item) {
      int c = strcasecmp(text.c_str(), item.text.c_str());
      return ascending ? c < 0 : c > 0;
    });
    index = static_cast<LONG>(pos - l.items.begin());
  } else if (where >= 0 && where <= count(l)) {
    index = where;
  } else {
    return LIT_ERROR;
  }
  l.items.insert(l.items.begin() + index, Item{text, 0, false});
  // Keeps the cursor on the item it was on when a new one goes in at or before it. The first item
  // of an empty list is excluded, since the cursor must then stay at 0.
  if (l.cursor >= index && count(l) > 1) ++l.cursor;
  invalidate(hwnd);
  return index;
}

// Looks at the height of the point only, not at its x, and needs at least one item, as the clamp
// would otherwise get an upper bound of -1. With area.yTop 101 and rows of 16, y 100 is row 0 and
// y 84 is row 1.
LONG itemAt(HWND hwnd, ListBox &l, POINTL p) {
  RECTL area = itemsArea(hwnd, l);
  LONG row = (area.yTop - 1 - p.y) / itemHeight(hwnd, l);
  // Division rounds towards zero, so a point just above the area would count as row 0. Row -1
  // makes a drag above the list scroll up by one item for each pointer move.
  if (p.y >= area.yTop) row = -1;
  LONG i = l.top + row;
  // One item past the last visible row, so that a drag below the list scrolls down one item at a
  // time however far the pointer is.
  if (p.y < area.yBottom) i = l.top + visibleRows(hwnd, l);
  return std::clamp<LONG>(i, 0, count(l) - 1);
}

void scrollBarClick(HWND hwnd, ListBox &l, POINTL p) {
  ScrollGeometry g = scrollGeometry(hwnd, l);
  LONG rows = visibleRows(hwnd, l);
  if (containsPoint(g.up, p)) {
    setTop(hwnd, l, l.top - 1);
  } else if (containsPoint(g.down, p)) {
    setTop(hwnd, l, l.top + 1);
  } else if (containsPoint(g.thumb, p)) {
    l.drag = Drag::Thumb;
    // The distance from the thumb's top to the pointer; dragThumb adds it back, so that the thumb
    // does not jump to the pointer when a drag begins.
    l.thumbGrab = g.thumb.yTop - p.y;
    WinSetCapture(HWND_DESKTOP, hwnd);
  } else if (p.y >= g.thumb.yTop) {
    setTop(hwnd, l, l.top - rows);
  } else {
    setTop(hwnd, l, l.top + rows);
  }
}

// The inverse of the offset in scrollGeometry, rounded to the nearest item by the span / 2. With a
// span of 75 and a maxTop of 15, an offset of 12 gives 217 / 75 = 2 and 13 gives 232 / 75 = 3.
// Offsets beyond the track are left to setTop's clamp.
void dragThumb(HWND hwnd, ListBox &l, POINTL p) {
  ScrollGeometry g = scrollGeometry(hwnd, l);
  LONG thumbLength = g.thumb.yTop - g.thumb.yBottom;
  LONG span = (g.track.yTop - g.track.yBottom) - thumbLength;
  // The thumb fills the track: there is nothing to scroll, and the division below would be by
  // zero.
  if (span <= 0) return;
  LONG offset = g.track.yTop - (p.y + l.thumbGrab);
  setTop(hwnd, l, (offset * maxTop(hwnd, l) + span / 2) / span);
}

// Only hides the window; its items and selection remain for the next time it is shown.
void closeDropDown(HWND hwnd) {
  releaseCapture(hwnd);
  WinShowWindow(hwnd, FALSE);
}

MRESULT onButtonDown(HWND hwnd, ListBox &l, MPARAM mp1) {
  POINTL p = pointFromMp(mp1);
  if (isDropDown(hwnd) && !containsPoint(windowRect(hwnd), p)) {
    closeDropDown(hwnd);
    return MRFROMLONG(TRUE);
  }
  if (!isDropDown(hwnd) && !hasFocus(hwnd)) WinSetFocus(HWND_DESKTOP, hwnd);
  // Tested before the items, because itemAt ignores x and would take a press on the bar for one on
  // the row beside it.
  if (needsScrollBar(hwnd, l) && containsPoint(scrollGeometry(hwnd, l).bar, p)) {
    scrollBarClick(hwnd, l, p);
    return MRFROMLONG(TRUE);
  }
  if (count(l) == 0) return MRFROMLONG(TRUE);
  LONG i = itemAt(hwnd, l, p);
  if (multiple(hwnd))
    select(hwnd, l, i, !l.items[static_cast<size_t>(i)].selected);
  else
    select(hwnd, l, i, true);
  l.drag = Drag::Items;
  if (!isDropDown(hwnd)) WinSetCapture(HWND_DESKTOP, hwnd);
  return MRFROMLONG(TRUE);
}

MRESULT onButtonUp(HWND hwnd, ListBox &l, MPARAM mp1) {
  Drag was = l.drag;
  l.drag = Drag::None;
  if (isDropDown(hwnd)) {
    // Only a press that began on an item and ends inside the window chooses it; letting go of the
    // thumb or releasing outside does not. The list does not hide itself here.
    if (was == Drag::Items && containsPoint(windowRect(hwnd), pointFromMp(mp1)))
      notifyOwner(hwnd, LN_ENTER, MPFROMHWND(hwnd));
  } else {
    releaseCapture(hwnd);
  }
  return MRFROMLONG(TRUE);
}

// The target may lie outside the list and is clamped. In single selection the selection follows
// the cursor; in multiple selection only the cursor moves, and the space bar toggles the item
// under it.
void moveCursor(HWND hwnd, ListBox &l, LONG to) {
  if (count(l) == 0) return;
  to = std::clamp<LONG>(to, 0, count(l) - 1);
  if (multiple(hwnd)) {
    l.cursor = to;
    ensureVisible(hwnd, l, to);
    invalidate(hwnd);
  } else {
    select(hwnd, l, to, true);
  }
}

// Search flags of LM_SEARCHSTRING (high word of mp1 is the item to start after).
constexpr USHORT kSearchSubstring = 0x0001;
// Substring wins when both flags are set; with neither, the whole text must match.
constexpr USHORT kSearchPrefix = 0x0002;
constexpr USHORT kSearchCaseSensitive = 0x0004;

// Starts at the item after `after`, wraps round, and looks at `after` itself last: with 3 items
// and after 1 the order is 2, 0, 1. A negative `after` starts at item 0. An empty list answers
// LIT_NONE without reaching the modulo.
LONG search(const ListBox &l, USHORT flags, SHORT after, const std::string &what) {
  auto matches = [&](const std::string &text) {
    std::string a = text, b = what;
    if (!(flags & kSearchCaseSensitive)) {
      // The cast to unsigned char is needed because tolower is undefined for negative values,
      // which bytes above 0x7F can be.
      for (char &c : a) c = static_cast<char>(tolower(static_cast<unsigned char>(c)));
      for (char &c : b) c = static_cast<char>(tolower(static_cast<unsigned char>(c)));
    }
    if (flags & kSearchSubstring) return a.find(b) != std::string::npos;
    if (flags & kSearchPrefix) return a.compare(0, b.size(), b) == 0;
    return a == b;
  };
  LONG n = count(l);
  LONG start = after < 0 ? 0 : after + 1;
  for (LONG k = 0; k < n; ++k) {
    LONG i = (start + k) % n;
    if (matches(l.items[static_cast<size_t>(i)].text)) return i;
  }
  return LIT_NONE;
}

MRESULT onChar(HWND hwnd, ListBox &l, MPARAM mp1, MPARAM mp2) {
  USHORT fl = SHORT1FROMMP(mp1);
  USHORT vk = SHORT2FROMMP(mp2);
  USHORT ch = SHORT1FROMMP(mp2);
  if (!(fl & KC_KEYUP) && (fl & KC_CHAR) && !(fl & (KC_CTRL | KC_ALT)) && ch > ' ' && ch < 0x80 &&
      count(l) > 0) {
    // A letter moves to the next item that starts with it.
    LONG i = search(l, kSearchPrefix, static_cast<SHORT>(l.cursor),
                    std::string(1, static_cast<char>(ch)));
    if (i != LIT_NONE) moveCursor(hwnd, l, i);
    return MRFROMLONG(TRUE);
  }
  if (!isVirtualKeyDown(fl)) return passKeyToOwner(hwnd, mp1, mp2);
  LONG rows = visibleRows(hwnd, l);
  // -1 only when the list is empty; moveCursor then does nothing, yet the key still counts as
  // used.
  LONG current = valid(l, l.cursor) ? l.cursor : -1;
  switch (vk) {
    case VK_UP:
      moveCursor(hwnd, l, current < 0 ? 0 : current - 1);
      return MRFROMLONG(TRUE);
    case VK_DOWN:
      moveCursor(hwnd, l, current + 1);
      return MRFROMLONG(TRUE);
    case VK_PAGEUP:
      moveCursor(hwnd, l, current - rows);
      return MRFROMLONG(TRUE);
    case VK_PAGEDOWN:
      moveCursor(hwnd, l, current + rows);
      return MRFROMLONG(TRUE);
    case VK_HOME:
      moveCursor(hwnd, l, 0);
      return MRFROMLONG(TRUE);
    case VK_END:
      moveCursor(hwnd, l, count(l) - 1);
      return MRFROMLONG(TRUE);
    case VK_SPACE:
      if (multiple(hwnd) && current >= 0) {
        select(hwnd, l, current, !l.items[static_cast<size_t>(current)].selected);
        return MRFROMLONG(TRUE);
      }
      break;
    case VK_ENTER:
    case VK_NEWLINE:
      notifyOwner(hwnd, LN_ENTER, MPFROMHWND(hwnd));
      return MRFROMLONG(TRUE);
    case VK_ESC:
      if (isDropDown(hwnd)) {
        closeDropDown(hwnd);
        return MRFROMLONG(TRUE);
      }
      break;
    default:
      break;
  }
  return passKeyToOwner(hwnd, mp1, mp2);
}

}  // namespace

MRESULT listBoxWndProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2) {
  ListBox *l = stateOf<ListBox>(hwnd);
  if (msg == WM_CREATE) {
    attachState(hwnd, new ListBox);
    return 0;
  }
  if (!l) return WinDefWindowProc(hwnd, msg, mp1, mp2);
  // Sign-extended, so that the negative LIT_ codes arrive as such.
  LONG index = static_cast<SHORT>(SHORT1FROMMP(mp1));
  switch (msg) {
    case WM_DESTROY:
      releaseState<ListBox>(hwnd);
      return 0;
    case WM_PAINT:
      paint(hwnd, *l);
      return 0;
    case WM_SIZE:
    case WM_ENABLE:
      // A taller window lowers maxTop, so the current top is clamped again; otherwise empty rows
      // could stay below the last item.
      setTop(hwnd, *l, l->top);
      invalidate(hwnd);
      return 0;
    case WM_SETFOCUS:
      invalidate(hwnd);
      notifyFocusChange(hwnd, mp2, LN_SETFOCUS, LN_KILLFOCUS);
      return 0;
    case WM_BUTTON1DOWN:
      return onButtonDown(hwnd, *l, mp1);
    case WM_BUTTON1UP:
      return onButtonUp(hwnd, *l, mp1);
    case WM_BUTTON1DBLCLK:
      // The second press of a double click: on the scroll bar it scrolls again, on an item it
      // is Enter.
      if (needsScrollBar(hwnd, *l) && containsPoint(scrollGeometry(hwnd, *l).bar, pointFromMp(mp1)))
        return onButtonDown(hwnd, *l, mp1);
      if (count(*l) > 0 && !isDropDown(hwnd)) notifyOwner(hwnd, LN_ENTER, MPFROMHWND(hwnd));
      return MRFROMLONG(TRUE);
    case WM_MOUSEMOVE:
      if (l->drag == Drag::Thumb) {
        dragThumb(hwnd, *l, pointFromMp(mp1));
      } else if (l->drag == Drag::Items && !multiple(hwnd) && count(*l) > 0) {
        select(hwnd, *l, itemAt(hwnd, *l, pointFromMp(mp1)), true);
      }
      return WinDefWindowProc(hwnd, msg, mp1, mp2);
    case WM_CHAR:
      return onChar(hwnd, *l, mp1, mp2);
    case LM_QUERYITEMCOUNT:
      return MRFROMLONG(count(*l));
    case LM_INSERTITEM:
      return MRFROMLONG(insert(hwnd, *l, index, textFromMp(mp2)));
    case LM_DELETEITEM:
      if (!valid(*l, index)) return MRFROMLONG(LIT_ERROR);
      l->items.erase(l->items.begin() + index);
      // Deleting the last of 5 items while the cursor is on it moves the cursor from 4 to 3;
      // emptying the list leaves it at 0.
      if (l->cursor >= count(*l)) l->cursor = std::max<LONG>(0, count(*l) - 1);
      setTop(hwnd, *l, l->top);
      invalidate(hwnd);
      return MRFROMLONG(count(*l));
    case LM_DELETEALL:
      l->items.clear();
      // Set directly and not through setTop, so the owner gets no LN_SCROLL.
      l->top = l->cursor = 0;
      invalidate(hwnd);
      return MRFROMLONG(TRUE);
    case LM_SELECTITEM:
      if (index != LIT_NONE && !valid(*l, index)) return MRFROMLONG(FALSE);
      select(hwnd, *l, index, SHORT1FROMMP(mp2) != 0);
      return MRFROMLONG(TRUE);
    case LM_QUERYSELECTION: {
      // The index is the item to search after, so a caller collects a multiple selection by
      // passing each answer back until it gets LIT_NONE.
      LONG from = index == LIT_FIRST ? 0 : index + 1;
      for (LONG i = std::max<LONG>(from, 0); i < count(*l); ++i)
        if (l->items[static_cast<size_t>(i)].selected) return MRFROMLONG(i);
      return MRFROMLONG(LIT_NONE);
    }
    case LM_QUERYITEMTEXTLENGTH:
      if (!valid(*l, index)) return MRFROMLONG(LIT_ERROR);
      return MRFROMLONG(static_cast<LONG>(l->items[static_cast<size_t>(index)].text.size()));
    case LM_QUERYITEMTEXT: {
      const std::string text =
          valid(*l, index) ? l->items[static_cast<size_t>(index)].text : std::string();
      return MRFROMLONG(
          copyToBuffer(text, static_cast<char *>(PVOIDFROMMP(mp2)), SHORT2FROMMP(mp1)));
    }
    case LM_SETITEMTEXT:
      if (!valid(*l, index)) return MRFROMLONG(FALSE);
      l->items[static_cast<size_t>(index)].text = textFromMp(mp2);
      invalidate(hwnd);
      return MRFROMLONG(TRUE);
    case LM_SETITEMHANDLE:
      if (!valid(*l, index)) return MRFROMLONG(FALSE);
      l->items[static_cast<size_t>(index)].handle = ULONGFROMMP(mp2);
      return MRFROMLONG(TRUE);
    case LM_QUERYITEMHANDLE:
      if (!valid(*l, index)) return 0;
      return MRFROMLONG(l->items[static_cast<size_t>(index)].handle);
    case LM_SEARCHSTRING:
      return MRFROMLONG(
          search(*l, SHORT1FROMMP(mp1), static_cast<SHORT>(SHORT2FROMMP(mp1)), textFromMp(mp2)));
    case LM_SETTOPINDEX:
      if (!valid(*l, index)) return MRFROMLONG(FALSE);
      // The index is clamped: with 10 items in 6 rows, asking for 8 sets top to 4 and still
      // answers TRUE.
      setTop(hwnd, *l, index);
      return MRFROMLONG(TRUE);
    case LM_QUERYTOPINDEX:
      return MRFROMLONG(count(*l) ? l->top : LIT_NONE);
    case LM_SETITEMHEIGHT:
      // Refused because itemHeight takes 0 as "not set", and visibleRows divides by the height.
      if (LONGFROMMP(mp1) <= 0) return MRFROMLONG(FALSE);
      l->itemHeight = LONGFROMMP(mp1);
      invalidate(hwnd);
      return MRFROMLONG(TRUE);
    default:
      return defaultControlProc(hwnd, msg, mp1, mp2);
  }
}

void registerListBoxClass(HAB hab) {
  WinRegisterClass(hab, WC_LISTBOX, listBoxWndProc, 0, sizeof(void *));
  markPopupClass(WC_LISTBOX);
}

}  // namespace pm::controls
