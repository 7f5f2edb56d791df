// The default window procedure: what a window does with the messages its own procedure does
// not answer.
#include <algorithm>
#include <atomic>
#include <cstring>

#include "core/errors.h"
#include "core/helphook.h"
#include "core/paint.h"
#include "core/queue.h"
#include "core/session.h"
#include "core/window.h"

namespace pm {
namespace {

std::atomic<HelpHook> g_helpHook{nullptr};

// Keys and help requests that a control does not answer go to its owner, or its parent.
MRESULT passUp(const Window &w, ULONG msg, MPARAM mp1, MPARAM mp2) {
  HWND next = (w.owner && !isRoot(w.owner)) ? w.owner : w.parent;
  if (!next || isRoot(next)) return 0;
  return WinSendMsg(next, msg, mp1, mp2);
}

}  // namespace

void setHelpHook(HelpHook hook) { g_helpHook = hook; }
HelpHook helpHook() { return g_helpHook; }

}  // namespace pm

using namespace pm;

PMAPI MRESULT WinDefWindowProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2) {
  ApiCall call;
  WindowPtr w = findWindow(hwnd);
  if (!w || isRoot(hwnd)) return 0;
  switch (msg) {
    case WM_SETWINDOWPARAMS:
      w->text = mp1 ? static_cast<const char *>(mp1) : "";
      if (w->native) backend().setTitle(hwnd, w->text.c_str());
      if (!drawTextDirectly(*w)) invalidateWindowArea(*w);
      return MRFROMLONG(TRUE);
    case WM_QUERYWINDOWPARAMS: {
      // mp1 a buffer of mp2 bytes, or 0 to ask for the length; answers the length.
      auto *buffer = static_cast<char *>(mp1);
      LONG size = LONGFROMMP(mp2);
      if (!buffer) return MRFROMLONG(static_cast<LONG>(w->text.size()));
      if (size <= 0) return 0;
      size_t n = std::min(w->text.size(), static_cast<size_t>(size - 1));
      std::memcpy(buffer, w->text.data(), n);
      buffer[n] = '\0';
      return MRFROMLONG(static_cast<LONG>(n));
    }
    case WM_PAINT: {
      HPS hps = WinBeginPaint(hwnd, 0, nullptr);
      WinEndPaint(hps);
      return 0;
    }
    case WM_CLOSE:
      if (isTopLevel(*w)) WinPostMsg(0, WM_QUIT, MPVOID, MPVOID);
      return 0;
    case WM_CHAR:
      if (isTopLevel(*w)) return 0;
      return passUp(*w, msg, mp1, mp2);
    case WM_HELP:
      if (!isTopLevel(*w)) return passUp(*w, msg, mp1, mp2);
      if (HelpHook hook = helpHook(); hook && hook(hwnd, mp1, mp2)) return MRFROMLONG(TRUE);
      if (w->owner && !isRoot(w->owner)) return WinSendMsg(w->owner, msg, mp1, mp2);
      return 0;
    default:
      return 0;
  }
}
