// The X11 backend on a private Xvfb, driven through the backend interface: windows appear
// where and as the core asks, input arrives in desktop coordinates, covered windows report
// not showing, the clipboard and the window manager hints work, a lost display ends cleanly.
// GoogleTest comes before Xlib, whose None and Bool macros would clash with it.
// clang-format off
#include <gtest/gtest.h>
#include <X11/XKBlib.h>
#include <X11/Xatom.h>
#include <X11/Xutil.h>
// clang-format on
#include <poll.h>
#include <signal.h>

#include <algorithm>
#include <clocale>
#include <cstdlib>
#include <thread>

#include "backend/backend.h"
#include "harness/display.h"
#include "pm/window.h"

namespace {

using e2e::VirtualDisplay;
using e2e::waitUntil;

// One pointerEvent call as the sink received it. The point is in desktop coordinates, whose origin
// is the bottom left, and button 0 stands for a report without a button, such as plain movement.
struct PointerRecord {
  HWND top;
  POINTL at;
  int button;
  bool down;
  bool doubleClick;
};

// One keyEvent call. A letter has vk 0 and its character in ch, Escape has a vk and ch 0, and the
// space bar fills both; KC_KEYUP in flags tells a release from a press.
struct KeyRecord {
  HWND top;
  ULONG vk;
  ULONG ch;
  ULONG flags;
};

class RecordingSink : public pm::EventSink {
 public:
  void pointerEvent(HWND top, POINTL desktop, int button, bool down, bool doubleClick, ULONG,
                    ULONG) override {
    pointer.push_back({top, desktop, button, down, doubleClick});
  }
  void keyEvent(HWND top, ULONG vk, ULONG ch, ULONG flags, ULONG) override {
    keys.push_back({top, vk, ch, flags});
  }
  void focusEvent(HWND top, bool gained) override { focus.emplace_back(top, gained); }
  void configureEvent(HWND top, RECTL rect) override { configures.emplace_back(top, rect); }
  void closeRequest(HWND top) override { closes.push_back(top); }
  void windowDestroyed(HWND top) override { destroyed.push_back(top); }
  void screenChanged() override { ++screenChanges; }
  void displayLost(const char *reason) override {
    std::fprintf(stderr, "sink: display lost: %s\n", reason);
  }

  std::vector<PointerRecord> pointer;
  std::vector<KeyRecord> keys;
  std::vector<std::pair<HWND, bool>> focus;
  std::vector<std::pair<HWND, RECTL>> configures;
  std::vector<HWND> closes;
  std::vector<HWND> destroyed;
  int screenChanges = 0;
};

// Written as 0xRRGGBB, the form in which pixel() answers, so that a colour drawn by fill() can be
// compared with the screen for equality.
constexpr uint32_t kRed = 0xff0000;
constexpr uint32_t kBlue = 0x0000ff;
constexpr uint32_t kGreen = 0x00c000;

// The fixture's screen is 1024 x 768; a desktop rectangle (bottom-left origin) of
// x 100..300, y 500..600 is root x 100..299, y 168..267.
constexpr RECTL kRect{100, 500, 300, 600};
// The numbers follow from kRect and the screen height: top 768 - 600 = 168, width 300 - 100 = 200,
// height 600 - 500 = 100. They are written out, so a change to kRect needs the same change here.
constexpr int kRootLeft = 100, kRootTop = 168, kWidth = 200, kHeight = 100;

class X11Backend : public ::testing::TestWithParam<bool> {
 protected:
  // The server comes first, then the window manager, then DISPLAY, then the backend, which finds
  // its server through that variable. A skip or a fatal failure here keeps the test body from
  // running, but GoogleTest still calls TearDown().
  void SetUp() override {
    if (!e2e::haveProgram("Xvfb") || !e2e::haveProgram("xdotool")) {
      GTEST_SKIP() << "Xvfb and xdotool are needed";
    }
    display_ = std::make_unique<VirtualDisplay>();
    ASSERT_TRUE(display_->ok()) << "Xvfb did not start";
    if (withWindowManager()) {
      ASSERT_TRUE(display_->startWindowManager());
    }
    setenv("DISPLAY", display_->name().c_str(), 1);
    backend_ = pm::createX11Backend();
    ASSERT_TRUE(backend_);
  }

  // Also runs after a skipped or failed SetUp(), hence the test of display_. The screenshot is
  // taken while the backend's windows still exist.
  void TearDown() override {
    if (HasFailure() && display_ && display_->ok()) {
      const std::string path = ::testing::TempDir() + "x11backend_failure.png";
      if (display_->saveScreenshot(path)) std::fprintf(stderr, "screenshot: %s\n", path.c_str());
    }
    // The backend goes before its server: one that finds its display lost ends the whole process,
    // as LostDisplayEndsTheProgramCleanly expects, and the remaining tests would go with it.
    backend_.reset();
    display_.reset();
  }

  bool withWindowManager() const { return GetParam(); }

  void pump() { backend_->dispatchEvents(sink_); }
  // Waits for a condition while keeping the backend alive: between two looks at the condition it
  // dispatches events. A plain waitUntil() would leave the backend's events unhandled, so a
  // condition that depends on them could not come true.
  bool pumpUntil(const std::function<bool()> &condition, int timeoutMs = 5000) {
    return waitUntil(condition, timeoutMs, [this] {
      pollfd pfd{backend_->eventFd(), POLLIN, 0};
      // Sleeps until the connection has data, at most 10 ms. The result is ignored and pump() runs
      // either way, because events that Xlib has already read into its queue no longer make the
      // descriptor readable.
      poll(&pfd, 1, 10);
      pump();
    });
  }

  // Draws into the back buffer and leaves the screen alone until a present() or an Expose copies
  // it. Coordinates count from the window's top left; a negative width means the whole buffer. The
  // surface stays the backend's, so the context alone is destroyed here.
  void fill(HWND top, uint32_t rgb, int x = 0, int y = 0, int width = -1, int height = -1) {
    cairo_surface_t *surface = backend_->backBuffer(top);
    cairo_t *cr = cairo_create(surface);
    // Splits 0xRRGGBB into cairo's range of 0 to 1: kGreen, 0x00c000, gives 0, 192 / 255 and 0.
    cairo_set_source_rgb(cr, ((rgb >> 16) & 0xff) / 255.0, ((rgb >> 8) & 0xff) / 255.0,
                         (rgb & 0xff) / 255.0);
    if (width < 0) {
      cairo_paint(cr);
    } else {
      cairo_rectangle(cr, x, y, width, height);
      cairo_fill(cr);
    }
    cairo_destroy(cr);
  }

  // Opens a window in one colour and waits until the screen shows it.
  void open(HWND top, pm::NativeKind kind, RECTL rect, uint32_t rgb, HWND owner = 0) {
    pm::NativeWindowDesc desc;
    desc.hwnd = top;
    desc.kind = kind;
    desc.rect = rect;
    desc.transientFor = owner;
    desc.title = "window " + std::to_string(top);
    backend_->createWindow(desc);
    // A window has its buffer while it is shown, and is drawn when it is shown, as the core
    // does.
    backend_->showWindow(top, true);
    fill(top, rgb);
    backend_->present(top, 0, 0, rect.xRight - rect.xLeft, rect.yTop - rect.yBottom);
    const int x = rect.xLeft + 1, y = display_->height() - rect.yTop + 1;
    ASSERT_TRUE(pumpUntil([&] { return display_->pixel(x, y) == rgb; })) << "never showed";
  }

  bool xdotool(const std::vector<std::string> &args) { return display_->xdotool(args); }

  // False has the server create the atom if it does not exist yet. Atoms are the same for all
  // clients of a server, so these compare directly with the values the backend stored in
  // properties.
  Atom atom(const char *name) { return XInternAtom(display_->connection(), name, False); }

  // The X window of a native window, found by its title.
  Window xWindowNamed(const std::string &title) { return display_->windowNamed(title); }

  std::vector<long> longProperty(Window w, const char *name) { return display_->property(w, name); }

