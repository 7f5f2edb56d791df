// Menus and popup menus.  A menu is a WC_MENU window holding its items; a submenu is a menu
// of its own, owned by the menu that holds it.  WinLoadMenu builds menus from a module's menu
// templates; WinPopupMenu shows a menu as a top-level popup that captures the pointer and
// takes the keyboard until a choice, Escape or a click outside ends it.  A choice posts
// WM_COMMAND (id, CMDSRC_MENU) to the owner of the outermost menu.
#include <algorithm>
#include <cctype>
#include <cstring>
#include <string>
#include <vector>

#include "base/utf8.h"
#include "controls/classes.h"
#include "controls/control.h"
#include "controls/painter.h"
#include "core/errors.h"
#include "core/placement.h"
#include "core/window.h"
#include "pm/resources.h"

namespace pm::controls {

namespace {

constexpr LONG kSeparatorHeight = 7;
constexpr LONG kMarkWidth = 16;   // room for the check mark at the left
constexpr LONG kArrowWidth = 14;  // room for the submenu arrow at the right

// An item refers to its submenu by window handle. The submenu is destroyed along with the menu or
// by MM_DELETEITEM; MM_REMOVEITEM leaves the window to the caller.
struct Item {
  USHORT style = MIS_TEXT;
  USHORT attr = 0;
  USHORT id = 0;
  HWND submenu = 0;
  ULONG handle = 0;
  std::string text;  // with "~" before the mnemonic
};

// One per menu window. Open menus form a chain: openSubmenu leads inwards and parentMenu outwards.
// The outermost menu gets the pointer and keyboard messages and passes them to the right menu of
// the chain, and `choose` ends in openSubmenu or endPopup. popupFlags, heldAtPress, pressedAt and
// focusBefore are used in the outermost menu only.
struct Menu {
  std::vector<Item> items;
  LONG hilite = -1;  // index of the highlighted item
  HWND openSubmenu = 0;
  HWND parentMenu = 0;  // the menu holding this one as a submenu
  ULONG popupFlags = 0;
  bool popped = false;  // shown by WinPopupMenu and not yet ended
  // Opened by a press of button 2 that is still held where it was pressed: its release there
  // chooses nothing, so that a click (press and release) leaves the menu open.
  bool heldAtPress = false;
  POINTL pressedAt{0, 0};
  // The window that gets the focus back in endPopup; 0 when it is not to be given back.
  HWND focusBefore = 0;
  // Filled on first use by itemHeight and kept from then on.
  LONG itemHeight = 0;
  LONG columnWidth = 0;  // of each column, from the widest item; 0 until first sized
};

// The class name is checked before the state is read, because the class data of any other window
// would be taken for a Menu. It answers null for 0 and for windows of other classes, which is also
// what ends the loops that walk along the menus.
Menu *menuOf(HWND hwnd) {
  char cls[32] = {};
  if (!hwnd || !WinQueryClassName(hwnd, sizeof cls, cls) || strcmp(cls, WC_MENU) != 0)
    return nullptr;
  return stateOf<Menu>(hwnd);
}

// Decides what can be chosen, not what can be highlighted: the keyboard and the pointer also
// highlight disabled items.
bool selectable(const Item &item) {
  return !(item.style & MIS_SEPARATOR) && !(item.attr & MIA_DISABLED);
}

// Removes the markers and sets mnemonic to the byte offset, in the result, of the character after
// the first single "~", or to -1. "Save ~As" gives "Save As" and 5; "R~~D ~X" gives "R~D X" and 4.
// Later single markers are dropped, and a "~" at the very end is kept as text.
std::string shownText(const std::string &text, LONG &mnemonic) {
  std::string out;
  mnemonic = -1;
  for (size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '~' && i + 1 < text.size()) {
      if (text[i + 1] == '~') {
        out += '~';
        ++i;
        continue;
      }
      if (mnemonic < 0) mnemonic = static_cast<LONG>(out.size());
      continue;
    }
    out += text[i];
  }
  return out;
}

// A typed character and the characters of item texts compare without regard to case (of
// ASCII letters).
ULONG folded(ULONG cp) {
  return cp < 0x80 ? static_cast<ULONG>(tolower(static_cast<int>(cp))) : cp;
}

// 0 means no mnemonic. It cannot match a typed key, since onChar passes on only characters above
// the space.
ULONG mnemonicOf(const Item &item) {
  LONG at = -1;
  std::string shown = shownText(item.text, at);
  if (at < 0) return 0;
  size_t pos = static_cast<size_t>(at);
  return folded(decodeUtf8(shown, pos));
}

ULONG firstCharOf(const Item &item) {
  LONG at = -1;
  std::string shown = shownText(item.text, at);
  size_t pos = 0;
  return shown.empty() ? 0 : folded(decodeUtf8(shown, pos));
}

// Finds the item with id in this menu or, when deep, in its submenus.
bool findItem(HWND hwnd, USHORT id, bool deep, HWND &owner, size_t &index) {
  Menu *m = menuOf(hwnd);
  if (!m) return false;
  // The menu's own items come before those of any submenu, and the first match wins when an id
  // occurs twice. owner and index are set only when the answer is true.
  for (size_t i = 0; i < m->items.size(); ++i)
    if (m->items[i].id == id) {
      owner = hwnd;
      index = i;
      return true;
    }
  if (deep)
    for (const Item &item : m->items)
      if (item.submenu && findItem(item.submenu, id, true, owner, index)) return true;
  return false;
}

// The pointer leads into the menu's item vector, so it is good only until an item is inserted or
// removed there.
Item *itemById(HWND hwnd, USHORT id, bool deep, HWND *holder = nullptr) {
  HWND owner = 0;
  size_t index = 0;
  if (!findItem(hwnd, id, deep, owner, index)) return nullptr;
  if (holder) *holder = owner;
  return &menuOf(owner)->items[index];
}

LONG itemHeight(HWND hwnd, Menu &m) {
  if (m.itemHeight <= 0) m.itemHeight = rowHeight(hwnd, 5, 16);
  return m.itemHeight;
}

LONG heightOf(HWND hwnd, Menu &m, const Item &item) {
  return (item.style & MIS_SEPARATOR) ? scaled(kSeparatorHeight) : itemHeight(hwnd, m);
}

// Items run from the top down in columns: a new column starts with an item of style
// MIS_BREAK, and wherever the next item would make the column taller than the work area, so
// that a long menu (a large time zone table) stays wholly on the screen.
struct Place {
  LONG column;
  LONG top;  // distance of the item's top from the top of the items
};

// The places of every item, in one pass.
std::vector<Place> placesOf(HWND hwnd, Menu &m) {
  const RECTL area = workArea();
  // The 4 pixels are the border of 2 at the top and bottom, which menuSize adds again.
  const LONG room = std::max<LONG>(area.yTop - area.yBottom - 4, 1);
  std::vector<Place> places;
  Place place{0, 0};
  for (size_t k = 0; k < m.items.size(); ++k) {
    LONG height = heightOf(hwnd, m, m.items[k]);
    bool breaks = (m.items[k].style & MIS_BREAK) || place.top + height > room;
    // A break is taken only below another item, so that a first item with MIS_BREAK, or one taller
    // than the room, does not leave an empty column.
    if (k > 0 && place.top > 0 && breaks) place = Place{place.column + 1, 0};
    places.push_back(place);
    place.top += height;
  }
  return places;
}

// Works out the places of the whole menu for one item, so loops should call placesOf once. The
// index must be valid.
Place placeOf(HWND hwnd, Menu &m, size_t i) { return placesOf(hwnd, m)[i]; }

// Also stores the column width that itemRect uses, so it has to run before a menu is placed. All
// columns share the width of the widest item, at least 60: a widest item of 90 in two columns
// gives 90 * 2 + 4 = 184. The height is that of the tallest column plus the border.
SIZEL menuSize(HWND hwnd, Menu &m) {
  LONG width = 60, height = 0, columns = 1;
  HPS hps = WinGetPS(hwnd);
  const std::vector<Place> places = placesOf(hwnd, m);
  for (size_t i = 0; i < m.items.size(); ++i) {
    const Item &item = m.items[i];
    const Place &place = places[i];
    columns = std::max(columns, place.column + 1);
    height = std::max(height, place.top + heightOf(hwnd, m, item));
    // Without a presentation space the text cannot be measured, and the columns keep the minimum
    // width.
    if (hps && !(item.style & MIS_SEPARATOR)) {
      LONG at = -1;
      width = std::max(width, textWidth(hps, shownText(item.text, at)) + scaled(kMarkWidth) +
                                  scaled(kArrowWidth));
    }
  }
  if (hps) WinReleasePS(hps);
  m.columnWidth = width;
  return SIZEL{width * columns + 4, height + 4};
}

// The rectangle of item i, at its place, in menu window coordinates.
RECTL itemRect(HWND hwnd, Menu &m, size_t i, const Place &place) {
  RECTL r = windowRect(hwnd);
  // Before the menu has been sized, the whole inside of the window counts as one column.
  LONG width = m.columnWidth > 0 ? m.columnWidth : r.xRight - r.xLeft - 4;
  LONG left = r.xLeft + 2 + place.column * width;
  // Places count downwards while window coordinates grow upwards: with yTop 200, a place at 30 and
  // a height of 20, the item spans 148 to 168.
  LONG top = r.yTop - 2 - place.top;
  return RECTL{left, top - heightOf(hwnd, m, m.items[i]), left + width, top};
}

RECTL itemRect(HWND hwnd, Menu &m, size_t i) { return itemRect(hwnd, m, i, placeOf(hwnd, m, i)); }

// Finds separators and disabled items too; callers sort those out. It answers -1 on the border and
// in the space below a short column.
LONG itemAt(HWND hwnd, Menu &m, POINTL p) {
  const std::vector<Place> places = placesOf(hwnd, m);
  for (size_t i = 0; i < m.items.size(); ++i) {
    RECTL ir = itemRect(hwnd, m, i, places[i]);
    if (p.x >= ir.xLeft && p.x < ir.xRight && p.y >= ir.yBottom && p.y < ir.yTop)
      return static_cast<LONG>(i);
  }
  return -1;
}

void paint(HWND hwnd, Menu &m) {
  HPS hps = beginControlPaint(hwnd);
  if (!hps) return;
  RECTL r = windowRect(hwnd);
  ULONG face = colorParam(hwnd, PP_BACKGROUNDCOLOR, kButtonFace, false);
  fillRect(hps, r, face);
  bevel(hps, r, true);
  const std::vector<Place> places = placesOf(hwnd, m);
  for (size_t i = 0; i < m.items.size(); ++i) {
    const Item &item = m.items[i];
    RECTL ir = itemRect(hwnd, m, i, places[i]);
    if (item.style & MIS_SEPARATOR) {
      LONG y = (ir.yBottom + ir.yTop) / 2;
      // A dark line with a light one directly below it, which looks like a groove.
      fillRect(hps, RECTL{ir.xLeft + 2, y, ir.xRight - 2, y + 1}, kShadowEdge);
      fillRect(hps, RECTL{ir.xLeft + 2, y - 1, ir.xRight - 2, y}, kLightEdge);
      continue;
    }
    bool hilited = static_cast<LONG>(i) == m.hilite;
    if (hilited) fillRect(hps, ir, kHiliteBackground);
    // The grey of a disabled item is matched to what lies behind it, which is the highlight colour
    // when the item is highlighted.
    ULONG color = (item.attr & MIA_DISABLED)
                      ? legibleColor(kDisabledText, hilited ? kHiliteBackground : face)
                  : hilited ? kHiliteText
                            : colorParam(hwnd, PP_FOREGROUNDCOLOR, kWindowText);
    LONG at = -1;
    std::string shown = shownText(item.text, at);
    RECTL textRect{ir.xLeft + scaled(kMarkWidth), ir.yBottom, ir.xRight - scaled(kArrowWidth),
                   ir.yTop};
    drawText(hps, shown, textRect, color, DT_LEFT | DT_VCENTER);
    // Underlines the mnemonic between the text widths before and after its character. nextBoundary
    // finds the end of that character, so one of several bytes is underlined as a whole.
    if (at >= 0) {
      LONG x0 = textRect.xLeft + textWidth(hps, shown, static_cast<size_t>(at));
      size_t next = nextBoundary(shown, static_cast<size_t>(at));
      LONG x1 = textRect.xLeft + textWidth(hps, shown, next);
      LONG mid = (ir.yBottom + ir.yTop) / 2;
      LONG y = mid - (lineHeight(hps) / 2) + 1;
      fillRect(hps, RECTL{x0, y, std::max(x1, x0 + 1), y + 1}, color);
    }
    LONG mid = (ir.yBottom + ir.yTop) / 2;
    if (item.attr & MIA_CHECKED) {
      // A tick of 96-DPI pixels, each drawn as a block of the display scale.
      const LONG u = std::max<LONG>(1, scaled(1));
      const LONG x = ir.xLeft;
      // Three columns step down and the next five step up, each two units high. They cover 4 to 12
      // units from the left, inside the kMarkWidth that the text leaves free.
      for (LONG k = 0; k < 3; ++k)
        fillRect(hps, RECTL{x + (4 + k) * u, mid - k * u, x + (5 + k) * u, mid + (2 - k) * u},
                 color);
      for (LONG k = 0; k < 5; ++k)
        fillRect(hps, RECTL{x + (7 + k) * u, mid + (k - 2) * u, x + (8 + k) * u, mid + k * u},
                 color);
    }
    if (item.submenu) {
      arrowGlyph(hps, RECTL{ir.xRight - scaled(kArrowWidth), ir.yBottom, ir.xRight, ir.yTop},
                 Arrow::kRight, 4, color);
    }
  }
  WinEndPaint(hps);
}

void invalidate(HWND hwnd) { WinInvalidateRect(hwnd, nullptr, FALSE); }

// Climbs to the outermost menu, which holds the pointer capture and whose owner gets the messages.
HWND rootOf(HWND hwnd) {
  while (Menu *m = menuOf(hwnd)) {
    if (!m->parentMenu) break;
    hwnd = m->parentMenu;
  }
  return hwnd;
}

// Closes everything opened from hwnd, the innermost menu first, while hwnd itself stays open. The
// link is cleared before the recursion. The highlight is reset directly and not through setHilite,
// as these windows are hidden right after.
void closeSubmenus(HWND hwnd) {
  Menu *m = menuOf(hwnd);
  if (!m || !m->openSubmenu) return;
  HWND sub = m->openSubmenu;
  m->openSubmenu = 0;
  closeSubmenus(sub);
  if (Menu *s = menuOf(sub)) s->hilite = -1;
  WinShowWindow(sub, FALSE);
}

void setHilite(HWND hwnd, Menu &m, LONG index) {
  if (m.hilite == index) return;
  m.hilite = index;
  invalidate(hwnd);
  // Sent, not posted, so the owner has handled WM_MENUSELECT before this returns. Clearing the
  // highlight sends nothing, nor does highlighting in a menu that has not been popped up.
  if (index >= 0 && m.popped) {
    HWND owner = WinQueryWindow(rootOf(hwnd), QW_OWNER);
    if (owner)
      WinSendMsg(owner, WM_MENUSELECT, MPFROM2SHORT(m.items[static_cast<size_t>(index)].id, FALSE),
                 MPFROMHWND(hwnd));
  }
}

// Places a menu window at (x, y) of the desktop, kept on the screen as asked.
void placeOnScreen(HWND hwnd, LONG x, LONG y, SIZEL size, bool hconstrain, bool vconstrain) {
  // An object window cannot appear on the screen, so the menu becomes a child of the desktop the
  // first time it is shown.
  if (WinQueryWindow(hwnd, QW_PARENT) != HWND_DESKTOP) WinSetParent(hwnd, HWND_DESKTOP, FALSE);
  LONG cxScreen = WinQuerySysValue(HWND_DESKTOP, SV_CXSCREEN);
  LONG cyScreen = WinQuerySysValue(HWND_DESKTOP, SV_CYSCREEN);
  // The inner maximum keeps the clamp's bounds in order when the menu is wider than the screen;
  // such a menu starts at 0.
  if (hconstrain) x = std::clamp<LONG>(x, 0, std::max<LONG>(cxScreen - size.cx, 0));
  if (vconstrain) y = std::clamp<LONG>(y, 0, std::max<LONG>(cyScreen - size.cy, 0));
  WinSetWindowPos(hwnd, HWND_TOP, x, y, size.cx, size.cy,
                  SWP_MOVE | SWP_SIZE | SWP_ZORDER | SWP_SHOW);
}

void openSubmenu(HWND hwnd, Menu &m, size_t index, bool hiliteFirst) {
  const Item &item = m.items[index];
  if (!item.submenu || (item.attr & MIA_DISABLED)) return;
  // Moving the pointer within the item of an open submenu must not close and open it again.
  if (m.openSubmenu == item.submenu) return;
  closeSubmenus(hwnd);
  Menu *sub = menuOf(item.submenu);
  if (!sub) return;
  // Set before any highlighting, because setHilite finds the owner by climbing through parentMenu
  // and reports only for menus marked as popped.
  sub->parentMenu = hwnd;
  sub->popped = true;
  RECTL ir = itemRect(hwnd, m, index);
  // The submenu's top left corner goes to the item's top right one. A window is placed by its
  // bottom left corner, hence corner.y - size.cy below.
  POINTL corner{ir.xRight, ir.yTop};
  WinMapWindowPoints(hwnd, HWND_DESKTOP, &corner, 1);
  SIZEL size = menuSize(item.submenu, *sub);
  LONG x = corner.x;
  // No room on the right: on a screen of 1000, a corner at 950 and a width of 100 would reach
  // 1050. The submenu then ends at the item's left edge instead, so a left edge at 800 gives x =
  // 700.
  if (x + size.cx > WinQuerySysValue(HWND_DESKTOP, SV_CXSCREEN)) {
    POINTL left{ir.xLeft, 0};
    WinMapWindowPoints(hwnd, HWND_DESKTOP, &left, 1);
    x = left.x - size.cx;
  }
  placeOnScreen(item.submenu, x, corner.y - size.cy, size, true, true);
  m.openSubmenu = item.submenu;
  sub->hilite = -1;
  if (hiliteFirst)
    for (size_t k = 0; k < sub->items.size(); ++k)
      if (!(sub->items[k].style & MIS_SEPARATOR)) {
        setHilite(item.submenu, *sub, static_cast<LONG>(k));
        break;
      }
}

// Ends the popup: hides the menu and its submenus, gives back the pointer and the keyboard,
// and posts the command when an item was chosen.
void endPopup(HWND root, const Item *chosen, bool byPointer) {
  Menu *m = menuOf(root);
  if (!m) return;
  USHORT id = chosen ? chosen->id : 0;
  closeSubmenus(root);
  bool wasPopped = m->popped;
  // Cleared before the capture and the focus are given up, because losing the focus sends
  // WM_SETFOCUS to this menu, whose handler would end a popped menu a second time. wasPopped keeps
  // the old value for the messages below.
  m->popped = false;
  m->hilite = -1;
  releaseCapture(root);
  WinShowWindow(root, FALSE);
  HWND owner = WinQueryWindow(root, QW_OWNER);
  // The window that had the focus may have been destroyed while the menu was open.
  if (m->focusBefore && WinIsWindow(WinQueryAnchorBlock(root), m->focusBefore))
    WinSetFocus(HWND_DESKTOP, m->focusBefore);
  m->focusBefore = 0;
  if (!owner || !wasPopped) return;
  // Both messages are posted, so the owner handles them after the menu is gone, WM_MENUEND before
  // WM_COMMAND.
  WinPostMsg(owner, WM_MENUEND, MPFROMSHORT(WinQueryWindowUShort(root, QWS_ID)), MPFROMHWND(root));
  if (chosen) WinPostMsg(owner, WM_COMMAND, MPFROMSHORT(id), MPFROM2SHORT(CMDSRC_MENU, byPointer));
}

// A disabled item or a separator does nothing, and the menu stays open. For a submenu opened with
// the keyboard the first item is highlighted, as the arrow keys need a starting point; the pointer
// needs none.
void choose(HWND hwnd, Menu &m, size_t index, bool byPointer) {
  const Item &item = m.items[index];
  if (!selectable(item)) return;
  if (item.submenu) {
    openSubmenu(hwnd, m, index, !byPointer);
    return;
  }
  // `item` refers into the menu's vector. The copy stays good even if windows that react to the
  // popup's end change the menu.
  Item copy = item;
  endPopup(rootOf(hwnd), &copy, byPointer);
}

// The chain of open menus, the outermost first.
std::vector<HWND> openChain(HWND root) {
  std::vector<HWND> chain;
  for (HWND h = root; h; h = menuOf(h) ? menuOf(h)->openSubmenu : 0) chain.push_back(h);
  return chain;
}

// Without any button flag button 1 chooses. With only PU_MOUSEBUTTON3 neither of the two buttons
// handled here does.
bool buttonAllowed(const Menu &m, int button) {
  ULONG buttons = m.popupFlags & (PU_MOUSEBUTTON1 | PU_MOUSEBUTTON2 | PU_MOUSEBUTTON3);
  if (!buttons) return button == 1;
  return (button == 1 && (buttons & PU_MOUSEBUTTON1)) ||
         (button == 2 && (buttons & PU_MOUSEBUTTON2));
}

// Pointer input of a popup arrives at the outermost menu, which holds the capture.
MRESULT onPointer(HWND root, Menu &rootMenu, ULONG msg, MPARAM mp1) {
  POINTL p = pointFromMp(mp1);
  // Desktop coordinates are common to all menus of the chain and to pressedAt.
  WinMapWindowPoints(root, HWND_DESKTOP, &p, 1);
  HWND over = 0;
  LONG index = -1;
  std::vector<HWND> chain = openChain(root);
  // From the innermost menu outwards, because a submenu may overlap the menus that opened it and
  // lies above them.
  for (auto it = chain.rbegin(); it != chain.rend(); ++it) {
    POINTL local = p;
    WinMapWindowPoints(HWND_DESKTOP, *it, &local, 1);
    if (containsPoint(windowRect(*it), local)) {
      over = *it;
      index = itemAt(*it, *menuOf(*it), local);
      break;
    }
  }
  bool down = msg == WM_BUTTON1DOWN || msg == WM_BUTTON2DOWN;
  bool up = msg == WM_BUTTON1UP || msg == WM_BUTTON2UP;
  int button = (msg == WM_BUTTON1DOWN || msg == WM_BUTTON1UP) ? 1 : 2;
  // The first move away from the press, a new press or a release of button 1 ends this state.
  // Opened at (300, 200), the menu ignores a release of button 2 at (300, 200) and stays open.
  // After a move to (300, 190), a release of button 2 over an item chooses it, if that button is
  // allowed.
  if (rootMenu.heldAtPress) {
    const bool moved = p.x != rootMenu.pressedAt.x || p.y != rootMenu.pressedAt.y;
    if (down || moved || (up && button != 2)) {
      rootMenu.heldAtPress = false;
    } else if (up) {
      rootMenu.heldAtPress = false;
      return MRFROMLONG(TRUE);
    }
  }
  if (!over) {
    // Only a press outside ends the popup; moves and releases there change nothing.
    if (down) endPopup(root, nullptr, true);
    return MRFROMLONG(TRUE);
  }
  Menu &m = *menuOf(over);
  if (index >= 0 && (m.items[static_cast<size_t>(index)].style & MIS_SEPARATOR)) index = -1;
  // Moving and pressing do the same: highlight the item, and open its submenu or close the one of
  // another item. Choosing waits for the release. Over a separator or the border everything stays
  // as it was.
  if (msg == WM_MOUSEMOVE || down) {
    if (index >= 0) {
      setHilite(over, m, index);
      if (m.items[static_cast<size_t>(index)].submenu)
        openSubmenu(over, m, static_cast<size_t>(index), false);
      else
        closeSubmenus(over);
    }
  } else if (up && index >= 0 && buttonAllowed(rootMenu, button)) {
    choose(over, m, static_cast<size_t>(index), true);
  }
  return MRFROMLONG(TRUE);
}

// Skips separators but not disabled items, and wraps at both ends. It answers -1 when the menu is
// empty or holds only separators.
LONG nextSelectable(const Menu &m, LONG from, int direction) {
  LONG n = static_cast<LONG>(m.items.size());
  for (LONG k = 1; k <= n; ++k) {
    // The remainder of a negative number is negative or zero, so n is added before the second
    // modulo: of 4 items, one step up from 0 gives -1 and then 3.
    LONG i = ((from + direction * k) % n + n) % n;
    if (from < 0 && direction > 0) i = k - 1;
    if (!(m.items[static_cast<size_t>(i)].style & MIS_SEPARATOR)) return i;
  }
  return -1;
}

// The item of the column `direction` (-1 left, +1 right) beside item `from` whose span holds the
// middle of it, or the nearest item of that column; the columns wrap around.  -1 when the menu
// has one column.
LONG itemBeside(HWND hwnd, Menu &m, LONG from, int direction) {
  const std::vector<Place> places = placesOf(hwnd, m);
  const LONG columns = places.empty() ? 1 : places.back().column + 1;
  if (columns < 2 || from < 0) return -1;
  const size_t i = static_cast<size_t>(from);
  // Adding the number of columns keeps the sum from being negative when going left from column 0.
  const LONG column = (places[i].column + direction + columns) % columns;
  const LONG middle = places[i].top + heightOf(hwnd, m, m.items[i]) / 2;
  LONG best = -1, bestDistance = 0;
  for (size_t k = 0; k < m.items.size(); ++k) {
    if (places[k].column != column || (m.items[k].style & MIS_SEPARATOR)) continue;
    const LONG top = places[k].top, bottom = top + heightOf(hwnd, m, m.items[k]);
    // 0 when the item spans the middle. For a middle of 50, an item from 60 to 80 is 10 away and
    // one from 20 to 40 is 11 away. The first of equally near items wins.
    const LONG distance = middle < top ? top - middle : middle >= bottom ? middle - bottom + 1 : 0;
    if (best < 0 || distance < bestDistance) {
      best = static_cast<LONG>(k);
      bestDistance = distance;
    }
  }
  return best;
}

LONG columnOf(HWND hwnd, Menu &m, LONG index) {
  return index < 0 ? 0 : placeOf(hwnd, m, static_cast<size_t>(index)).column;
}

// A typed character chooses the item whose mnemonic it is; otherwise it moves to the next item
// after the highlighted one (round the end) whose text starts with it, so that typing it again
// walks through those items.
void onTypedChar(HWND active, Menu &m, ULONG ch) {
  const ULONG key = folded(ch);
  // All mnemonics are tried before first letters, so that a mnemonic further down wins over an
  // item that merely starts with the character. Mnemonics of disabled items are passed over.
  for (size_t i = 0; i < m.items.size(); ++i)
    if (mnemonicOf(m.items[i]) == key && selectable(m.items[i])) {
      setHilite(active, m, static_cast<LONG>(i));
      choose(active, m, i, false);
      return;
    }
  const LONG n = static_cast<LONG>(m.items.size());
  for (LONG k = 1; k <= n; ++k) {
    // The last step comes back to the highlighted item itself, so a single match keeps its
    // highlight.
    const LONG i = m.hilite < 0 ? k - 1 : (m.hilite + k) % n;
    const Item &item = m.items[static_cast<size_t>(i)];
    if (!(item.style & MIS_SEPARATOR) && firstCharOf(item) == key) {
      setHilite(active, m, i);
      return;
    }
  }
}

// Answers TRUE for every key, used or not, so that none goes further while the popup is open.
MRESULT onChar(HWND root, MPARAM mp1, MPARAM mp2) {
  USHORT fl = SHORT1FROMMP(mp1), ch = SHORT1FROMMP(mp2), vk = SHORT2FROMMP(mp2);
  if (fl & KC_KEYUP) return MRFROMLONG(TRUE);
  Menu *rootMenu = menuOf(root);
  // Without PU_KEYBOARD only Escape works.
  if (!(rootMenu->popupFlags & PU_KEYBOARD) && vk != VK_ESC) return MRFROMLONG(TRUE);
  std::vector<HWND> chain = openChain(root);
  HWND active = chain.back();
  Menu &m = *menuOf(active);
  // The code below may index the items, so an empty menu is dealt with here; in it Escape ends the
  // whole popup.
  if (m.items.empty()) {
    if (vk == VK_ESC) endPopup(root, nullptr, false);
    return MRFROMLONG(TRUE);
  }
  if (fl & KC_VIRTUALKEY) {
    switch (vk) {
      case VK_UP:
      case VK_DOWN:
        setHilite(active, m, nextSelectable(m, m.hilite, vk == VK_DOWN ? 1 : -1));
        return MRFROMLONG(TRUE);
      case VK_HOME:
        setHilite(active, m, nextSelectable(m, -1, 1));
        return MRFROMLONG(TRUE);
      case VK_RIGHT: {
        // Into the highlighted item's submenu, else to the column on the right.
        const bool hasSubmenu = m.hilite >= 0 && m.items[static_cast<size_t>(m.hilite)].submenu;
        if (hasSubmenu) {
          openSubmenu(active, m, static_cast<size_t>(m.hilite), true);
        } else if (LONG beside = itemBeside(active, m, m.hilite, 1); beside >= 0) {
          setHilite(active, m, beside);
        }
        return MRFROMLONG(TRUE);
      }
      case VK_LEFT:
        // To the column on the left; from the first column of a submenu out to its parent.
        if (LONG beside = itemBeside(active, m, m.hilite, -1);
            beside >= 0 && (chain.size() == 1 || columnOf(active, m, m.hilite) > 0)) {
          setHilite(active, m, beside);
        } else if (chain.size() > 1) {
          // Closes only the innermost menu: the second to last of the chain closes what it opened.
          closeSubmenus(chain[chain.size() - 2]);
        }
        return MRFROMLONG(TRUE);
      case VK_ESC:
        if (chain.size() > 1)
          closeSubmenus(chain[chain.size() - 2]);
        else
          endPopup(root, nullptr, false);
        return MRFROMLONG(TRUE);
      case VK_ENTER:
      case VK_NEWLINE:
      case VK_SPACE:
        if (m.hilite >= 0) choose(active, m, static_cast<size_t>(m.hilite), false);
        return MRFROMLONG(TRUE);
      default:
        break;
    }
  }
  // The space is left out here because VK_SPACE already chooses the highlighted item.
  if ((fl & KC_CHAR) && !(fl & KC_CTRL) && ch > ' ' && ch != 0x7F) onTypedChar(active, m, ch);
  return MRFROMLONG(TRUE);
}

// Answers the position the item got. A position beyond the end appends; a negative one other than
// MIT_END is an error. The text is copied and may be null, and a separator keeps none.
LONG insertItem(HWND hwnd, Menu &m, const MENUITEM *mi, const char *text) {
  if (!mi) return MIT_ERROR;
  LONG n = static_cast<LONG>(m.items.size());
  LONG pos = mi->iPosition;
  if (pos == MIT_END || pos > n) pos = n;
  if (pos < 0) return MIT_ERROR;
  Item item;
  item.style = mi->afStyle;
  item.attr = mi->afAttribute;
  item.id = mi->id;
  item.submenu = (mi->afStyle & MIS_SUBMENU) ? mi->hwndSubMenu : 0;
  // A menu cannot hold itself or one of the menus that hold it.
  for (HWND h = hwnd; item.submenu && h; h = menuOf(h) ? menuOf(h)->parentMenu : 0)
    if (h == item.submenu) return MIT_ERROR;
  item.handle = mi->hItem;
  item.text = (text && !(mi->afStyle & MIS_SEPARATOR)) ? text : "";
  if (item.submenu) {
    // The submenu is linked to this menu as its owner and through parentMenu. WinPopupMenu clears
    // that second link when it shows the submenu by itself.
    WinSetOwner(item.submenu, hwnd);
    if (Menu *sub = menuOf(item.submenu)) sub->parentMenu = hwnd;
  }
  m.items.insert(m.items.begin() + pos, item);
  invalidate(hwnd);
  return pos;
}

HWND createMenuWindow(HWND owner, USHORT id, const PMMENUTEMPLATE *tpl);

// Builds items [begin, end) of a template at one depth into a menu window.
size_t buildItems(HWND hwnd, const PMMENUTEMPLATE &tpl, size_t begin, UCHAR depth) {
  size_t i = begin;
  while (i < tpl.count && tpl.items[i].depth >= depth) {
    const PMMENUITEMDEF &def = tpl.items[i];
    // A deeper entry that no submenu item has claimed is skipped.
    if (def.depth > depth) {
      ++i;
      continue;
    }
    MENUITEM mi{};
    mi.iPosition = MIT_END;
    mi.afStyle = def.style;
    mi.afAttribute = def.attr;
    mi.id = def.id;
    ++i;
    if (def.style & MIS_SUBMENU) {
      mi.hwndSubMenu = createMenuWindow(hwnd, def.id, nullptr);
      // The submenu is filled before its item is inserted, and the answer is the first entry after
      // it.
      i = buildItems(mi.hwndSubMenu, tpl, i, static_cast<UCHAR>(depth + 1));
    }
    WinSendMsg(hwnd, MM_INSERTITEM, MPFROMP(&mi), MPFROMP(def.text));
  }
  return i;
}

// A menu lives as an object window until it is shown; showing it makes it a top-level popup.
HWND createMenuWindow(HWND owner, USHORT id, const PMMENUTEMPLATE *tpl) {
  return WinCreateWindow(HWND_OBJECT, WC_MENU, "", 0, 0, 0, 1, 1, owner, HWND_TOP, id,
                         const_cast<PMMENUTEMPLATE *>(tpl), nullptr);
}

}  // namespace

