// The window records of the layer.  A window is a record in a generation-checked handle table;
// HWND_DESKTOP and HWND_OBJECT are two root records whose children are the top-level windows
// (native, drawn by the backend) and object windows (never shown).  Children are kept in
// z-order, topmost first: a new window goes on top of its siblings unless it is inserted
// elsewhere, and dialog items are added at the bottom, so that the first item of a template is
// the topmost one and QW_NEXT walks the items in template order.
//
// Records are touched by the thread that owns the window; the few calls that other threads may
// make (posting, sending, broadcasting) take the tree lock to read parent and child links.
#pragma once

#include <atomic>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "pm/window.h"

namespace pm {

struct Queue;
struct DialogState;
class FieldImage;

struct WindowClass {
  std::string name;
  PFNWP proc = nullptr;
  ULONG style = 0;
  ULONG cbWindowData = 0;
  bool popup = false;  // top-level windows of the class are popups (menus, drop-down lists)
  // When it answers true for a window, the pointer passes through the window to what lies
  // under it (a group box lets its controls be clicked).
  bool (*passesPointer)(const struct Window &w) = nullptr;
};

struct Window {
  HWND handle = 0;
  std::shared_ptr<const WindowClass> cls;
  PFNWP proc = nullptr;  // the current procedure (after subclassing)
  HWND parent = 0;
  HWND owner = 0;
  std::vector<HWND> children;  // z-order, topmost first
  ULONG id = 0;
  ULONG style = 0;
  std::string text;
  LONG x = 0, y = 0, cx = 0, cy = 0;  // relative to the parent, bottom-left origin
  std::vector<unsigned char> words;   // window words; QWL_USER is the pointer at offset 0
  std::map<ULONG, std::vector<unsigned char>> presParams;
  void *classData = nullptr;   // private state of a system control class
  HMODULE resourceModule = 0;  // the module whose resources a dialog item came from
  std::shared_ptr<Queue> queue;
  bool updateEnabled = true;
  // Set on the owner thread when destruction begins; WinIsWindow reads it from any thread.
  std::atomic<bool> destroying{false};
  bool native = false;    // a top-level window with a backend surface
  bool titleBar = false;  // a frame created with FCF_TITLEBAR: the window manager decorates it
  bool hasDirty = false;
  RECTL dirty{};      // top-level windows: the area to repaint, in window coordinates
  RECTL paintRect{};  // the clip of the WM_PAINT being delivered
  bool inPaint = false;
  std::unique_ptr<FieldImage> field;  // a field that draws a new text directly (PmKeepFieldImage)
  std::vector<HWND> fields;           // top-level windows: the fields whose image was taken in it
  HWND focusChild = 0;                // top-level windows: the window that last had the focus in it
  bool inSwitchList = false;
  std::string switchTitle;
  // Top-level windows, for their placement (core/placement.h): the window manager hints, the
  // size the program asked for (the work area may allow less), whether the window was shown
  // before, and how its contents scroll when it is smaller than they are.
  ULONG hints = 0;
  LONG askedCx = 0, askedCy = 0;
  bool shownBefore = false;
  POINTL contentShift{0, 0};    // added to every child's place by scrolling
  HWND scrollBars[2] = {0, 0};  // vertical, horizontal; 0 while the contents fit
  std::unique_ptr<DialogState> dialog;
  ~Window();
};

using WindowPtr = std::shared_ptr<Window>;

std::recursive_mutex &treeLock();

// The record of a handle, or nullptr (without recording an error).
WindowPtr findWindow(HWND hwnd);
// The record of a handle; records PMERR_INVALID_HWND when there is none.
WindowPtr checkWindow(HWND hwnd);
bool isRoot(HWND hwnd);
Window &desktopWindow();

// The top-level (native) window of a window, or 0 for a root or an object window.
HWND topLevelOf(HWND hwnd);
bool isTopLevel(const Window &w);
bool isDescendant(HWND hwnd, HWND ancestor);  // true also for hwnd == ancestor
// The window's rectangle in the coordinates of its top-level window.
RECTL rectInTopLevel(const Window &w);
// The window's origin in desktop coordinates.
POINTL originOnDesktop(const Window &w);
// True when the window and all its ancestors are visible.
bool isShowingInTree(const Window &w);
// WinIsWindowShowing of each window, in their order, with the backend asked once about all
// their top-level windows.
std::vector<bool> windowsShowing(const std::vector<HWND> &hwnds);
bool isEnabledInTree(const Window &w);

WindowPtr registerWindow(std::shared_ptr<Window> w);
std::shared_ptr<const WindowClass> findClass(const char *name);
// Makes the top-level windows of a registered class popups (no window manager, input grab).
void markPopupClass(const char *name);
// Lets the pointer pass through those windows of a registered class for which filter is true.
void setClassPointerFilter(const char *name, bool (*filter)(const Window &w));

// Private state of a system control (frame, static, button, ...).
void *windowClassData(HWND hwnd);
void setWindowClassData(HWND hwnd, void *data);

// Destroys every window that belongs to the queue (its thread is giving the queue up).
void destroyWindowsOfQueue(Queue &q);

// For a window of another thread: runs call on that thread, waits for it and answers true.
// For a window of the calling thread: answers false, and the caller goes on itself.
bool runOnOwnerThread(const Window &w, const std::function<void()> &call);

// Calls a window's procedure, keeping the record alive during the call.
MRESULT callWindowProc(const WindowPtr &w, ULONG msg, MPARAM mp1, MPARAM mp2);

}  // namespace pm
