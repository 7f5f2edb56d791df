// The static class: texts, filled rectangles and frames, group boxes, bitmaps and icons.  The
// kind is the low bits of the style; texts take their alignment from the DT_* bits.  Pointer
// input that a static (or its subclass) leaves alone goes to its parent, so that a window made
// of statics can still be dragged and clicked as a whole.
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

// The lines of a word-wrapped text, kept until its text, font or width changes: breaking a
// text into lines measures many of its beginnings.
struct WrappedLines {
  std::string text;
  std::string font;
  LONG width = -1;
  std::vector<std::pair<size_t, size_t>> lines;  // byte offset and length of each line
};

struct StaticState {
  HBITMAP bitmap = 0;
  HPOINTER icon = 0;
  bool ownsPicture = false;  // loaded from the "#id" text, so the static deletes it
  WrappedLines wrapped;
};

ULONG kindOf(ULONG style) { return style & 0x1F; }
ULONG textFlags(ULONG style) { return style & 0xFF00; }

bool isHalftone(HWND hwnd, ULONG style) {
  return (style & DT_HALFTONE) || !WinIsWindowEnabled(hwnd);
}

// "#1105" names a resource id.
ULONG resourceIdOf(const std::string &text) {
  if (text.size() < 2 || text[0] != '#') return 0;
  return std::strtoul(text.c_str() + 1, nullptr, 10);
}

void releasePicture(StaticState &s) {
  if (s.ownsPicture) {
    if (s.bitmap) GpiDeleteBitmap(s.bitmap);
    if (s.icon) WinDestroyPointer(s.icon);
  }
  s.bitmap = 0;
  s.icon = 0;
  s.ownsPicture = false;
}

void loadPicture(HWND hwnd, StaticState &s) {
  WindowPtr w = findWindow(hwnd);
  ULONG kind = kindOf(w->style);
  if (kind != SS_BITMAP && kind != SS_ICON) return;
  ULONG id = resourceIdOf(w->text);
  if (!id) return;
  releasePicture(s);
  if (kind == SS_BITMAP)
    s.bitmap = GpiLoadBitmap(0, w->resourceModule, id, 0, 0);
  else
    s.icon = WinLoadPointer(HWND_DESKTOP, w->resourceModule, id);
  s.ownsPicture = s.bitmap || s.icon;
}

std::string fontOf(HWND hwnd) {
  char font[256] = {};
  ULONG found = 0;
  WinQueryPresParam(hwnd, PP_FONTNAMESIZE, 0, &found, sizeof font - 1, font, 0);
  return font;
}

// The lines of text broken at blanks to fit r, from what the static keeps when the text, its
// font and the width are those it was broken for.
const std::vector<std::pair<size_t, size_t>> &wrappedLines(HWND hwnd, HPS hps,
                                                           const std::string &text, const RECTL &r,
                                                           ULONG lineFlags, WrappedLines &kept) {
  const LONG width = r.xRight - r.xLeft;
  std::string font = fontOf(hwnd);
  if (kept.width == width && kept.text == text && kept.font == font) return kept.lines;
  kept.text = text;
  kept.font = std::move(font);
  kept.width = width;
  kept.lines.clear();
  for (size_t at = 0; at < text.size();) {
    RECTL probe = r;
    LONG n = WinDrawText(hps, static_cast<LONG>(text.size() - at), text.c_str() + at, &probe, 0, 0,
                         lineFlags | DT_QUERYEXTENT);
    if (n <= 0) break;
    // The line without the blanks and the line break that end it, so that it is drawn as it
    // stands, without breaking it once more.
    size_t shown = static_cast<size_t>(n);
    while (shown > 0 && std::strchr(" \r\n", text[at + shown - 1]) != nullptr) --shown;
    kept.lines.emplace_back(at, shown);
    at += static_cast<size_t>(n);
  }
  return kept.lines;
}

