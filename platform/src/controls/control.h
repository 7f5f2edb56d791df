// What the system control classes share: the system colours, owner notifications, painting
// helpers and the passing of pointer input a control leaves alone to its parent.
#pragma once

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
RECTL inset(const RECTL &r, LONG by);

// Sends a pointer message to the parent, in the parent's coordinates.
MRESULT passPointerToParent(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2);
bool isPointerMessage(ULONG msg);

// Scales a length in 96-DPI pixels by the display scale.
LONG scaled(LONG pixels);

}  // namespace pm
