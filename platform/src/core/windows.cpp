// Window records: class registration, creation and destruction, the window tree, positions,
// visibility, enabled state, texts and window words.
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <map>
#include <vector>

#include "base/handles.h"
#include "base/rect.h"
#include "core/dialog.h"
#include "core/errors.h"
#include "core/input.h"
#include "core/paint.h"
#include "core/placement.h"
#include "core/queue.h"
#include "core/rest.h"
#include "core/session.h"
#include "core/window.h"
#include "gpi/fieldimage.h"
#include "gpi/font.h"
#include "pm/resources.h"

namespace pm {
namespace {

// Keeps each window as a shared record in a handle table and joins the records into a tree through
// handles, with two fixed root records outside the table. Creation checks everything first, then
// registers and links the record under the tree lock, gives a child of the desktop a backend
// surface and sends WM_CREATE. Calls that move, show, enable, reparent or destroy a window first
// hand themselves to its owner thread, then change the record, the backend and the screen area.
// Window procedures run without the tree lock and may destroy windows, so child lists are copied
// and handles looked up again after such calls. Classes live in a separate map with its own mutex.
HandleTable<Window> &windowTable() {
  static auto *table = new HandleTable<Window>(HandleTag::Window);
  return *table;
}

// Guards the class map. A class object is not changed once it is in the map: updates put a new
// object in its slot, so a window can read its own class without this mutex.
std::mutex g_classMutex;
// Callers hold g_classMutex. The map is allocated once and not freed, so it outlasts static
// destructors at exit.
std::map<std::string, std::shared_ptr<WindowClass>> &classes() {
  static auto *map = new std::map<std::string, std::shared_ptr<WindowClass>>();
  return *map;
}

// This root has no procedure, no queue and no WS_VISIBLE, so messages to it through callWindowProc
// give 0.
Window &objectWindow() {
  static auto *w = [] {
    auto *o = new Window();
    o->handle = HWND_OBJECT;
    return o;
  }();
  return *w;
}

// The roots are records that live for the whole process; shared pointers to them never own.
WindowPtr rootPtr(Window &root) {
  // The empty deleter lets callers hold a root like any other record; the default one would delete
  // the static record as soon as the last temporary pointer went away.
  return WindowPtr(&root, [](Window *) {});
}

// The caller holds the tree lock, as for linkChild. A child that is not in the list leaves it
// unchanged.
void unlinkChild(Window &parent, HWND child) {
  auto &c = parent.children;
  c.erase(std::remove(c.begin(), c.end(), child), c.end());
}

// Inserts child into parent's z-order: behind HWND_TOP (on top), HWND_BOTTOM or a sibling.
void linkChild(Window &parent, HWND child, HWND insertBehind) {
  // With children {A, B, C}, inserting behind B gives {A, B, child, C}: behind means one place
  // lower in z-order.
  auto &c = parent.children;
  if (insertBehind == HWND_BOTTOM) {
    c.push_back(child);
    return;
  }
  auto it = std::find(c.begin(), c.end(), insertBehind);
  // A handle that is no sibling falls through to the top instead of failing.
  if (insertBehind != HWND_TOP && it != c.end()) {
    c.insert(it + 1, child);
    return;
  }
  c.insert(c.begin(), child);
}

// A frame's control data asks for a title bar.
bool titleBarAsked(const Window &w, const void *ctlData) {
  // The control data of other classes has a layout of its own, so it must not be read as a
  // FRAMECDATA.
  if (!ctlData || !w.cls || w.cls->name != WC_FRAME) return false;
  FRAMECDATA data{};
  // Reads just the leading size field first. The caller's structure may be shorter than
  // FRAMECDATA, and the full copy below is made once cb says that all of it is there.
  std::memcpy(&data, ctlData, sizeof data.cb);
  if (data.cb < sizeof data) return false;
  std::memcpy(&data, ctlData, sizeof data);
  return (data.flCreateFlags & FCF_TITLEBAR) != 0;
}

// Popup classes stay popups even with an owner. Another top-level window becomes a dialog when its
// owner is a real window.
NativeWindowDesc nativeDescFor(const Window &w) {
  NativeWindowDesc desc;
  desc.hwnd = w.handle;
  desc.kind = (w.cls && w.cls->popup) ? NativeKind::Popup : NativeKind::Frame;
  if (desc.kind == NativeKind::Frame && w.owner && !isRoot(w.owner)) {
    desc.kind = NativeKind::Dialog;
    // The owner may be a control deep inside a window, so the dialog is tied to the top-level
    // window around it. An owner among the object windows gives 0 here.
    desc.transientFor = topLevelOf(w.owner);
  }
  // A window at 10,20 of size 300 by 200 gives left 10, bottom 20, right 310, top 220.
  desc.rect = RECTL{w.x, w.y, w.x + w.cx, w.y + w.cy};
  desc.title = w.text;
  desc.decorated = w.titleBar;
  return desc;
}

// The array ends at the entry with id 0, and a null array sets nothing. When an id occurs twice
// the later entry wins.
void applyPresParamDefs(Window &w, const PMPRESPARAMDEF *defs) {
  for (const PMPRESPARAMDEF *d = defs; d && d->id != 0; ++d) {
    std::vector<unsigned char> value;
    if (d->id == PP_FONTNAMESIZE) {
      if (!d->font) continue;
      // The terminating zero is stored with the font name, so the bytes can be used as a C string.
      value.assign(d->font, d->font + std::strlen(d->font) + 1);
    } else {
      // Drops the top byte, so 0xFF123456 is stored as 0x123456, in the machine's own byte order.
      ULONG rgb = d->rgb & 0xFFFFFF;
      value.resize(sizeof rgb);
      std::memcpy(value.data(), &rgb, sizeof rgb);
    }
    w.presParams[d->id] = std::move(value);
  }
}

// The sign is tested before the cast, because a negative index would become a huge number and the
// sum could wrap back into range. With 8 bytes of words, a 4-byte value fits at index 4 (4 + 4 =
// 8) but not at 5.
bool wordRange(const Window &w, LONG index, size_t size) {
  if (index < 0 || static_cast<size_t>(index) + size > w.words.size()) {
    setError(PMERR_PARAMETER_OUT_OF_RANGE, "Window word index out of range");
    return false;
  }
  return true;
}

// A value kept in the window words at byte offset index; false, with the error set, when it
// does not fit there.
template <typename T>
bool readWord(const Window &w, LONG index, T &value) {
  // On failure value is left as it was, which is why callers preset it to zero. The copy goes
  // through memcpy because index need not be aligned for the type.
  if (!wordRange(w, index, sizeof value)) return false;
  std::memcpy(&value, w.words.data() + index, sizeof value);
  return true;
}

// The type of value decides how many bytes are written, so a word must be read back with the same
// width it was stored with.
template <typename T>
bool writeWord(Window &w, LONG index, const T &value) {
  if (!wordRange(w, index, sizeof value)) return false;
  std::memcpy(w.words.data() + index, &value, sizeof value);
  return true;
}

// Windows on the screen (the desktop and its descendants) are drawn, fed with input and given
// to the backend by the display thread only.
constexpr const char *kScreenWindowsMessage =
    "Windows on the screen belong to the display thread (the first thread with a message queue)";

// False for the object tree, which is what lets threads other than the display thread create
// windows there.
bool onScreenTree(HWND hwnd) { return hwnd == HWND_DESKTOP || isDescendant(hwnd, HWND_DESKTOP); }

// Must run after the record has its new size: the old size goes in mp1, and the new one is read
// from the record for mp2.
void sendSize(const WindowPtr &w, LONG oldCx, LONG oldCy) {
  callWindowProc(w, WM_SIZE, MPFROM2SHORT(oldCx, oldCy), MPFROM2SHORT(w->cx, w->cy));
}

void destroyTree(const WindowPtr &w) {
  // Set before any procedure runs, so that a nested WinDestroyWindow returns at once and
  // WinIsWindow already answers no. The handle still resolves until the end, so WM_DESTROY
  // handlers can query the window.
  w->destroying = true;
  forgetWindowInput(w->handle);
  // The window hears of its end before its children do (parent first).
  callWindowProc(w, WM_DESTROY, MPVOID, MPVOID);
  // Each child unlinks itself from the parent's list as it goes, so the loop needs a copy. The
  // lock is released before the children's procedures are called.
  std::vector<HWND> children;
  {
    std::lock_guard<std::recursive_mutex> lock(treeLock());
    children = w->children;
  }
  for (HWND child : children)
    if (WindowPtr c = findWindow(child)) destroyTree(c);
  // Done after the procedures have run, so that a timer started or a text laid out while handling
  // WM_DESTROY is dropped too.
  removeTimersOf(w->handle);
  forgetShapedText(w->handle);
  {
    std::lock_guard<std::recursive_mutex> lock(treeLock());
    // The link and the handle go under one lock, so a thread walking the tree with the lock held
    // does not meet a child that is listed but no longer found. Children have left the table
    // before their parent does.
    if (WindowPtr parent = findWindow(w->parent)) unlinkChild(*parent, w->handle);
    windowTable().remove(w->handle);
  }
  // The surface goes after the handle, so by then no call can reach the window through its handle.
  if (w->native) {
    backend().destroyWindow(w->handle);
    noteTopLevelGone();
  }
}

// A hidden window keeps none of its laid-out lines: a menu of sixty zones or a helper window
// waiting to be shown again lays them out again when it is.
void forgetLinesOfTree(const Window &w) {
  forgetShapedText(w.handle);
  std::vector<HWND> children;
  {
    std::lock_guard<std::recursive_mutex> lock(treeLock());
    children = w.children;
  }
  for (HWND child : children)
    if (WindowPtr c = findWindow(child)) forgetLinesOfTree(*c);
}

}  // namespace

// Defined here because the unique pointers in the record need the complete FieldImage and
// DialogState types, which window.h only declares.
Window::~Window() = default;

// Recursive, so that code holding the lock can call helpers such as topLevelOf or isDescendant,
// which take it again.
std::recursive_mutex &treeLock() {
  static auto *m = new std::recursive_mutex();
  return *m;
}

Window &desktopWindow() {
  static auto *w = [] {
    auto *d = new Window();
    d->handle = HWND_DESKTOP;
    // Lets queries of the desktop's own style, such as WinQueryWindowPos, report it as shown.
    d->style = WS_VISIBLE;
    return d;
  }();
  return *w;
}

bool isRoot(HWND hwnd) { return hwnd == HWND_DESKTOP || hwnd == HWND_OBJECT; }

// The roots are answered by their constant handles since they were not added to the table. A
// window under destruction is still found until destroyTree removes it, so callers that care must
// test its destroying flag.
WindowPtr findWindow(HWND hwnd) {
  // The desktop's size is the screen's, set when the session starts.
  if (hwnd == HWND_DESKTOP) return rootPtr(desktopWindow());
  if (hwnd == HWND_OBJECT) return rootPtr(objectWindow());
  return windowTable().find(hwnd);
}

WindowPtr checkWindow(HWND hwnd) {
  WindowPtr w = findWindow(hwnd);
  if (!w) setInvalidWindowError(hwnd);
  return w;
}

WindowPtr registerWindow(std::shared_ptr<Window> w) {
  // The handle does not exist before this. WinCreateWindow calls it with the tree lock held, so
  // that the window becomes findable and linked in one step.
  w->handle = windowTable().add(w);
  return w;
}

bool isTopLevel(const Window &w) { return w.parent == HWND_DESKTOP; }

HWND topLevelOf(HWND hwnd) {
  std::lock_guard<std::recursive_mutex> lock(treeLock());
  WindowPtr w = findWindow(hwnd);
  while (w && !isRoot(w->handle)) {
    if (w->parent == HWND_DESKTOP) return w->handle;
    w = findWindow(w->parent);
  }
  // Also reached when a parent on the way up is no longer in the table.
  return 0;
}

bool isDescendant(HWND hwnd, HWND ancestor) {
  std::lock_guard<std::recursive_mutex> lock(treeLock());
  for (WindowPtr w = findWindow(hwnd); w; w = findWindow(w->parent)) {
    // Compared before the root test, so that a root can itself be the ancestor asked about.
    if (w->handle == ancestor) return true;
    if (isRoot(w->handle)) break;
  }
  return false;
}

RECTL rectInTopLevel(const Window &w) {
  RECTL r{0, 0, w.cx, w.cy};
  const Window *cur = &w;
  // Stops below the root, so the top-level window's own position is left out. A 50 by 12 field at
  // 5,5 in a group at 10,20 of a top-level window gives {5,5,55,17}, then {15,25,65,37}.
  while (!isRoot(cur->parent) && cur->parent) {
    r.xLeft += cur->x;
    r.xRight += cur->x;
    r.yBottom += cur->y;
    r.yTop += cur->y;
    WindowPtr p = findWindow(cur->parent);
    if (!p) break;
    cur = p.get();
  }
  return r;
}

// Unlike rectInTopLevel this adds the top-level window's position as well: a field at 5,5 in a
// group at 10,20 of a window at 100,100 starts at 115,125.
POINTL originOnDesktop(const Window &w) {
  POINTL p{0, 0};
  const Window *cur = &w;
  WindowPtr hold;
  while (cur && !isRoot(cur->handle)) {
    p.x += cur->x;
    p.y += cur->y;
    // hold keeps the record that cur points to alive until the next step has read its parent.
    hold = findWindow(cur->parent);
    cur = hold.get();
  }
  return p;
}

bool isShowingInTree(const Window &w) {
  const Window *cur = &w;
  WindowPtr hold;
  while (cur && !isRoot(cur->handle)) {
    if (!(cur->style & WS_VISIBLE)) return false;
    hold = findWindow(cur->parent);
    cur = hold.get();
  }
  // The walk has to end at the desktop. An object window is not showing even if it and its
  // ancestors have WS_VISIBLE, nor is a window whose parent chain is broken.
  return cur && cur->handle == HWND_DESKTOP;
}

// One disabled ancestor is enough for false, whereas WinIsWindowEnabled looks at the window's own
// bit alone.
bool isEnabledInTree(const Window &w) {
  const Window *cur = &w;
  WindowPtr hold;
  while (cur && !isRoot(cur->handle)) {
    if (cur->style & WS_DISABLED) return false;
    hold = findWindow(cur->parent);
    cur = hold.get();
  }
  return true;
}

// The pointer returned stays valid when the class is registered again; it then refers to the
// earlier definition.
std::shared_ptr<const WindowClass> findClass(const char *name) {
  if (!name) return nullptr;
  std::lock_guard<std::mutex> lock(g_classMutex);
  auto it = classes().find(name);
  return it == classes().end() ? nullptr : it->second;
}

void markPopupClass(const char *name) {
  std::lock_guard<std::mutex> lock(g_classMutex);
  auto it = classes().find(name ? name : "");
  if (it != classes().end()) {
    // Replaces the class by a changed copy. Windows that exist already keep the old object, so the
    // mark counts for windows created afterwards. A name that is not registered is ignored.
    auto copy = std::make_shared<WindowClass>(*it->second);
    copy->popup = true;
    it->second = copy;
  }
}

void setClassPointerFilter(const char *name, bool (*filter)(const Window &w)) {
  std::lock_guard<std::mutex> lock(g_classMutex);
  auto it = classes().find(name ? name : "");
  if (it != classes().end()) {
    auto copy = std::make_shared<WindowClass>(*it->second);
    // As with the popup mark, windows created earlier hold the old class object and with it the
    // old filter.
    copy->passesPointer = filter;
    it->second = copy;
  }
}

void *windowClassData(HWND hwnd) {
  WindowPtr w = findWindow(hwnd);
  return w ? w->classData : nullptr;
}

void setWindowClassData(HWND hwnd, void *data) {
  // The record does not own this pointer and frees nothing when it goes. Whoever sets the data has
  // to release it.
  if (WindowPtr w = findWindow(hwnd)) w->classData = data;
}

bool runOnOwnerThread(const Window &w, const std::function<void()> &call) {
  // A window without a queue, such as a root, counts as the caller's own.
  if (!w.queue || w.queue->thread == std::this_thread::get_id()) return false;
  // Still answers true when the thread is gone, so the caller must not carry on itself. It returns
  // its preset result, which is why callers start with FALSE.
  if (!callOnQueueThread(w.queue, call))
    setError(PMERR_NO_MSG_QUEUE, "The window's thread ended before answering");
  return true;
}

MRESULT callWindowProc(const WindowPtr &w, ULONG msg, MPARAM mp1, MPARAM mp2) {
  if (!w || !w->proc) return 0;
  // The procedure may destroy its own window, which takes the record out of the table. This
  // reference keeps it valid until the call returns.
  WindowPtr keep = w;
  ProgramCall program;
  return keep->proc(keep->handle, msg, mp1, mp2);
}

// For a shown frame, its shown button and a hidden frame, tops holds just the first frame and
// topOf becomes {0, 0, -1}. The backend's one answer is then spread over the windows by these
// indexes.
std::vector<bool> windowsShowing(const std::vector<HWND> &hwnds) {
  std::vector<HWND> tops;
  std::map<HWND, size_t> topIndex;
  std::vector<long> topOf(hwnds.size(), -1);  // index into tops; -1: not showing
  for (size_t i = 0; i < hwnds.size(); ++i) {
    WindowPtr w = findWindow(hwnds[i]);
    if (!w || isRoot(hwnds[i]) || !isShowingInTree(*w)) continue;
    const HWND top = topLevelOf(hwnds[i]);
    if (!top) continue;
    // The index is stored the first time a top-level window is met; later windows in it get the
    // same index back.
    auto [at, added] = topIndex.emplace(top, tops.size());
    if (added) tops.push_back(top);
    topOf[i] = static_cast<long>(at->second);
  }
  std::vector<bool> topShowing(tops.size(), false);
  // The answers are matched by position, so the backend must return one per entry of tops, in the
  // same order.
  if (!tops.empty()) runWithBackend([&] { topShowing = backend().windowsShowing(tops); });
  std::vector<bool> showing(hwnds.size(), false);
  for (size_t i = 0; i < hwnds.size(); ++i) {
    // Roots were skipped in the first loop. The desktop counts as showing, while the object root
    // stays false.
    if (hwnds[i] == HWND_DESKTOP) showing[i] = true;
    if (topOf[i] >= 0) showing[i] = topShowing[static_cast<size_t>(topOf[i])];
  }
  return showing;
}

}  // namespace pm