// Draws text in r line by line; with DT_WORDBREAK the lines are broken at blanks and the block
// is aligned vertically as a whole.
void drawTextBlock(HWND hwnd, HPS hps, const std::string &text, const RECTL &r, ULONG fg, ULONG bg,
                   ULONG flags, StaticState &s) {
  if (!(flags & DT_WORDBREAK)) {
    RECTL copy = r;
    WinDrawText(hps, -1, text.c_str(), &copy, static_cast<LONG>(fg), static_cast<LONG>(bg), flags);
    return;
  }
  if (text.empty()) return;  // no line, and no font loaded for it
  FONTMETRICS fm;
  GpiQueryFontMetrics(hps, sizeof fm, &fm);
  const LONG lineHeight = std::max<LONG>(1, fm.lMaxBaselineExt);
  const ULONG lineFlags = (flags & ~(DT_VCENTER | DT_BOTTOM)) | DT_TOP;
  const auto &lines = wrappedLines(hwnd, hps, text, r, lineFlags, s.wrapped);
  LONG total = lineHeight * static_cast<LONG>(lines.size());
  LONG top = r.yTop;
  if (flags & DT_VCENTER)
    top = r.yTop - (r.yTop - r.yBottom - total) / 2;
  else if (flags & DT_BOTTOM)
    top = r.yBottom + total;
  for (auto [at, n] : lines) {
    if (top <= r.yBottom) break;
    RECTL line{r.xLeft, top - lineHeight, r.xRight, top};
    WinDrawText(hps, static_cast<LONG>(n), text.c_str() + at, &line, static_cast<LONG>(fg),
                static_cast<LONG>(bg), lineFlags & ~DT_WORDBREAK);
    top -= lineHeight;
  }
}

using StaticPainter = void (*)(HWND hwnd, HPS hps, const RECTL &r, ULONG style, StaticState &s);

void paintText(HWND hwnd, HPS hps, const RECTL &r, ULONG style, StaticState &s) {
  ULONG bg = backgroundColor(hwnd, kDialogBackground);
  fillRect(hps, r, bg);
  ULONG flags = textFlags(style);
  if (isHalftone(hwnd, style)) flags |= DT_HALFTONE;
  drawTextBlock(hwnd, hps, windowText(hwnd), r, foregroundColor(hwnd, kWindowText), bg, flags, s);
}

// A group box draws only its frame and its label: the controls inside it show through.  The
// frame is an etched line (shadow and light), or a line of the same width in the box's own
// border colour when it has one (a dialog's border colour is its frame's, not its boxes').
void paintGroupBox(HWND hwnd, HPS hps, const RECTL &r, ULONG style, StaticState &) {
  ULONG bg = backgroundColor(hwnd, kDialogBackground);
  FONTMETRICS fm;
  GpiQueryFontMetrics(hps, sizeof fm, &fm);
  std::string text = windowText(hwnd);
  // The frame line runs through the middle of the text.
  RECTL box = r;
  if (!text.empty()) box.yTop = r.yTop - fm.lMaxBaselineExt / 2;
  constexpr ULONG kNone = 0xFFFFFFFF;
  const ULONG line = colorParam(hwnd, PP_BORDERCOLOR, kNone, false);
  if (line != kNone) {
    frameRect(hps, box, line, 2);
  } else {
    frameRect(hps, box, kShadowEdge, 1);
    frameRect(hps, inset(box, 1), kLightEdge, 1);
  }
  if (text.empty()) return;
  LONG indent = scaled(6);
  RECTL label{r.xLeft + indent, r.yTop - fm.lMaxBaselineExt, r.xRight - indent, r.yTop};
  RECTL extent = label;
  WinDrawText(hps, -1, text.c_str(), &extent, 0, 0,
              DT_LEFT | DT_TOP | DT_MNEMONIC | DT_QUERYEXTENT);
  RECTL behind{extent.xLeft - scaled(2), label.yBottom, extent.xRight + scaled(2), label.yTop};
  fillRect(hps, intersect(behind, label), bg);
  ULONG flags = DT_LEFT | DT_TOP | DT_MNEMONIC;
  if (isHalftone(hwnd, style)) flags |= DT_HALFTONE;
  WinDrawText(hps, -1, text.c_str(), &label, static_cast<LONG>(foregroundColor(hwnd, kWindowText)),
              static_cast<LONG>(bg), flags);
}

ULONG halftoneOf(ULONG rgb, ULONG over) {
  auto mix = [](ULONG a, ULONG b, int shift) {
    return ((((a >> shift) & 0xFF) + ((b >> shift) & 0xFF)) / 2) << shift;
  };
  return mix(rgb, over, 16) | mix(rgb, over, 8) | mix(rgb, over, 0);
}