MRESULT menuWndProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2) {
  Menu *m = stateOf<Menu>(hwnd);
  if (msg == WM_CREATE) {
    // The state must be attached before buildItems, which sends MM_INSERTITEM to this very window.
    attachState(hwnd, new Menu);
    if (auto *tpl = static_cast<const PMMENUTEMPLATE *>(PVOIDFROMMP(mp1)))
      if (tpl->items) buildItems(hwnd, *tpl, 0, tpl->items[0].depth);
    return 0;
  }
  if (!m) return WinDefWindowProc(hwnd, msg, mp1, mp2);
  USHORT id = SHORT1FROMMP(mp1);
  // Whether to search submenus as well. The text messages below ignore it and always search them;
  // MM_QUERYITEMTEXT has the buffer size in this word.
  bool deep = SHORT2FROMMP(mp1) != 0;
  switch (msg) {
    case WM_DESTROY: {
      // The handles are copied first, because releaseState deletes m and its items.
      std::vector<HWND> submenus;
      for (const Item &item : m->items)
        if (item.submenu) submenus.push_back(item.submenu);
      releaseState<Menu>(hwnd);
      for (HWND sub : submenus) WinDestroyWindow(sub);
      return 0;
    }
    case WM_PAINT:
      paint(hwnd, *m);
      return 0;
    case WM_MOUSEMOVE:
    case WM_BUTTON1DOWN:
    case WM_BUTTON1UP:
    case WM_BUTTON2DOWN:
    case WM_BUTTON2UP:
      // Only the outermost menu of an open popup acts on input; any other menu swallows it.
      if (!m->popped || m->parentMenu) return MRFROMLONG(TRUE);
      return onPointer(hwnd, *m, msg, mp1);
    case WM_CHAR:
      if (!m->popped || m->parentMenu) return MRFROMLONG(TRUE);
      return onChar(hwnd, mp1, mp2);
    case WM_SETFOCUS:
      // Losing the keyboard to another window ends a popup, as a click outside does.
      if (!SHORT1FROMMP(mp2) && m->popped && !m->parentMenu) {
        HWND to = HWNDFROMMP(mp1);
        // The focus may pass to another menu without ending the popup.
        if (!menuOf(to)) {
          // The user has moved to another window, so endPopup must not take the focus back from
          // it.
          m->focusBefore = 0;
          endPopup(hwnd, nullptr, false);
        }
      }
      return 0;
    case MM_INSERTITEM:
      return MRFROMLONG(insertItem(hwnd, *m, static_cast<const MENUITEM *>(PVOIDFROMMP(mp1)),
                                   static_cast<const char *>(PVOIDFROMMP(mp2))));
    case MM_DELETEITEM:
    case MM_REMOVEITEM: {
      HWND holder = 0;
      size_t index = 0;
      if (!findItem(hwnd, id, deep, holder, index)) return MRFROMLONG(menuOf(hwnd)->items.size());
      Menu *h = menuOf(holder);
      HWND sub = h->items[index].submenu;
      h->items.erase(h->items.begin() + static_cast<long>(index));
      if (h->hilite >= static_cast<LONG>(h->items.size())) h->hilite = -1;
      // This is the only difference between the two messages: MM_REMOVEITEM leaves the submenu
      // window alive.
      if (sub && msg == MM_DELETEITEM) WinDestroyWindow(sub);
      invalidate(holder);
      // Counts the items of the menu that was asked, even when the item was removed from one of
      // its submenus.
      return MRFROMLONG(static_cast<LONG>(menuOf(hwnd)->items.size()));
    }
    case MM_QUERYITEM: {
      Item *item = itemById(hwnd, id, deep);
      auto *out = static_cast<MENUITEM *>(PVOIDFROMMP(mp2));
      if (!item || !out) return MRFROMLONG(FALSE);
      HWND holder = 0;
      size_t index = 0;
      // Searched again for the index: the position reported is that within the menu holding the
      // item, which may be a submenu.
      findItem(hwnd, id, deep, holder, index);
      *out = MENUITEM{static_cast<SHORT>(index),
                      item->style,
                      item->attr,
                      item->id,
                      item->submenu,
                      item->handle};
      return MRFROMLONG(TRUE);
    }
    case MM_SETITEM: {
      auto *in = static_cast<const MENUITEM *>(PVOIDFROMMP(mp2));
      // The item is found by the id in the structure, not by the one in mp1. Its position and text
      // stay as they are.
      Item *item = in ? itemById(hwnd, in->id, deep) : nullptr;
      if (!item) return MRFROMLONG(FALSE);
      item->style = in->afStyle;
      item->attr = in->afAttribute;
      item->submenu = (in->afStyle & MIS_SUBMENU) ? in->hwndSubMenu : 0;
      item->handle = in->hItem;
      invalidate(hwnd);
      return MRFROMLONG(TRUE);
    }
    case MM_QUERYITEMCOUNT:
      return MRFROMLONG(static_cast<LONG>(m->items.size()));
    case MM_SELECTITEM: {
      if (static_cast<SHORT>(id) == MIT_NONE) {
        setHilite(hwnd, *m, -1);
        return MRFROMLONG(TRUE);
      }
      HWND holder = 0;
      size_t index = 0;
      if (!findItem(hwnd, id, deep, holder, index)) return MRFROMLONG(FALSE);
      Menu *h = menuOf(holder);
      setHilite(holder, *h, static_cast<LONG>(index));
      // The high word of mp2 asks for the item to be chosen as well, which happens only in a menu
      // that is popped up.
      if (SHORT2FROMMP(mp2) && h->popped) choose(holder, *h, index, false);
      return MRFROMLONG(TRUE);
    }
    case MM_QUERYSELITEMID:
      if (m->hilite < 0) return MRFROMLONG(MIT_NONE);
      return MRFROMSHORT(m->items[static_cast<size_t>(m->hilite)].id);
    case MM_QUERYITEMTEXT: {
      Item *item = itemById(hwnd, id, true);
      return MRFROMLONG(copyToBuffer(item ? item->text : std::string(),
                                     static_cast<char *>(PVOIDFROMMP(mp2)), SHORT2FROMMP(mp1)));
    }
    case MM_QUERYITEMTEXTLENGTH: {
      Item *item = itemById(hwnd, id, true);
      return MRFROMLONG(item ? static_cast<LONG>(item->text.size()) : 0);
    }
    case MM_SETITEMTEXT: {
      Item *item = itemById(hwnd, id, true);
      if (!item || (item->style & MIS_SEPARATOR)) return MRFROMLONG(FALSE);
      item->text = textFromMp(mp2);
      invalidate(hwnd);
      return MRFROMLONG(TRUE);
    }
    case MM_ITEMPOSITIONFROMID: {
      for (size_t i = 0; i < m->items.size(); ++i)
        if (m->items[i].id == id) return MRFROMLONG(static_cast<LONG>(i));
      return MRFROMLONG(MIT_NONE);
    }
    case MM_ITEMIDFROMPOSITION: {
      // Here the low word of mp1 is a position and not an id; the sign extension lets negative
      // positions be refused.
      LONG pos = static_cast<SHORT>(id);
      if (pos < 0 || pos >= static_cast<LONG>(m->items.size())) return MRFROMLONG(MIT_ERROR);
      return MRFROMSHORT(m->items[static_cast<size_t>(pos)].id);
    }
    case MM_QUERYITEMATTR: {
      HWND holder = 0;
      Item *item = itemById(hwnd, id, deep, &holder);
      if (!item) return 0;
      USHORT attr = item->attr;
      Menu *h = menuOf(holder);
      // The highlight is not stored in attr but worked out from the holder's hilite index, and
      // then filtered by the caller's mask like the other bits.
      if (h->hilite >= 0 && &h->items[static_cast<size_t>(h->hilite)] == item) attr |= MIA_HILITED;
      return MRFROMSHORT(attr & SHORT1FROMMP(mp2));
    }
    case MM_SETITEMATTR: {
      HWND holder = 0;
      Item *item = itemById(hwnd, id, deep, &holder);
      if (!item) return MRFROMLONG(FALSE);
      USHORT mask = SHORT1FROMMP(mp2), data = SHORT2FROMMP(mp2);
      // Only the bits in mask change: with attr 0101, mask 0011 and data 0010 in binary, the
      // result is 0110.
      item->attr = static_cast<USHORT>((item->attr & ~mask) | (data & mask));
      invalidate(holder);
      return MRFROMLONG(TRUE);
    }
    case MM_ISITEMVALID: {
      Item *item = itemById(hwnd, id, deep);
      return MRFROMLONG(item && selectable(*item));
    }
    case MM_ENDMENUMODE:
      // Starts from the outermost menu, so the message ends the whole popup even when a submenu
      // receives it.
      if (m->popped) endPopup(rootOf(hwnd), nullptr, false);
      return MRFROMLONG(TRUE);
    default:
      return WinDefWindowProc(hwnd, msg, mp1, mp2);
  }
}

}  // namespace pm::controls