using namespace pm;

PMAPI BOOL WinRegisterClass(HAB, PCSZ pszClassName, PFNWP pfnWndProc, ULONG flStyle,
                            ULONG cbWindowData) {
  ApiCall call;
  if (!pszClassName || !*pszClassName || !pfnWndProc) {
    setError(PMERR_INVALID_PARAMETER, "A window class needs a name and a procedure");
    return FALSE;
  }
  auto cls = std::make_shared<WindowClass>();
  cls->name = pszClassName;
  cls->proc = pfnWndProc;
  cls->style = flStyle;
  cls->cbWindowData = cbWindowData;
  std::lock_guard<std::mutex> lock(g_classMutex);
  // A new name gets an empty slot here, so a filled one means that the class was registered
  // before.
  auto &slot = classes()[cls->name];
  if (slot) {
    // Registering again replaces the procedure, style and word size but keeps the popup mark and
    // pointer filter, which are set by separate calls.
    cls->popup = slot->popup;
    cls->passesPointer = slot->passesPointer;
  }
  slot = cls;
  return TRUE;
}

// All checks come before the record is made, so a refusal up to that point leaves nothing to undo.
// From registration on, the window is visible to other code, and a failure has to go through
// WinDestroyWindow.
PMAPI HWND WinCreateWindow(HWND hwndParent, PCSZ pszClass, PCSZ pszName, ULONG flStyle, LONG x,
                           LONG y, LONG cx, LONG cy, HWND hwndOwner, HWND hwndInsertBehind,
                           ULONG id, PVOID pCtlData, PVOID pPresParams) {
  ApiCall call;
  // A queue exists only in a session with a display.
  std::shared_ptr<Queue> queue = currentQueue();
  if (!queue) {
    setError(PMERR_NO_MSG_QUEUE, "The calling thread has no message queue");
    return 0;
  }
  WindowPtr parent = checkWindow(hwndParent);
  if (!parent) return 0;
  if (onScreenTree(hwndParent) && !onDisplayThread()) {
    setError(PMERR_WRONG_THREAD, kScreenWindowsMessage);
    return 0;
  }
  auto cls = findClass(pszClass);
  if (!cls) {
    setError(PMERR_CLASS_NOT_FOUND, "Window class not registered");
    return 0;
  }
  if (hwndOwner && !findWindow(hwndOwner)) {
    setInvalidWindowError(hwndOwner);
    return 0;
  }
  auto w = std::make_shared<Window>();
  w->cls = cls;
  w->proc = cls->proc;
  w->parent = parent->handle;
  w->owner = hwndOwner;
  w->id = id;
  // WS_VISIBLE is held back until WM_CREATE has succeeded, since showing needs the placement,
  // backend and WM_SHOW steps of WinSetWindowPos. Of the class style just these two bits become
  // window style.
  w->style = (flStyle & ~WS_VISIBLE) | (cls->style & (CS_CLIPCHILDREN | CS_SAVEBITS));
  w->text = pszName ? pszName : "";
  w->x = x;
  w->y = y;
  // A negative size becomes 0. The asked size starts equal to the real one and is kept apart
  // because placement may later reduce the real one.
  w->cx = w->askedCx = std::max<LONG>(cx, 0);
  w->cy = w->askedCy = std::max<LONG>(cy, 0);
  // There is room for at least one pointer at offset 0, whatever the class asked for: with 8-byte
  // pointers, a class asking for 4 bytes gets 8.
  w->words.assign(std::max<size_t>(sizeof(void *), cls->cbWindowData), 0);
  w->queue = queue;
  // Inherited from the parent, so that controls created inside a dialog item find the same
  // resources.
  if (WindowPtr p = findWindow(hwndParent); p && !isRoot(hwndParent))
    w->resourceModule = p->resourceModule;
  applyPresParamDefs(*w, static_cast<const PMPRESPARAMDEF *>(pPresParams));
  {
    std::lock_guard<std::recursive_mutex> lock(treeLock());
    registerWindow(w);
    // A zero insert position means on top. Dialog items have to pass HWND_BOTTOM to keep their
    // template order.
    linkChild(*parent, w->handle, hwndInsertBehind ? hwndInsertBehind : HWND_TOP);
  }
  if (w->parent == HWND_DESKTOP) {
    // The title bar has to be known before the backend window is described, because the
    // description copies it.
    w->native = true;
    w->titleBar = titleBarAsked(*w, pCtlData);
    backend().createWindow(nativeDescFor(*w));
  }
  // The procedure sees the caller's values, with WS_VISIBLE and unclamped sizes, not those in the
  // record.
  CREATESTRUCT cs{pPresParams, pCtlData, id,      hwndInsertBehind, hwndOwner, cy,        cx,
                  y,           x,        flStyle, pszName,          pszClass,  hwndParent};
  // Any answer but zero refuses the creation.
  if (callWindowProc(w, WM_CREATE, pCtlData, &cs) != 0) {
    // Recorded last: the procedures that hear of the destruction make calls of their own.
    WinDestroyWindow(w->handle);
    setError(PMERR_INVALID_PARAMETER, "The window refused its creation");
    return 0;
  }
  // The procedure may have destroyed the window and still answered 0, so the handle is looked up
  // once more before it is shown or returned.
  if (!findWindow(w->handle)) return 0;
  if (flStyle & WS_VISIBLE) WinShowWindow(w->handle, TRUE);
  return w->handle;
}

