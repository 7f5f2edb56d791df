// Text output: strings at a point, text boxes, font metrics and WinDrawText.
#include "gpi/text.h"

#include <atomic>
#include <cstring>
#include <string>

#include "base/errorstate.h"
#include "base/rect.h"
#include "base/utf8.h"
#include "gpi/fieldimage.h"
#include "gpi/ps.h"
#include "pm/testing.h"

namespace pm {
namespace {

// The opacity of a line drawn greyed (DT_HALFTONE).
constexpr double kHalftoneAlpha = 0.45;

std::string_view counted(LONG count, PCSZ text) {
  if (!text) return {};
  size_t length = std::strlen(text);
  if (count >= 0 && static_cast<size_t>(count) < length) length = static_cast<size_t>(count);
  return std::string_view(text, length);
}

// The longest run of whole words from the start of text that fits width, ending at a line
// break; at least one word (or, for a word wider than the line, as many characters as fit,
// at least one), so that callers that loop always progress.
size_t wordBreak(const FontSpec &font, std::string_view text, int width, bool mnemonic) {
  size_t newline = text.find('\n');
  std::string_view limit = newline == std::string_view::npos ? text : text.substr(0, newline);
  auto fits = [&](size_t n) {
    return textWidth(font, prepareLine(limit.substr(0, n), mnemonic).display) <= width;
  };
  size_t best = 0;
  size_t pos = 0;
  while (pos < limit.size()) {
    size_t end = limit.find(' ', pos);
    if (end == std::string_view::npos) end = limit.size();
    if (!fits(end)) break;
    best = end;
    pos = end + 1;
  }
  if (best == 0) {
    // Not even the first word fits: cut it where the line ends.
    size_t end = limit.find(' ');
    if (end == std::string_view::npos) end = limit.size();
    size_t n = 1;
    while (n < end && fits(n + 1)) ++n;
    // Keep UTF-8 sequences whole.
    if (n < end && isContinuationByte(static_cast<unsigned char>(limit[n])))
      n = nextBoundary(limit, n);
    best = limit.empty() ? 0 : n;
  }
  return best;
}

// Bytes after a broken line that belong to it: the blanks and one line break.
size_t skipBreak(std::string_view text, size_t at) {
  while (at < text.size() && text[at] == ' ') ++at;
  if (at < text.size() && text[at] == '\r') ++at;
  if (at < text.size() && text[at] == '\n') ++at;
  return at;
}

// How far a span of glyphs [lo, hi) moves to lie inside [roomLo, roomHi): not at all when it
// does, or when it is wider than the room (then it is cut wherever it lies).
LONG shiftInside(LONG lo, LONG hi, LONG roomLo, LONG roomHi) {
  if (hi - lo > roomHi - roomLo) return 0;
  if (lo < roomLo) return roomLo - lo;
  if (hi > roomHi) return roomHi - hi;
  return 0;
}

// The room of a line: its rectangle within the window.  (Not within the area being repainted,
// so that a line lies where it lay however much of the window is drawn again.)
RECTL roomOf(const PresentationSpace &ps, const RECTL &rect) {
  return intersect(rect, RECTL{0, 0, ps.width, ps.height});
}

std::atomic<PFNPMTEXTHOOK> g_textHook{nullptr};

// Tells the text hook where a line drawn at (x, baseline) shows: its room (or the whole space
// for a string at a point), limited by the space's clip.
void reportDrawn(const PresentationSpace &ps, const ShapedText &shaped, const std::string &line,
                 LONG x, LONG baseline, const RECTL *room) {
  PFNPMTEXTHOOK hook = textHook();
  if (!hook) return;
  reportLine(hook, ps.hwnd, line, shaped.ink(), x, baseline,
             room ? intersect(*room, ps.clip) : ps.clip);
}

}  // namespace

TextLine prepareLine(std::string_view raw, bool mnemonic) {
  TextLine line;
  std::string cooked;
  for (size_t i = 0; i < raw.size(); ++i) {
    char c = raw[i];
    if (mnemonic && c == '~' && i + 1 < raw.size()) {
      if (raw[i + 1] == '~') {
        cooked += '~';
        ++i;
        continue;
      }
      if (line.mnemonicByte < 0) line.mnemonicByte = static_cast<int>(cooked.size());
      continue;
    }
    cooked += (c == '\n' || c == '\r' || c == '\t') ? ' ' : c;
  }
  // The mnemonic offset must count bytes of the UTF-8 text.
  if (line.mnemonicByte >= 0)
    line.mnemonicByte = static_cast<int>(toUtf8(cooked.substr(0, line.mnemonicByte)).size());
  line.display = toUtf8(cooked);
  line.consumed = raw.size();
  return line;
}

LinePlace placeLine(const RECTL &rect, ULONG flags, const FontPixels &px, LONG width,
                    const RECTL &ink, const RECTL &room) {
  LinePlace at{rect.xLeft, rect.yTop, 0, 0};
  if (flags & DT_CENTER)
    at.alignedX = rect.xLeft + (rect.xRight - rect.xLeft - width) / 2;
  else if (flags & DT_RIGHT)
    at.alignedX = rect.xRight - width;
  if (flags & DT_VCENTER)
    at.top = rect.yTop - (rect.yTop - rect.yBottom - px.height) / 2;
  else if (flags & DT_BOTTOM)
    at.top = rect.yBottom + px.height;
  at.x = at.alignedX;
  at.baseline = at.top - px.ascent;
  // Glyphs that the alignment puts out of the room (an italic's overhang, a line whose height
  // fills its room only without the leading above its letters) move inward where the room
  // holds them, instead of being cut.
  if (!isEmpty(ink)) {
    at.x += shiftInside(at.x + ink.xLeft, at.x + ink.xRight, room.xLeft, room.xRight);
    at.baseline +=
        shiftInside(at.baseline + ink.yBottom, at.baseline + ink.yTop, room.yBottom, room.yTop);
  }
  return at;
}

PFNPMTEXTHOOK textHook() { return g_textHook.load(); }

void reportLine(PFNPMTEXTHOOK hook, HWND hwnd, const std::string &line, const RECTL &ink, LONG x,
                LONG baseline, const RECTL &shown) {
  if (isEmpty(ink)) return;
  const RECTL placed{ink.xLeft + x, ink.yBottom + baseline, ink.xRight + x, ink.yTop + baseline};
  hook(hwnd, line.c_str(), &shown, &placed);
}

}  // namespace pm