  // The counterpart for properties of 8-bit items. The type is not compared, so STRING and
  // UTF8_STRING both pass; the bytes come back as stored, and a missing property gives an empty
  // string.
  std::string stringProperty(Window w, const char *name) {
    Atom type = None;
    int format = 0;
    unsigned long count = 0, remaining = 0;
    unsigned char *data = nullptr;
    std::string out;
    if (XGetWindowProperty(display_->connection(), w, atom(name), 0, 1 << 16, False,
                           AnyPropertyType, &type, &format, &count, &remaining, &data) == Success &&
        data && format == 8) {
      out.assign(reinterpret_cast<const char *>(data), count);
    }
    if (data) XFree(data);
    return out;
  }

  // Members are destroyed in reverse order, so the backend would end before the display even
  // without the resets in TearDown().
  std::unique_ptr<VirtualDisplay> display_;
  std::unique_ptr<pm::Backend> backend_;
  RecordingSink sink_;
};

// Tests two opposite corners and the pixels next to them. The last pixel inside is x 100 + 200 - 1
// = 299, y 168 + 100 - 1 = 267, so a shift, a wrong size or a red border by a single pixel shows
// up.
TEST_P(X11Backend, WindowAppearsExactlyAtItsDesktopRectangle) {
  open(10, pm::NativeKind::Frame, kRect, kRed);
  // Gives a late configure report the chance to arrive before the list is expected to be empty.
  pump();
  EXPECT_EQ(display_->pixel(kRootLeft, kRootTop), kRed);
  EXPECT_EQ(display_->pixel(kRootLeft + kWidth - 1, kRootTop + kHeight - 1), kRed);
  EXPECT_NE(display_->pixel(kRootLeft - 1, kRootTop), kRed);
  EXPECT_NE(display_->pixel(kRootLeft, kRootTop - 1), kRed);
  EXPECT_NE(display_->pixel(kRootLeft + kWidth, kRootTop + kHeight - 1), kRed);
  EXPECT_NE(display_->pixel(kRootLeft + kWidth - 1, kRootTop + kHeight), kRed);
  EXPECT_TRUE(sink_.configures.empty()) << "the window was not left where it was put";
}

TEST_P(X11Backend, MovedWindowLandsWhereAsked) {
  open(10, pm::NativeKind::Frame, kRect, kRed);
  // The new place is root x 400 to 599 and y 468 to 567, clear of the old one, so the old corner
  // has to lose its colour as well.
  backend_->setWindowRect(10, {400, 200, 600, 300});
  // Root y of the new top edge: 768 - 300 = 468.
  ASSERT_TRUE(pumpUntil([&] { return display_->pixel(400, 468) == kRed; }));
  pump();
  EXPECT_EQ(display_->pixel(599, 567), kRed);
  EXPECT_NE(display_->pixel(399, 468), kRed);
  EXPECT_NE(display_->pixel(400, 467), kRed);
  EXPECT_NE(display_->pixel(kRootLeft + 1, kRootTop + 1), kRed);
  EXPECT_TRUE(sink_.configures.empty());
}

TEST_P(X11Backend, ManyQuickMovesAsInADragEndExactlyAndUnreported) {
  open(10, pm::NativeKind::Frame, kRect, kRed);
  for (int step = 1; step <= 60; ++step) {
    backend_->setWindowRect(10, {kRect.xLeft + 3 * step, kRect.yBottom - 2 * step,
                                 kRect.xRight + 3 * step, kRect.yTop - 2 * step});
    // Dispatching at every fourth step leaves reports of earlier moves to arrive when later moves
    // have already been asked for. The backend has to know such outdated positions as its own
    // doing and not pass them to the core.
    if (step % 4 == 0) pump();
  }
  // Now at x 280, desktop top 480: root top 288.
  ASSERT_TRUE(pumpUntil([&] { return display_->pixel(280, 288) == kRed; }));
  pump();
  EXPECT_NE(display_->pixel(279, 288), kRed);
  EXPECT_NE(display_->pixel(280, 287), kRed);
  EXPECT_TRUE(sink_.configures.empty()) << "a move of ours was reported as someone else's";
}

// A hidden window keeps no pixels; shown again it has a buffer of its size, which shows once
// it is drawn.
TEST_P(X11Backend, AHiddenWindowKeepsNoBuffer) {
  open(10, pm::NativeKind::Frame, kRect, kRed);
  backend_->showWindow(10, false);
  EXPECT_EQ(backend_->backBuffer(10), nullptr);
  backend_->present(10, 0, 0, 200, 100);  // nothing to show: harmless
  backend_->showWindow(10, true);
  cairo_surface_t *buffer = backend_->backBuffer(10);
  ASSERT_NE(buffer, nullptr);
  EXPECT_EQ(cairo_image_surface_get_width(buffer), 200);
  EXPECT_EQ(cairo_image_surface_get_height(buffer), 100);
  fill(10, kBlue);
  backend_->present(10, 0, 0, 200, 100);
  EXPECT_TRUE(pumpUntil([&] {
    return display_->pixel(kRect.xLeft + 1, display_->height() - kRect.yTop + 1) == kBlue;
  }));
}

TEST_P(X11Backend, OddSizesAndWindowsLargerThanTheScreenAreHarmless) {
  pm::NativeWindowDesc desc;
  desc.hwnd = 30;
  desc.rect = {10, 10, 10, 10};  // empty: becomes one pixel
  backend_->createWindow(desc);
  backend_->showWindow(30, true);
  desc.hwnd = 31;
  desc.rect = {-100, -100, 2000, 1500};
  backend_->createWindow(desc);
  backend_->showWindow(31, true);
  fill(31, kBlue);
  backend_->present(31, 0, 0, 5000, 5000);  // clipped to the buffer
  ASSERT_TRUE(pumpUntil([&] { return display_->pixel(512, 384) == kBlue; }));
  EXPECT_TRUE(backend_->isWindowShowing(31));
  backend_->setWindowRect(31, {0, 0, 300, 200});
  ASSERT_TRUE(pumpUntil([&] { return display_->pixel(512, 384) != kBlue; }));
  backend_->destroyWindow(30);
  backend_->destroyWindow(31);
  backend_->destroyWindow(31);  // twice: ignored
  backend_->present(31, 0, 0, 1, 1);
  EXPECT_FALSE(backend_->isWindowShowing(31));
  pump();
}

TEST_P(X11Backend, PresentCopiesOnlyTheChangedRectangle) {
  open(10, pm::NativeKind::Frame, kRect, kRed);
  fill(10, kBlue);  // the whole buffer
  // The arguments are x, y, width and height from the window's top left: columns 20 to 49 and rows
  // 10 to 49. The checks below take the first and last pixel of that area and its neighbours to
  // the right, below and to the left, which must stay red although the buffer is blue there.
  backend_->present(10, 20, 10, 30, 40);
  ASSERT_TRUE(pumpUntil([&] { return display_->pixel(kRootLeft + 20, kRootTop + 10) == kBlue; }));
  EXPECT_EQ(display_->pixel(kRootLeft + 49, kRootTop + 49), kBlue);
  EXPECT_EQ(display_->pixel(kRootLeft + 50, kRootTop + 10), kRed);
  EXPECT_EQ(display_->pixel(kRootLeft + 20, kRootTop + 50), kRed);
  EXPECT_EQ(display_->pixel(kRootLeft + 19, kRootTop + 10), kRed);
}

TEST_P(X11Backend, ExposedPartsComeBackFromTheBackBuffer) {
  open(10, pm::NativeKind::Frame, kRect, kRed);
  fill(10, kBlue, 0, 0, 10, 10);  // drawn, never presented: Expose shows the buffer as it is
  // The cover spans root x 90 to 189 and y 158 to 217, so it hides the top left 90 by 50 pixels of
  // the window. Removing it makes the server ask for that part again; the small blue square then
  // appears without a present(), while the point at (150, 80) was not covered at all.
  const Window cover = display_->coverWindow(kRootLeft - 10, kRootTop - 10, 100, 60, kGreen);
  EXPECT_EQ(display_->pixel(kRootLeft + 50, kRootTop + 20), kGreen);
  display_->destroyWindow(cover);
  ASSERT_TRUE(pumpUntil([&] { return display_->pixel(kRootLeft + 50, kRootTop + 20) == kRed; }));
  EXPECT_EQ(display_->pixel(kRootLeft + 5, kRootTop + 5), kBlue);
  EXPECT_EQ(display_->pixel(kRootLeft + 150, kRootTop + 80), kRed);
}

// The answers follow the server with some delay (a window manager maps and unmaps frames of
// its own, visibility events come later): each is waited for, with a bound.
TEST_P(X11Backend, ShowingFollowsCoverageAndStacking) {
  open(10, pm::NativeKind::Frame, kRect, kRed);
  EXPECT_TRUE(pumpUntil([&] { return backend_->isWindowShowing(10); }));

  // Partly covered: still showing.
  const bool managed = withWindowManager();
  // One pixel narrower than the window: the column at x 299 stays free, and that is enough to
  // count as showing.
  const Window partial =
      display_->coverWindow(kRootLeft, kRootTop, kWidth - 1, kHeight, kGreen, managed);
  EXPECT_TRUE(pumpUntil([&] { return backend_->isWindowShowing(10); }));
  display_->destroyWindow(partial);

  // Wholly covered: not showing, until raised on top again.
  const Window cover = display_->coverWindow(kRootLeft - 5, kRootTop - 5, kWidth + 10, kHeight + 10,
                                             kGreen, managed);
  EXPECT_TRUE(pumpUntil([&] { return !backend_->isWindowShowing(10); }));
  // A second argument of 0 puts the window on top of the others.
  backend_->restackWindow(10, 0);
  ASSERT_TRUE(pumpUntil([&] { return display_->pixel(kRootLeft + 1, kRootTop + 1) == kRed; }));
  EXPECT_TRUE(backend_->isWindowShowing(10));
  display_->destroyWindow(cover);

  // Covered by another window of the program, and put behind it on request.
  open(11, pm::NativeKind::Frame, {50, 450, 350, 650}, kBlue);
  // The rectangle of window 11 contains all of kRect: 50 to 350 around 100 to 300, and 450 to 650
  // around 500 to 600.
  EXPECT_TRUE(pumpUntil([&] { return !backend_->isWindowShowing(10); }));
  // Puts window 11 directly behind window 10. It is the larger one, so it still shows around the
  // edges and both answers are true.
  backend_->restackWindow(11, 10);
  ASSERT_TRUE(pumpUntil([&] { return display_->pixel(kRootLeft + 1, kRootTop + 1) == kRed; }));
  EXPECT_TRUE(backend_->isWindowShowing(10));
  EXPECT_TRUE(backend_->isWindowShowing(11));

  // A hidden window does not count as showing, even with nothing above it.
  backend_->showWindow(10, false);
  ASSERT_TRUE(pumpUntil([&] { return !backend_->isWindowShowing(10); }));
}

TEST_P(X11Backend, ShowingIsGeometricUnderACompositingManager) {
  // A client holding _NET_WM_CM_S0 is what a compositing manager looks like.
  Display *c = display_->connection();
  // A selection needs a window as its owner; this one is not mapped and does not appear on the
  // screen. The backend already exists at this point, so the manager is one that arrives later.
  const Window manager = XCreateSimpleWindow(c, DefaultRootWindow(c), 0, 0, 1, 1, 0, 0, 0);
  XSetSelectionOwner(c, atom("_NET_WM_CM_S0"), manager, CurrentTime);
  // Makes sure the server has the new owner before the backend, on its other connection, opens a
  // window.
  XSync(c, False);
  open(10, pm::NativeKind::Frame, kRect, kRed);
  EXPECT_TRUE(pumpUntil([&] { return backend_->isWindowShowing(10); }));
  const bool managed = withWindowManager();
  // Starts one pixel right of and below the window's corner, which leaves its top row and left
  // column free. With a compositing manager the server's visibility events no longer tell what is
  // covered, so the answer has to come from the rectangles.
  const Window partial =
      display_->coverWindow(kRootLeft + 1, kRootTop + 1, kWidth - 1, kHeight - 1, kGreen, managed);
  EXPECT_TRUE(pumpUntil([&] { return backend_->isWindowShowing(10); }));
  // Exactly the window's own rectangle: equal edges count as wholly covered.
  const Window cover = display_->coverWindow(kRootLeft, kRootTop, kWidth, kHeight, kBlue, managed);
  EXPECT_TRUE(pumpUntil([&] { return !backend_->isWindowShowing(10); }));
  display_->destroyWindow(cover);
  display_->destroyWindow(partial);
  EXPECT_TRUE(pumpUntil([&] { return backend_->isWindowShowing(10); }));
}

// The answers for many windows at once are each window's own, from the server's reports and,
// under a compositing manager, from the geometry: a window wholly covered by one of its own,
// the window partly over it, one on top of both, one never shown, and a handle of no window.
TEST_P(X11Backend, ManyWindowsAreAnsweredAtOnceAsEachAlone) {
  open(10, pm::NativeKind::Frame, kRect, kRed);
  open(11, pm::NativeKind::Frame, {90, 490, 310, 610}, kBlue);
  open(12, pm::NativeKind::Frame, {250, 550, 400, 650}, kGreen);
  pm::NativeWindowDesc hidden;
  hidden.hwnd = 13;
  hidden.rect = {500, 100, 600, 200};
  backend_->createWindow(hidden);
  const std::vector<HWND> windows{10, 11, 12, 13, 99};
  const std::vector<bool> expected{false, true, true, false, false};
  const auto agree = [&] {
    const std::vector<bool> together = backend_->windowsShowing(windows);
    for (size_t i = 0; i < windows.size(); ++i) {
      if (together[i] != backend_->isWindowShowing(windows[i])) return false;
    }
    return together == expected;
  };
  EXPECT_TRUE(pumpUntil(agree)) << "by the server's reports";

  // A client holding _NET_WM_CM_S0 is what a compositing manager looks like.
  Display *c = display_->connection();
  const Window manager = XCreateSimpleWindow(c, DefaultRootWindow(c), 0, 0, 1, 1, 0, 0, 0);
  XSetSelectionOwner(c, atom("_NET_WM_CM_S0"), manager, CurrentTime);
  XSync(c, False);
  EXPECT_TRUE(pumpUntil(agree)) << "by the geometry";
  XDestroyWindow(c, manager);
  XSync(c, False);
}

TEST_P(X11Backend, PointerInputArrivesInDesktopCoordinates) {
  open(10, pm::NativeKind::Frame, kRect, kRed);
  ASSERT_TRUE(xdotool({"mousemove", "150", "200"}));
  ASSERT_TRUE(pumpUntil([&] { return !sink_.pointer.empty(); }));
  // Root row 200 is desktop y 768 - 1 - 200 = 567.
  EXPECT_EQ(sink_.pointer.back().top, 10u);
  EXPECT_EQ(sink_.pointer.back().at.x, 150);
  EXPECT_EQ(sink_.pointer.back().at.y, 567);
  const POINTL where = backend_->pointerPosition();
  EXPECT_EQ(where.x, 150);
  EXPECT_EQ(where.y, 567);

  sink_.pointer.clear();
  ASSERT_TRUE(xdotool({"click", "1", "click", "2", "click", "3"}));
  // Four button reports are expected, a press and a release for each of two buttons. The extra
  // pump() lets a surplus report arrive, which the comparison of the whole list would then catch.
  ASSERT_TRUE(pumpUntil([&] { return sink_.pointer.size() >= 4; }));
  pump();
  std::vector<std::pair<int, bool>> buttons;
  for (const PointerRecord &r : sink_.pointer) {
    // Leaves out the movement reports, which carry button 0.
    if (r.button) buttons.emplace_back(r.button, r.down);
  }
  // The left button is 1, the right button 2; the middle one is not reported.
  const std::vector<std::pair<int, bool>> expected{{1, true}, {1, false}, {2, true}, {2, false}};
  EXPECT_EQ(buttons, expected);

  // The server moves the pointer in its own time, so the position is asked for until it matches,
  // in the same bottom-left coordinates as it was set.
  backend_->setPointerPosition({120, 520});
  ASSERT_TRUE(pumpUntil([&] {
    const POINTL p = backend_->pointerPosition();
    return p.x == 120 && p.y == 520;
  }));
}

TEST_P(X11Backend, QuickSecondClickIsADoubleClick) {
  open(10, pm::NativeKind::Frame, kRect, kRed);
  ASSERT_TRUE(xdotool({"mousemove", "150", "200"}));
  ASSERT_TRUE(xdotool({"click", "--repeat", "2", "--delay", "100", "1"}));
  // The pause of 0.7 s puts the third click beyond the double-click time, while the 100 ms between
  // the first two keep them within it.
  ASSERT_TRUE(xdotool({"sleep", "0.7", "click", "1"}));
  std::vector<bool> doubles;
  ASSERT_TRUE(pumpUntil([&] {
    // Rebuilt at each look, because the sink's list keeps growing and would otherwise be counted
    // again.
    doubles.clear();
    for (const PointerRecord &r : sink_.pointer) {
      if (r.button == 1 && r.down) doubles.push_back(r.doubleClick);
    }
    return doubles.size() >= 3;
  }));
  EXPECT_EQ(doubles, (std::vector<bool>{false, true, false}));
}

TEST_P(X11Backend, KeysArriveAsVirtualKeysAndCharacters) {
  open(10, pm::NativeKind::Frame, kRect, kRed);
  backend_->setFocus(10);
  pump();
  struct Case {
    const char *key;
    ULONG vk, ch, flags;
  };
  // The press must carry exactly these flags. The main Return key and the one on the number pad
  // are different virtual keys, and Tab with Shift is a key of its own, VK_BACKTAB.
  const Case cases[] = {
      {"a", 0, 'a', KC_CHAR},
      {"shift+b", 0, 'B', KC_CHAR | KC_SHIFT},
      {"ctrl+c", 0, 'c', KC_CHAR | KC_CTRL},
      {"Return", VK_NEWLINE, 0, KC_VIRTUALKEY},
      {"space", VK_SPACE, ' ', KC_VIRTUALKEY | KC_CHAR},
      {"Escape", VK_ESC, 0, KC_VIRTUALKEY},
      {"F1", VK_F1, 0, KC_VIRTUALKEY},
      {"Left", VK_LEFT, 0, KC_VIRTUALKEY},
      {"KP_Enter", VK_ENTER, 0, KC_VIRTUALKEY},
      {"shift+Tab", VK_BACKTAB, 0, KC_VIRTUALKEY | KC_SHIFT},
  };
  // The server sends keys to the window with the focus, so typing before the focus has arrived
  // would send them elsewhere.
  ASSERT_TRUE(pumpUntil([&] {
    return std::find(sink_.focus.begin(), sink_.focus.end(), std::make_pair(HWND{10}, true)) !=
           sink_.focus.end();
  }));
  for (const Case &c : cases) {
    sink_.keys.clear();
    ASSERT_TRUE(xdotool({"key", "--clearmodifiers", c.key})) << c.key;
    // A combination such as shift+b may report the modifier key too; those records have another vk
    // or ch and are passed over.
    const auto isMain = [&](const KeyRecord &k) { return k.vk == c.vk && k.ch == c.ch; };
    ASSERT_TRUE(pumpUntil([&] {
      int presses = 0, releases = 0;
      for (const KeyRecord &k : sink_.keys) {
        if (isMain(k)) ++((k.flags & KC_KEYUP) ? releases : presses);
      }
      return presses == 1 && releases == 1;
    })) << c.key;
    for (const KeyRecord &k : sink_.keys) {
      if (!isMain(k)) continue;
      EXPECT_EQ(k.top, 10u) << c.key;
      // A release repeats the key of its press; the modifiers are those still held.
      const ULONG kinds = KC_CHAR | KC_VIRTUALKEY;
      if (k.flags & KC_KEYUP) {
        EXPECT_EQ(k.flags & kinds, c.flags & kinds) << c.key;
      } else {
        EXPECT_EQ(k.flags, c.flags) << c.key;
      }
    }
  }
  // Keys the layer has no name for are dropped; the next key still arrives.
  sink_.keys.clear();
  ASSERT_TRUE(xdotool({"key", "F13", "Multi_key", "a"}));
  // Two records are the press and release of "a". Had either of the two keys before it been
  // reported, its record would come first and fail the check of the character.
  ASSERT_TRUE(pumpUntil([&] { return sink_.keys.size() >= 2; }));
  pump();
  for (const KeyRecord &k : sink_.keys) EXPECT_EQ(k.ch, static_cast<ULONG>('a'));
}

// Keys that another client sends are dropped, the forged keycode 0 among them; text that the
// input method composes arrives, although it too comes in a key event with keycode 0.
TEST_P(X11Backend, SentKeysAreDroppedAndComposedTextArrives) {
  // The input method follows the locale when the backend opens it.
  const std::string oldLocale = std::setlocale(LC_CTYPE, nullptr);
  ASSERT_NE(std::setlocale(LC_CTYPE, "C.UTF-8"), nullptr);
  // Replaces the backend that SetUp() made, whose input method was opened under the earlier
  // locale.
  backend_ = pm::createX11Backend();
  ASSERT_TRUE(backend_);
  open(10, pm::NativeKind::Frame, kRect, kRed);
  backend_->setFocus(10);
  ASSERT_TRUE(pumpUntil([&] {
    return std::find(sink_.focus.begin(), sink_.focus.end(), std::make_pair(HWND{10}, true)) !=
           sink_.focus.end();
  }));
  Display *c = display_->connection();
  Window focus = None;
  int revert = 0;
  XGetInputFocus(c, &focus, &revert);
  // Four events in all: a press and a release for keycode 0 and for the key of "b".
  for (const KeyCode keycode : {KeyCode{0}, XKeysymToKeycode(c, XK_b)}) {
    for (const int type : {KeyPress, KeyRelease}) {
      XEvent event{};
      event.xkey.type = type;
      event.xkey.display = c;
      event.xkey.window = focus;
      event.xkey.root = DefaultRootWindow(c);
      event.xkey.same_screen = True;
      event.xkey.keycode = keycode;
      // The server marks events that come through XSendEvent as sent, which lets a receiver tell
      // them from real typing.
      XSendEvent(c, focus, True, type == KeyPress ? KeyPressMask : KeyReleaseMask, &event);
    }
  }
  // The compose key on a keycode of its own, as a user's keyboard map has it.
  int first = 0, last = 0;
  XDisplayKeycodes(c, &first, &last);
  KeyCode spare = 0;
  // Searches downwards for a keycode without a symbol, so that the compose key does not take the
  // place of a key in use, such as the apostrophe or "e" typed below.
  for (int code = last; code >= first && !spare; --code)
    if (XkbKeycodeToKeysym(c, static_cast<KeyCode>(code), 0, 0) == NoSymbol)
      spare = static_cast<KeyCode>(code);
  ASSERT_NE(spare, 0);
  KeySym compose = XK_Multi_key;
  XChangeKeyboardMapping(c, spare, 1, &compose, 1);
  XSync(c, False);
  // The server announces the changed keyboard map to its clients; the backend takes that in before
  // the first key that depends on it.
  pump();
  sink_.keys.clear();
  ASSERT_TRUE(xdotool({"key", "Multi_key", "apostrophe", "e"}));
  ASSERT_TRUE(pumpUntil([&] {
    // 0xE9 is the Unicode code point of e with acute accent, made from compose, apostrophe and e.
    return std::any_of(sink_.keys.begin(), sink_.keys.end(),
                       [](const KeyRecord &k) { return k.ch == 0xE9; });
  })) << "the composed e acute did not arrive; keys: "
      << [&] {
           std::string t;
           for (const KeyRecord &k : sink_.keys)
             t += std::to_string(k.ch) + "/" + std::to_string(k.vk) + " ";
           return t;
         }();
  // A second one is no repeat of the first.
  ASSERT_TRUE(xdotool({"key", "Multi_key", "apostrophe", "e"}));
  ASSERT_TRUE(pumpUntil([&] { return sink_.keys.size() >= 2; }));
  pump();
  // One record for each composed character: the keys that make it up are not reported themselves,
  // and there is no release, as the flags of KC_CHAR alone confirm.
  ASSERT_EQ(sink_.keys.size(), 2u);
  for (const KeyRecord &k : sink_.keys) {
    EXPECT_EQ(k.ch, 0xE9u);
    EXPECT_EQ(k.flags, static_cast<ULONG>(KC_CHAR));
    EXPECT_EQ(k.top, 10u);
  }
  // The locale belongs to the whole process, and later tests open input methods of their own.
  std::setlocale(LC_CTYPE, oldLocale.c_str());
}

TEST_P(X11Backend, PopupGrabsThePointerAndHearsClicksOutside) {
  open(10, pm::NativeKind::Frame, kRect, kRed);
  open(20, pm::NativeKind::Popup, {600, 300, 700, 400}, kBlue);
  // Stands for an open menu: from here on the popup hears clicks that fall outside the program's
  // windows, and the keyboard too, although setFocus() is not called for it.
  backend_->grabPointer(20, true);
  pump();
  sink_.pointer.clear();
  sink_.keys.clear();
  // Over the program's other window: reported to that window; elsewhere: to the popup.
  ASSERT_TRUE(xdotool({"mousemove", "150", "200", "click", "1"}));
  ASSERT_TRUE(xdotool({"mousemove", "900", "700", "click", "1"}));
  ASSERT_TRUE(xdotool({"key", "Escape"}));
  ASSERT_TRUE(pumpUntil([&] {
    int downs = 0;
    for (const PointerRecord &r : sink_.pointer) downs += r.down;
    // Waits for the key as well, since both clicks can arrive before it does. With two presses
    // recorded, downs[0] and downs[1] below exist.
    return downs == 2 && !sink_.keys.empty();
  }));
  std::vector<std::pair<HWND, POINTL>> downs;
  for (const PointerRecord &r : sink_.pointer) {
    if (r.down) downs.emplace_back(r.top, r.at);
  }
  EXPECT_EQ(downs[0].first, 10u);
  EXPECT_EQ(downs[1].first, 20u);
  EXPECT_EQ(downs[1].second.x, 900);
  // Root row 700 is desktop y 768 - 1 - 700 = 67.
  EXPECT_EQ(downs[1].second.y, 67);
  EXPECT_EQ(sink_.keys.front().top, 20u);
  EXPECT_EQ(sink_.keys.front().vk, static_cast<ULONG>(VK_ESC));

  backend_->grabPointer(0, false);
  backend_->destroyWindow(20);
  pump();
  EXPECT_EQ(display_->pixel(kRootLeft + 1, kRootTop + 1), kRed);
}

TEST_P(X11Backend, ClipboardServesAndReadsText) {
  open(10, pm::NativeKind::Frame, kRect, kRed);
  // UTF-8 with a two-byte character, 13 bytes for 12 characters, so that a length counted in
  // characters or a Latin-1 conversion would show.
  const std::string text = "Z\xc3\xbcrich 12:00";
  backend_->setClipboardText(text);
  EXPECT_EQ(backend_->clipboardText(), text);

  // Another client asks for it while the backend dispatches.
  Display *c = display_->connection();
  const Window requestor = XCreateSimpleWindow(c, DefaultRootWindow(c), 0, 0, 1, 1, 0, 0, 0);
  const Atom property = atom("E2E_PASTE");
  // Asks the owner to store the text in a property of the requestor's window and to report with
  // SelectionNotify. The backend is the owner and can answer while it dispatches, hence
  // pumpUntil() below.
  XConvertSelection(c, atom("CLIPBOARD"), atom("UTF8_STRING"), property, requestor, CurrentTime);
  XFlush(c);
  XEvent event{};
  ASSERT_TRUE(pumpUntil(
      [&] { return XCheckTypedWindowEvent(c, requestor, SelectionNotify, &event) == True; }));
  // An owner that refuses answers with the property None.
  ASSERT_EQ(event.xselection.property, property);
  EXPECT_EQ(stringProperty(requestor, "E2E_PASTE"), text);

  // Another client owns it; the backend reads it while that client answers.
  XSetSelectionOwner(c, atom("CLIPBOARD"), requestor, CurrentTime);
  XSync(c, False);
  // clipboardText() keeps this thread busy until the owner answers, so the owner has to live on
  // another one. The connection is used by that thread alone until join().
  std::thread owner([&] {
    XEvent request{};
    if (!waitUntil(
            [&] { return XCheckTypedWindowEvent(c, requestor, SelectionRequest, &request); }))
      return;
    const XSelectionRequestEvent &r = request.xselectionrequest;
    const std::string answer = "from another client";
    // The text must be in place before the notification is sent, because the backend may read the
    // property as soon as it hears of it.
    XChangeProperty(c, r.requestor, r.property, atom("UTF8_STRING"), 8, PropModeReplace,
                    reinterpret_cast<const unsigned char *>(answer.data()),
                    static_cast<int>(answer.size()));
    XSelectionEvent reply{};
    reply.type = SelectionNotify;
    reply.requestor = r.requestor;
    reply.selection = r.selection;
    reply.target = r.target;
    reply.property = r.property;
    reply.time = r.time;
    XSendEvent(c, r.requestor, False, NoEventMask, reinterpret_cast<XEvent *>(&reply));
    XFlush(c);
  });
  const std::string pasted = backend_->clipboardText();
  owner.join();
  EXPECT_EQ(pasted, "from another client");
}

// WM_NAME and WM_ICON_NAME are Latin-1 STRING where the title allows it and compound text
// where it does not; _NET_WM_NAME is always the UTF-8 title.  Read back through Xlib, each
// gives the title again.
TEST_P(X11Backend, TitlesReachTheWindowManagerInTheEncodingTheyNeed) {
  std::setlocale(LC_CTYPE, "C.UTF-8");
  struct Case {
    const char *title;
    const char *encoding;
  };
  const Case cases[] = {
      {"Tamzel", "STRING"},
      {"Z\xc3\xbcrich 10:00 \xc2\xb1", "STRING"},
      {"Tamzel \xe2\x80\x94 clock", "COMPOUND_TEXT"},
      {"\xd0\x9c\xd0\xbe\xd1\x81\xd0\xba\xd0\xb2\xd0\xb0", "COMPOUND_TEXT"},
      {"", "STRING"},
  };
  open(10, pm::NativeKind::Frame, kRect, kRed);
  const Window window = xWindowNamed("window 10");
  ASSERT_NE(window, None);
  Display *c = display_->connection();
  // A text property's encoding and its text read back as UTF-8 (an empty title is a property
  // with no items, which Xlib reads as no text).
  const auto read = [&](Atom property) {
    std::pair<std::string, std::string> out;
    XTextProperty text{};
    if (!XGetTextProperty(c, window, &text, property)) return out;
    char *encoding = XGetAtomName(c, text.encoding);
    out.first = encoding ? encoding : "";
    if (encoding) XFree(encoding);
    char **list = nullptr;
    int count = 0;
    if (Xutf8TextPropertyToTextList(c, &text, &list, &count) >= Success && count == 1)
      out.second = list[0];
    if (list) XFreeStringList(list);
    XFree(text.value);
    return out;
  };
  for (const Case &test : cases) {
    SCOPED_TRACE(test.title);
    backend_->setTitle(10, test.title);
    // The icon name is set last.
    EXPECT_TRUE(pumpUntil([&] { return read(XA_WM_ICON_NAME).second == test.title; }));
    EXPECT_EQ(stringProperty(window, "_NET_WM_NAME"), test.title);
    for (Atom property : {XA_WM_NAME, XA_WM_ICON_NAME}) {
      const auto [encoding, text] = read(property);
      EXPECT_EQ(encoding, test.encoding);
      EXPECT_EQ(text, test.title);
    }
  }
}

TEST_P(X11Backend, TaskListEntryAndWindowManagerHints) {
  open(10, pm::NativeKind::Frame, kRect, kRed);
  open(11, pm::NativeKind::Frame, {500, 100, 600, 150}, kBlue);
  cairo_surface_t *icon = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, 16, 16);
  // The entry's title replaces "window 10", so the window is looked for under the new name below.
  // The test gives up its reference to the icon right after the call.
  backend_->setTaskListEntry(10, "Tamzel \xe2\x80\x94 clock", icon);
  cairo_surface_destroy(icon);
  open(12, pm::NativeKind::Dialog, {300, 300, 400, 400}, kGreen, 10);
  pump();