PMAPI BOOL WinDestroyWindow(HWND hwnd) {
  ApiCall call;
  WindowPtr w = checkWindow(hwnd);
  if (!w || isRoot(hwnd)) {
    if (w) setError(PMERR_INVALID_HWND, "The desktop cannot be destroyed");
    return FALSE;
  }
  BOOL result = FALSE;
  // The whole call is repeated on the owner thread, where runOnOwnerThread answers false and the
  // work below is done. Capturing result by reference works because this thread waits.
  if (runOnOwnerThread(*w, [&] { result = WinDestroyWindow(hwnd); })) return result;
  // Reached when a handler of WM_DESTROY destroys the same window again; the outer call finishes
  // the work.
  if (w->destroying) return TRUE;
  // Must come before the tree is taken apart, as the area is found through the window's place and
  // its parents. A top-level window needs none of this, since its surface disappears.
  if (!isTopLevel(*w) && isShowingInTree(*w)) invalidateWindowArea(*w);
  destroyTree(w);
  return TRUE;
}

// Uses findWindow, so asking about a stale handle records no error.
PMAPI BOOL WinIsWindow(HAB, HWND hwnd) {
  ApiCall call;
  WindowPtr w = findWindow(hwnd);
  return w && !isRoot(hwnd) && !w->destroying;
}

