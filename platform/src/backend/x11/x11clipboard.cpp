/*
 * Holds the program's own copied text and hands it to other X clients, or fetches theirs. Setting
 * a text stores it and claims the selection; the event loop then passes SelectionRequest and
 * SelectionClear events here, which serve or drop the stored text. Reading uses the stored text
 * while the selection is ours, otherwise a conversion that blocks until the owner's
 * SelectionNotify or the deadline.
 */
#include "backend/x11/x11clipboard.h"

#include <X11/Xatom.h>
#include <poll.h>

#include <chrono>

#include "backend/x11/x11input.h"

namespace pm::x11 {

Clipboard::Clipboard(Display *display, Window window, const Atoms &atoms)
    : display_(display), window_(window), atoms_(atoms) {}

void Clipboard::setText(const std::string &utf8, Time time) {
  text_ = utf8;
  XSetSelectionOwner(display_, atoms_.CLIPBOARD, window_, time);
  // XSetSelectionOwner reports no result, and the server ignores a claim whose time is older than
  // the selection's last change, so ownership is read back.
  owned_ = XGetSelectionOwner(display_, atoms_.CLIPBOARD) == window_;
}

std::string Clipboard::text() {
  const Window owner = XGetSelectionOwner(display_, atoms_.CLIPBOARD);
  // Our own text must come from memory: the SelectionRequest of a conversion would sit in the
  // queue unanswered while this thread waits for its reply.
  if (owner == window_ && owned_) return text_;
  if (owner == None) return {};
  std::string out;
  // Each attempt has its own wait, so a silent owner costs up to two seconds.
  if (convert(atoms_.UTF8_STRING, out)) return out;
  if (convert(XA_STRING, out)) return utf8FromLatin1(out);
  return {};
}

bool Clipboard::convert(Atom target, std::string &out) {
  XDeleteProperty(display_, window_, atoms_.TAMZEL_SELECTION);
  XConvertSelection(display_, atoms_.CLIPBOARD, target, atoms_.TAMZEL_SELECTION, window_,
                    CurrentTime);
  XEvent event;
  if (!waitForNotify(event) || event.xselection.property == None) return false;
  Atom type = None;
  int format = 0;
  unsigned long count = 0, remaining = 0;
  unsigned char *data = nullptr;
  // Texts larger than 4 MB would come incrementally (INCR), which a clock never needs.
  const int status =
      XGetWindowProperty(display_, window_, atoms_.TAMZEL_SELECTION, 0, 1 << 20, True,
                         AnyPropertyType, &type, &format, &count, &remaining, &data);
  const bool ok = status == Success && data && format == 8 && type != atoms_.INCR;
  if (ok) out.assign(reinterpret_cast<const char *>(data), count);
  if (data) XFree(data);
  return ok;
}

bool Clipboard::waitForNotify(XEvent &event) {
  using Clock = std::chrono::steady_clock;
  const auto deadline = Clock::now() + std::chrono::milliseconds(kWaitMs);
  XFlush(display_);
  for (;;) {
    if (XCheckTypedWindowEvent(display_, window_, SelectionNotify, &event)) return true;
    // The remaining time shrinks toward a fixed deadline, so unrelated events that wake poll
    // cannot prolong the wait.
    const auto left =
        std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
    if (left <= 0) return false;
    pollfd pfd{ConnectionNumber(display_), POLLIN, 0};
    poll(&pfd, 1, static_cast<int>(left));
    XEventsQueued(display_, QueuedAfterReading);
  }
}

bool Clipboard::handleRequest(const XSelectionRequestEvent &request) {
  if (request.selection != atoms_.CLIPBOARD) return false;
  XSelectionEvent reply{};
  reply.type = SelectionNotify;
  reply.display = request.display;
  reply.requestor = request.requestor;
  reply.selection = request.selection;
  reply.target = request.target;
  reply.time = request.time;
  // Clients from before ICCCM 2 leave the property None and mean the target's name.
  const Atom property = request.property != None ? request.property : request.target;
  // None tells the requestor it was refused; it is replaced only once the data has been stored,
  // and the reply goes out either way.
  reply.property = None;
  // The limit counts 4-byte units; 64 bytes are left for the request's header. At 65535 units that
  // gives 262076 bytes, and a longer text is refused.
  const long maxBytes = XMaxRequestSize(display_) * 4 - 64;
  if (owned_) {
    if (request.target == atoms_.TARGETS) {
      // Xlib takes format 32 data as an array of long, which Atom matches in size.
      const Atom targets[] = {atoms_.TARGETS, atoms_.UTF8_STRING, atoms_.TEXT, XA_STRING};
      XChangeProperty(display_, request.requestor, property, XA_ATOM, 32, PropModeReplace,
                      reinterpret_cast<const unsigned char *>(targets), 4);
      reply.property = property;
    } else if (request.target == atoms_.UTF8_STRING || request.target == atoms_.TEXT ||
               request.target == XA_STRING) {
      const bool latin1 = request.target == XA_STRING;
      const std::string bytes = latin1 ? latin1FromUtf8(text_) : text_;
      if (static_cast<long>(bytes.size()) <= maxBytes) {
        XChangeProperty(display_, request.requestor, property,
                        latin1 ? XA_STRING : atoms_.UTF8_STRING, 8, PropModeReplace,
                        reinterpret_cast<const unsigned char *>(bytes.data()),
                        static_cast<int>(bytes.size()));
        reply.property = property;
      }
    }
  }
  XSendEvent(display_, request.requestor, False, NoEventMask, reinterpret_cast<XEvent *>(&reply));
  return true;
}

bool Clipboard::handleClear(const XSelectionClearEvent &clear) {
  if (clear.selection != atoms_.CLIPBOARD || clear.window != window_) return false;
  owned_ = false;
  text_.clear();
  return true;
}

std::string latin1FromUtf8(const std::string &utf8) {
  std::string out;
  const int length = static_cast<int>(utf8.size());
  for (int pos = 0; pos < length;) {
    const ULONG cp = decodeUtf8(utf8.data(), length, &pos);
    out.push_back(cp <= 0xff ? static_cast<char>(cp) : '?');
  }
  return out;
}

std::string utf8FromLatin1(const std::string &latin1) {
  std::string out;
  for (const char c : latin1) {
    const auto byte = static_cast<unsigned char>(c);
    if (byte < 0x80) {
      out.push_back(c);
    } else {
      // 0xe9 becomes 0xc3 0xa9: its top two bits go into the lead byte, the low six into the
      // continuation byte.
      out.push_back(static_cast<char>(0xc0 | (byte >> 6)));
      out.push_back(static_cast<char>(0x80 | (byte & 0x3f)));
    }
  }
  return out;
}

}  // namespace pm::x11
