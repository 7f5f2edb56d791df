// Dialogs from templates, the modal loop and the default dialog procedure with its keyboard
// interface: Tab and Shift+Tab walk the tab stops, a group of radio buttons being one stop
// entered at its checked button; the arrows move inside a group (from one WS_GROUP item to the
// next); Enter presses the default button, Escape cancels, and the character marked with "~"
// in an item's text selects that item.
#include <algorithm>
#include <cctype>
#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "base/modules.h"
#include "core/dialog.h"
#include "core/errors.h"
#include "core/queue.h"
#include "core/session.h"
#include "core/window.h"

namespace pm {
namespace {

// Pixels per dialog unit at 96 DPI: a quarter of the average character width and an eighth of
// the height of the original desktop's default dialog font, its bold 10-point system font (a
// cell of 6.4 x 16.8 pixels at 96 DPI).  The templates were laid out in these units; see
// docs/platform.md for the evidence.
constexpr double kUnitX = 1.6;
constexpr double kUnitY = 2.1;

LONG toPixels(long du, double unit) { return static_cast<LONG>(std::lround(du * unit)); }

// Both edges of an item are rounded, not its origin and its size: items that meet in dialog
// units meet in pixels, and an item is as wide as the units it spans, give or take a pixel.
LONG spanPixels(SHORT from, SHORT units, double unit) {
  return toPixels(long{from} + units, unit) - toPixels(from, unit);
}

ULONG frameStyleFromFlags(ULONG flags) {
  ULONG style = 0;
  if (flags & FCF_BORDER) style |= FS_BORDER;
  if (flags & FCF_DLGBORDER) style |= FS_DLGBORDER;
  if (flags & FCF_SIZEBORDER) style |= FS_SIZEBORDER;
  if (flags & FCF_NOBYTEALIGN) style |= FS_NOBYTEALIGN;
  if (flags & FCF_TASKLIST) style |= FS_TASKLIST;
  return style;
}

// Every descendant of the dialog in template order (depth first, each parent before its
// children).
void collectItems(HWND parent, std::vector<HWND> &out) {
  std::vector<HWND> children;
  {
    std::lock_guard<std::recursive_mutex> lock(treeLock());
    if (WindowPtr p = findWindow(parent)) children = p->children;
  }
  for (HWND h : children) {
    out.push_back(h);
    collectItems(h, out);
  }
}

// Visible and enabled up to the dialog (which may still be hidden while it is set up).
bool canFocus(HWND h) {
  for (WindowPtr w = findWindow(h); w && !isRoot(w->handle); w = findWindow(w->parent)) {
    if (w->dialog) return !(w->style & WS_DISABLED);
    if (!(w->style & WS_VISIBLE) || (w->style & WS_DISABLED)) return false;
  }
  return false;
}

ULONG styleOf(HWND h) {
  WindowPtr w = findWindow(h);
  return w ? w->style : 0;
}

bool isClass(HWND h, const char *cls) {
  WindowPtr w = findWindow(h);
  return w && w->cls && w->cls->name == cls;
}

bool isPushButton(HWND h) {
  return isClass(h, WC_BUTTON) && (styleOf(h) & BS_PRIMARYSTYLES) == BS_PUSHBUTTON;
}

bool isRadioButton(HWND h) {
  const ULONG kind = styleOf(h) & BS_PRIMARYSTYLES;
  return isClass(h, WC_BUTTON) && (kind == BS_RADIOBUTTON || kind == BS_AUTORADIOBUTTON);
}

bool isChecked(HWND button) {
  return LONGFROMMR(WinSendMsg(button, BM_QUERYCHECK, MPVOID, MPVOID)) != 0;
}

// The item that opens the group of h: the WS_GROUP sibling at or before it (or the first).
HWND groupStart(HWND h) {
  std::lock_guard<std::recursive_mutex> lock(treeLock());
  WindowPtr w = findWindow(h);
  WindowPtr p = w ? findWindow(w->parent) : nullptr;
  if (!p) return h;
  const std::vector<HWND> &siblings = p->children;
  auto at = std::find(siblings.begin(), siblings.end(), h);
  while (at != siblings.begin() && !(styleOf(*at) & WS_GROUP)) --at;
  return at != siblings.end() ? *at : h;
}

// A place that Tab visits: an item with WS_TABSTOP, or the radio buttons of one group, which
// are a single place entered at the checked button (at the first that is a tab stop when none
// is checked or the checked one cannot take the focus).
struct TabPlace {
  HWND entry = 0;
  HWND radioGroup = 0;  // the group's opening item for radio buttons, else 0
};

std::vector<TabPlace> tabPlaces(HWND dialog) {
  std::vector<HWND> items;
  collectItems(dialog, items);
  std::vector<TabPlace> places;
  std::vector<HWND> checkedRadio;  // per place: its checked radio button that can take the focus
  for (HWND h : items) {
    if (!canFocus(h)) continue;
    const bool tabStop = (styleOf(h) & WS_TABSTOP) != 0;
    if (!isRadioButton(h)) {
      if (tabStop) {
        places.push_back(TabPlace{h, 0});
        checkedRadio.push_back(0);
      }
      continue;
    }
    const HWND group = groupStart(h);
    size_t i = 0;
    while (i < places.size() && places[i].radioGroup != group) ++i;
    if (i == places.size()) {
      places.push_back(TabPlace{0, group});
      checkedRadio.push_back(0);
    }
    if (tabStop && !places[i].entry) places[i].entry = h;
    if (!checkedRadio[i] && isChecked(h)) checkedRadio[i] = h;
  }
  // A group is a place when one of its buttons is a tab stop.
  std::vector<TabPlace> visited;
  for (size_t i = 0; i < places.size(); ++i) {
    if (!places[i].entry) continue;
    if (checkedRadio[i]) places[i].entry = checkedRadio[i];
    visited.push_back(places[i]);
  }
  return visited;
}

// The place that holds h (or its focus part), or -1.
int placeOf(const std::vector<TabPlace> &places, HWND h) {
  if (!h) return -1;
  const HWND group = isRadioButton(h) ? groupStart(h) : 0;
  for (size_t i = 0; i < places.size(); ++i) {
    if (group ? places[i].radioGroup == group : isDescendant(h, places[i].entry))
      return static_cast<int>(i);
  }
  return -1;
}

HWND firstTabStop(HWND dialog) {
  const std::vector<TabPlace> places = tabPlaces(dialog);
  return places.empty() ? 0 : places.front().entry;
}

// Where the focus goes for an item that is to take it when the dialog starts: a radio button
// stands for its group, which is entered at its checked button.
HWND entryFor(HWND dialog, HWND item) {
  if (!item || !isRadioButton(item)) return item;
  const std::vector<TabPlace> places = tabPlaces(dialog);
  const int at = placeOf(places, item);
  return at >= 0 ? places[static_cast<size_t>(at)].entry : item;
}

// The item of the dialog that holds the focus (the focus may sit in a part of a control).
int focusIndex(const std::vector<HWND> &items) {
  HWND focus = WinQueryFocus(HWND_DESKTOP);
  for (int i = static_cast<int>(items.size()) - 1; i >= 0; --i)
    if (focus && isDescendant(focus, items[i])) return i;
  return -1;
}

bool moveTab(HWND dialog, bool backwards) {
  const std::vector<TabPlace> places = tabPlaces(dialog);
  const int n = static_cast<int>(places.size());
  if (n == 0) return false;
  const HWND focus = WinQueryFocus(HWND_DESKTOP);
  const int at = focus && isDescendant(focus, dialog) ? placeOf(places, focus) : -1;
  if (at >= 0) {
    WinSetFocus(HWND_DESKTOP,
                places[static_cast<size_t>((at + (backwards ? n - 1 : 1)) % n)].entry);
    return true;
  }
  // The focus is on no place (an item without WS_TABSTOP, or outside the dialog): the next
  // place is the next in template order from the focus item, or the first or last one.
  std::vector<HWND> items;
  collectItems(dialog, items);
  const int count = static_cast<int>(items.size());
  const int from = focusIndex(items);
  for (int step = 1; step <= count; ++step) {
    const int i = ((from < 0 ? (backwards ? 0 : -1) : from) + (backwards ? -step : step) % count +
                   2 * count) %
                  count;
    const int place = placeOf(places, items[static_cast<size_t>(i)]);
    if (place < 0) continue;
    WinSetFocus(HWND_DESKTOP, places[static_cast<size_t>(place)].entry);
    return true;
  }
  return false;
}

bool moveInGroup(HWND dialog, bool backwards) {
  std::vector<HWND> items;
  collectItems(dialog, items);
  int at = focusIndex(items);
  if (at < 0) return false;
  // The group: from the WS_GROUP item at or before the focus to the item before the next one.
  WindowPtr focusItem = findWindow(items[at]);
  int first = at;
  while (first > 0 && !(styleOf(items[first]) & WS_GROUP)) --first;
  int last = at;
  while (last + 1 < static_cast<int>(items.size()) && !(styleOf(items[last + 1]) & WS_GROUP))
    ++last;
  int size = last - first + 1;
  for (int step = 1; step < size; ++step) {
    int i = first + ((at - first) + (backwards ? size - step : step)) % size;
    WindowPtr c = findWindow(items[i]);
    // Only siblings of the focus item make a group.
    if (!c || !focusItem || c->parent != focusItem->parent || !canFocus(items[i])) continue;
    WinSetFocus(HWND_DESKTOP, items[i]);
    return true;
  }
  return false;
}

bool pressDefault(HWND dialog) {
  HWND focus = WinQueryFocus(HWND_DESKTOP);
  HWND button = (focus && isPushButton(focus) && isDescendant(focus, dialog))
                    ? focus
                    : defaultButtonOf(dialog);
  if (!button || !canFocus(button)) return false;
  WinSendMsg(button, BM_CLICK, MPFROMLONG(FALSE), MPVOID);
  return true;
}

// The mnemonic of a text: the character after "~", lower case, or 0.
unsigned char mnemonicOf(const std::string &text) {
  for (size_t i = 0; i + 1 < text.size(); ++i) {
    if (text[i] != '~') continue;
    if (text[i + 1] == '~') {
      ++i;
      continue;
    }
    return static_cast<unsigned char>(std::tolower(static_cast<unsigned char>(text[i + 1])));
  }
  return 0;
}

// A key that matches an item's mnemonic clicks a button, or gives the focus to the item (for a
// static text: to the next item that can take it).
bool selectMnemonic(HWND dialog, ULONG ch) {
  if (ch == 0 || ch > 0x7F || !std::isalnum(static_cast<int>(ch))) return false;
  std::vector<HWND> items;
  collectItems(dialog, items);
  unsigned char key = static_cast<unsigned char>(std::tolower(static_cast<int>(ch)));
  for (size_t i = 0; i < items.size(); ++i) {
    WindowPtr w = findWindow(items[i]);
    if (!w || mnemonicOf(w->text) != key || !canFocus(items[i])) continue;
    if (isClass(items[i], WC_BUTTON)) {
      WinSetFocus(HWND_DESKTOP, items[i]);
      WinSendMsg(items[i], BM_CLICK, MPFROMLONG(FALSE), MPVOID);
      return true;
    }
    if (isClass(items[i], WC_STATIC)) {
      for (size_t j = i + 1; j < items.size(); ++j) {
        if (!isClass(items[j], WC_STATIC) && canFocus(items[j])) {
          WinSetFocus(HWND_DESKTOP, items[j]);
          return true;
        }
      }
      return false;
    }
    WinSetFocus(HWND_DESKTOP, items[i]);
    return true;
  }
  return false;
}

MRESULT dialogKey(HWND dialog, MPARAM mp1, MPARAM mp2) {
  USHORT flags = SHORT1FROMMP(mp1);
  USHORT vk = SHORT2FROMMP(mp2);
  if (flags & KC_KEYUP) return 0;
  if ((flags & KC_CHAR) && !(flags & KC_VIRTUALKEY))
    return MRFROMLONG(selectMnemonic(dialog, SHORT1FROMMP(mp2)));
  if (!(flags & KC_VIRTUALKEY)) return 0;
  switch (vk) {
    case VK_TAB:
      return MRFROMLONG(moveTab(dialog, (flags & KC_SHIFT) != 0));
    case VK_BACKTAB:
      return MRFROMLONG(moveTab(dialog, true));
    case VK_LEFT:
    case VK_UP:
      return MRFROMLONG(moveInGroup(dialog, true));
    case VK_RIGHT:
    case VK_DOWN:
      return MRFROMLONG(moveInGroup(dialog, false));
    case VK_NEWLINE:
    case VK_ENTER:
      return MRFROMLONG(pressDefault(dialog));
    case VK_ESC:
      WinSendMsg(dialog, WM_COMMAND, MPFROMSHORT(DID_CANCEL),
                 MPFROM2SHORT(CMDSRC_ACCELERATOR, FALSE));
      return MRFROMLONG(TRUE);
    default:
      return 0;
  }
}

// A window that can be activated when a dialog ends: a visible top-level window of the display
// thread that takes input.
bool canActivate(HWND top, HWND dialog) {
  WindowPtr w = findWindow(top);
  return w && top != dialog && isTopLevel(*w) && (w->style & WS_VISIBLE) && !w->destroying &&
         isEnabledInTree(*w) && w->queue && w->queue == mainQueue();
}

// When a modal dialog ends while it had the activation (none is left once it is hidden), the
// window that was active before it is activated again, so that the keyboard goes on where the
// user was: its owner's window, or the dialog below it when dialogs were nested; failing that
// the owner's window.  A window that the user activated meanwhile keeps the activation.
void activateAfterDialog(HWND dialog, HWND activeBefore, HWND ownerTop) {
  if (!onDisplayThread() || WinQueryActiveWindow(HWND_DESKTOP)) return;
  for (HWND candidate : {activeBefore, ownerTop}) {
    if (candidate && canActivate(candidate, dialog)) {
      WinSetActiveWindow(HWND_DESKTOP, candidate);
      return;
    }
  }
}

}  // namespace

DialogUnits dialogUnits() {
  const double scale = displayScale();
  return DialogUnits{kUnitX * scale, kUnitY * scale};
}

HWND defaultButtonOf(HWND dialog) {
  std::vector<HWND> items;
  collectItems(dialog, items);
  for (HWND h : items)
    if (isPushButton(h) && (styleOf(h) & BS_DEFAULT)) return h;
  return 0;
}

HWND createDialog(HWND parent, HWND owner, PFNWP dlgProc, HMODULE hmod, const PMDLGTEMPLATE &tmpl,
                  PVOID createParams) {
  if (!tmpl.items || tmpl.count == 0 || tmpl.items[0].depth != 0) {
    setError(PMERR_RESOURCE_NOT_FOUND, "Dialog template without a frame item");
    return 0;
  }
  if (!parent) parent = HWND_DESKTOP;
  const DialogUnits du = dialogUnits();
  const PMDLGITEM &f = tmpl.items[0];
  LONG x = toPixels(f.x, du.x), y = toPixels(f.y, du.y);
  // A top-level dialog with an owner is placed relative to its owner; others relative to
  // their parent.
  if (parent == HWND_DESKTOP && owner && !isRoot(owner)) {
    if (WindowPtr o = findWindow(topLevelOf(owner))) {
      x += o->x;
      y += o->y;
    }
  }
  // A frame is told its creation flags (a title bar among them) unless the template gives
  // control data of its own.
  FRAMECDATA frameData{sizeof(FRAMECDATA), f.frameFlags, 0, 0};
  void *frameCtlData = f.ctlData ? const_cast<void *>(f.ctlData) : &frameData;
  HWND frame = WinCreateWindow(parent, f.cls ? f.cls : WC_FRAME, f.text,
                               (f.style | frameStyleFromFlags(f.frameFlags)) & ~WS_VISIBLE, x, y,
                               toPixels(f.cx, du.x), toPixels(f.cy, du.y), owner, HWND_TOP, f.id,
                               frameCtlData, const_cast<PMPRESPARAMDEF *>(f.pres));
  if (!frame) return 0;
  WindowPtr fw = findWindow(frame);
  fw->resourceModule = hmod;
  fw->dialog = std::make_unique<DialogState>();
  fw->dialog->frameProc = fw->proc;
  std::vector<HWND> parents{frame};
  for (USHORT i = 1; i < tmpl.count; ++i) {
    const PMDLGITEM &it = tmpl.items[i];
    if (it.depth == 0 || it.depth > parents.size()) {
      // Recorded last: the procedures that hear of the destruction make calls of their own.
      WinDestroyWindow(frame);
      setError(PMERR_RESOURCE_NOT_FOUND, "Dialog template item out of order");
      return 0;
    }
    parents.resize(it.depth);
    // An item is visible when its template style says WS_VISIBLE (hidden items are shown
    // later by the program).
    HWND item = WinCreateWindow(
        parents.back(), it.cls, it.text, it.style, toPixels(it.x, du.x), toPixels(it.y, du.y),
        spanPixels(it.x, it.cx, du.x), spanPixels(it.y, it.cy, du.y), frame, HWND_BOTTOM, it.id,
        const_cast<void *>(it.ctlData), const_cast<PMPRESPARAMDEF *>(it.pres));
    if (!item) {
      WinDestroyWindow(frame);
      return 0;
    }
    parents.push_back(item);
  }
  if (dlgProc) fw->proc = dlgProc;
  HWND focus = firstTabStop(frame);
  fw->dialog->initializing = true;
  MRESULT keepFocus = callWindowProc(fw, WM_INITDLG, MPFROMHWND(focus), createParams);
  fw = findWindow(frame);
  if (!fw) return 0;
  fw->dialog->initializing = false;
  bool show = (f.style & WS_VISIBLE) && !fw->dialog->dismissed && !fw->dialog->hiddenDuringInit;
  if (show) {
    fw->dialog->activeBefore = WinQueryActiveWindow(HWND_DESKTOP);
    WinShowWindow(frame, TRUE);
    focus = entryFor(frame, focus);
    if (!keepFocus) WinSetFocus(HWND_DESKTOP, focus ? focus : frame);
  }
  return frame;
}

}  // namespace pm