  const Window clock = xWindowNamed("Tamzel \xe2\x80\x94 clock");
  const Window helper = xWindowNamed("window 11");
  const Window dialog = xWindowNamed("window 12");
  ASSERT_NE(clock, None);
  ASSERT_NE(helper, None);
  ASSERT_NE(dialog, None);
  EXPECT_EQ(stringProperty(clock, "_NET_WM_NAME"), "Tamzel \xe2\x80\x94 clock");
  XClassHint hint{};
  // Xlib allocates both strings, so each is freed once the comparison is done.
  ASSERT_TRUE(XGetClassHint(display_->connection(), clock, &hint));
  EXPECT_STREQ(hint.res_name, "tamzel");
  EXPECT_STREQ(hint.res_class, "Tamzel");
  XFree(hint.res_name);
  XFree(hint.res_class);
  const std::vector<long> iconData = longProperty(clock, "_NET_WM_ICON");
  // Width and height come first, then one value for each pixel: 2 + 256 = 258.
  ASSERT_EQ(iconData.size(), 2u + 16 * 16);
  EXPECT_EQ(iconData[0], 16);

  // No decorations on any of them.
  for (const Window w : {clock, helper}) {
    const std::vector<long> motif = longProperty(w, "_MOTIF_WM_HINTS");
    ASSERT_EQ(motif.size(), 5u);
    // In these hints the first value tells which fields count: the bit of value 2 stands for the
    // third field, the decorations, and 0 there asks for none.
    EXPECT_EQ(motif[0] & 2, 2);
    EXPECT_EQ(motif[2], 0);
  }
  // The helper window stays out of the task list, the clock window is in it.
  const auto hasState = [&](Window w, const char *state) {
    const std::vector<long> states = longProperty(w, "_NET_WM_STATE");
    // The property is a list of atoms in no fixed order, and a window manager may add states of
    // its own, so it is searched and not compared as a whole.
    return std::find(states.begin(), states.end(), static_cast<long>(atom(state))) != states.end();
  };
  // Waited for, since a running window manager handles state changes itself and writes the
  // property afterwards.
  ASSERT_TRUE(pumpUntil([&] { return !hasState(clock, "_NET_WM_STATE_SKIP_TASKBAR"); }));
  EXPECT_TRUE(hasState(helper, "_NET_WM_STATE_SKIP_TASKBAR"));
  EXPECT_TRUE(hasState(helper, "_NET_WM_STATE_SKIP_PAGER"));
  // The dialog is transient for the clock window and typed as a dialog.
  Window transientFor = None;
  ASSERT_TRUE(XGetTransientForHint(display_->connection(), dialog, &transientFor));
  EXPECT_EQ(transientFor, clock);
  EXPECT_EQ(longProperty(dialog, "_NET_WM_WINDOW_TYPE"),
            std::vector<long>{static_cast<long>(atom("_NET_WM_WINDOW_TYPE_DIALOG"))});