using namespace pm;

PMAPI void PmSetTextHook(PFNPMTEXTHOOK hook) { g_textHook.store(hook); }

PMAPI LONG GpiCharStringAt(HPS hps, PPOINTL pptl, LONG lCount, PCSZ pchString) {
  ApiCall call;
  auto ps = checkPS(hps);
  if (!ps || !pptl) {
    if (ps) setError(PMERR_INVALID_PARAMETER, "No start point");
    return GPI_ERROR;
  }
  ps->position = *pptl;
  return GpiCharString(hps, lCount, pchString);
}

PMAPI LONG GpiCharString(HPS hps, LONG lCount, PCSZ pchString) {
  ApiCall call;
  auto ps = checkPS(hps);
  if (!ps) return GPI_ERROR;
  std::string text = toUtf8(counted(lCount, pchString));
  for (char &c : text)
    if (c == '\n' || c == '\r' || c == '\t') c = ' ';
  // A field draws its line with WinDrawText alone.
  if (ps->field) ps->field->forget();
  auto shaped = shapedText(ps->hwnd, ps->font, text, -1);
  int width = shaped->width();
  FontPixels px = fontPixels(ps->font);
  if (ps->backMix == BM_OVERPAINT) {
    ps->rectangle(RECTL{ps->position.x, ps->position.y - px.descent, ps->position.x + width,
                        ps->position.y + px.ascent});
    ps->setSource(resolveColor(*ps, ps->backColor, false));
    cairo_fill(ps->cr);
  }
  ps->setSource(resolveColor(*ps, ps->color, true));
  shaped->draw(ps->cr, ps->cx(ps->position.x), ps->cy(ps->position.y));
  reportDrawn(*ps, *shaped, text, ps->position.x, ps->position.y, nullptr);
  ps->position.x += width;
  return GPI_OK;
}

