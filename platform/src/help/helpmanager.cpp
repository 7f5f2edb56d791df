// The help manager: help instances created from a help library file and a help table,
// associated with application windows, and the help window that shows their panels.
#include "help/helpmanager.h"

#include <algorithm>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "core/dialog.h"
#include "core/errors.h"
#include "core/helphook.h"
#include "help/helplibrary.h"
#include "help/helpwindowtemplate.h"
#include "pm/help.h"
#include "pm/resources.h"
#include "pm/window.h"

namespace pm::help {

namespace {

// Keeps a record per help instance, found by the handle of an object window, and turns help
// messages to that window into pages of a help window. A request starts at an application window,
// follows owners and parents to an association, looks up a panel in the help table and reaches
// display, which creates the help window when needed, records the page and shows it. Page -1 is
// the contents; a page from 0 up is a panel id. The help window holds a plain pointer to the
// record, so it must be closed before the record is freed.
constexpr PCSZ kInstanceClass = "#helpinstance";

struct Instance {
  HWND hwnd = 0;
  HelpLibrary library;
  std::vector<HELPTABLE> table;
  std::string title;
  HWND window = 0;
  std::vector<LONG> history;  // panels shown; -1 stands for the contents
  HWND activeWindow = 0;
};

// Owns the records: erasing an entry frees its record, and pointers from instanceOf end with it.
std::map<HWND, std::unique_ptr<Instance>> &instances() {
  static std::map<HWND, std::unique_ptr<Instance>> all;
  return all;
}

std::map<HWND, HWND> &associations() {
  static std::map<HWND, HWND> all;
  return all;
}

Instance *instanceOf(HWND hwnd) {
  auto it = instances().find(hwnd);
  return it == instances().end() ? nullptr : it->second.get();
}

bool loadTable(const HELPINIT &init, std::vector<HELPTABLE> &out) {
  auto raw = reinterpret_cast<uintptr_t>(init.phtHelpTable);
  if (!init.phtHelpTable) return true;
  // A resource id travels in the pointer with the upper half of its 32 bits set: 0xFFFF0064 means
  // id 100. The second test keeps a 64-bit address whose low half happens to look like that from
  // being taken for an id.
  if ((raw & 0xFFFF0000u) == 0xFFFF0000u && raw <= 0xFFFFFFFFu) {
    USHORT id = static_cast<USHORT>(raw & 0xFFFF);
    const PMRESOURCES *res = PmQueryModuleResources(init.hmodHelpTableModule);
    if (!res) return false;
    for (USHORT i = 0; i < res->cHelpTables; ++i)
      if (res->helpTables[i].id == id) {
        const PMHELPTABLEDEF &def = res->helpTables[i];
        out.assign(def.entries, def.entries + def.count);
        return true;
      }
    return false;
  }
  // The caller's array carries no count: an entry with idAppWindow 0 must end it, or the loop runs
  // past the array.
  for (const HELPTABLE *e = init.phtHelpTable; e->idAppWindow != 0; ++e) out.push_back(*e);
  return true;
}

std::string panelText(const Instance &in, LONG id) {
  auto it = in.library.panels.find(static_cast<USHORT>(id));
  if (it == in.library.panels.end())
    return "Help panel not found\nThe help library holds no panel " + std::to_string(id) +
           ". The help for this window is missing from the installed help file.";
  std::string text = it->second.title;
  for (const std::string &p : it->second.paragraphs) text += "\n" + p;
  return text;
}

// Switches between the text view and the contents list. It leaves the history alone, so Back can
// use it without recording a new page.
void showPage(Instance &in, LONG page) {
  HWND text = WinWindowFromID(in.window, kHelpTextId);
  HWND list = WinWindowFromID(in.window, kHelpContentsListId);
  bool contents = page < 0;
  if (!contents) WinSetWindowText(text, panelText(in, page).c_str());
  WinShowWindow(text, !contents);
  WinShowWindow(list, contents);
  WinSetFocus(HWND_DESKTOP, contents ? list : text);
  WinEnableWindow(WinWindowFromID(in.window, kHelpBackButton), in.history.size() > 1);
}

MRESULT helpWindowProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2);

void fillContents(Instance &in) {
  HWND list = WinWindowFromID(in.window, kHelpContentsListId);
  for (USHORT id : in.library.order) {
    // The item's handle carries the panel id, so a selection leads to its panel whatever index the
    // item has.
    LONG index = LONGFROMMR(WinSendMsg(list, LM_INSERTITEM, MPFROMLONG(LIT_END),
                                       MPFROMP(in.library.panels[id].title.c_str())));
    WinSendMsg(list, LM_SETITEMHANDLE, MPFROMLONG(index), MPFROMLONG(id));
  }
}

// The help window is a modeless dialog from its own template, centred on the screen.
void createWindow(Instance &in) {
  static const bool registered = (registerHelpTextClass(0), true);
  (void)registered;
  in.window = createDialog(HWND_DESKTOP, 0, helpWindowProc, 0, kHelpWindowTemplate, &in);
  if (!in.window) return;
  WinSetWindowText(in.window, in.title.c_str());
  fillContents(in);
  SWP swp{};
  WinQueryWindowPos(in.window, &swp);
  WinSetWindowPos(in.window, HWND_TOP, (WinQuerySysValue(HWND_DESKTOP, SV_CXSCREEN) - swp.cx) / 2,
                  (WinQuerySysValue(HWND_DESKTOP, SV_CYSCREEN) - swp.cy) / 2, 0, 0, SWP_MOVE);
}

// Shows page as a new step, creating the window when there is none or the old handle no longer
// names one. If creation fails, the history stays as it was.
void display(Instance &in, LONG page) {
  if (!in.window || !WinIsWindow(WinQueryAnchorBlock(in.hwnd), in.window)) createWindow(in);
  if (!in.window) return;
  // Asking again for the page on show adds nothing: contents, 5, 5 is kept as -1, 5, and one Back
  // returns to the contents.
  if (in.history.empty() || in.history.back() != page) in.history.push_back(page);
  showPage(in, page);
  WinSetWindowPos(in.window, HWND_TOP, 0, 0, 0, 0, SWP_SHOW | SWP_ZORDER | SWP_ACTIVATE);
}

void closeWindow(Instance &in) {
  if (in.window) WinDestroyWindow(in.window);
  in.window = 0;
  in.history.clear();
}

// The text and the contents list take whatever height and width the window has (a window
// cut to the screen's work area is smaller than its template), keeping their margins; the
// buttons stay at the bottom.  The text scrolls by itself.
void fitToWindow(HWND hwnd, MPARAM oldSize, MPARAM newSize) {
  const LONG oldCx = SHORT1FROMMP(oldSize), oldCy = SHORT2FROMMP(oldSize);
  const LONG newCx = SHORT1FROMMP(newSize), newCy = SHORT2FROMMP(newSize);
  for (USHORT id : {kHelpTextId, kHelpContentsListId}) {
    HWND view = WinWindowFromID(hwnd, id);
    SWP swp{};
    if (!WinQueryWindowPos(view, &swp)) continue;
    // The origin is at the bottom left, so leaving x and y alone keeps the left and bottom
    // margins. A view at x 10, 380 wide in a window of 400, has a right margin of 10; in a window
    // of 300 it becomes 300 - 10 - 10 = 280 wide.
    const LONG right = oldCx - (swp.x + swp.cx), top = oldCy - (swp.y + swp.cy);
    WinSetWindowPos(view, 0, 0, 0, std::max<LONG>(newCx - right - swp.x, 0),
                    std::max<LONG>(newCy - top - swp.y, 0), SWP_SIZE);
  }
}

// Works on the record stored at WM_INITDLG; messages that arrive earlier find none and take the
// default path. WM_SIZE is handled before that check, as fitting needs no record, and still goes
// on to the default procedure.
MRESULT helpWindowProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2) {
  if (msg == WM_SIZE) fitToWindow(hwnd, mp1, mp2);
  if (msg == WM_INITDLG) {
    WinSetWindowPtr(hwnd, QWL_USER, PVOIDFROMMP(mp2));
    return MRFROMLONG(FALSE);
  }
  auto *in = static_cast<Instance *>(WinQueryWindowPtr(hwnd, QWL_USER));
  if (!in) return WinDefDlgProc(hwnd, msg, mp1, mp2);
  switch (msg) {
    case WM_COMMAND:
      switch (SHORT1FROMMP(mp1)) {
        case kHelpContentsButton:
          display(*in, -1);
          return 0;
        case kHelpBackButton:
          if (in->history.size() > 1) {
            in->history.pop_back();
            showPage(*in, in->history.back());
          }
          return 0;
        case kHelpCloseButton:
        case DID_CANCEL:
          // Posted rather than done here, because closing destroys the window whose message is
          // being handled.
          WinPostMsg(in->hwnd, HM_DISMISS_WINDOW, 0, 0);
          return 0;
        default:
          return 0;
      }
    case WM_CONTROL:
      if (SHORT1FROMMP(mp1) == kHelpContentsListId && SHORT2FROMMP(mp1) == LN_ENTER) {
        HWND list = WinWindowFromID(hwnd, kHelpContentsListId);
        LONG i = LONGFROMMR(WinSendMsg(list, LM_QUERYSELECTION, MPFROMLONG(LIT_FIRST), 0));
        if (i >= 0)
          display(*in, LONGFROMMR(WinSendMsg(list, LM_QUERYITEMHANDLE, MPFROMLONG(i), 0)));
      }
      return 0;
    case WM_CLOSE:
      WinPostMsg(in->hwnd, HM_DISMISS_WINDOW, 0, 0);
      return 0;
    default:
      return WinDefDlgProc(hwnd, msg, mp1, mp2);
  }
}