using namespace pm;

PMAPI HWND WinLoadDlg(HWND hwndParent, HWND hwndOwner, PFNWP pfnDlgProc, HMODULE hmod, ULONG idDlg,
                      PVOID pCreateParams) {
  ApiCall call;
  startSession();
  const PMRESOURCES *res = moduleResources(hmod);
  if (!res) {
    setError(PMERR_INVALID_MODULE, "Unknown module handle");
    return 0;
  }
  for (USHORT i = 0; res->dialogs && i < res->cDialogs; ++i)
    if (res->dialogs[i].id == idDlg)
      return createDialog(hwndParent, hwndOwner, pfnDlgProc, hmod, res->dialogs[i], pCreateParams);
  setError(PMERR_RESOURCE_NOT_FOUND, "Dialog template not found in the module");
  return 0;
}

PMAPI ULONG WinProcessDlg(HWND hwndDlg) {
  ApiCall call;
  WindowPtr w = checkWindow(hwndDlg);
  if (!w || !w->dialog) {
    if (w) setError(PMERR_INVALID_HWND, "Not a dialog window");
    return DID_ERROR;
  }
  if (w->dialog->dismissed) return w->dialog->result;
  if (!(w->style & WS_VISIBLE)) {
    w->dialog->activeBefore = WinQueryActiveWindow(HWND_DESKTOP);
    WinShowWindow(hwndDlg, TRUE);
    HWND focus = firstTabStop(hwndDlg);
    WinSetFocus(HWND_DESKTOP, focus ? focus : hwndDlg);
  }
  // The owner's input is off while the dialog runs; its messages and timers go on.
  HWND ownerTop = topLevelOf(w->owner);
  WindowPtr owner = findWindow(ownerTop);
  bool disabledOwner = false;
  if (owner && ownerTop != hwndDlg && !(owner->style & WS_DISABLED)) {
    WinEnableWindow(ownerTop, FALSE);
    disabledOwner = true;
  }
  w->dialog->modal = true;
  const HWND activeBefore = w->dialog->activeBefore;
  std::shared_ptr<Queue> q = currentQueue();
  if (q) ++q->modalDepth;
  QMSG msg;
  while (true) {
    WindowPtr live = findWindow(hwndDlg);
    if (!live || live->dialog->dismissed) break;
    if (!WinGetMsg(0, &msg, 0, 0, 0)) {
      // WM_QUIT ends the dialog and stays for the program's own loop.
      if (msg.msg == WM_QUIT) WinPostMsg(0, WM_QUIT, msg.mp1, msg.mp2);
      break;
    }
    WinDispatchMsg(0, &msg);
  }
  if (q) --q->modalDepth;
  if (disabledOwner && findWindow(ownerTop)) WinEnableWindow(ownerTop, TRUE);
  activateAfterDialog(hwndDlg, activeBefore, ownerTop);
  WindowPtr live = findWindow(hwndDlg);
  if (!live) return DID_ERROR;
  live->dialog->modal = false;
  return live->dialog->result;
}