PMAPI BOOL GpiQueryTextBox(HPS hps, LONG lCount1, PCSZ pchString, LONG lCount2,
                           PPOINTL aptlPoints) {
  ApiCall call;
  auto ps = checkPS(hps);
  if (!ps || !aptlPoints || lCount2 <= 0) {
    if (ps) setError(PMERR_INVALID_PARAMETER, "No room for the text box");
    return FALSE;
  }
  std::string text = toUtf8(counted(lCount1, pchString));
  for (char &c : text)
    if (c == '\n' || c == '\r' || c == '\t') c = ' ';
  LONG width = shapedText(ps->hwnd, ps->font, text, -1)->width();
  FontPixels px = fontPixels(ps->font);
  const POINTL box[TXTBOX_COUNT] = {
      {0, px.ascent}, {0, -px.descent}, {width, px.ascent}, {width, -px.descent}, {width, 0}};
  for (LONG i = 0; i < lCount2 && i < TXTBOX_COUNT; ++i) aptlPoints[i] = box[i];
  return TRUE;
}

PMAPI BOOL GpiQueryFontMetrics(HPS hps, LONG lMetricsLength, PFONTMETRICS pfmMetrics) {
  ApiCall call;
  auto ps = checkPS(hps);
  if (!ps || missing(pfmMetrics) || lMetricsLength <= 0) return FALSE;
  FontPixels px = fontPixels(ps->font);
  FONTMETRICS fm{};
  std::snprintf(fm.szFamilyname, sizeof fm.szFamilyname, "%s", ps->font.family.c_str());
  std::snprintf(fm.szFacename, sizeof fm.szFacename, "%s", ps->font.family.c_str());
  fm.lMaxAscender = px.ascent;
  fm.lMaxDescender = px.descent;
  fm.lMaxBaselineExt = px.height;
  fm.lAveCharWidth = px.averageCharWidth;
  fm.lMaxCharInc = px.maxCharIncrement;
  fm.lEmHeight = static_cast<LONG>(ps->font.pixelSize + 0.5);
  fm.lInternalLeading = std::max<LONG>(0, px.height - fm.lEmHeight);
  fm.lExternalLeading = 0;
  std::memcpy(pfmMetrics, &fm, std::min<size_t>(sizeof fm, static_cast<size_t>(lMetricsLength)));
  return TRUE;
}

PMAPI BOOL GpiSetFontNameSize(HPS hps, PCSZ pszFontNameSize) {
  ApiCall call;
  auto ps = checkPS(hps);
  if (!ps) return FALSE;
  if (!pszFontNameSize || !*pszFontNameSize) {
    setError(PMERR_INVALID_PARAMETER, "No font name");
    return FALSE;
  }
  ps->font = parseFontName(pszFontNameSize, ps->scale);
  return TRUE;
}