  // Removing the entry (no title) puts the window out of the task list again.
  backend_->setTaskListEntry(10, nullptr, nullptr);
  // (openbox gives windows without an icon its own, so the icon is not checked here.)
  ASSERT_TRUE(pumpUntil([&] { return hasState(clock, "_NET_WM_STATE_SKIP_TASKBAR"); }));
}

TEST_P(X11Backend, CloseRequestFromTheWindowManagerReachesTheCore) {
  open(10, pm::NativeKind::Frame, kRect, kRed);
  const Window clock = xWindowNamed("window 10");
  ASSERT_NE(clock, None);
  XEvent event{};
  event.xclient.type = ClientMessage;
  event.xclient.window = clock;
  event.xclient.message_type = atom("WM_PROTOCOLS");
  event.xclient.format = 32;
  // The message a window manager sends for its close button: the type says WM_PROTOCOLS and the
  // first value names the protocol.
  event.xclient.data.l[0] = static_cast<long>(atom("WM_DELETE_WINDOW"));
  // With no event mask the server delivers the event to the client that created the window, here
  // the backend.
  XSendEvent(display_->connection(), clock, False, NoEventMask, &event);
  XFlush(display_->connection());
  ASSERT_TRUE(pumpUntil([&] { return !sink_.closes.empty(); }));
  EXPECT_EQ(sink_.closes.front(), 10u);
}