void paintRect(HWND hwnd, HPS hps, const RECTL &r, ULONG style, StaticState &) {
  ULONG fg = foregroundColor(hwnd, kWindowText);
  ULONG bg = backgroundColor(hwnd, kDialogBackground);
  switch (kindOf(style)) {
    case SS_FGNDRECT:
      fillRect(hps, r, fg);
      break;
    case SS_BKGNDRECT:
      fillRect(hps, r, bg);
      break;
    case SS_HALFTONERECT:
      fillRect(hps, r, halftoneOf(fg, bg));
      break;
    case SS_FGNDFRAME:
      frameRect(hps, r, fg, 1);
      break;
    case SS_BKGNDFRAME:
      frameRect(hps, r, bg, 1);
      break;
    case SS_HALFTONEFRAME:
      frameRect(hps, r, halftoneOf(fg, bg), 1);
      break;
  }
}

void paintBitmap(HWND hwnd, HPS hps, const RECTL &r, ULONG, StaticState &s) {
  if (!stretchedPicture(hps, s.bitmap, r, !WinIsWindowEnabled(hwnd)))
    fillRect(hps, r, backgroundColor(hwnd, kDialogBackground));
}

void paintIcon(HWND hwnd, HPS hps, const RECTL &r, ULONG, StaticState &s) {
  fillRect(hps, r, backgroundColor(hwnd, kDialogBackground));
  centredIcon(hps, s.icon, r);
}

void paintNothing(HWND, HPS, const RECTL &, ULONG, StaticState &) {}

// One painter per kind, indexed by the kind (SS_TEXT 1 ... SS_BKGNDFRAME 10).
constexpr StaticPainter kPainters[] = {
    paintNothing,  // 0
    paintText,    paintGroupBox, paintIcon, paintBitmap, paintRect,
    paintRect,    paintRect,     paintRect, paintRect,   paintRect,
};

}  // namespace

MRESULT staticWndProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2) {
  StaticState *s = stateOf<StaticState>(hwnd);
  switch (msg) {
    case WM_CREATE:
      s = attachState(hwnd, new StaticState);
      loadPicture(hwnd, *s);
      return 0;
    case WM_DESTROY:
      if (s) {
        releasePicture(*s);
        releaseState<StaticState>(hwnd);
      }
      return 0;
    case WM_SETWINDOWPARAMS: {
      // The same text again changes nothing: no layout, no repaint.
      const char *text = static_cast<const char *>(PVOIDFROMMP(mp1));
      WindowPtr w = findWindow(hwnd);
      if (w && w->text == (text ? text : "")) return MRFROMLONG(TRUE);
      MRESULT r = WinDefWindowProc(hwnd, msg, mp1, mp2);
      if (s) loadPicture(hwnd, *s);
      return r;
    }
    case SM_SETHANDLE: {
      if (!s) return 0;
      ULONG kind = kindOf(WinQueryWindowULong(hwnd, QWL_STYLE));
      LHANDLE old = kind == SS_ICON ? s->icon : s->bitmap;
      // A picture handed in belongs to the caller, and so does the one handed back.
      s->ownsPicture = false;
      if (kind == SS_ICON)
        s->icon = reinterpret_cast<LHANDLE>(mp1);
      else
        s->bitmap = reinterpret_cast<LHANDLE>(mp1);
      WinInvalidateRect(hwnd, nullptr, FALSE);
      return reinterpret_cast<MRESULT>(old);
    }
    case SM_QUERYHANDLE:
      if (!s) return 0;
      return reinterpret_cast<MRESULT>(
          kindOf(WinQueryWindowULong(hwnd, QWL_STYLE)) == SS_ICON ? s->icon : s->bitmap);
    case WM_PAINT: {
      RECTL r;
      HPS hps = beginControlPaint(hwnd, &r);
      ULONG style = WinQueryWindowULong(hwnd, QWL_STYLE);
      ULONG kind = kindOf(style);
      if (s && kind < sizeof kPainters / sizeof kPainters[0])
        kPainters[kind](hwnd, hps, r, style, *s);
      WinEndPaint(hps);
      return 0;
    }
    default:
      if (isPointerMessage(msg)) return passPointerToParent(hwnd, msg, mp1, mp2);
      return WinDefWindowProc(hwnd, msg, mp1, mp2);
  }
}

void registerStaticClass(HAB hab) {
  WinRegisterClass(hab, WC_STATIC, staticWndProc, 0, sizeof(void *));
  setClassPointerFilter(WC_STATIC, [](const Window &w) { return kindOf(w.style) == SS_GROUPBOX; });
}

}  // namespace pm::controls
