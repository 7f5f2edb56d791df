// The combination box: an entry field with a list of choices.  CBS_DROPDOWN and
// CBS_DROPDOWNLIST drop the list below the entry as a top-level popup list; CBS_SIMPLE shows
// it always, as a child.  List messages (LM_*) go to the list, entry messages (EM_*) to the
// entry; choosing a list item puts its text in the entry.  The box's window text is the
// entry's text.
#include <algorithm>
#include <string>

#include "controls/classes.h"
#include "controls/control.h"
#include "controls/painter.h"
#include "core/placement.h"

namespace pm::controls {

namespace {

constexpr ULONG kEntryId = 1;
constexpr ULONG kListId = 2;
constexpr LONG kButtonWidth = 14;
constexpr LONG kMinimumListHeight = 40;

// State of one box. For the two drop-down kinds the list is a child of the desktop with the box as
// its owner; for CBS_SIMPLE both parts are children of the box and listHeight stays 0.
struct ComboBox {
  HWND entry = 0;
  HWND list = 0;
  LONG listHeight = 0;
  std::string text;       // the text last given to the window and the entry
  bool updating = false;  // true while the box moves text between its parts
};

// CBS_DROPDOWN is the fallback: a style with neither of the tested bits behaves as a drop-down
// box.
ULONG kind(HWND hwnd) {
  ULONG style = WinQueryWindowULong(hwnd, QWL_STYLE);
  if (style & CBS_DROPDOWNLIST) return CBS_DROPDOWNLIST;
  if (style & CBS_SIMPLE) return CBS_SIMPLE;
  return CBS_DROPDOWN;
}

bool listShowing(const ComboBox &c) { return c.list && WinIsWindowVisible(c.list); }

// The strip at the right that onCreate leaves free of the entry by taking the same scaled width
// off entryWidth. Change both together, or the entry covers the arrow.
RECTL buttonRect(HWND hwnd) {
  RECTL r = windowRect(hwnd);
  return RECTL{r.xRight - scaled(kButtonWidth), r.yBottom, r.xRight, r.yTop};
}

// Does nothing for CBS_SIMPLE or when the list is already in the wanted state, so callers can ask
// without checking first and the owner gets CBN_SHOWLIST only on a real opening.
void showList(HWND hwnd, ComboBox &c, bool show) {
  if (kind(hwnd) == CBS_SIMPLE || show == listShowing(c)) return;
  if (!show) {
    releaseCapture(c.list);
    WinShowWindow(c.list, FALSE);
    WinInvalidateRect(hwnd, nullptr, FALSE);
    return;
  }
  RECTL r = windowRect(hwnd);
  POINTL origin{0, 0};
  WinMapWindowPoints(hwnd, HWND_DESKTOP, &origin, 1);
  // A template hardly taller than its entry leaves little or nothing for the list. At scale 1, a
  // listHeight of 10 still opens 40 high.
  LONG height = std::max(c.listHeight, scaled(kMinimumListHeight));
  // Below the box, or above it where the work area ends below it.
  LONG y = origin.y - height;
  // Coordinates grow upwards. With the box's bottom at 30, its height 20 and a list of 100, y is
  // -70; if the work area starts at 0, the list goes to 50 instead, resting on the box's top edge.
  if (y < workArea().yBottom) y = origin.y + (r.yTop - r.yBottom);
  WinSetWindowPos(c.list, HWND_TOP, origin.x, y, r.xRight - r.xLeft, height,
                  SWP_MOVE | SWP_SIZE | SWP_ZORDER | SWP_SHOW);
  LONG selected = LONGFROMMR(WinSendMsg(c.list, LM_QUERYSELECTION, MPFROMLONG(LIT_FIRST), 0));
  if (selected >= 0) WinSendMsg(c.list, LM_SETTOPINDEX, MPFROMLONG(selected), 0);
  // While the list is open the pointer is captured for it, so clicks outside it reach it too.
  // Closing gives the capture back before the list is hidden.
  WinSetCapture(HWND_DESKTOP, c.list);
  notifyOwner(hwnd, CBN_SHOWLIST, MPFROMHWND(hwnd));
  WinInvalidateRect(hwnd, nullptr, FALSE);
}

void takeListSelection(HWND hwnd, ComboBox &c) {
  LONG i = LONGFROMMR(WinSendMsg(c.list, LM_QUERYSELECTION, MPFROMLONG(LIT_FIRST), 0));
  if (i < 0) return;
  LONG length = LONGFROMMR(WinSendMsg(c.list, LM_QUERYITEMTEXTLENGTH, MPFROMLONG(i), 0));
  // One byte more than the text, for the terminating zero, and a negative length counts as 0. The
  // resize then cuts at the first zero: "abc" takes 4 bytes and ends as 3.
  std::string text(static_cast<size_t>(std::max<LONG>(length, 0)) + 1, '\0');
  WinSendMsg(c.list, LM_QUERYITEMTEXT, MPFROM2SHORT(i, text.size()), MPFROMP(text.data()));
  text.resize(text.find('\0'));
  // An EN_CHANGE that the entry sends during this call comes back through WM_CONTROL. The flag
  // silences it there, so that the owner hears of the change once, from the notification below.
  c.updating = true;
  WinSetWindowText(c.entry, text.c_str());
  c.updating = false;
  notifyOwner(hwnd, CBN_EFCHANGE, MPFROMHWND(hwnd));
}

void paint(HWND hwnd, ComboBox &c) {
  HPS hps = beginControlPaint(hwnd);
  if (!hps) return;
  if (kind(hwnd) != CBS_SIMPLE) {
    ULONG color = isEnabled(hwnd) ? kWindowText : kDisabledText;
    arrowButton(hps, buttonRect(hwnd), Arrow::kDown, 4, listShowing(c), color);
  }
  WinEndPaint(hps);
}

// Acts on key presses only. Releases, and keys the box has no use for, go on to its owner.
MRESULT onChar(HWND hwnd, ComboBox &c, MPARAM mp1, MPARAM mp2) {
  USHORT fl = SHORT1FROMMP(mp1);
  USHORT vk = SHORT2FROMMP(mp2);
  if (isVirtualKeyDown(fl)) {
    bool showing = listShowing(c);
    LONG count = LONGFROMMR(WinSendMsg(c.list, LM_QUERYITEMCOUNT, 0, 0));
    LONG selected = LONGFROMMR(WinSendMsg(c.list, LM_QUERYSELECTION, MPFROMLONG(LIT_FIRST), 0));
    switch (vk) {
      case VK_DOWN:
        // Alt+Down opens or closes the list; Down without Alt falls through and moves the
        // selection, even while the list is closed.
        if (fl & KC_ALT) {
          showList(hwnd, c, !showing);
          return MRFROMLONG(TRUE);
        }
        [[fallthrough]];
      case VK_UP:
        if (count > 0) {
          LONG next = vk == VK_DOWN ? selected + 1 : selected - 1;
          // With nothing selected either arrow picks the first item. Otherwise the move stops at
          // the ends: in a list of 5, Down on item 4 gives 5, clamped back to 4.
          if (selected < 0) next = 0;
          next = std::clamp<LONG>(next, 0, count - 1);
          WinSendMsg(c.list, LM_SELECTITEM, MPFROMLONG(next), MPFROMLONG(TRUE));
        }
        return MRFROMLONG(TRUE);
      case VK_ENTER:
      case VK_NEWLINE:
        // Enter and Esc are used up only while the list shows; otherwise they pass to the owner,
        // which may have its own use for them.
        if (showing) {
          showList(hwnd, c, false);
          notifyOwner(hwnd, CBN_ENTER, MPFROMHWND(hwnd));
          return MRFROMLONG(TRUE);
        }
        break;
      case VK_ESC:
        if (showing) {
          showList(hwnd, c, false);
          return MRFROMLONG(TRUE);
        }
        break;
      default:
        break;
    }
  }
  return passKeyToOwner(hwnd, mp1, mp2);
}

// Makes both parts from the template's size and text. Without a create structure it falls back to
// 100 by 60 and no text.
MRESULT onCreate(HWND hwnd, MPARAM mp2) {
  ComboBox *c = attachState(hwnd, new ComboBox);
  auto *cs = static_cast<PCREATESTRUCT>(PVOIDFROMMP(mp2));
  LONG cx = cs ? cs->cx : 100, cy = cs ? cs->cy : 60;
  LONG entryHeight = 18;
  if (HPS hps = WinGetPS(hwnd)) {
    entryHeight = lineHeight(hps) + 6;
    WinReleasePS(hps);
  }
  // The entry may not be taller than the box, which keeps the height left for the list from going
  // negative.
  entryHeight = std::min(entryHeight, cy);
  ULONG k = kind(hwnd);
  ULONG entryStyle =
      WS_VISIBLE | ES_AUTOSCROLL | ES_MARGIN | (k == CBS_DROPDOWNLIST ? ES_READONLY : 0);
  LONG entryWidth = k == CBS_SIMPLE ? cx : std::max<LONG>(cx - scaled(kButtonWidth), 1);
  std::string initial = cs && cs->pszText ? cs->pszText : "";
  if (k == CBS_SIMPLE) {
    // The origin is at the bottom left, so the entry sits at the top and the list fills the rest:
    // with cy 100 and an entry of 20, the entry starts at 80.
    c->entry =
        WinCreateWindow(hwnd, WC_ENTRYFIELD, initial.c_str(), entryStyle, 0, cy - entryHeight,
                        entryWidth, entryHeight, hwnd, HWND_TOP, kEntryId, nullptr, nullptr);
    c->list = WinCreateWindow(hwnd, WC_LISTBOX, "", WS_VISIBLE, 0, 0, cx, cy - entryHeight, hwnd,
                              HWND_TOP, kListId, nullptr, nullptr);
  } else {
    // The box keeps only the entry's height; the rest of its template height is the list's.
    c->listHeight = cy - entryHeight;
    // Shrinking moves the box up so that its top edge stays put: y 10, cy 100 and an entry of 20
    // give y 90 and height 20, with the top still at 110.
    if (cs)
      WinSetWindowPos(hwnd, 0, cs->x, cs->y + cy - entryHeight, cx, entryHeight,
                      SWP_MOVE | SWP_SIZE);
    c->entry = WinCreateWindow(hwnd, WC_ENTRYFIELD, initial.c_str(), entryStyle, 0, 0, entryWidth,
                               entryHeight, hwnd, HWND_TOP, kEntryId, nullptr, nullptr);
    // As a child of the desktop the list is not clipped to the box; with the box as owner its
    // notifications still come here. It starts hidden, and showList gives it its place.
    c->list = WinCreateWindow(HWND_DESKTOP, WC_LISTBOX, "", 0, 0, 0, cx, c->listHeight, hwnd,
                              HWND_TOP, kListId, nullptr, nullptr);
  }
  if (c->entry) WinSendMsg(c->entry, EM_SETTEXTLIMIT, MPFROMSHORT(CCHMAXPATH), 0);
  if (WinQueryWindowULong(hwnd, QWL_STYLE) & WS_DISABLED) WinEnableWindow(c->entry, FALSE);
  return 0;
}

}  // namespace

MRESULT comboBoxWndProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2) {
  ComboBox *c = stateOf<ComboBox>(hwnd);
  if (msg == WM_CREATE) return onCreate(hwnd, mp2);
  // The parts can send messages here while onCreate is still making them. Until both handles are
  // set, these get the default treatment.
  if (!c || !c->entry || !c->list) return WinDefWindowProc(hwnd, msg, mp1, mp2);
  // Both forwarding tests rely on the message numbers of each family being contiguous; a message
  // outside its range needs a case of its own.
  if (msg >= LM_QUERYITEMCOUNT && msg <= LM_DELETEALL) return WinSendMsg(c->list, msg, mp1, mp2);
  if (msg >= EM_QUERYCHANGED && msg <= EM_SETINSERTMODE) return WinSendMsg(c->entry, msg, mp1, mp2);
  switch (msg) {
    case WM_SETWINDOWPARAMS:
    case WM_QUERYWINDOWPARAMS:
      // The box's text is its entry's text.
      return WinSendMsg(c->entry, msg, mp1, mp2);
    case WM_DESTROY:
      // A drop-down list is not a child of the box, so the box destroys it itself, and does so
      // while its state still exists.
      WinDestroyWindow(c->list);
      releaseState<ComboBox>(hwnd);
      return 0;
    case WM_PAINT:
      paint(hwnd, *c);
      return 0;
    case WM_ENABLE:
      WinEnableWindow(c->entry, SHORT1FROMMP(mp1));
      WinEnableWindow(c->list, SHORT1FROMMP(mp1));
      if (!SHORT1FROMMP(mp1)) showList(hwnd, *c, false);
      WinInvalidateRect(hwnd, nullptr, FALSE);
      return 0;
    case WM_SHOW:
      if (!SHORT1FROMMP(mp1)) showList(hwnd, *c, false);
      return 0;
    case WM_SETFOCUS:
      // The box does not keep the focus: when it gains it, it hands it to the entry, where typing
      // belongs.
      if (SHORT1FROMMP(mp2)) WinSetFocus(HWND_DESKTOP, c->entry);
      return 0;
    case WM_BUTTON1DOWN:
      if (kind(hwnd) != CBS_SIMPLE) showList(hwnd, *c, !listShowing(*c));
      WinSetFocus(HWND_DESKTOP, c->entry);
      return MRFROMLONG(TRUE);
    case WM_CHAR:
      return onChar(hwnd, *c, mp1, mp2);
    case WM_CONTROL: {
      USHORT id = SHORT1FROMMP(mp1), code = SHORT2FROMMP(mp1);
      if (id == kEntryId) {
        if (code == EN_CHANGE && !c->updating) {
          notifyOwner(hwnd, CBN_EFCHANGE, MPFROMHWND(hwnd));
        } else if (code == EN_SCROLL) {
          notifyOwner(hwnd, CBN_EFSCROLL, MPFROMHWND(hwnd));
        } else if (code == EN_SETFOCUS || code == EN_KILLFOCUS) {
          // A dropped list must not stay open, holding the capture, once the user has moved to
          // another window.
          if (code == EN_KILLFOCUS) showList(hwnd, *c, false);
          notifyOwner(hwnd, code, MPFROMHWND(hwnd));
        }
      } else if (id == kListId) {
        if (code == LN_SELECT) {
          // The entry gets the new text first, so an owner that reads the box's text on
          // CBN_LBSELECT finds the choice already there. The list stays open until LN_ENTER or
          // another reason to close it.
          takeListSelection(hwnd, *c);
          notifyOwner(hwnd, CBN_LBSELECT, MPFROMHWND(hwnd));
        } else if (code == LN_ENTER) {
          showList(hwnd, *c, false);
          notifyOwner(hwnd, CBN_ENTER, MPFROMHWND(hwnd));
        } else if (code == LN_SCROLL) {
          notifyOwner(hwnd, CBN_LBSCROLL, MPFROMHWND(hwnd));
        }
      }
      return 0;
    }
    case CBM_SHOWLIST:
      showList(hwnd, *c, SHORT1FROMMP(mp1) != 0);
      return MRFROMLONG(TRUE);
    case CBM_ISLISTSHOWING:
      return MRFROMLONG(listShowing(*c) || kind(hwnd) == CBS_SIMPLE);
    default:
      return defaultControlProc(hwnd, msg, mp1, mp2);
  }
}

void registerComboBoxClass(HAB hab) {
  WinRegisterClass(hab, WC_COMBOBOX, comboBoxWndProc, 0, sizeof(void *));
}

}  // namespace pm::controls
