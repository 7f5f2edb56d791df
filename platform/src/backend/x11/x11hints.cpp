// What the X11 backend tells window managers: the size and placement hints, WM_HINTS and the
// protocols, decorations, the window type, titles, and the task list entry with its icon (the
// window's states are x11desktop.cpp's).
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/Xfixes.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "backend/x11/x11backend.h"
#include "backend/x11/x11input.h"

namespace pm {
namespace x11 {
namespace {

// Bit 1 of the flags word in _MOTIF_WM_HINTS, which tells the window manager that the decorations
// field of the property holds a value.
constexpr long kMwmHintsDecorations = 1L << 1;

// A title as the ICCCM's STRING (Latin-1), when each of its characters is one that STRING
// holds: Xlib's own conversion would first open the locale's text converters, which took a
// fifteenth of the clock's start.  Other titles go through Xlib, as compound text.
std::optional<std::string> latin1Title(std::string_view utf8) {
  std::string latin1;
  const int length = static_cast<int>(utf8.size());
  for (int pos = 0; pos < length;) {
    // A malformed sequence decodes as U+FFFD, which STRING lacks.
    const ULONG c = decodeUtf8(utf8.data(), length, &pos);
    const bool held = c == '\t' || c == '\n' || (c >= 0x20 && c < 0x7F) || (c >= 0xA0 && c <= 0xFF);
    if (!held) return std::nullopt;
    latin1 += static_cast<char>(c);
  }
  return latin1;
}

}  // namespace

// Everything comes from window.wanted, so that rectangle must be current before the call. A wanted
// size of 300 by 200 sets size, minimum and maximum alike to 300 by 200. The position is flagged
// as both user and program chosen, because some window managers disregard a position that only the
// program specified.
void X11Backend::setSizeHints(const NativeWindow &window) {
  XSizeHints hints{};
  // StaticGravity: the position is that of the window itself, whatever frame a window
  // manager puts around it.
  // The size is the program's alone: dialogs are laid out once, so a window manager must not
  // resize them (its border, or Alt and a drag, would otherwise stretch an empty face).
  hints.flags = USPosition | PPosition | USSize | PSize | PWinGravity | PMinSize | PMaxSize;
  hints.x = window.wanted.x;
  hints.y = window.wanted.y;
  hints.width = hints.min_width = hints.max_width = window.wanted.width;
  hints.height = hints.min_height = hints.max_height = window.wanted.height;
  hints.win_gravity = StaticGravity;
  XSetWMNormalHints(display_, window.xid, &hints);
}

void X11Backend::setWindowManagerHints(const NativeWindow &window, const NativeWindowDesc &desc) {
  XClassHint classHint{const_cast<char *>("tamzel"), const_cast<char *>("Tamzel")};
  XSetClassHint(display_, window.xid, &classHint);
  if (window.managed()) {
    setSizeHints(window);
    setWmHints(window);
    Atom protocols[] = {atoms_.WM_DELETE_WINDOW, atoms_._NET_WM_PING};
    XSetWMProtocols(display_, window.xid, protocols, 2);
    const long pid = getpid();
    XChangeProperty(display_, window.xid, atoms_._NET_WM_PID, XA_CARDINAL, 32, PropModeReplace,
                    reinterpret_cast<const unsigned char *>(&pid), 1);
    if (!desc.decorated) {
      const long motif[5] = {kMwmHintsDecorations, 0, 0, 0, 0};
      XChangeProperty(display_, window.xid, atoms_._MOTIF_WM_HINTS, atoms_._MOTIF_WM_HINTS, 32,
                      PropModeReplace, reinterpret_cast<const unsigned char *>(motif), 5);
    }
    if (desc.kind == NativeKind::Dialog && desc.transientFor) {
      if (const NativeWindow *owner = find(desc.transientFor)) {
        XSetTransientForHint(display_, window.xid, owner->xid);
      }
    }
  }
  const Atom type = desc.kind == NativeKind::Frame    ? atoms_._NET_WM_WINDOW_TYPE_NORMAL
                    : desc.kind == NativeKind::Dialog ? atoms_._NET_WM_WINDOW_TYPE_DIALOG
                                                      : atoms_._NET_WM_WINDOW_TYPE_POPUP_MENU;
  XChangeProperty(display_, window.xid, atoms_._NET_WM_WINDOW_TYPE, XA_ATOM, 32, PropModeReplace,
                  reinterpret_cast<const unsigned char *>(&type), 1);
}

void X11Backend::setWmHints(const NativeWindow &window) {
  if (!window.managed()) return;
  XWMHints wmHints{};
  wmHints.flags = InputHint | StateHint | WindowGroupHint;
  if (window.hints & PMWH_ATTENTION) wmHints.flags |= XUrgencyHint;
  wmHints.input = True;
  wmHints.initial_state = NormalState;
  wmHints.window_group = leader_;
  XSetWMHints(display_, window.xid, &wmHints);
}

// Looks the hint up in the list the window manager publishes on the root window, reading at most
// 4096 atoms. Without that property the request still succeeds but reports format 0, so the answer
// is false.
bool X11Backend::wmSupports(Atom hint) {
  Atom type = None;
  int format = 0;
  unsigned long count = 0, remaining = 0;
  unsigned char *data = nullptr;
  bool found = false;
  if (XGetWindowProperty(display_, root_, atoms_._NET_SUPPORTED, 0, 4096, False, XA_ATOM, &type,
                         &format, &count, &remaining, &data) == Success &&
      data && format == 32) {
    const auto *atoms = reinterpret_cast<const Atom *>(data);
    found = std::find(atoms, atoms + count, hint) != atoms + count;
  }
  if (data) XFree(data);
  return found;
}

// Interns the selection names for this screen, WM_S0 and _NET_WM_CM_S0 on screen 0, and records
// whether each has an owner. The order of the prefixes must match ManagerSelection, whose values
// index the same arrays in managerRunning.
void X11Backend::followManagerSelections() {
  const char *const prefixes[kManagerSelections] = {"WM_S", "_NET_WM_CM_S"};
  for (int i = 0; i < kManagerSelections; ++i) {
    char name[32];
    std::snprintf(name, sizeof name, "%s%d", prefixes[i], screen_);
    managerAtoms_[i] = XInternAtom(display_, name, False);
  }
  int errorBase = 0, major = 5, minor = 0;
  // The version has to be negotiated before other XFixes requests. If either step fails, the base
  // of -1 makes managerRunning ask the server instead of using the cached flags.
  if (!XFixesQueryExtension(display_, &fixesEventBase_, &errorBase) ||
      !XFixesQueryVersion(display_, &major, &minor)) {
    fixesEventBase_ = -1;
    return;
  }
  // Listen first, then ask: a change in between arrives as an event.
  for (int i = 0; i < kManagerSelections; ++i) {
    // The three masks cover a new owner, the destruction of the owner's window and the end of the
    // owner's connection, so a manager that crashes is noticed too.
    XFixesSelectSelectionInput(display_, root_, managerAtoms_[i],
                               XFixesSetSelectionOwnerNotifyMask |
                                   XFixesSelectionWindowDestroyNotifyMask |
                                   XFixesSelectionClientCloseNotifyMask);
    managerOwned_[i] = XGetSelectionOwner(display_, managerAtoms_[i]) != None;
  }
}

bool X11Backend::managerRunning(ManagerSelection which) {
  // Without XFixes no events keep managerOwned_ current, so each question costs a round trip to
  // the server.
  if (fixesEventBase_ < 0) return XGetSelectionOwner(display_, managerAtoms_[which]) != None;
  return managerOwned_[which];
}

void X11Backend::onSelectionOwner(const XEvent &event) {
  const auto &notify = reinterpret_cast<const XFixesSelectionNotifyEvent &>(event);
  for (int i = 0; i < kManagerSelections; ++i) {
    if (notify.selection == managerAtoms_[i]) {
      // Only a set-owner event with a real window means a running manager. The destroy and close
      // subtypes, or an owner of None, clear the flag.
      managerOwned_[i] = notify.subtype == XFixesSetSelectionOwnerNotify && notify.owner != None;
    }
  }
}

void X11Backend::setTitle(HWND top, const char *title) {
  NativeWindow *window = find(top);
  if (!window) return;
  char *text = const_cast<char *>(title ? title : "");
  XChangeProperty(display_, window->xid, atoms_._NET_WM_NAME, atoms_.UTF8_STRING, 8,
                  PropModeReplace, reinterpret_cast<const unsigned char *>(text),
                  static_cast<int>(std::strlen(text)));
  XTextProperty property{};
  if (std::optional<std::string> latin1 = latin1Title(text)) {
    property.value = reinterpret_cast<unsigned char *>(latin1->data());
    property.encoding = XA_STRING;
    property.format = 8;
    property.nitems = latin1->size();
    XSetWMName(display_, window->xid, &property);
    XSetWMIconName(display_, window->xid, &property);
  } else if (Xutf8TextListToTextProperty(display_, &text, 1, XStdICCTextStyle, &property) >=
             Success) {
    XSetWMName(display_, window->xid, &property);
    XSetWMIconName(display_, window->xid, &property);
    XFree(property.value);
  }
  finishRequests();
}

void X11Backend::setTaskListEntry(HWND top, const char *title, cairo_surface_t *icon) {
  NativeWindow *window = find(top);
  if (!window) return;
  // Without a title the window leaves the task list (its entry was removed).
  window->inTaskList = title != nullptr;
  applyWindowState(*window);
  if (!window->inTaskList) {
    XDeleteProperty(display_, window->xid, atoms_._NET_WM_ICON);
    finishRequests();
    return;
  }
  setTitle(top, title);
  if (!icon) {
    XDeleteProperty(display_, window->xid, atoms_._NET_WM_ICON);
    finishRequests();
    return;
  }
  // _NET_WM_ICON: width, height, then unpremultiplied ARGB pixels, one per long.
  cairo_surface_t *image = cairo_surface_map_to_image(icon, nullptr);
  const int width = cairo_image_surface_get_width(image);
  const int height = cairo_image_surface_get_height(image);
  const int stride = cairo_image_surface_get_stride(image);
  const cairo_format_t format = cairo_image_surface_get_format(image);
  const unsigned char *data = cairo_image_surface_get_data(image);
  if (data && (format == CAIRO_FORMAT_ARGB32 || format == CAIRO_FORMAT_RGB24)) {
    std::vector<unsigned long> property;
    property.reserve(2 + static_cast<size_t>(width) * height);
    property.push_back(static_cast<unsigned long>(width));
    property.push_back(static_cast<unsigned long>(height));
    for (int y = 0; y < height; ++y) {
      const auto *row = reinterpret_cast<const uint32_t *>(data + static_cast<size_t>(y) * stride);
      for (int x = 0; x < width; ++x) {
        const uint32_t pixel = format == CAIRO_FORMAT_RGB24 ? (row[x] | 0xff000000u) : row[x];
        const uint32_t alpha = pixel >> 24;
        const auto channel = [&](int shift) -> uint32_t {
          return alpha ? ((pixel >> shift) & 0xff) * 255 / alpha : 0;
        };
        property.push_back(alpha << 24 | channel(16) << 16 | channel(8) << 8 | channel(0));
      }
    }
    XChangeProperty(display_, window->xid, atoms_._NET_WM_ICON, XA_CARDINAL, 32, PropModeReplace,
                    reinterpret_cast<const unsigned char *>(property.data()),
                    static_cast<int>(property.size()));
  }
  cairo_surface_unmap_image(icon, image);
  finishRequests();
}

}  // namespace x11
}  // namespace pm