PMAPI PFNWP WinSubclassWindow(HWND hwnd, PFNWP pfnwp) {
  ApiCall call;
  WindowPtr w = checkWindow(hwnd);
  if (!w || isRoot(hwnd) || !pfnwp) {
    if (w) setError(PMERR_INVALID_PARAMETER, "No procedure to subclass with");
    return nullptr;
  }
  // The record holds one procedure, so a caller that wants to pass messages on has to keep the one
  // returned.
  PFNWP old = w->proc;
  w->proc = pfnwp;
  return old;
}

PMAPI HWND WinQueryWindow(HWND hwnd, LONG cmd) {
  ApiCall call;
  // Held for the whole query, so that the sibling list cannot change between the search and the
  // step to the neighbour.
  std::lock_guard<std::recursive_mutex> lock(treeLock());
  WindowPtr w = checkWindow(hwnd);
  if (!w) return 0;
  switch (cmd) {
    case QW_PARENT:
      return w->parent;
    case QW_OWNER:
    case QW_FRAMEOWNER:
      return w->owner;
    case QW_TOP:
      return w->children.empty() ? 0 : w->children.front();
    case QW_BOTTOM:
      return w->children.empty() ? 0 : w->children.back();
    case QW_NEXT:
    case QW_PREV: {
      WindowPtr parent = findWindow(w->parent);
      if (!parent) return 0;
      auto &c = parent->children;
      auto it = std::find(c.begin(), c.end(), hwnd);
      if (it == c.end()) return 0;
      // Next means further down in z-order: for {A, B, C}, the next of A is B, and both the
      // previous of A and the next of C are 0.
      if (cmd == QW_NEXT) return (it + 1) == c.end() ? 0 : *(it + 1);
      return it == c.begin() ? 0 : *(it - 1);
    }
    default:
      setError(PMERR_PARAMETER_OUT_OF_RANGE, "Unknown WinQueryWindow relation");
      return 0;
  }
}

