// The atoms the X11 backend uses, interned in one round trip when the display opens.
#pragma once

#include <X11/Xlib.h>

namespace pm::x11 {

// The caller passes a macro as X, which is applied to each name in this order. A name added here
// becomes a field of Atoms with no other edit to the struct. Every line but the last needs its
// backslash, or the definition ends early.
#define PM_X11_ATOMS(X)              \
  X(WM_PROTOCOLS)                    \
  X(WM_DELETE_WINDOW)                \
  X(WM_STATE)                        \
  X(UTF8_STRING)                     \
  X(CLIPBOARD)                       \
  X(TARGETS)                         \
  X(TEXT)                            \
  X(INCR)                            \
  X(TAMZEL_SELECTION)                \
  X(_MOTIF_WM_HINTS)                 \
  X(_NET_SUPPORTED)                  \
  X(_NET_ACTIVE_WINDOW)              \
  X(_NET_WM_NAME)                    \
  X(_NET_WM_ICON)                    \
  X(_NET_WM_PID)                     \
  X(_NET_WM_PING)                    \
  X(_NET_WM_STATE)                   \
  X(_NET_WM_STATE_SKIP_TASKBAR)      \
  X(_NET_WM_STATE_SKIP_PAGER)        \
  X(_NET_WM_STATE_STICKY)            \
  X(_NET_WM_STATE_ABOVE)             \
  X(_NET_WM_STATE_DEMANDS_ATTENTION) \
  X(_NET_WM_DESKTOP)                 \
  X(_NET_CURRENT_DESKTOP)            \
  X(_NET_WORKAREA)                   \
  X(_NET_FRAME_EXTENTS)              \
  X(_NET_REQUEST_FRAME_EXTENTS)      \
  X(_NET_WM_WINDOW_TYPE)             \
  X(_NET_WM_WINDOW_TYPE_NORMAL)      \
  X(_NET_WM_WINDOW_TYPE_DIALOG)      \
  X(_NET_WM_WINDOW_TYPE_POPUP_MENU)  \
  X(_NET_RESTACK_WINDOW)

struct Atoms {
// X(WM_STATE) becomes the field Atom WM_STATE = None; the semicolon has to come from this macro,
// as the list puts nothing between its entries. Before interning, a field thus holds None rather
// than an indeterminate value.
#define PM_X11_ATOM_FIELD(name) Atom name = None;
  PM_X11_ATOMS(PM_X11_ATOM_FIELD)
#undef PM_X11_ATOM_FIELD

  void intern(Display *display);
};

}  // namespace pm::x11