// A window that another client destroys (xdotool windowclose) is reported once and forgotten;
// the core's own destruction of it afterwards is harmless, and the other windows go on.
TEST_P(X11Backend, AWindowDestroyedByAnotherClientIsReportedAndForgotten) {
  open(10, pm::NativeKind::Frame, kRect, kRed);
  open(20, pm::NativeKind::Frame, {600, 300, 700, 400}, kBlue);
  const Window clock = xWindowNamed("window 10");
  ASSERT_NE(clock, None);
  ASSERT_TRUE(xdotool({"windowclose", std::to_string(clock)}));
  ASSERT_TRUE(pumpUntil([&] { return !sink_.destroyed.empty(); }));
  // Compares the whole list, so a second report or one for window 20 fails as well.
  EXPECT_EQ(sink_.destroyed, (std::vector<HWND>{10}));
  // No buffer is left for the number, which shows that the backend has let go of the window.
  EXPECT_EQ(backend_->backBuffer(10), nullptr);
  backend_->destroyWindow(10);
  backend_->present(10, 0, 0, 10, 10);
  // The window this backend destroys itself is no other client's doing; the events of its end
  // come before those of a window opened after it.
  backend_->destroyWindow(20);
  open(30, pm::NativeKind::Frame, kRect, kGreen);
  EXPECT_EQ(sink_.destroyed, (std::vector<HWND>{10}));
}

