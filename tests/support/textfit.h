// Texts that do not fit where they are drawn.  Every line of text that a window and its
// descendants draw while they are repainted whole is compared with the room it was drawn in
// (the layer's text hook, PmSetTextHook): glyph pixels outside that room are cut off on the
// screen.  What is meant to be cut is left out by rule, not by a list: the text of entry fields
// and list boxes (it scrolls), and the lines after the first of a word-wrapped static (a text
// longer than the static holds loses its last lines; its first line always shows whole).
#pragma once

#include <cstdio>
#include <cstring>
#include <map>
#include <mutex>
#include <string>
#include <vector>

#include "pm/pm.h"
#include "pm/testing.h"

namespace tamzeltest {

struct CutText {
  HWND window;
  std::string line;
  RECTL room;  // where the line may show, in the window's coordinates
  RECTL ink;   // the pixels its glyphs cover
};

class TextFit {
 public:
  // Every line that top and everything in it draw when they are repainted whole, in the order
  // drawn.
  static std::vector<CutText> shownLines(HWND top) {
    Recorder &r = recorder();
    {
      std::lock_guard<std::mutex> lock(r.mutex);
      r.lines.clear();
    }
    PmSetTextHook(&record);
    WinInvalidateRect(top, nullptr, TRUE);
    WinUpdateWindow(top);
    PmSetTextHook(nullptr);
    std::vector<CutText> lines;
    {
      std::lock_guard<std::mutex> lock(r.mutex);
      lines.swap(r.lines);
    }
    std::vector<CutText> within;
    for (const CutText &line : lines)
      if (isWithin(line.window, top)) within.push_back(line);
    return within;
  }

  // The lines of top that are cut, by the rules above.
  static std::vector<CutText> cutTexts(HWND top) {
    std::vector<CutText> cut;
    std::map<HWND, int> linesOf;
    for (const CutText &line : shownLines(top)) {
      const int index = linesOf[line.window]++;
      if (scrolls(line.window)) continue;
      const bool laterWrapped = isWordWrappedStatic(line.window) && index > 0;
      if (isCut(line, !laterWrapped)) cut.push_back(line);
    }
    return cut;
  }

  // Glyphs out of the room: across, and when asked also up or down.
  static bool isCut(const CutText &line, bool vertically = true) {
    const bool across = line.ink.xLeft < line.room.xLeft || line.ink.xRight > line.room.xRight;
    const bool down = line.ink.yBottom < line.room.yBottom || line.ink.yTop > line.room.yTop;
    return across || (vertically && down);
  }

  // "static 168 of 151 " Thursday ..." cut: glyphs x 3..181 y 2..13, room x 0..177 y 0..10".
  static std::string describe(const CutText &c) {
    char cls[32] = {};
    WinQueryClassName(c.window, sizeof cls, cls);
    HWND top = c.window;
    while (WinQueryWindow(top, QW_PARENT) != HWND_DESKTOP &&
           WinQueryWindow(top, QW_PARENT) != NULLHANDLE)
      top = WinQueryWindow(top, QW_PARENT);
    char text[512];
    std::snprintf(text, sizeof text,
                  "%s %u of window %u: \"%s\" glyphs x %ld..%ld y %ld..%ld, room x %ld..%ld y "
                  "%ld..%ld",
                  cls, WinQueryWindowUShort(c.window, QWS_ID), WinQueryWindowUShort(top, QWS_ID),
                  c.line.c_str(), static_cast<long>(c.ink.xLeft), static_cast<long>(c.ink.xRight),
                  static_cast<long>(c.ink.yBottom), static_cast<long>(c.ink.yTop),
                  static_cast<long>(c.room.xLeft), static_cast<long>(c.room.xRight),
                  static_cast<long>(c.room.yBottom), static_cast<long>(c.room.yTop));
    return text;
  }

  static std::string describe(const std::vector<CutText> &cut) {
    std::string all;
    for (const CutText &c : cut) all += describe(c) + "\n";
    return all;
  }

 private:
  struct Recorder {
    std::mutex mutex;
    std::vector<CutText> lines;
  };
  static Recorder &recorder() {
    static Recorder r;
    return r;
  }
  static void record(HWND hwnd, PCSZ line, const RECTL *room, const RECTL *ink) {
    Recorder &r = recorder();
    std::lock_guard<std::mutex> lock(r.mutex);
    r.lines.push_back(CutText{hwnd, line ? line : "", *room, *ink});
  }
  static bool isWithin(HWND hwnd, HWND top) {
    for (HWND h = hwnd; h && h != HWND_DESKTOP; h = WinQueryWindow(h, QW_PARENT))
      if (h == top) return true;
    return false;
  }
  static bool isClass(HWND hwnd, const char *name) {
    char cls[32] = {};
    return WinQueryClassName(hwnd, sizeof cls, cls) && std::strcmp(cls, name) == 0;
  }
  // Entry fields and list boxes scroll their text: what does not fit is out of view, not cut.
  static bool scrolls(HWND hwnd) {
    for (HWND h = hwnd; h && h != HWND_DESKTOP; h = WinQueryWindow(h, QW_PARENT))
      if (isClass(h, WC_ENTRYFIELD) || isClass(h, WC_LISTBOX)) return true;
    return false;
  }
  static bool isWordWrappedStatic(HWND hwnd) {
    return isClass(hwnd, WC_STATIC) && (WinQueryWindowULong(hwnd, QWL_STYLE) & DT_WORDBREAK);
  }
};

}  // namespace tamzeltest
