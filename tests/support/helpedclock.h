// A stand-in for the clock window with the program's help behind it, for tests of the dialogs
// the clock owns: F1 in such a dialog reaches the help instance through its owner, as in the
// program, and the help window shows the dialog's panel.
#pragma once

#include <cstdlib>
#include <string>

#include "pm/pm.h"

namespace tamzeltest {

class HelpedClock {
 public:
  // A visible frame of the clock's id (100) and a help instance on the shipped help library,
  // associated with it, whose table gives the clock and the dialog of id `dialog` the panels of
  // their ids.
  HelpedClock(HAB hab, USHORT dialog)
      : table_{{kClock, kClock, kClock}, {dialog, dialog, dialog}, {0, 0, 0}} {
    window_ = WinCreateWindow(HWND_DESKTOP, WC_FRAME, "clock", WS_VISIBLE, 10, 10, 80, 40,
                              HWND_DESKTOP, HWND_TOP, kClock, nullptr, nullptr);
    const std::string library =
        std::string(std::getenv("TAMZEL_TEST_SOURCE_DIR")) + "/data/tamzel.hlp";
    HELPINIT init{};
    init.cb = sizeof init;
    init.phtHelpTable = table_;
    init.pszHelpWindowTitle = "Help";
    init.pszHelpLibraryName = library.c_str();
    help_ = WinCreateHelpInstance(hab, &init);
    associated_ = help_ != 0 && WinAssociateHelpInstance(help_, window_);
  }
  ~HelpedClock() {
    if (help_) WinDestroyHelpInstance(help_);
    WinDestroyWindow(window_);
  }
  HelpedClock(const HelpedClock &) = delete;
  HelpedClock &operator=(const HelpedClock &) = delete;

  // True when the help instance exists and belongs to the window.
  bool ok() const { return associated_; }
  HWND window() const { return window_; }

  // The text of the panel in the active window (the help window, after F1), then the help
  // window is dismissed.
  std::string takeShownPanel() {
    char text[64] = {};
    WinQueryWindowText(WinWindowFromID(WinQueryActiveWindow(HWND_DESKTOP), 1), sizeof text, text);
    WinSendMsg(help_, HM_DISMISS_WINDOW, MPVOID, MPVOID);
    return text;
  }

 private:
  static constexpr USHORT kClock = 100;
  HELPTABLE table_[3];
  HWND window_ = 0;
  HWND help_ = 0;
  bool associated_ = false;
};

}  // namespace tamzeltest