PMAPI ULONG WinDlgBox(HWND hwndParent, HWND hwndOwner, PFNWP pfnDlgProc, HMODULE hmod, ULONG idDlg,
                      PVOID pCreateParams) {
  ApiCall call;
  HWND dlg = WinLoadDlg(hwndParent, hwndOwner, pfnDlgProc, hmod, idDlg, pCreateParams);
  if (!dlg) return DID_ERROR;
  ULONG result = WinProcessDlg(dlg);
  if (findWindow(dlg)) WinDestroyWindow(dlg);
  return result;
}

PMAPI BOOL WinDismissDlg(HWND hwndDlg, ULONG usResult) {
  ApiCall call;
  WindowPtr w = checkWindow(hwndDlg);
  if (!w || !w->dialog) {
    if (w) setError(PMERR_INVALID_HWND, "Not a dialog window");
    return FALSE;
  }
  w->dialog->dismissed = true;
  w->dialog->result = usResult;
  WinShowWindow(hwndDlg, FALSE);
  if (w->dialog->modal) wakeQueue(*w->queue);
  return TRUE;
}

PMAPI MRESULT WinDefDlgProc(HWND hwndDlg, ULONG msg, MPARAM mp1, MPARAM mp2) {
  ApiCall call;
  WindowPtr w = findWindow(hwndDlg);
  if (!w || isRoot(hwndDlg)) return 0;
  switch (msg) {
    case WM_INITDLG:
      return 0;
    case WM_COMMAND:
      if (w->dialog) WinDismissDlg(hwndDlg, SHORT1FROMMP(mp1));
      return 0;
    case WM_CLOSE:
      WinPostMsg(hwndDlg, WM_COMMAND, MPFROMSHORT(DID_CANCEL), MPFROM2SHORT(CMDSRC_OTHER, FALSE));
      return 0;
    case WM_CHAR:
      if (MRESULT r = dialogKey(hwndDlg, mp1, mp2)) return r;
      break;
    default:
      break;
  }
  PFNWP frameProc = w->dialog ? w->dialog->frameProc : (w->cls ? w->cls->proc : nullptr);
  if (!frameProc || frameProc == &WinDefDlgProc) return WinDefWindowProc(hwndDlg, msg, mp1, mp2);
  return frameProc(hwndDlg, msg, mp1, mp2);
}
