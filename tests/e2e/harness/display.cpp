/*
 * Runs a private X server as a child process and acts on its screen by two routes: Xlib calls over
 * the test's own connection, and helper programs started with environment(). The constructor
 * starts the server, learns its display number and connects, and the other methods that touch the
 * screen rely on that connection or name. Since the server and the programs on it answer in their
 * own time, waitUntil polls for effects that a finished request does not prove. Pixels, properties
 * and the window tree are read afresh at each call; nothing is cached.
 */
#include "harness/display.h"

#include <X11/Xutil.h>
#include <cairo.h>
#include <signal.h>

#include <algorithm>
#include <chrono>
#include <thread>

namespace e2e {

VirtualDisplay::VirtualDisplay(int width, int height, int depth) : width_(width), height_(height) {
  // -displayfd: the server picks a free display number and writes it to standard output,
  // so that tests running in parallel never collide.
  const std::string screen =
      std::to_string(width) + "x" + std::to_string(height) + "x" + std::to_string(depth);
  server_ =
      std::make_unique<Process>(std::vector<std::string>{"Xvfb", "-displayfd", "1", "-screen", "0",
                                                         screen, "-nolisten", "tcp", "-noreset"},
                                std::vector<std::string>{}, true);
  // Each early return leaves connection_ null, which is what ok() reports. The first reading needs
  // the captured output asked for above, as the number arrives through readLine.
  if (!server_->started()) return;
  const auto number = server_->readLine(10000);
  if (!number || number->empty()) return;
  name_ = ":" + *number;
  connection_ = XOpenDisplay(name_.c_str());
}

// The connection goes first, because Xlib's default handler ends the whole process when a server
// disappears under an open connection. The window manager is a client too, so it is stopped before
// the server.
VirtualDisplay::~VirtualDisplay() {
  if (connection_) XCloseDisplay(connection_);
  windowManager_.reset();
  server_.reset();
}

void VirtualDisplay::killServer() {
  if (connection_) XCloseDisplay(connection_);
  // Null makes ok() false and keeps the destructor from closing the connection twice. server_
  // stays, so serverPid() can still be called.
  connection_ = nullptr;
  kill(server_->pid(), SIGKILL);
  server_->wait(5000);
}

std::vector<std::string> VirtualDisplay::environment() const {
  return {"DISPLAY=" + name_, "TAMZEL_BACKEND=x11"};
}

bool VirtualDisplay::startWindowManager() {
  windowManager_ =
      std::make_unique<Process>(std::vector<std::string>{"openbox", "--sm-disable"}, environment());
  if (!windowManager_->started()) return false;
  // The manager is ready once it manages a window: it then gives the window a WM_STATE.
  const Window probe =
      XCreateSimpleWindow(connection_, DefaultRootWindow(connection_), 0, 0, 10, 10, 0, 0, 0);
  // The probe is not override-redirect, so its map request goes to the window manager, which is
  // what makes it a test of one.
  XMapWindow(connection_, probe);
  const Atom wmState = XInternAtom(connection_, "WM_STATE", False);
  const bool managed = waitUntil([&] {
    Atom type = None;
    int format = 0;
    unsigned long count = 0, remaining = 0;
    unsigned char *data = nullptr;
    XGetWindowProperty(connection_, probe, wmState, 0, 2, False, AnyPropertyType, &type, &format,
                       &count, &remaining, &data);
    if (data) XFree(data);
    return count > 0;
  });
  XDestroyWindow(connection_, probe);
  XSync(connection_, False);
  return managed;
}

// The mask drops bits above the colour, so 0xff204060 becomes 0x204060 and no pixel can equal the
// failure value 0xffffffff. The point must lie on the screen: XGetImage raises an X error for one
// outside.
uint32_t VirtualDisplay::pixel(int x, int y) {
  XImage *image =
      XGetImage(connection_, DefaultRootWindow(connection_), x, y, 1, 1, AllPlanes, ZPixmap);
  if (!image) return 0xffffffffu;
  const uint32_t value = static_cast<uint32_t>(XGetPixel(image, 0, 0)) & 0xffffff;
  XDestroyImage(image);
  return value;
}

bool VirtualDisplay::saveScreenshot(const std::string &path) {
  XImage *image = XGetImage(connection_, DefaultRootWindow(connection_), 0, 0, width_, height_,
                            AllPlanes, ZPixmap);
  if (!image) return false;
  cairo_surface_t *surface = cairo_image_surface_create(CAIRO_FORMAT_RGB24, width_, height_);
  auto *data = cairo_image_surface_get_data(surface);
  const int stride = cairo_image_surface_get_stride(surface);
  for (int y = 0; y < height_; ++y) {
    // The stride counts bytes, so the row is found on the byte pointer before the cast. RGB24
    // ignores the top 8 bits of each pixel, hence no mask here.
    auto *row = reinterpret_cast<uint32_t *>(data + y * stride);
    for (int x = 0; x < width_; ++x) row[x] = static_cast<uint32_t>(XGetPixel(image, x, y));
  }
  cairo_surface_mark_dirty(surface);
  const bool saved = cairo_surface_write_to_png(surface, path.c_str()) == CAIRO_STATUS_SUCCESS;
  cairo_surface_destroy(surface);
  XDestroyImage(image);
  return saved;
}

bool VirtualDisplay::xdotool(const std::vector<std::string> &args) {
  std::vector<std::string> argv{"xdotool"};
  argv.insert(argv.end(), args.begin(), args.end());
  // A time-out counts as failure, since runProgram then answers -1.
  return runProgram(argv, environment()) == 0;
}

Window VirtualDisplay::coverWindow(int x, int y, int width, int height, uint32_t rgb,
                                   bool managed) {
  XSetWindowAttributes attributes{};
  attributes.override_redirect = managed ? False : True;
  attributes.background_pixel = rgb;
  const Window window =
      XCreateWindow(connection_, DefaultRootWindow(connection_), x, y, static_cast<unsigned>(width),
                    static_cast<unsigned>(height), 0, CopyFromParent, InputOutput, CopyFromParent,
                    CWOverrideRedirect | CWBackPixel, &attributes);
  if (managed) {
    XSizeHints hints{};
    hints.flags = USPosition | USSize | PWinGravity;
    hints.x = x;
    hints.y = y;
    hints.width = width;
    hints.height = height;
    // With static gravity the position means the window itself, not a frame around it, so it stays
    // at the requested root point.
    hints.win_gravity = StaticGravity;
    XSetWMNormalHints(connection_, window, &hints);
    // Xlib takes format 32 items as an array of long, even where long has 64 bits, so the array
    // must not be of a 32-bit type.
    const long noDecorations[5] = {2, 0, 0, 0, 0};
    const Atom motif = XInternAtom(connection_, "_MOTIF_WM_HINTS", False);
    XChangeProperty(connection_, window, motif, motif, 32, PropModeReplace,
                    reinterpret_cast<const unsigned char *>(noDecorations), 5);
  }
  XMapRaised(connection_, window);
  XSync(connection_, False);
  // XSync only proves that the server took the request. A managed window is mapped later, by the
  // window manager, so its state has to be polled.
  waitUntil([&] {
    XWindowAttributes a{};
    return XGetWindowAttributes(connection_, window, &a) && a.map_state == IsViewable;
  });
  return window;
}

void VirtualDisplay::destroyWindow(Window window) {
  XDestroyWindow(connection_, window);
  XSync(connection_, False);
}

Window VirtualDisplay::windowNamed(const std::string &title) {
  const Atom name = XInternAtom(connection_, "_NET_WM_NAME", False);
  std::function<Window(Window)> search = [&](Window w) -> Window {
    Atom type = None;
    int format = 0;
    unsigned long count = 0, remaining = 0;
    unsigned char *data = nullptr;
    bool named = false;
    // The length counts 32-bit units, so up to 4096 bytes of title are read; with format 8, count
    // is in bytes.
    if (XGetWindowProperty(connection_, w, name, 0, 1024, False, AnyPropertyType, &type, &format,
                           &count, &remaining, &data) == Success &&
        data && format == 8) {
      named = std::string(reinterpret_cast<const char *>(data), count) == title;
    }
    if (data) XFree(data);
    if (named) return w;
    Window root = None, parent = None, *children = nullptr;
    unsigned int n = 0;
    Window found = None;
    if (XQueryTree(connection_, w, &root, &parent, &children, &n)) {
      // The search stops at the first match, as None is zero. XQueryTree lists children from
      // bottom to top, so among siblings the lowest match wins.
      for (unsigned int i = 0; i < n && !found; ++i) found = search(children[i]);
      if (children) XFree(children);
    }
    return found;
  };
  return search(DefaultRootWindow(connection_));
}

std::vector<long> VirtualDisplay::property(Window window, const char *name) {
  Atom type = None;
  int format = 0;
  unsigned long count = 0, remaining = 0;
  unsigned char *data = nullptr;
  std::vector<long> out;
  // Empty stands for a missing property, one of another format and one without items alike.
  if (XGetWindowProperty(connection_, window, XInternAtom(connection_, name, False), 0, 1 << 16,
                         False, AnyPropertyType, &type, &format, &count, &remaining,
                         &data) == Success &&
      data && format == 32) {
    const long *values = reinterpret_cast<const long *>(data);
    out.assign(values, values + count);
  }
  if (data) XFree(data);
  return out;
}

bool VirtualDisplay::hasState(Window window, const char *state) {
  const std::vector<long> states = property(window, "_NET_WM_STATE");
  const long wanted = static_cast<long>(XInternAtom(connection_, state, False));
  return std::find(states.begin(), states.end(), wanted) != states.end();
}

long VirtualDisplay::currentWorkspace() {
  const std::vector<long> current =
      property(DefaultRootWindow(connection_), "_NET_CURRENT_DESKTOP");
  return current.empty() ? -1 : current.front();
}

// The condition is tested before the deadline, so it runs at least once even with a timeoutMs of
// 0. With 50 and a quick condition, the tests fall at about 0, 20, 40 and 60 ms, and the last one
// decides. A slow step or condition is not interrupted and can overrun the limit.
bool waitUntil(const std::function<bool()> &condition, int timeoutMs,
               const std::function<void()> &step) {
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
  for (;;) {
    if (step) step();
    if (condition()) return true;
    if (std::chrono::steady_clock::now() >= deadline) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
}

}  // namespace e2e