// The bell is the sound fallback of beeps: it rings on the program's one connection (the
// window core hands a bell that another thread rings to the thread that runs the windows).
TEST_P(X11Backend, BellRingsOnTheProgramsConnection) {
  Display *observer = display_->connection();
  int opcode = 0, event = 0, error = 0, major = XkbMajorVersion, minor = XkbMinorVersion;
  ASSERT_TRUE(XkbQueryExtension(observer, &opcode, &event, &error, &major, &minor));
  XkbSelectEvents(observer, XkbUseCoreKbd, XkbBellNotifyMask, XkbBellNotifyMask);
  XSync(observer, False);
  backend_->bell();
  const bool rang = waitUntil([&] {
    while (XPending(observer)) {
      XEvent e;
      XNextEvent(observer, &e);
      if (e.type == event && reinterpret_cast<XkbAnyEvent &>(e).xkb_type == XkbBellNotify) {
        return true;
      }
    }
    return false;
  });
  EXPECT_TRUE(rang);
}

// Buttons, motion and crossings that another client sends (xdotool click --window, a forged
// XSendEvent) are dropped like sent keys; the same input through XTEST (xdotool without a
// window: the test tools' and the user's way) arrives.
TEST_P(X11Backend, SentPointerInputIsDroppedAndXTestInputArrives) {
  open(10, pm::NativeKind::Frame, kRect, kRed);
  const Window target = xWindowNamed("window 10");
  ASSERT_NE(target, None);
  pump();
  sink_.pointer.clear();
  Display *c = display_->connection();
  for (const int type : {EnterNotify, MotionNotify, ButtonPress, ButtonRelease}) {
    XEvent event{};
    event.type = type;
    event.xany.display = c;
    event.xany.window = target;
    if (type == ButtonPress || type == ButtonRelease) {
      event.xbutton.root = DefaultRootWindow(c);
      event.xbutton.button = Button1;
      event.xbutton.x = event.xbutton.x_root = kRootLeft + 10;
      event.xbutton.y = event.xbutton.y_root = kRootTop + 10;
      event.xbutton.same_screen = True;
    } else if (type == MotionNotify) {
      event.xmotion.root = DefaultRootWindow(c);
      event.xmotion.x_root = kRootLeft + 10;
      event.xmotion.y_root = kRootTop + 10;
      event.xmotion.same_screen = True;
    } else {
      event.xcrossing.root = DefaultRootWindow(c);
      event.xcrossing.mode = NotifyNormal;
      event.xcrossing.same_screen = True;
    }
    XSendEvent(c, target, False, NoEventMask, &event);
  }
  ASSERT_TRUE(xdotool({"click", "--window", std::to_string(target), "1"}));
  XSync(c, False);
  // A round trip of the backend's own after the sent events: they have all arrived once its
  // own events do.
  pumpUntil([] { return false; }, 300);
  EXPECT_TRUE(sink_.pointer.empty()) << sink_.pointer.size() << " sent events were taken";
  ASSERT_TRUE(xdotool(
      {"mousemove", std::to_string(kRootLeft + 20), std::to_string(kRootTop + 20), "click", "1"}));
  ASSERT_TRUE(pumpUntil([&] {
    return std::count_if(sink_.pointer.begin(), sink_.pointer.end(),
                         [](const PointerRecord &r) { return r.button == 1; }) == 2;
  }));
}

