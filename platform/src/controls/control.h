// What every control class shares: the system colours, the colours from presentation
// parameters, how a control reports to its owner, its per-window state, and what it does with
// the input it leaves alone.  Drawing is the painter's (controls/painter.h).  Sizes in this
// folder are 96-DPI pixels, scaled with `scaled`.
#pragma once

#include <string>

#include "base/rect.h"
#include "core/window.h"
#include "pm/window.h"

namespace pm::controls {

// System colours (0x00RRGGBB).
constexpr ULONG kDialogBackground = 0xCCCCCC;
constexpr ULONG kButtonFace = 0xCCCCCC;        // buttons, arrows, menus, sliders
constexpr ULONG kWindowBackground = 0xFFFFFF;  // fields: entry, list, spin button
constexpr ULONG kWindowText = 0x000000;
constexpr ULONG kDisabledText = 0x808080;
constexpr ULONG kLightEdge = 0xFFFFFF;
constexpr ULONG kShadowEdge = 0x808080;
constexpr ULONG kBorder = 0x000000;
constexpr ULONG kHiliteBackground = 0x000080;
constexpr ULONG kHiliteText = 0xFFFFFF;

// A colour presentation parameter of the control (its RGB or its index form), else fallback.
// With inherit the parents' parameters count too; without it only the control's own (a field
// or a button does not take the dialog's background).
ULONG colorParam(HWND hwnd, ULONG ppId, ULONG fallback, bool inherit = true);
ULONG foregroundColor(HWND hwnd, ULONG fallback);
ULONG backgroundColor(HWND hwnd, ULONG fallback);
ULONG ownBackgroundColor(HWND hwnd, ULONG fallback);
ULONG borderColor(HWND hwnd, ULONG fallback);
// rgb, or the shade of it nearest to it (towards black or white) that stands out from
// background by a contrast of at least 3 to 1 (the ratio of their relative luminances, each
// plus 0.05), so that a disabled control's grey text stays legible on a face of any colour.
ULONG legibleColor(ULONG rgb, ULONG background);

// WM_CONTROL (id, code) with mp2 to the control's owner; answers the owner's reply.
MRESULT notifyOwner(HWND control, USHORT code, MPARAM mp2);
// WM_CONTROL with the gained or lost code, as WM_SETFOCUS's mp2 says, and the control's handle.
void notifyFocusChange(HWND control, MPARAM mp2, USHORT gained, USHORT lost);
// WM_COMMAND (id) posted to the owner (or the parent), with its source and whether the
// pointer caused it.
void commandOwner(HWND control, USHORT source, bool pointer);
// Hands a key the control does not use to its owner, so that dialogs see Tab, Enter, Escape.
MRESULT passKeyToOwner(HWND hwnd, MPARAM mp1, MPARAM mp2);

// Sends a pointer message to the parent, in the parent's coordinates.
MRESULT passPointerToParent(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2);
bool isPointerMessage(ULONG msg);
bool isButton2Message(ULONG msg);
// What a control does with a message it does not handle: mouse button 2 goes to the parent, so
// that context menus of the window around it still open; the rest to WinDefWindowProc.
MRESULT defaultControlProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2);
// Ends the pointer capture when hwnd holds it.
void releaseCapture(HWND hwnd);
// True for a virtual key going down (WM_CHAR flags).
bool isVirtualKeyDown(USHORT flags);
// The window point of a pointer message's mp1.
POINTL pointFromMp(MPARAM mp1);
// Text pointers from messages may be null; this turns them into a string safely.
std::string textFromMp(MPARAM mp);

RECTL windowRect(HWND hwnd);
bool hasFocus(HWND hwnd);
bool isEnabled(HWND hwnd);
// The window's text, whatever its length.
std::string windowText(HWND hwnd);
// Copies text into a caller's buffer of size bytes, cut to fit and terminated; answers the
// number of bytes copied, 0 without a buffer.
LONG copyToBuffer(const std::string &text, char *buffer, size_t size);

// The state of a control, kept in the window's class data (not in QWL_USER, which belongs to
// the application and its subclass procedures): created in WM_CREATE, deleted in WM_DESTROY.
template <typename State>
State *stateOf(HWND hwnd) {
  return static_cast<State *>(windowClassData(hwnd));
}
template <typename State>
State *attachState(HWND hwnd, State *state) {
  setWindowClassData(hwnd, state);
  return state;
}
template <typename State>
void releaseState(HWND hwnd) {
  delete stateOf<State>(hwnd);
  setWindowClassData(hwnd, nullptr);
}

// Scales a length in 96-DPI pixels by the display scale.
LONG scaled(LONG pixels);

// Holding the pointer on an arrow (a spin button's, a slider's) repeats its step on the
// control's repeat timer: the first repeat after a pause, then at the repeat rate.
constexpr ULONG kRepeatTimer = 1;
constexpr ULONG kFirstRepeatMs = 400;
constexpr ULONG kRepeatMs = 100;
// The first repeat's pause; the next repeat after `ms`; no more repeats.
void startRepeat(HWND hwnd);
void continueRepeat(HWND hwnd, ULONG ms = kRepeatMs);
void stopRepeat(HWND hwnd);

}  // namespace pm::controls