PMAPI BOOL WinSetParent(HWND hwnd, HWND hwndNewParent, BOOL fRedraw) {
  ApiCall call;
  WindowPtr w = checkWindow(hwnd);
  WindowPtr parent = checkWindow(hwndNewParent);
  if (!w || !parent || isRoot(hwnd)) return FALSE;
  BOOL result = FALSE;
  if (runOnOwnerThread(*w, [&] { result = WinSetParent(hwnd, hwndNewParent, fRedraw); }))
    return result;
  // Checked after the switch of threads, since it is the owner thread that would have to be the
  // display thread.
  if (onScreenTree(hwndNewParent) && !onDisplayThread()) {
    setError(PMERR_WRONG_THREAD, kScreenWindowsMessage);
    return FALSE;
  }
  // A cycle would keep every walk towards the root from ending. isDescendant is also true for the
  // window itself, so it cannot become its own parent.
  if (isDescendant(hwndNewParent, hwnd)) {
    setError(PMERR_INVALID_PARAMETER, "A window cannot become its own descendant's child");
    return FALSE;
  }
  if (w->parent == hwndNewParent) return TRUE;
  bool wasTop = w->native;
  // The old area is marked while the window is still linked to its old parent; the call at the end
  // covers the new place.
  if (fRedraw && !wasTop) invalidateWindowArea(*w);
  {
    std::lock_guard<std::recursive_mutex> lock(treeLock());
    if (WindowPtr old = findWindow(w->parent)) unlinkChild(*old, hwnd);
    // The window's x and y are not converted: the same numbers now count from the new parent's
    // origin.
    w->parent = hwndNewParent;
    linkChild(*parent, hwnd, HWND_TOP);
  }
  // Having a surface follows from being a child of the desktop, so it is dropped or created when
  // the window crosses that border. A move between two inner parents touches no surface.
  if (wasTop && hwndNewParent != HWND_DESKTOP) {
    backend().destroyWindow(hwnd);
    w->native = false;
  } else if (!wasTop && hwndNewParent == HWND_DESKTOP) {
    w->native = true;
    backend().createWindow(nativeDescFor(*w));
    // The style bit is already set, so WinShowWindow would see nothing to change; the new surface
    // has to be shown directly.
    if (w->style & WS_VISIBLE) backend().showWindow(hwnd, true);
  }
  invalidateWindowArea(*w);
  return TRUE;
}

PMAPI BOOL WinSetOwner(HWND hwnd, HWND hwndNewOwner) {
  ApiCall call;
  WindowPtr w = checkWindow(hwnd);
  if (!w || isRoot(hwnd)) return FALSE;
  if (hwndNewOwner && !checkWindow(hwndNewOwner)) return FALSE;
  // Changes the record alone. The backend's window kind and its transient parent are chosen from
  // the owner when the surface is created.
  w->owner = hwndNewOwner;
  return TRUE;
}

PMAPI HWND WinWindowFromID(HWND hwndParent, ULONG id) {
  ApiCall call;
  std::lock_guard<std::recursive_mutex> lock(treeLock());
  WindowPtr parent = checkWindow(hwndParent);
  if (!parent) return 0;
  for (HWND child : parent->children) {
    WindowPtr c = findWindow(child);
    // Looks at direct children from the top down, so the topmost of several with the same id wins.
    // Children being destroyed are passed over.
    if (c && c->id == id && !c->destroying) return child;
  }
  setError(PMERR_NOT_FOUND, "No child window with this id");
  return 0;
}

PMAPI BOOL WinQueryClassName(HWND hwnd, LONG cchMax, PCHAR pch) {
  ApiCall call;
  WindowPtr w = checkWindow(hwnd);
  if (!w || missing(pch) || cchMax <= 0 || !w->cls) return FALSE;
  // Long names are cut to leave room for the zero: with cchMax 5, "#static" comes back as "#sta".
  std::strncpy(pch, w->cls->name.c_str(), cchMax - 1);
  pch[cchMax - 1] = '\0';
  return TRUE;
}

PMAPI BOOL WinSetWindowText(HWND hwnd, PCSZ pszText) {
  ApiCall call;
  WindowPtr w = checkWindow(hwnd);
  if (!w || isRoot(hwnd)) return FALSE;
  // The text goes to the window's procedure as a message rather than into the record, so that a
  // control or a subclass can react to it. A null text is sent as an empty one.
  WinSendMsg(hwnd, WM_SETWINDOWPARAMS, MPFROMP(pszText ? pszText : ""), MPVOID);
  return TRUE;
}

PMAPI LONG WinQueryWindowText(HWND hwnd, LONG cchBufferMax, PCHAR pchBuffer) {
  ApiCall call;
  WindowPtr w = checkWindow(hwnd);
  if (!w || missing(pchBuffer) || cchBufferMax <= 0) return 0;
  return LONGFROMMR(
      WinSendMsg(hwnd, WM_QUERYWINDOWPARAMS, MPFROMP(pchBuffer), MPFROMLONG(cchBufferMax)));
}