// A desktop clock's hints: on every workspace (_NET_WM_DESKTOP 0xFFFFFFFF, sticky) and out of
// the pager; a window that wants the user now: above the others, demanding attention, with
// the urgency hint, on the workspace in front.  Without a manager the backend's properties
// say so; openbox, which knows no sticky state, shows the effect: the clock stays in sight
// on another workspace, and a window opened there opens there.
TEST_P(X11Backend, WorkspaceAndAttentionHints) {
  pm::NativeWindowDesc desc;
  desc.hwnd = 10;
  desc.rect = kRect;
  desc.title = "clock";
  backend_->createWindow(desc);
  backend_->setWindowHints(10, PMWH_ALLWORKSPACES);
  cairo_surface_t *icon = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, 16, 16);
  backend_->setTaskListEntry(10, "clock", icon);
  cairo_surface_destroy(icon);
  backend_->showWindow(10, true);
  fill(10, kRed);
  backend_->present(10, 0, 0, kRect.xRight - kRect.xLeft, kRect.yTop - kRect.yBottom);
  ASSERT_TRUE(pumpUntil([&] { return display_->pixel(kRootLeft + 1, kRootTop + 1) == kRed; }));
  const Window clock = xWindowNamed("clock");
  ASSERT_NE(clock, None);
  const auto hasState = [&](Window w, const char *state) { return display_->hasState(w, state); };
  // The workspace as the 32 bits of the property (Xlib hands them out sign-extended); -2: none.
  constexpr long kEvery = 0xFFFFFFFFL;
  const auto desktopOf = [&](Window w) {
    const std::vector<long> desktop = longProperty(w, "_NET_WM_DESKTOP");
    return desktop.empty() ? -2L : static_cast<long>(static_cast<uint32_t>(desktop.front()));
  };
  ASSERT_TRUE(pumpUntil([&] { return desktopOf(clock) == kEvery; }));
  EXPECT_TRUE(hasState(clock, "_NET_WM_STATE_SKIP_PAGER"));
  EXPECT_FALSE(hasState(clock, "_NET_WM_STATE_SKIP_TASKBAR")) << "its task list entry stays";
  if (!withWindowManager()) {
    EXPECT_TRUE(hasState(clock, "_NET_WM_STATE_STICKY"));
  }

  if (withWindowManager()) {
    ASSERT_TRUE(xdotool({"set_desktop", "1"}));
    ASSERT_TRUE(pumpUntil([&] {
      XWindowAttributes a{};
      return longProperty(DefaultRootWindow(display_->connection()), "_NET_CURRENT_DESKTOP") ==
                 std::vector<long>{1} &&
             XGetWindowAttributes(display_->connection(), clock, &a) && a.map_state == IsViewable;
    })) << "the clock left with the workspace";
  }
  desc.hwnd = 11;
  desc.kind = pm::NativeKind::Dialog;
  desc.transientFor = 10;
  desc.rect = {500, 100, 600, 150};
  desc.title = "alarm";
  backend_->createWindow(desc);
  backend_->setWindowHints(11, PMWH_ABOVE | PMWH_ATTENTION);
  backend_->showWindow(11, true);
  fill(11, kBlue);
  backend_->present(11, 0, 0, 100, 50);
  ASSERT_TRUE(pumpUntil([&] { return display_->pixel(501, 768 - 150 + 1) == kBlue; }));
  const Window alarm = xWindowNamed("alarm");
  ASSERT_NE(alarm, None);
  // A manager may drop the attention state once the window has the focus: the user sees it.
  const auto active = [&] {
    return longProperty(DefaultRootWindow(display_->connection()), "_NET_ACTIVE_WINDOW") ==
           std::vector<long>{static_cast<long>(alarm)};
  };
  ASSERT_TRUE(pumpUntil([&] {
    return hasState(alarm, "_NET_WM_STATE_ABOVE") &&
           (hasState(alarm, "_NET_WM_STATE_DEMANDS_ATTENTION") || active());
  })) <<
      [&] {
        std::string names;
        for (long a : longProperty(alarm, "_NET_WM_STATE")) {
          char *name = XGetAtomName(display_->connection(), static_cast<Atom>(a));
          names += std::string(name ? name : "?") + " ";
          if (name) XFree(name);
        }
        return names;
      }();
  EXPECT_EQ(desktopOf(alarm), withWindowManager() ? 1 : -2L) << "the workspace in front";
  XWMHints *hints = XGetWMHints(display_->connection(), alarm);
  ASSERT_NE(hints, nullptr);
  EXPECT_TRUE(hints->flags & XUrgencyHint);
  XFree(hints);
  // The states follow the hints while the window shows.
  backend_->setWindowHints(11, 0);
  ASSERT_TRUE(pumpUntil([&] { return !hasState(alarm, "_NET_WM_STATE_ABOVE"); }));
  // A window hidden and shown again keeps what it asked for (a manager forgets a withdrawn
  // window's states).
  backend_->showWindow(10, false);
  pumpUntil([] { return false; }, 200);
  backend_->showWindow(10, true);
  ASSERT_TRUE(pumpUntil([&] { return desktopOf(clock) == kEvery; }));
  EXPECT_TRUE(hasState(clock, "_NET_WM_STATE_SKIP_PAGER"));
}

