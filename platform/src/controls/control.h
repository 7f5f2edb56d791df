// What the system control classes share: the system colours, owner notifications, painting
// helpers, the per-window state, and the passing of input a control leaves alone to its parent.
#pragma once

#include <string>

#include "base/rect.h"
#include "core/window.h"
#include "pm/graphics.h"
#include "pm/window.h"

namespace pm {

// System colours (RGB).
constexpr ULONG kDialogBackground = 0xCCCCCC;
constexpr ULONG kButtonFace = 0xCCCCCC;
constexpr ULONG kWindowText = 0x000000;
constexpr ULONG kWindowBackground = 0xFFFFFF;
constexpr ULONG kDisabledText = 0x808080;
constexpr ULONG kLightEdge = 0xFFFFFF;
constexpr ULONG kShadowEdge = 0x808080;
constexpr ULONG kBorder = 0x000000;
constexpr ULONG kHiliteBackground = 0x000080;
constexpr ULONG kHiliteText = 0xFFFFFF;

// WM_CONTROL (id, code) with mp2 to the control's owner.
MRESULT notifyOwner(HWND control, USHORT code, MPARAM mp2);
// WM_COMMAND (id) from the control to its owner, with its source and whether the pointer
// caused it.
void commandOwner(HWND control, USHORT source, bool pointer);

// The control's colours: its own or inherited parameter, else the fallback.
ULONG foregroundColor(HWND hwnd, ULONG fallback);
ULONG backgroundColor(HWND hwnd, ULONG fallback);
// Only the control's own parameter counts (buttons do not take the dialog's background).
ULONG ownBackgroundColor(HWND hwnd, ULONG fallback);
ULONG borderColor(HWND hwnd, ULONG fallback);

// WinBeginPaint with the space switched to RGB colours; rect receives the window rectangle.
HPS beginControlPaint(HWND hwnd, RECTL *rect);
void fillRect(HPS hps, const RECTL &r, ULONG rgb);
// A frame of the given width inside r.
void frameRect(HPS hps, const RECTL &r, ULONG rgb, LONG width);
// A three-dimensional edge inside r: light top and left, dark bottom and right when raised.
void bevel(HPS hps, const RECTL &r, bool raised, LONG width);
// A dotted focus frame inside r.
void focusFrame(HPS hps, const RECTL &r);

// Sends WM_CONTROL with the gained or lost code, as WM_SETFOCUS's mp2 says, and the control's
// handle to its owner.
void notifyFocusChange(HWND control, MPARAM mp2, USHORT gained, USHORT lost);

// The window's text, whatever its length.
std::string windowText(HWND hwnd);
// Copies text into a caller's buffer of size bytes, cut to fit and terminated; answers the
// number of bytes copied, 0 without a buffer.
LONG copyToBuffer(const std::string &text, char *buffer, size_t size);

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

}  // namespace pm