using namespace pm::controls;

// Shows the menu and returns at once; the choice arrives later as posted messages. Answers FALSE
// only when hwndMenu is not a menu.
PMAPI BOOL WinPopupMenu(HWND hwndParent, HWND hwndOwner, HWND hwndMenu, LONG x, LONG y, LONG idItem,
                        ULONG fs) {
  pm::ApiCall call;
  Menu *m = menuOf(hwndMenu);
  if (!m) return FALSE;
  // A menu that is still open is ended before its owner changes, so that WM_MENUEND goes to the
  // owner it was opened for.
  if (m->popped) endPopup(hwndMenu, nullptr, false);
  if (hwndOwner) WinSetOwner(hwndMenu, hwndOwner);
  // A menu that is also some other menu's submenu must count as the outermost here, or it would
  // ignore all input.
  m->parentMenu = 0;
  m->popupFlags = fs;
  m->heldAtPress = (fs & PU_MOUSEBUTTON2DOWN) != 0;
  if (m->heldAtPress) WinQueryPointerPos(HWND_DESKTOP, &m->pressedAt);
  m->hilite = -1;
  POINTL at{x, y};
  if (hwndParent && hwndParent != HWND_DESKTOP)
    WinMapWindowPoints(hwndParent, HWND_DESKTOP, &at, 1);
  SIZEL size = menuSize(hwndMenu, *m);
  LONG index = -1;
  for (size_t i = 0; i < m->items.size(); ++i)
    if (m->items[i].id == static_cast<USHORT>(idItem)) index = static_cast<LONG>(i);
  // itemRect reads the window's rectangle, so the menu must have its final size before the item
  // can be located.
  if ((fs & PU_POSITIONONITEM) && index >= 0) {
    if (WinQueryWindow(hwndMenu, QW_PARENT) != HWND_DESKTOP)
      WinSetParent(hwndMenu, HWND_DESKTOP, FALSE);
    WinSetWindowPos(hwndMenu, 0, 0, 0, size.cx, size.cy, SWP_SIZE);
    RECTL ir = itemRect(hwndMenu, *m, static_cast<size_t>(index));
    // Puts the point 4 pixels inside the item's left edge and at its middle height. For x 300, y
    // 100 and an item starting at 2 and spanning 148 to 168, the window goes to (294, -58);
    // placeOnScreen moves it back onto the screen only with the constrain flags.
    at.x -= ir.xLeft + 4;
    at.y -= (ir.yBottom + ir.yTop) / 2;
  }
  // Set before the highlight, as setHilite sends WM_MENUSELECT only for a popped menu.
  m->popped = true;
  placeOnScreen(hwndMenu, at.x, at.y, size, fs & PU_HCONSTRAIN, fs & PU_VCONSTRAIN);
  if ((fs & (PU_SELECTITEM | PU_POSITIONONITEM)) && index >= 0) setHilite(hwndMenu, *m, index);
  // Must be read before WinSetFocus below makes the menu itself the focus window.
  m->focusBefore = WinQueryFocus(HWND_DESKTOP);
  WinSetCapture(HWND_DESKTOP, hwndMenu);
  WinSetFocus(HWND_DESKTOP, hwndMenu);
  invalidate(hwndMenu);
  return TRUE;
}

void pm::controls::registerMenuClass(HAB hab) {
  WinRegisterClass(hab, WC_MENU, menuWndProc, 0, sizeof(void *));
  markPopupClass(WC_MENU);
}