PMAPI LONG WinQueryWindowTextLength(HWND hwnd) {
  ApiCall call;
  WindowPtr w = checkWindow(hwnd);
  if (!w) return 0;
  // The same message as in WinQueryWindowText, but without a buffer, asks for the length.
  return LONGFROMMR(WinSendMsg(hwnd, WM_QUERYWINDOWPARAMS, MPVOID, MPVOID));
}

PMAPI BOOL WinSetDlgItemText(HWND hwndDlg, ULONG idItem, PCSZ pszText) {
  ApiCall call;
  HWND item = WinWindowFromID(hwndDlg, idItem);
  return item ? WinSetWindowText(item, pszText) : FALSE;
}

PMAPI ULONG WinQueryDlgItemText(HWND hwndDlg, ULONG idItem, LONG cchBufferMax, PSZ pchBuffer) {
  ApiCall call;
  HWND item = WinWindowFromID(hwndDlg, idItem);
  if (!item) {
    // Leaves an empty string when there is no such item, so the caller can use the buffer without
    // checking the result.
    if (pchBuffer && cchBufferMax > 0) pchBuffer[0] = '\0';
    return 0;
  }
  return static_cast<ULONG>(WinQueryWindowText(item, cchBufferMax, pchBuffer));
}

PMAPI BOOL WinSetDlgItemShort(HWND hwndDlg, ULONG idItem, USHORT usValue, BOOL fSigned) {
  ApiCall call;
  char text[16];
  // The 16 bits 0xFFFF become "-1" when signed and "65535" otherwise; both fit the buffer easily.
  if (fSigned)
    std::snprintf(text, sizeof text, "%d", static_cast<int>(static_cast<SHORT>(usValue)));
  else
    std::snprintf(text, sizeof text, "%u", static_cast<unsigned>(usValue));
  return WinSetDlgItemText(hwndDlg, idItem, text);
}

PMAPI MRESULT WinSendDlgItemMsg(HWND hwndDlg, ULONG idItem, ULONG msg, MPARAM mp1, MPARAM mp2) {
  ApiCall call;
  HWND item = WinWindowFromID(hwndDlg, idItem);
  return item ? WinSendMsg(item, msg, mp1, mp2) : 0;
}

// Works in a fixed order: placement, size and position, z-order, showing or hiding, and activation
// last, so that a window can be placed, shown and activated in one call. Messages go out after the
// record has its new values.
PMAPI BOOL WinSetWindowPos(HWND hwnd, HWND hwndInsertBehind, LONG x, LONG y, LONG cx, LONG cy,
                           ULONG fl) {
  ApiCall call;
  WindowPtr w = checkWindow(hwnd);
  if (!w || isRoot(hwnd)) {
    if (w) setError(PMERR_INVALID_HWND, "The desktop has no position to set");
    return FALSE;
  }
  BOOL result = FALSE;
  if (runOnOwnerThread(*w,
                       [&] { result = WinSetWindowPos(hwnd, hwndInsertBehind, x, y, cx, cy, fl); }))
    return result;
  // The visibility the window will have after the call, with SWP_SHOW winning over SWP_HIDE.
  // showsNow is true just for the step from hidden to shown.
  const bool showing = (fl & SWP_SHOW) || (!(fl & SWP_HIDE) && (w->style & WS_VISIBLE));
  const bool showsNow = showing && !(w->style & WS_VISIBLE);
  if (w->native) {
    // A top-level window gets its place and size by the placement rule (core/placement.h),
    // which remembers the size asked for.
    if (fl & SWP_SIZE) {
      w->askedCx = std::max<LONG>(cx, 0);
      w->askedCy = std::max<LONG>(cy, 0);
    }
    // Showing a hidden window places it again even without a move or size flag, since the screen
    // may allow it a different place or size.
    if ((fl & (SWP_MOVE | SWP_SIZE)) || showsNow) {
      // A position not given comes from the record, but the size comes from the asked one, so a
      // window once cut down can regain its full size.
      const LONG left = (fl & SWP_MOVE) ? x : w->x, bottom = (fl & SWP_MOVE) ? y : w->y;
      const RECTL placed =
          placeTopLevel(*w, RECTL{left, bottom, left + w->askedCx, bottom + w->askedCy}, showing,
                        showsNow && !w->shownBefore);
      x = placed.xLeft;
      y = placed.yBottom;
      cx = placed.xRight - placed.xLeft;
      cy = placed.yTop - placed.yBottom;
      // Both flags are set so that the placement's answer is applied in full, even when the caller
      // asked for a move alone.
      fl |= SWP_MOVE | SWP_SIZE;
    }
  }
  const LONG oldX = w->x, oldY = w->y, oldCx = w->cx, oldCy = w->cy;
  // Compared with the old values, so repeating the same position or size sends no message and
  // repaints nothing.
  const bool move = (fl & SWP_MOVE) && (x != oldX || y != oldY);
  const bool size =
      (fl & SWP_SIZE) && (std::max<LONG>(cx, 0) != oldCx || std::max<LONG>(cy, 0) != oldCy);
  if (move || size) {
    // Marks the area the child is about to leave; the call after the change marks the one it now
    // covers.
    if (!w->native) invalidateWindowArea(*w);
    // Scrolled contents go back to their places before the window hears of its new size.
    if (w->native && size) unscrollContents(*w);
    if (fl & SWP_MOVE) {
      w->x = x;
      w->y = y;
    }
    if (fl & SWP_SIZE) {
      w->cx = std::max<LONG>(cx, 0);
      w->cy = std::max<LONG>(cy, 0);
    }
    if (w->native) {
      backend().setWindowRect(hwnd, RECTL{w->x, w->y, w->x + w->cx, w->y + w->cy});
      if (size) invalidateWindowArea(*w);
    } else {
      invalidateWindowArea(*w);
    }
    if (size) sendSize(w, oldCx, oldCy);
    // The WM_SIZE handler may have destroyed the window, so it is looked up before its contents
    // are fitted.
    if (w->native && size && findWindow(hwnd)) fitContents(w);
    if (move) callWindowProc(w, WM_MOVE, MPVOID, MPVOID);
  }
  if (fl & SWP_ZORDER) {
    HWND behind = hwndInsertBehind ? hwndInsertBehind : HWND_TOP;
    HWND nativeBehind = 0;
    {
      std::lock_guard<std::recursive_mutex> lock(treeLock());
      if (WindowPtr parent = findWindow(w->parent)) {
        // A sibling that no longer exists is treated as a request for the top.
        if (behind != HWND_TOP && behind != HWND_BOTTOM && !findWindow(behind)) behind = HWND_TOP;
        // Taken out first, so that the window is not listed twice. Moving A behind B in {A, B, C}
        // goes through {B, C} to {B, A, C}, and nativeBehind becomes B; it stays 0 for a window on
        // top.
        unlinkChild(*parent, hwnd);
        linkChild(*parent, hwnd, behind);
        auto &c = parent->children;
        auto it = std::find(c.begin(), c.end(), hwnd);
        if (it != c.begin()) nativeBehind = *(it - 1);
      }
    }
    if (w->native)
      backend().restackWindow(hwnd, nativeBehind);
    else
      invalidateWindowArea(*w);
  }
  if ((fl & SWP_SHOW) && !(w->style & WS_VISIBLE)) {
    // The bit is set before the backend and the procedure are told, so code running from there
    // already finds the window visible.
    w->style |= WS_VISIBLE;
    w->shownBefore = true;
    if (w->native) {
      backend().showWindow(hwnd, true);
      topLevelShown(hwnd);
    }
    invalidateWindowArea(*w);
    callWindowProc(w, WM_SHOW, MPFROMLONG(TRUE), MPVOID);
  } else if (fl & SWP_HIDE) {
    // Noted even if the dialog is not visible yet, because hiding it then changes no style bit and
    // would otherwise leave no trace.
    if (w->dialog && w->dialog->initializing) w->dialog->hiddenDuringInit = true;
  }
  if ((fl & SWP_HIDE) && !(fl & SWP_SHOW) && (w->style & WS_VISIBLE)) {
    // Done while WS_VISIBLE is still set, so the window still counts as showing when its area is
    // marked.
    if (!w->native) invalidateWindowArea(*w);
    w->style &= ~WS_VISIBLE;
    if (w->native) {
      backend().showWindow(hwnd, false);
      forgetLinesOfTree(*w);
      noteTopLevelGone();
    }
    // A hidden window must not keep input state; this runs before its procedure hears of the
    // change.
    forgetWindowInput(hwnd);
    callWindowProc(w, WM_SHOW, MPFROMLONG(FALSE), MPVOID);
  }
  if (fl & SWP_ACTIVATE) WinSetActiveWindow(HWND_DESKTOP, hwnd);
  return TRUE;
}

