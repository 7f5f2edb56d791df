// The button class: push buttons, check boxes and radio buttons.  Each primary style has an
// entry in one table: how it paints and what a click does.  A click, by the pointer, the
// keyboard (Space) or BM_CLICK, is a press and a release, so every source takes one path.
#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "base/rect.h"
#include "controls/classes.h"
#include "controls/control.h"
#include "controls/painter.h"
#include "core/window.h"

namespace pm::controls {
namespace {

struct ButtonState {
  bool hilite = false;    // drawn pressed
  bool tracking = false;  // button 1 went down on it and the pointer is captured
  bool spaceDown = false;
  bool focused = false;
  USHORT check = 0;
  HBITMAP bitmap = 0;  // BS_BITMAP: loaded from the "#id" text
};

ULONG styleOf(HWND hwnd) { return WinQueryWindowULong(hwnd, QWL_STYLE); }

void loadBitmap(HWND hwnd, ButtonState &s) {
  if (s.bitmap) GpiDeleteBitmap(s.bitmap);
  s.bitmap = 0;
  WindowPtr w = findWindow(hwnd);
  if (!w || !(w->style & BS_BITMAP) || w->text.size() < 2 || w->text[0] != '#') return;
  s.bitmap =
      GpiLoadBitmap(0, w->resourceModule, std::strtoul(w->text.c_str() + 1, nullptr, 10), 0, 0);
}

// The text of a button, with its mnemonic, in r over the background back.  A disabled
// button's text is grey, in a shade that stays legible on back.
void drawLabel(HWND hwnd, HPS hps, const RECTL &r, ULONG align, ULONG back) {
  const ULONG color =
      WinIsWindowEnabled(hwnd)
          ? foregroundColor(hwnd, kWindowText)
          : legibleColor(colorParam(hwnd, PP_DISABLEDFOREGROUNDCOLOR, kDisabledText), back);
  drawText(hps, windowText(hwnd), r, color, align | DT_VCENTER | DT_MNEMONIC);
}

RECTL labelExtent(HPS hps, const std::string &text, const RECTL &r, ULONG align) {
  RECTL extent = r;
  WinDrawText(hps, -1, text.c_str(), &extent, 0, 0,
              align | DT_VCENTER | DT_MNEMONIC | DT_QUERYEXTENT);
  return extent;
}

void paintPush(HWND hwnd, HPS hps, const RECTL &r, const ButtonState &s) {
  ULONG style = styleOf(hwnd);
  const ULONG face = ownBackgroundColor(hwnd, kButtonFace);
  fillRect(hps, r, face);
  RECTL inner = r;
  if (!(style & BS_NOBORDER)) {
    LONG border = (style & BS_DEFAULT) ? 2 : 1;
    frameRect(hps, r, borderColor(hwnd, kBorder), border);
    inner = inset(r, border);
    bevel(hps, inner, !s.hilite, 1);
    inner = inset(inner, 1);
  }
  // Pressed, the content moves one pixel right and down.
  RECTL content = s.hilite
                      ? RECTL{inner.xLeft + 1, inner.yBottom - 1, inner.xRight + 1, inner.yTop - 1}
                      : inner;
  if (style & BS_BITMAP) {
    // The picture keeps its proportions and fits inside the button.
    fittedPicture(hps, s.bitmap, content, !WinIsWindowEnabled(hwnd));
  } else {
    drawLabel(hwnd, hps, content, DT_CENTER, face);
  }
  if (s.focused && !(style & BS_NOBORDER)) focusFrame(hps, inset(inner, 1));
}

// Check boxes and radio buttons: a mark at the left, the text beside it.
void paintMarked(HWND hwnd, HPS hps, const RECTL &r, const ButtonState &s, bool round) {
  const ULONG back = backgroundColor(hwnd, kDialogBackground);
  fillRect(hps, r, back);
  LONG size = std::min<LONG>(scaled(13), r.yTop - r.yBottom);
  LONG y = r.yBottom + (r.yTop - r.yBottom - size) / 2;
  RECTL mark{r.xLeft, y, r.xLeft + size, y + size};
  markGlyph(hps, mark, round ? Mark::kRadio : Mark::kCheckBox, s.check, s.hilite,
            WinIsWindowEnabled(hwnd));
  RECTL label{mark.xRight + scaled(4), r.yBottom, r.xRight, r.yTop};
  drawLabel(hwnd, hps, label, DT_LEFT, back);
  if (s.focused) {
    RECTL extent = labelExtent(hps, windowText(hwnd), label, DT_LEFT);
    focusFrame(hps, intersect(inset(extent, -1), r));
  }
}

void paintCheck(HWND hwnd, HPS hps, const RECTL &r, const ButtonState &s) {
  paintMarked(hwnd, hps, r, s, false);
}

void paintRadio(HWND hwnd, HPS hps, const RECTL &r, const ButtonState &s) {
  paintMarked(hwnd, hps, r, s, true);
}

// A user button draws nothing of its own: its owner paints it on BN_PAINT.
void paintUser(HWND hwnd, HPS, const RECTL &, const ButtonState &) {
  notifyOwner(hwnd, BN_PAINT, MPVOID);
}

void clickPush(HWND hwnd, ButtonState &, bool pointer) {
  ULONG style = styleOf(hwnd);
  WindowPtr w = findWindow(hwnd);
  if (!w) return;
  if (style & BS_HELP) {
    HWND target = (w->owner && !isRoot(w->owner)) ? w->owner : w->parent;
    WinPostMsg(target, WM_HELP, MPFROMSHORT(w->id), MPFROM2SHORT(CMDSRC_PUSHBUTTON, pointer));
  } else if (style & BS_SYSCOMMAND) {
    HWND target = (w->owner && !isRoot(w->owner)) ? w->owner : w->parent;
    WinPostMsg(target, WM_SYSCOMMAND, MPFROMSHORT(w->id), MPFROM2SHORT(CMDSRC_PUSHBUTTON, pointer));
  } else {
    commandOwner(hwnd, CMDSRC_PUSHBUTTON, pointer);
  }
}

void clickNotify(HWND hwnd, ButtonState &, bool) {
  notifyOwner(hwnd, BN_CLICKED, MPFROMHWND(hwnd));
}

// The auto styles change their own state by sending themselves BM_SETCHECK, so that a subclass
// sees every change before the button makes it.
void clickAutoCheck(HWND hwnd, ButtonState &s, bool pointer) {
  WinSendMsg(hwnd, BM_SETCHECK, MPFROMSHORT(s.check ? 0 : 1), MPVOID);
  clickNotify(hwnd, s, pointer);
}

void clickAuto3State(HWND hwnd, ButtonState &s, bool pointer) {
  WinSendMsg(hwnd, BM_SETCHECK, MPFROMSHORT((s.check + 1) % 3), MPVOID);
  clickNotify(hwnd, s, pointer);
}

void clickAutoRadio(HWND hwnd, ButtonState &s, bool pointer) {
  WinSendMsg(hwnd, BM_SETCHECK, MPFROMSHORT(1), MPVOID);
  clickNotify(hwnd, s, pointer);
}

bool isButton(HWND hwnd) {
  char cls[16] = {};
  return WinQueryClassName(hwnd, sizeof cls, cls) && std::strcmp(cls, WC_BUTTON) == 0;
}

bool isRadio(HWND hwnd) {
  ULONG primary = styleOf(hwnd) & BS_PRIMARYSTYLES;
  return isButton(hwnd) && (primary == BS_RADIOBUTTON || primary == BS_AUTORADIOBUTTON);
}

bool isAutoRadio(HWND hwnd) {
  return isButton(hwnd) && (styleOf(hwnd) & BS_PRIMARYSTYLES) == BS_AUTORADIOBUTTON;
}

// The group of a window: its siblings in template order from the WS_GROUP window at or before
// it up to the window before the next WS_GROUP window.
std::vector<HWND> groupOf(HWND hwnd) {
  HWND first = hwnd;
  while (!(styleOf(first) & WS_GROUP)) {
    HWND previous = WinQueryWindow(first, QW_PREV);
    if (!previous) break;
    first = previous;
  }
  std::vector<HWND> group{first};
  for (HWND h = WinQueryWindow(first, QW_NEXT); h && !(styleOf(h) & WS_GROUP);
       h = WinQueryWindow(h, QW_NEXT))
    group.push_back(h);
  return group;
}

// Checking an auto radio button unchecks the other auto radio buttons of its group.
void uncheckOthers(HWND hwnd) {
  for (HWND h : groupOf(hwnd))
    if (h != hwnd && isAutoRadio(h) && LONGFROMMR(WinSendMsg(h, BM_QUERYCHECK, MPVOID, MPVOID)))
      WinSendMsg(h, BM_SETCHECK, MPFROMSHORT(0), MPVOID);
}

LONG checkIndex(HWND hwnd) {
  LONG index = 0;
  for (HWND h : groupOf(hwnd)) {
    if (!isRadio(h)) continue;
    if (LONGFROMMR(WinSendMsg(h, BM_QUERYCHECK, MPVOID, MPVOID))) return index;
    ++index;
  }
  return -1;
}

// The arrow keys on a radio button move the focus to the previous or next radio button of the
// group, round the ends; an auto radio button reached that way is chosen as by a click.
bool moveInRadioGroup(HWND hwnd, bool backwards) {
  std::vector<HWND> radios;
  for (HWND h : groupOf(hwnd))
    if (isRadio(h) && WinIsWindowVisible(h) && WinIsWindowEnabled(h)) radios.push_back(h);
  auto at = std::find(radios.begin(), radios.end(), hwnd);
  if (radios.size() < 2 || at == radios.end()) return false;
  size_t i = static_cast<size_t>(at - radios.begin());
  HWND next = radios[(i + (backwards ? radios.size() - 1 : 1)) % radios.size()];
  WinSetFocus(HWND_DESKTOP, next);
  if (isAutoRadio(next) && !(styleOf(next) & BS_NOCURSORSELECT)) {
    WinSendMsg(next, BM_SETCHECK, MPFROMSHORT(1), MPVOID);
    notifyOwner(next, BN_CLICKED, MPFROMHWND(next));
  }
  return true;
}

struct ButtonKind {
  void (*paint)(HWND hwnd, HPS hps, const RECTL &r, const ButtonState &s);
  void (*click)(HWND hwnd, ButtonState &s, bool pointer);
};

// Indexed by the primary style, BS_PUSHBUTTON (0) to BS_USERBUTTON (7).
constexpr ButtonKind kKinds[] = {
    {paintPush, clickPush},         // BS_PUSHBUTTON
    {paintCheck, clickNotify},      // BS_CHECKBOX
    {paintCheck, clickAutoCheck},   // BS_AUTOCHECKBOX
    {paintRadio, clickNotify},      // BS_RADIOBUTTON
    {paintRadio, clickAutoRadio},   // BS_AUTORADIOBUTTON
    {paintCheck, clickNotify},      // BS_3STATE
    {paintCheck, clickAuto3State},  // BS_AUTO3STATE
    {paintUser, clickNotify},       // BS_USERBUTTON
};

const ButtonKind &kindOf(HWND hwnd) {
  ULONG primary = styleOf(hwnd) & BS_PRIMARYSTYLES;
  return kKinds[primary < sizeof kKinds / sizeof kKinds[0] ? primary : 0];
}

void setHilite(HWND hwnd, ButtonState &s, bool on) {
  if (s.hilite == on) return;
  s.hilite = on;
  WinInvalidateRect(hwnd, nullptr, FALSE);
}

bool pointerInside(HWND hwnd, MPARAM mp1) {
  RECTL r;
  WinQueryWindowRect(hwnd, &r);
  return containsPoint(
      r, POINTL{static_cast<SHORT>(SHORT1FROMMP(mp1)), static_cast<SHORT>(SHORT2FROMMP(mp1))});
}

void press(HWND hwnd, ButtonState &s) {
  if (!(styleOf(hwnd) & BS_NOPOINTERFOCUS)) WinSetFocus(HWND_DESKTOP, hwnd);
  WinSetCapture(HWND_DESKTOP, hwnd);
  s.tracking = true;
  setHilite(hwnd, s, true);
}

void release(HWND hwnd, ButtonState &s, bool inside) {
  if (!s.tracking) return;
  s.tracking = false;
  releaseCapture(hwnd);
  bool clicked = s.hilite && inside;
  setHilite(hwnd, s, false);
  if (clicked) kindOf(hwnd).click(hwnd, s, true);
}

}  // namespace

MRESULT buttonWndProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2) {
  ButtonState *s = stateOf<ButtonState>(hwnd);
  switch (msg) {
    case WM_CREATE:
      s = attachState(hwnd, new ButtonState);
      loadBitmap(hwnd, *s);
      return 0;
    case WM_DESTROY:
      if (s) {
        if (s->bitmap) GpiDeleteBitmap(s->bitmap);
        releaseState<ButtonState>(hwnd);
      }
      return 0;
    case WM_SETWINDOWPARAMS: {
      MRESULT r = WinDefWindowProc(hwnd, msg, mp1, mp2);
      if (s) loadBitmap(hwnd, *s);
      return r;
    }
    case WM_PAINT: {
      RECTL r;
      HPS hps = beginControlPaint(hwnd, &r);
      if (s) kindOf(hwnd).paint(hwnd, hps, r, *s);
      WinEndPaint(hps);
      return 0;
    }
    case WM_BUTTON1DOWN:
    case WM_BUTTON1DBLCLK:
      if (s && WinIsWindowEnabled(hwnd)) press(hwnd, *s);
      return MRFROMLONG(TRUE);
    case WM_MOUSEMOVE:
      if (s && s->tracking) setHilite(hwnd, *s, pointerInside(hwnd, mp1));
      return MRFROMLONG(TRUE);
    case WM_BUTTON1UP:
      if (s) release(hwnd, *s, pointerInside(hwnd, mp1));
      return MRFROMLONG(TRUE);
    case WM_CAPTURECHANGED:
      if (s && s->tracking) {
        s->tracking = false;
        setHilite(hwnd, *s, false);
      }
      return 0;
    case WM_CHAR: {
      USHORT flags = SHORT1FROMMP(mp1);
      if (s && (flags & KC_VIRTUALKEY) && SHORT2FROMMP(mp2) == VK_SPACE) {
        if (!(flags & KC_KEYUP)) {
          s->spaceDown = true;
          setHilite(hwnd, *s, true);
        } else if (s->spaceDown) {
          s->spaceDown = false;
          setHilite(hwnd, *s, false);
          kindOf(hwnd).click(hwnd, *s, false);
        }
        return MRFROMLONG(TRUE);
      }
      USHORT vk = SHORT2FROMMP(mp2);
      bool arrow = vk == VK_UP || vk == VK_DOWN || vk == VK_LEFT || vk == VK_RIGHT;
      if ((flags & KC_VIRTUALKEY) && arrow && isRadio(hwnd)) {
        if (flags & KC_KEYUP) return MRFROMLONG(TRUE);
        if (moveInRadioGroup(hwnd, vk == VK_UP || vk == VK_LEFT)) return MRFROMLONG(TRUE);
      }
      return WinDefWindowProc(hwnd, msg, mp1, mp2);
    }
    case WM_SETFOCUS:
      if (s) {
        s->focused = LONGFROMMP(mp2) != 0;
        if (!s->focused && s->spaceDown) {
          s->spaceDown = false;
          setHilite(hwnd, *s, false);
        }
        WinInvalidateRect(hwnd, nullptr, FALSE);
      }
      return 0;
    case BM_CLICK: {
      // A press and a release in the middle of the button; mp1 TRUE: the release only.
      if (!s || !WinIsWindowEnabled(hwnd)) return 0;
      RECTL r;
      WinQueryWindowRect(hwnd, &r);
      MPARAM centre = MPFROM2SHORT(r.xRight / 2, r.yTop / 2);
      if (LONGFROMMP(mp1)) {
        s->tracking = true;
        s->hilite = true;
      } else {
        WinSendMsg(hwnd, WM_BUTTON1DOWN, centre, MPVOID);
      }
      WinSendMsg(hwnd, WM_BUTTON1UP, centre, MPVOID);
      return 0;
    }
    case BM_SETHILITE: {
      if (!s) return 0;
      bool old = s->hilite;
      setHilite(hwnd, *s, LONGFROMMP(mp1) != 0);
      return MRFROMLONG(old);
    }
    case BM_QUERYHILITE:
      return MRFROMLONG(s && s->hilite);
    case BM_QUERYCHECK:
      return MRFROMLONG(s ? s->check : 0);
    case BM_SETCHECK: {
      if (!s) return 0;
      USHORT old = s->check;
      s->check = static_cast<USHORT>(SHORT1FROMMP(mp1));
      if (old != s->check) WinInvalidateRect(hwnd, nullptr, FALSE);
      if (s->check && isAutoRadio(hwnd)) uncheckOthers(hwnd);
      return MRFROMLONG(old);
    }
    case BM_QUERYCHECKINDEX:
      return MRFROMLONG(checkIndex(hwnd));
    case BM_SETDEFAULT:
      WinSetWindowBits(hwnd, QWL_STYLE, LONGFROMMP(mp1) ? BS_DEFAULT : 0, BS_DEFAULT);
      return MRFROMLONG(TRUE);
    default:
      return WinDefWindowProc(hwnd, msg, mp1, mp2);
  }
}

void registerButtonClass(HAB hab) {
  WinRegisterClass(hab, WC_BUTTON, buttonWndProc, 0, sizeof(void *));
}

}  // namespace pm::controls
