// A private X server for a test: Xvfb on a display number it picks itself, optionally with
// openbox as window manager, plus the test's own connection for screenshots, pixel checks and
// windows that cover the program's.  Input goes through xdotool, as a user's would.
#pragma once

#include <X11/Xlib.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "harness/process.h"

namespace e2e {

class VirtualDisplay {
 public:
  VirtualDisplay(int width = 1024, int height = 768, int depth = 24);
  ~VirtualDisplay();

  // False when Xvfb could not start (the test should fail or skip).
  bool ok() const { return connection_ != nullptr; }
  const std::string &name() const { return name_; }
  // "DISPLAY=:N" and the X11 backend, for a program started on it.
  std::vector<std::string> environment() const;
  Display *connection() const { return connection_; }
  int width() const { return width_; }
  int height() const { return height_; }
  pid_t serverPid() const { return server_->pid(); }

  // Ends the server as if it crashed (the test's own connection is closed first).
  void killServer();

  // Starts openbox and waits until it manages windows.
  bool startWindowManager();

  // The colour 0xRRGGBB of one root pixel (origin top left), as the screen shows it.
  uint32_t pixel(int x, int y);
  // Saves the screen as a PNG file (for a failing test's log).
  bool saveScreenshot(const std::string &path);

  // Runs xdotool with these arguments on this display; true when it succeeded.
  bool xdotool(const std::vector<std::string> &args);

  // A plain window of the test's own, filled with a colour, mapped on top at a root
  // rectangle, and answers its id.  Unmanaged, it is override-redirect; managed, it is an
  // undecorated window that the window manager stacks like any other (and it waits until the
  // manager has mapped it).
  Window coverWindow(int x, int y, int width, int height, uint32_t rgb, bool managed = false);
  void destroyWindow(Window window);

  // What the window manager and other clients see of a window: the first window (depth first
  // from the root) whose _NET_WM_NAME is title, or None; the 32-bit items of a property (atoms
  // and CARDINALs as Xlib hands them out); whether _NET_WM_STATE holds a state.
  Window windowNamed(const std::string &title);
  std::vector<long> property(Window window, const char *name);
  bool hasState(Window window, const char *state);
  // The workspace in front (_NET_CURRENT_DESKTOP), -1 without one.
  long currentWorkspace();

 private:
  int width_;
  int height_;
  std::string name_;
  std::unique_ptr<Process> server_;
  std::unique_ptr<Process> windowManager_;
  Display *connection_ = nullptr;
};

// Calls condition every 20 ms (after step, when given) until it holds or timeoutMs passes.
bool waitUntil(const std::function<bool()> &condition, int timeoutMs = 5000,
               const std::function<void()> &step = {});

}  // namespace e2e