// The top-level window whose id the help table is looked up by.
HWND topLevelOf(HWND hwnd) {
  for (HWND parent = WinQueryWindow(hwnd, QW_PARENT); parent && parent != HWND_DESKTOP;
       parent = WinQueryWindow(hwnd, QW_PARENT))
    hwnd = parent;
  return hwnd;
}

// The extended help panel of the window's top-level window or, when the help table does not
// list that one (a message box, the file dialog), of the nearest owner it lists.
LONG extendedPanelFor(const Instance &in, HWND window) {
  // The limit of 64 steps keeps a ring of owners from hanging the search. In the table, the first
  // matching entry wins.
  for (int depth = 0; window && window != HWND_DESKTOP && depth < 64; ++depth) {
    HWND top = topLevelOf(window);
    USHORT id = WinQueryWindowUShort(top, QWS_ID);
    for (const HELPTABLE &e : in.table)
      if (e.idAppWindow == id) return e.idExtPanel;
    window = WinQueryWindow(top, QW_OWNER);
  }
  return -1;
}

// Finds the nearest association from hwnd outward, trying the owner before the parent, so a dialog
// reaches the window that owns it. At the desktop or after 64 steps the answer is 0.
HWND associatedInstance(HWND hwnd) {
  for (int depth = 0; hwnd && hwnd != HWND_DESKTOP && depth < 64; ++depth) {
    auto it = associations().find(hwnd);
    if (it != associations().end()) return it->second;
    HWND owner = WinQueryWindow(hwnd, QW_OWNER);
    hwnd = owner ? owner : WinQueryWindow(hwnd, QW_PARENT);
  }
  return 0;
}

