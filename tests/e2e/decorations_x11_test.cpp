// Window manager decorations, in-process on a private Xvfb with openbox: a frame whose template
// asks for a title bar (as the help window's and the file dialog's do) gets the manager's title
// bar and border, so that it can be moved and closed; frames without one (the clock, its helper
// windows, the program's dialogs) stay bare.  Neither may be resized by the manager, since
// dialogs are laid out once.
// GoogleTest comes before Xlib, whose None and Bool macros would clash with it.
// clang-format off
#include <gtest/gtest.h>
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
// clang-format on
#include <stdlib.h>

#include <memory>
#include <string>
#include <vector>

#include "harness/display.h"
#include "pm/pm.h"
#include "pm/testing.h"
#include "support/privatefolder.h"
#include "support/x11session.h"

namespace {

const PMDLGITEM kTitled[] = {
    {0, WC_FRAME, 1, WS_VISIBLE | FS_DLGBORDER, "Titled", 40, 150, 120, 60, nullptr, nullptr,
     FCF_TITLEBAR | FCF_SYSMENU | FCF_DLGBORDER},
};
const PMDLGITEM kBare[] = {
    {0, WC_FRAME, 2, WS_VISIBLE | FS_BORDER, "Bare", 300, 150, 120, 60, nullptr, nullptr,
     FCF_BORDER},
};
const PMDLGTEMPLATE kDialogs[] = {{1, kTitled, 1}, {2, kBare, 1}};
const PMRESOURCES kResources = {kDialogs, 2, nullptr, 0, nullptr, 0,
                                nullptr,  0, nullptr, 0, nullptr, 0};

class DecorationsOnX11 : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!tamzeltest::X11Session::canRun(true)) GTEST_SKIP() << "Xvfb and openbox are needed";
    x11_.start(true);
    if (HasFatalFailure()) return;
    PmRegisterModuleResources(nullptr, &kResources);
  }

  void TearDown() override { x11_.stop(); }

  // The client window named title, as another client sees it.
  Window clientNamed(const std::string &title) {
    Display *c = x11_.display->connection();
    std::vector<Window> todo{DefaultRootWindow(c)};
    while (!todo.empty()) {
      Window w = todo.back();
      todo.pop_back();
      char *name = nullptr;
      if (XFetchName(c, w, &name) && name) {
        const bool found = title == name;
        XFree(name);
        if (found) return w;
      }
      Window root = 0, parent = 0, *children = nullptr;
      unsigned count = 0;
      if (XQueryTree(c, w, &root, &parent, &children, &count)) {
        todo.insert(todo.end(), children, children + count);
        if (children) XFree(children);
      }
    }
    return 0;
  }

  // The frame the window manager drew around a window: left, right, top, bottom.
  std::vector<long> frameExtents(Window w) {
    Display *c = x11_.display->connection();
    Atom type = 0;
    int format = 0;
    unsigned long count = 0, after = 0;
    unsigned char *data = nullptr;
    std::vector<long> extents;
    if (XGetWindowProperty(c, w, XInternAtom(c, "_NET_FRAME_EXTENTS", False), 0, 4, False,
                           XA_CARDINAL, &type, &format, &count, &after, &data) == Success &&
        data && format == 32 && count == 4) {
      const long *values = reinterpret_cast<const long *>(data);
      extents.assign(values, values + 4);
    }
    if (data) XFree(data);
    return extents;
  }

  void pump() { PmProcessPending(x11_.hab); }

  tamzeltest::PrivateFolder folder_{"decorations-x11"};
  tamzeltest::X11Session x11_;
};

TEST_F(DecorationsOnX11, OnlyFramesWithATitleBarGetTheManagersTitleBar) {
  HWND titled = WinLoadDlg(HWND_DESKTOP, 0, WinDefDlgProc, 0, 1, nullptr);
  HWND bare = WinLoadDlg(HWND_DESKTOP, 0, WinDefDlgProc, 0, 2, nullptr);
  ASSERT_NE(titled, 0u);
  ASSERT_NE(bare, 0u);
  Window titledX = 0, bareX = 0;
  std::vector<long> titledFrame, bareFrame;
  ASSERT_TRUE(e2e::waitUntil(
      [&] {
        titledX = clientNamed("Titled");
        bareX = clientNamed("Bare");
        if (!titledX || !bareX) return false;
        titledFrame = frameExtents(titledX);
        bareFrame = frameExtents(bareX);
        return titledFrame.size() == 4 && bareFrame.size() == 4;
      },
      10000, [&] { pump(); }))
      << "the window manager did not frame both windows";
  EXPECT_GT(titledFrame[2], 8) << "a title bar above the titled frame";
  EXPECT_EQ(bareFrame[2], 0) << "nothing above the bare frame";

  // Both keep the size the program gave them: the manager is told it is the only one.
  SWP swp{};
  WinQueryWindowPos(titled, &swp);
  for (Window w : {titledX, bareX}) {
    XSizeHints hints{};
    long supplied = 0;
    ASSERT_TRUE(XGetWMNormalHints(x11_.display->connection(), w, &hints, &supplied));
    EXPECT_TRUE((hints.flags & PMinSize) && (hints.flags & PMaxSize));
    EXPECT_EQ(hints.min_width, hints.max_width);
    EXPECT_EQ(hints.min_height, hints.max_height);
  }
  XSizeHints hints{};
  long supplied = 0;
  ASSERT_TRUE(XGetWMNormalHints(x11_.display->connection(), titledX, &hints, &supplied));
  EXPECT_EQ(hints.max_width, swp.cx);
  EXPECT_EQ(hints.max_height, swp.cy);

  // A size the program sets later is allowed by the hints too.
  WinSetWindowPos(titled, HWND_TOP, 0, 0, swp.cx + 30, swp.cy + 20, SWP_SIZE);
  pump();
  ASSERT_TRUE(XGetWMNormalHints(x11_.display->connection(), titledX, &hints, &supplied));
  EXPECT_EQ(hints.max_width, swp.cx + 30);
  EXPECT_EQ(hints.min_height, swp.cy + 20);
  WinDestroyWindow(titled);
  WinDestroyWindow(bare);
}

}  // namespace