PMAPI LONG WinDrawText(HPS hps, LONG cchText, PCSZ lpchText, PRECTL prcl, LONG clrFore,
                       LONG clrBack, ULONG flCmd) {
  ApiCall call;
  auto ps = checkPS(hps);
  if (!ps || !prcl) {
    if (ps) setError(PMERR_INVALID_PARAMETER, "No rectangle to draw the text in");
    return 0;
  }
  std::string_view raw = counted(cchText, lpchText);
  const bool mnemonic = flCmd & DT_MNEMONIC;
  const RECTL rect = *prcl;
  size_t used = raw.size();
  if (flCmd & DT_WORDBREAK) used = wordBreak(ps->font, raw, rect.xRight - rect.xLeft, mnemonic);
  TextLine line = prepareLine(raw.substr(0, used), mnemonic);
  if (flCmd & DT_WORDBREAK) used = skipBreak(raw, used);
  if (line.display.empty() && !(flCmd & DT_QUERYEXTENT) && !ps->field) {
    // A line without characters draws no glyph, so no font is loaded for it: the face would
    // stay mapped (the clock's zone label is empty until a zone is chosen).
    if (flCmd & DT_ERASERECT) {
      ps->rectangle(rect);
      ps->setSource(resolveColor(*ps, clrBack, false));
      cairo_fill(ps->cr);
    }
    return static_cast<LONG>(used);
  }
  FontPixels px = fontPixels(ps->font);
  FontSpec font = ps->font;
  if (flCmd & DT_UNDERSCORE) font.underline = true;
  // Measured and drawn from one layout, which the window keeps while it draws the same line.
  auto shaped = shapedText(ps->hwnd, font, line.display, line.mnemonicByte);
  const LONG width = shaped->width();
  const RECTL room = roomOf(*ps, rect);
  if (flCmd & DT_QUERYEXTENT) {
    const LinePlace at = placeLine(rect, flCmd, px, width, RECTL{}, room);
    *prcl = RECTL{at.alignedX, at.top - px.height, at.alignedX + width, at.top};
    return static_cast<LONG>(used);
  }
  const LinePlace at = placeLine(rect, flCmd, px, width, shaped->ink(), room);
  const LONG x = at.x, baseline = at.baseline;
  if (flCmd & DT_ERASERECT) {
    ps->rectangle(rect);
    ps->setSource(resolveColor(*ps, clrBack, false));
    cairo_fill(ps->cr);
  }
  // A line that runs out of its room is cut at the room's edges, and the characters whose
  // places lie wholly beyond them are left out: the overhang of an italic letter past the
  // edge would otherwise leave a sliver of it in the room.
  std::shared_ptr<const ShapedText> shown = shaped;
  LONG shownX = x;
  if (x < room.xLeft || x + width > room.xRight) {
    const ShapedText::Span span = shaped->charactersWithin(room.xLeft - x, room.xRight - x);
    if (span.end - span.begin < line.display.size()) {
      const int mnemonicByte = line.mnemonicByte >= static_cast<int>(span.begin) &&
                                       line.mnemonicByte < static_cast<int>(span.end)
                                   ? line.mnemonicByte - static_cast<int>(span.begin)
                                   : -1;
      shown = shapedText(ps->hwnd, font, line.display.substr(span.begin, span.end - span.begin),
                         mnemonicByte);
      shownX = x + span.x;
    }
  }
  const ULONG rgb = resolveColor(*ps, clrFore, true);
  const double alpha = (flCmd & DT_HALFTONE) ? kHalftoneAlpha : 1.0;
  if (ps->field) {
    // The line of a field that keeps its image: what lies under it, and how it was drawn.
    const bool whole = shown == shaped && line.mnemonicByte < 0 && !font.underline;
    ps->field->takeLine(*ps, FieldLine{rect, room, flCmd, rgb, alpha, font, px}, line.display,
                        whole ? shaped.get() : nullptr, x, baseline);
  }
  cairo_save(ps->cr);
  ps->rectangle(rect);
  cairo_clip(ps->cr);
  ps->setSource(rgb, alpha);
  shown->draw(ps->cr, ps->cx(shownX), ps->cy(baseline));
  cairo_restore(ps->cr);
  reportDrawn(*ps, *shaped, line.display, x, baseline, &room);
  return static_cast<LONG>(used);
}

PMAPI ULONG PmQueryTextShapes(void) { return static_cast<ULONG>(textShapesMade()); }