// The record enters the map after its window is created and leaves before the window is destroyed,
// so messages of creation and destruction take the default path.
MRESULT instanceProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2) {
  Instance *in = instanceOf(hwnd);
  if (!in) return WinDefWindowProc(hwnd, msg, mp1, mp2);
  switch (msg) {
    case HM_DISPLAY_HELP:
      // The cast keeps the id within 0 to 65535, so it cannot be mistaken for -1, the contents.
      display(*in, static_cast<USHORT>(SHORT1FROMMP(mp1)));
      return 0;
    case HM_HELP_CONTENTS:
    case HM_HELP_INDEX:
      display(*in, -1);
      return 0;
    case HM_EXT_HELP: {
      HWND active = in->activeWindow ? in->activeWindow : WinQueryActiveWindow(HWND_DESKTOP);
      LONG panel = extendedPanelFor(*in, active);
      display(*in, panel >= 0 ? panel : -1);
      return 0;
    }
    case HM_SET_ACTIVE_WINDOW:
      in->activeWindow = HWNDFROMMP(mp1);
      return MRFROMLONG(TRUE);
    case HM_DISMISS_WINDOW:
      closeWindow(*in);
      return MRFROMLONG(TRUE);
    default:
      return WinDefWindowProc(hwnd, msg, mp1, mp2);
  }
}

}  // namespace