// The work area is the manager's (_NET_WORKAREA of the workspace in front, a panel's strut
// taken off), the whole screen without one; a change of it is reported.  A window the manager
// decorates has a frame; one it does not, none.
TEST_P(X11Backend, WorkAreaAndFrames) {
  RECTL area = backend_->workArea();
  EXPECT_EQ(area.xLeft, 0);
  EXPECT_EQ(area.yBottom, 0);
  EXPECT_EQ(area.xRight, 1024);
  EXPECT_EQ(area.yTop, 768);
  Display *c = display_->connection();
  const Window root = DefaultRootWindow(c);
  if (withWindowManager()) {
    // A panel of 40 pixels along the bottom edge.
    const Window panel = XCreateSimpleWindow(c, root, 0, 728, 1024, 40, 0, 0, 0);
    const Atom dock = atom("_NET_WM_WINDOW_TYPE_DOCK");
    XChangeProperty(c, panel, atom("_NET_WM_WINDOW_TYPE"), XA_ATOM, 32, PropModeReplace,
                    reinterpret_cast<const unsigned char *>(&dock), 1);
    const long strut[12] = {0, 0, 0, 40, 0, 0, 0, 0, 0, 0, 0, 1023};
    XChangeProperty(c, panel, atom("_NET_WM_STRUT_PARTIAL"), XA_CARDINAL, 32, PropModeReplace,
                    reinterpret_cast<const unsigned char *>(strut), 12);
    XMapWindow(c, panel);
  } else {
    const long workArea[4] = {0, 0, 1024, 728};
    XChangeProperty(c, root, atom("_NET_WORKAREA"), XA_CARDINAL, 32, PropModeReplace,
                    reinterpret_cast<const unsigned char *>(workArea), 4);
  }
  XSync(c, False);
  ASSERT_TRUE(pumpUntil([&] { return sink_.screenChanges > 0; }));
  area = backend_->workArea();
  EXPECT_EQ(area.yBottom, 40) << "the panel at the bottom is left out";
  EXPECT_EQ(area.yTop, 768);
  EXPECT_EQ(area.xRight, 1024);

  open(10, pm::NativeKind::Frame, kRect, kRed);
  pm::NativeWindowDesc desc;
  desc.hwnd = 11;
  desc.kind = pm::NativeKind::Dialog;
  desc.decorated = true;
  desc.rect = {500, 100, 600, 150};
  desc.title = "titled";
  backend_->createWindow(desc);
  const pm::FrameExtents bare = backend_->frameExtents(10);
  const pm::FrameExtents titled = backend_->frameExtents(11);
  EXPECT_EQ(bare.top + bare.bottom + bare.left + bare.right, 0);
  if (withWindowManager()) {
    EXPECT_GT(titled.top, 10) << "a title bar above the window";
  } else {
    EXPECT_EQ(titled.top, 0);
  }
  EXPECT_EQ(backend_->frameExtents(20).top, 0) << "an unknown window";
}

// When RandR makes the screen smaller the backend reports every window's new desktop
// rectangle (the windows stay where they are on the root, whose origin is at the top) and the
// change; the screen's size follows.
TEST_P(X11Backend, AScreenSizeChangeIsReported) {
  if (!e2e::haveProgram("xrandr")) GTEST_SKIP() << "xrandr is needed";
  open(10, pm::NativeKind::Frame, kRect, kRed);
  pump();
  sink_.configures.clear();
  ASSERT_EQ(e2e::runProgram({"xrandr", "--output", "screen", "--off", "--fb", "800x600"},
                            display_->environment()),
            0);
  ASSERT_TRUE(pumpUntil([&] { return sink_.screenChanges > 0; }));
  EXPECT_EQ(backend_->screenSize().cx, 800);
  EXPECT_EQ(backend_->screenSize().cy, 600);
  const auto reported = std::find_if(sink_.configures.begin(), sink_.configures.end(),
                                     [](const std::pair<HWND, RECTL> &c) { return c.first == 10; });
  ASSERT_NE(reported, sink_.configures.end());
  // Root y 168 from the top of a 600-pixel screen: desktop y 332 to 432.
  EXPECT_EQ(reported->second.yTop, 600 - kRootTop);
  EXPECT_EQ(reported->second.xLeft, kRootLeft);
  const RECTL area = backend_->workArea();
  EXPECT_LE(area.xRight, 800);
  EXPECT_LE(area.yTop, 600);
}

INSTANTIATE_TEST_SUITE_P(Desktop, X11Backend, ::testing::Values(false, true),
                         [](const ::testing::TestParamInfo<bool> &info) {
                           return info.param ? std::string("WithOpenbox")
                                             : std::string("NoWindowManager");
                         });

// Gives a display but no backend, because these tests change the surroundings before they create
// one.
class X11BackendDisplay : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!e2e::haveProgram("Xvfb")) GTEST_SKIP() << "Xvfb is needed";
    display_ = std::make_unique<VirtualDisplay>();
    ASSERT_TRUE(display_->ok());
    setenv("DISPLAY", display_->name().c_str(), 1);
  }
  std::unique_ptr<VirtualDisplay> display_;
};

TEST_F(X11BackendDisplay, ScaleFollowsXftDpi) {
  Display *c = display_->connection();
  auto backend = pm::createX11Backend();
  ASSERT_TRUE(backend);
  EXPECT_DOUBLE_EQ(backend->displayScale(), 1.0);
  EXPECT_EQ(backend->screenSize().cx, 1024);
  EXPECT_EQ(backend->screenSize().cy, 768);
  // The second backend is a new one, since the test expects the scale from the resources as they
  // are when a backend starts.
  backend.reset();
  // Another entry comes first, so the value has to be found by its name. 144 dpi against the usual
  // 96 gives a scale of 1.5.
  const std::string resources = "Xft.antialias:\t1\nXft.dpi:\t144\n";
  XChangeProperty(c, DefaultRootWindow(c), XA_RESOURCE_MANAGER, XA_STRING, 8, PropModeReplace,
                  reinterpret_cast<const unsigned char *>(resources.data()),
                  static_cast<int>(resources.size()));
  // The new backend reads the property over another connection, so the change has to be at the
  // server first.
  XSync(c, False);
  backend = pm::createX11Backend();
  ASSERT_TRUE(backend);
  EXPECT_DOUBLE_EQ(backend->displayScale(), 1.5);
}

TEST(X11BackendVisual, AScreenOfOtherDepthStillGetsATrueColorWindow) {
  if (!e2e::haveProgram("Xvfb")) GTEST_SKIP() << "Xvfb is needed";
  for (const int depth : {16, 8}) {
    // Declared before the backend in the loop, so each round ends the backend first and its server
    // after it.
    VirtualDisplay display(640, 480, depth);
    ASSERT_TRUE(display.ok()) << depth;
    setenv("DISPLAY", display.name().c_str(), 1);
    // Either a 24/32-bit TrueColor visual is found and used, or the backend refuses cleanly.
    auto backend = pm::createX11Backend();
    if (!backend) continue;
    pm::NativeWindowDesc desc;
    desc.hwnd = 10;
    desc.rect = {10, 10, 110, 60};
    backend->createWindow(desc);
    backend->present(10, 0, 0, 100, 50);
    backend->showWindow(10, true);
    RecordingSink sink;
    // Without the fixture there is no pumpUntil(), so the condition does the dispatching itself.
    EXPECT_TRUE(waitUntil([&] {
      backend->dispatchEvents(sink);
      return backend->isWindowShowing(10);
    })) << depth;
  }
}

TEST_F(X11BackendDisplay, NoDisplayGivesNoBackend) {
  // Replaces the name that SetUp() set; a display that cannot be opened must give a null pointer
  // and not end the process.
  setenv("DISPLAY", ":9999", 1);
  EXPECT_EQ(pm::createX11Backend(), nullptr);
}

// Opens a window, kills the server under it and keeps using the backend: the process must
// end through the sink's displayLost and exit status 1.
[[noreturn]] void useBackendAfterServerDies(pid_t server) {
  auto backend = pm::createX11Backend();
  // Exit statuses tell the outcomes apart: 3 means no backend, 4 below means that the loss went
  // unnoticed, and 1 is left for the backend's own end.
  if (!backend) std::exit(3);
  RecordingSink sink;
  pm::NativeWindowDesc desc;
  desc.hwnd = 10;
  desc.rect = kRect;
  backend->createWindow(desc);
  backend->showWindow(10, true);
  kill(server, SIGKILL);
  // Up to 500 rounds of at most 10 ms of waiting each bound the test. Each round both reads and
  // draws, so the loss may be noticed on either way.
  for (int i = 0; i < 500; ++i) {
    pollfd pfd{backend->eventFd(), POLLIN, 0};
    poll(&pfd, 1, 10);
    backend->dispatchEvents(sink);
    backend->present(10, 0, 0, 10, 10);
  }
  std::exit(4);
}

TEST_F(X11BackendDisplay, LostDisplayEndsTheProgramCleanly) {
  // The child runs the whole test again, with an Xvfb of its own to kill.
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  // The threadsafe style starts the test program anew for the child, SetUp() included, so display_
  // there is the child's own server and the parent's stays alive. The pattern allows other lines
  // between the sink's message and the backend's reason.
  EXPECT_EXIT(useBackendAfterServerDies(display_->serverPid()), ::testing::ExitedWithCode(1),
              "sink: display lost(.|\n)*connection to the X display was lost");
}

}  // namespace
