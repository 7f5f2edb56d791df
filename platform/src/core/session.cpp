#include "core/session.h"

#include <atomic>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <string>

#include "base/displaybell.h"
#include "core/errors.h"
#include "core/queue.h"
#include "core/window.h"
#include "pm/testing.h"

namespace pm {
namespace {

std::once_flag g_startOnce;
// Set once by startSession; read from any thread (the display bell of DosBeep).
std::atomic<Backend *> g_backend{nullptr};
std::atomic<bool> g_usable{false};
std::string g_failure;  // why the display cannot be used; written once by startSession
double g_scale = 1.0;
ClassRegistration g_systemClasses = nullptr;

// Anchor blocks are per thread; the value only has to be non-zero and stable.
constexpr HAB kAnchorBlock = 0x00A0;

}  // namespace

bool startSession() {
  std::call_once(g_startOnce, [] {
    std::string why;
    std::unique_ptr<Backend> b = createBackend(&why);
    const bool usable = b != nullptr;
    // The program says it to the user: the calls that need the display fail with it.
    if (!usable) {
      g_failure = why;
      b = createNullBackend();
    }
    // The backend lives as long as the process: windows may be touched until exit.
    g_backend = b.release();
    g_scale = g_backend.load()->displayScale();
    if (const char *s = std::getenv("TAMZEL_SCALE")) {
      double v = std::strtod(s, nullptr);
      if (v >= 0.5 && v <= 8.0) g_scale = v;
    }
    // The desktop's size is set here, before another thread can see the session, and again
    // when the display reports a new screen size (core/input.cpp).
    const SIZEL screen = g_backend.load()->screenSize();
    desktopWindow().cx = screen.cx;
    desktopWindow().cy = screen.cy;
    if (usable && g_systemClasses) g_systemClasses(kAnchorBlock);
    g_usable = usable;
  });
  return g_usable.load();
}

void setSystemClassRegistration(ClassRegistration registration) { g_systemClasses = registration; }

bool sessionStarted() { return g_usable.load(); }

bool requireSession() {
  if (startSession()) return true;
  setError(PMERR_NOT_IN_A_PM_SESSION, g_failure.c_str());
  return false;
}

void ringDisplayBell() {
  if (!sessionStarted()) return;
  // The bell goes through the program's one connection, which only the display thread uses;
  // without a display thread no other thread uses it either.
  if (!postToDisplayThread([] { g_backend.load()->bell(); })) g_backend.load()->bell();
}

void awaitDisplayTurn() {
  if (sessionStarted() && !onDisplayThread()) callOnDisplayThread([] {});
}

Backend &backend() {
  startSession();
  return *g_backend.load();
}

double displayScale() {
  startSession();
  return g_scale;
}

SIZEL screenSize() { return backend().screenSize(); }

CairoRect toBufferRect(LONG windowHeight, const RECTL &r) {
  return CairoRect{static_cast<int>(r.xLeft), static_cast<int>(windowHeight - r.yTop),
                   static_cast<int>(r.xRight - r.xLeft), static_cast<int>(r.yTop - r.yBottom)};
}

}  // namespace pm

using namespace pm;

PMAPI HAB WinInitialize(ULONG) {
  ApiCall call;
  return requireSession() ? kAnchorBlock : 0;
}

PMAPI BOOL WinTerminate(HAB hab) {
  ApiCall call;
  if (hab != kAnchorBlock) {
    setError(PMERR_INVALID_PARAMETER, "Not an anchor block of this layer");
    return FALSE;
  }
  if (auto q = currentQueue()) destroyWindowsOfQueue(*q);
  return TRUE;
}

PMAPI HAB WinQueryAnchorBlock(HWND hwnd) {
  ApiCall call;
  return findWindow(hwnd) ? kAnchorBlock : 0;
}

PMAPI LONG WinQuerySysValue(HWND, LONG iSysValue) {
  ApiCall call;
  if (!requireSession()) return 0;
  SIZEL s = screenSize();
  auto scaled = [](double v) { return static_cast<LONG>(v * displayScale() + 0.5); };
  switch (iSysValue) {
    case SV_CXSCREEN:
      return s.cx;
    case SV_CYSCREEN:
      return s.cy;
    case SV_DBLCLKTIME:
      return 500;
    case SV_CXDBLCLK:
    case SV_CYDBLCLK:
      return 4;
    case SV_CXBORDER:
    case SV_CYBORDER:
      return 1;
    case SV_CXVSCROLL:
    case SV_CYHSCROLL:
      return scaled(16);
    case SV_CXPOINTER:
    case SV_CYPOINTER:
      return scaled(32);
    default:
      setError(PMERR_PARAMETER_OUT_OF_RANGE, "Unknown system value");
      return 0;
  }
}

PMAPI BOOL WinAlarm(HWND, ULONG) {
  ApiCall call;
  if (startSession()) ringDisplayBell();
  return TRUE;
}

PMAPI PCSZ PmBackendName(void) { return sessionStarted() ? g_backend.load()->name() : ""; }