PMAPI BOOL WinQueryWindowPos(HWND hwnd, PSWP pswp) {
  ApiCall call;
  WindowPtr w = checkWindow(hwnd);
  if (!w || missing(pswp)) return FALSE;
  *pswp = SWP{};
  pswp->x = w->x;
  pswp->y = w->y;
  pswp->cx = w->cx;
  pswp->cy = w->cy;
  pswp->hwnd = hwnd;
  // Reports the window's own bit, so a child of a hidden window can still be reported as shown.
  pswp->fl = (w->style & WS_VISIBLE) ? SWP_SHOW : SWP_HIDE;
  return TRUE;
}

PMAPI BOOL WinQueryWindowRect(HWND hwnd, PRECTL prclDest) {
  ApiCall call;
  WindowPtr w = checkWindow(hwnd);
  if (!w || missing(prclDest)) return FALSE;
  *prclDest = RECTL{0, 0, w->cx, w->cy};
  return TRUE;
}

PMAPI BOOL WinMapWindowPoints(HWND hwndFrom, HWND hwndTo, PPOINTL prgptl, LONG cwpt) {
  ApiCall call;
  WindowPtr from = checkWindow(hwndFrom ? hwndFrom : HWND_DESKTOP);
  WindowPtr to = checkWindow(hwndTo ? hwndTo : HWND_DESKTOP);
  if (!from || !to || (cwpt > 0 && missing(prgptl))) return FALSE;
  // Each point goes to desktop coordinates and back: from an origin of 100,50 to one of 30,20, the
  // point 5,5 becomes 75,35. A count of zero or less changes nothing and succeeds.
  POINTL a = originOnDesktop(*from), b = originOnDesktop(*to);
  for (LONG i = 0; i < cwpt; ++i) {
    prgptl[i].x += a.x - b.x;
    prgptl[i].y += a.y - b.y;
  }
  return TRUE;
}

PMAPI HWND WinWindowFromPoint(HWND hwnd, PPOINTL pptl, BOOL fChildren) {
  ApiCall call;
  WindowPtr parent = checkWindow(hwnd);
  if (!parent || missing(pptl)) return 0;
  return windowFromPoint(hwnd, *pptl, fChildren != FALSE, false);
}

PMAPI BOOL WinShowWindow(HWND hwnd, BOOL fShow) {
  ApiCall call;
  // Without move, size or z-order flags, the zeros for place and size are ignored.
  return WinSetWindowPos(hwnd, 0, 0, 0, 0, 0, fShow ? SWP_SHOW : SWP_HIDE);
}

PMAPI BOOL WinEnableWindow(HWND hwnd, BOOL fEnable) {
  ApiCall call;
  WindowPtr w = checkWindow(hwnd);
  if (!w || isRoot(hwnd)) return FALSE;
  BOOL result = FALSE;
  if (runOnOwnerThread(*w, [&] { result = WinEnableWindow(hwnd, fEnable); })) return result;
  bool enabled = !(w->style & WS_DISABLED);
  // Setting the state it already has sends no WM_ENABLE and repaints nothing.
  if (enabled == (fEnable != FALSE)) return TRUE;
  if (fEnable)
    w->style &= ~WS_DISABLED;
  else
    w->style |= WS_DISABLED;
  // Input state is dropped before the window hears that it is disabled.
  if (!fEnable) forgetWindowInput(hwnd);
  callWindowProc(w, WM_ENABLE, MPFROMLONG(fEnable ? TRUE : FALSE), MPVOID);
  invalidateWindowArea(*w);
  return TRUE;
}

PMAPI BOOL WinEnableControl(HWND hwndDlg, ULONG id, BOOL fEnable) {
  ApiCall call;
  HWND item = WinWindowFromID(hwndDlg, id);
  return item ? WinEnableWindow(item, fEnable) : FALSE;
}

PMAPI BOOL WinIsWindowVisible(HWND hwnd) {
  ApiCall call;
  WindowPtr w = checkWindow(hwnd);
  // Takes the ancestors into account but does not ask the backend; WinIsWindowShowing does both.
  return w && isShowingInTree(*w);
}

