// The CLIPBOARD selection: owning it with a text and serving requests for it (TARGETS,
// UTF8_STRING, TEXT, STRING), and reading another client's text with a bounded wait.
#pragma once

#include <X11/Xlib.h>

#include <string>

#include "backend/x11/x11atoms.h"

namespace pm::x11 {

class Clipboard {
 public:
  // window: an unmapped window of ours that owns the selection and receives conversions.
  Clipboard(Display *display, Window window, const Atoms &atoms);

  void setText(const std::string &utf8, Time time);
  // The selection's text as UTF-8; empty when there is none or its owner does not answer
  // within the wait.  Events that arrive meanwhile stay queued.
  std::string text();

  // Answers a SelectionRequest, or forgets the text on SelectionClear.  Both return true
  // when the event was the clipboard's.
  bool handleRequest(const XSelectionRequestEvent &request);
  bool handleClear(const XSelectionClearEvent &clear);

  static constexpr int kWaitMs = 1000;

 private:
  bool waitForNotify(XEvent &event);
  bool convert(Atom target, std::string &out);

  Display *display_;
  Window window_;
  const Atoms &atoms_;
  std::string text_;
  bool owned_ = false;
};

// Conversions between UTF-8 and ISO 8859-1 (the STRING type); characters outside Latin-1
// become '?'.
std::string latin1FromUtf8(const std::string &utf8);
std::string utf8FromLatin1(const std::string &latin1);

}  // namespace pm::x11