// The table search starts again at hwnd, not at the window where the association was found, so a
// dialog with its own table entry gets its own panel. Without an entry the contents are shown.
bool requestHelp(HWND hwnd) {
  Instance *in = instanceOf(associatedInstance(hwnd));
  if (!in) return false;
  LONG panel = extendedPanelFor(*in, hwnd);
  display(*in, panel >= 0 ? panel : -1);
  return true;
}

}  // namespace pm::help

using namespace pm::help;

// Reads the library and the table before creating a window or entering a record, so those failures
// leave nothing to undo. They return 0 with the reason in ulReturnCode.
PMAPI HWND WinCreateHelpInstance(HAB hab, PHELPINIT init) {
  pm::ApiCall call;
  if (!init) return 0;
  init->ulReturnCode = 0;
  std::string path = findHelpLibrary(init->pszHelpLibraryName ? init->pszHelpLibraryName : "");
  auto in = std::make_unique<Instance>();
  if (path.empty() || !readHelpLibrary(path, &in->library)) {
    init->ulReturnCode = PMERR_HELP_LIBRARY_NOT_FOUND;
    return 0;
  }
  if (!loadTable(*init, in->table)) {
    init->ulReturnCode = PMERR_RESOURCE_NOT_FOUND;
    return 0;
  }
  in->title = init->pszHelpWindowTitle ? init->pszHelpWindowTitle : "Help";
  pm::setHelpHook([](HWND topLevel, MPARAM, MPARAM) { return requestHelp(topLevel); });
  WinRegisterClass(hab, kInstanceClass, instanceProc, 0, sizeof(void *));
  in->hwnd = WinCreateWindow(HWND_OBJECT, kInstanceClass, "", 0, 0, 0, 0, 0, 0, HWND_TOP, 0,
                             nullptr, nullptr);
  if (!in->hwnd) {
    init->ulReturnCode = PMERR_NO_MEMORY;
    return 0;
  }
  // Copied out first, because in is empty once the map has taken the record.
  HWND hwnd = in->hwnd;
  instances()[hwnd] = std::move(in);
  return hwnd;
}

// The order matters: closeWindow needs the record, the associations go so that none names a dead
// instance, and the record goes before its window so that instanceProc no longer finds it.
PMAPI BOOL WinDestroyHelpInstance(HWND hwndHelpInstance) {
  pm::ApiCall call;
  Instance *in = instanceOf(hwndHelpInstance);
  if (!in) return FALSE;
  closeWindow(*in);
  for (auto it = associations().begin(); it != associations().end();)
    it = it->second == hwndHelpInstance ? associations().erase(it) : std::next(it);
  instances().erase(hwndHelpInstance);
  WinDestroyWindow(hwndHelpInstance);
  return TRUE;
}

// A null instance removes the association and succeeds even when there was none. A later call for
// the same window replaces the earlier instance.
PMAPI BOOL WinAssociateHelpInstance(HWND hwndHelpInstance, HWND hwndApp) {
  pm::ApiCall call;
  if (!hwndApp) return FALSE;
  if (!hwndHelpInstance) {
    associations().erase(hwndApp);
    return TRUE;
  }
  if (!instanceOf(hwndHelpInstance)) return FALSE;
  associations()[hwndApp] = hwndHelpInstance;
  return TRUE;
}

PMAPI HWND WinQueryHelpInstance(HWND hwndApp) {
  pm::ApiCall call;
  return associatedInstance(hwndApp);
}