// The window's own state: a control of a disabled dialog owner keeps its look, it only gets
// no input.
PMAPI BOOL WinIsWindowEnabled(HWND hwnd) {
  ApiCall call;
  WindowPtr w = checkWindow(hwnd);
  return w && !(w->style & WS_DISABLED);
}

PMAPI BOOL WinIsWindowShowing(HWND hwnd) {
  ApiCall call;
  WindowPtr w = checkWindow(hwnd);
  if (!w) return FALSE;
  if (hwnd == HWND_DESKTOP) return TRUE;
  if (!isShowingInTree(*w)) return FALSE;
  HWND top = topLevelOf(hwnd);
  bool showing = false;
  // The style bits are checked first, so the backend is asked just for windows that could be
  // showing. An object window has no top-level window and gives FALSE.
  if (top) runWithBackend([&showing, top] { showing = backend().isWindowShowing(top); });
  return showing;
}

PMAPI BOOL WinSetWindowPtr(HWND hwnd, LONG index, PVOID p) {
  ApiCall call;
  WindowPtr w = checkWindow(hwnd);
  if (!w || isRoot(hwnd)) return FALSE;
  if (index == QWP_PFNWP) {
    if (!p) return FALSE;
    // Replaces the procedure like WinSubclassWindow, but does not hand back the old one; query it
    // first to be able to chain to it.
    w->proc = reinterpret_cast<PFNWP>(p);
    return TRUE;
  }
  return writeWord(*w, index, p) ? TRUE : FALSE;
}

PMAPI PVOID WinQueryWindowPtr(HWND hwnd, LONG index) {
  ApiCall call;
  WindowPtr w = checkWindow(hwnd);
  if (!w || isRoot(hwnd)) return nullptr;
  if (index == QWP_PFNWP) return reinterpret_cast<PVOID>(w->proc);
  PVOID p = nullptr;
  // An index out of range gives null with the error set, while a stored null pointer gives null
  // without one.
  readWord(*w, index, p);
  return p;
}

PMAPI BOOL WinSetWindowULong(HWND hwnd, LONG index, ULONG ul) {
  ApiCall call;
  WindowPtr w = checkWindow(hwnd);
  if (!w || isRoot(hwnd)) return FALSE;
  // The full mask replaces every style bit, and passing through WinSetWindowBits keeps the
  // messages for visibility and the enabled state.
  if (index == QWL_STYLE) return WinSetWindowBits(hwnd, QWL_STYLE, ul, 0xFFFFFFFFu);
  if (index == QWS_ID) {
    // Ids set here are cut to 16 bits: 0x12345 becomes 0x2345.
    w->id = ul & 0xFFFF;
    return TRUE;
  }
  return writeWord(*w, index, ul) ? TRUE : FALSE;
}

PMAPI ULONG WinQueryWindowULong(HWND hwnd, LONG index) {
  ApiCall call;
  WindowPtr w = checkWindow(hwnd);
  if (!w) return 0;
  if (index == QWL_STYLE) return w->style;
  if (index == QWS_ID) return w->id;
  // Not stored in the window words but worked out at each query.
  if (index == QWL_DEFBUTTON) return static_cast<ULONG>(defaultButtonOf(hwnd));
  ULONG ul = 0;
  readWord(*w, index, ul);
  return ul;
}

PMAPI BOOL WinSetWindowUShort(HWND hwnd, LONG index, USHORT us) {
  ApiCall call;
  WindowPtr w = checkWindow(hwnd);
  if (!w || isRoot(hwnd)) return FALSE;
  if (index == QWS_ID) {
    w->id = us;
    return TRUE;
  }
  return writeWord(*w, index, us) ? TRUE : FALSE;
}

PMAPI USHORT WinQueryWindowUShort(HWND hwnd, LONG index) {
  ApiCall call;
  WindowPtr w = checkWindow(hwnd);
  if (!w) return 0;
  if (index == QWS_ID) return static_cast<USHORT>(w->id);
  USHORT us = 0;
  readWord(*w, index, us);
  return us;
}

PMAPI BOOL WinSetWindowBits(HWND hwnd, LONG index, ULONG flData, ULONG flMask) {
  ApiCall call;
  WindowPtr w = checkWindow(hwnd);
  if (!w || isRoot(hwnd)) return FALSE;
  if (index == QWL_STYLE) {
    // Visibility and the enabled state change through their own calls, with their messages.
    ULONG keep = WS_VISIBLE | WS_DISABLED;
    // Bits under the mask come from flData, the rest from the old style: style 0x0F with data 0x05
    // and mask 0x03 gives 0x0C | 0x01 = 0x0D.
    ULONG wanted = (w->style & ~flMask) | (flData & flMask);
    // The two state bits keep their old values here, so that the comparisons below still see a
    // difference and the calls they make do not return early as having nothing to change.
    w->style = (w->style & keep) | (wanted & ~keep);
    if ((wanted & WS_DISABLED) != (w->style & WS_DISABLED))
      WinEnableWindow(hwnd, (wanted & WS_DISABLED) ? FALSE : TRUE);
    if ((wanted & WS_VISIBLE) != (w->style & WS_VISIBLE))
      WinShowWindow(hwnd, (wanted & WS_VISIBLE) ? TRUE : FALSE);
    invalidateWindowArea(*w);
    return TRUE;
  }
  ULONG ul = 0;
  // A bad index ends here with the error set. The write below covers the same four-byte range, so
  // its result needs no test.
  if (!readWord(*w, index, ul)) return FALSE;
  ULONG changed = (ul & ~flMask) | (flData & flMask);
  writeWord(*w, index, changed);
  return TRUE;
}

namespace pm {

void destroyWindowsOfQueue(Queue &q) {
  // The handles are gathered first, because destroying a window alters the child lists being
  // walked and runs procedures, which must not happen under the tree lock.
  std::vector<HWND> roots;
  {
    // Just the direct children of the two roots are compared with the queue; windows further down
    // go with their top-level or object window.
    std::lock_guard<std::recursive_mutex> lock(treeLock());
    for (Window *root : {&desktopWindow(), findWindow(HWND_OBJECT).get()})
      for (HWND h : root->children)
        if (WindowPtr w = findWindow(h); w && w->queue.get() == &q) roots.push_back(h);
  }
  // A window that went away with an earlier one is no longer found, and its call simply returns
  // FALSE.
  for (HWND h : roots) WinDestroyWindow(h);
}

}  // namespace pm
