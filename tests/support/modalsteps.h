// Steps that run inside the message loop of a modal dialog, for tests of modal windows.
#pragma once

#include <chrono>
#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>

#include "pm/pm.h"

namespace tamzeltest {

// Steps that run inside the message loop of a modal dialog: each is posted to an object window
// and runs when the loop dispatches it, and the next is posted when it ends, after whatever
// the step posted or injected.  A watchdog ends the loop with WM_QUIT should the dialog never
// close, so that a failing test fails instead of hanging.
class ModalSteps {
 public:
  using Step = std::function<void()>;

  ModalSteps(HAB hab, std::deque<Step> steps) : steps_(std::move(steps)) {
    WinRegisterClass(hab, "TestModalSteps", &ModalSteps::proc, 0, sizeof(void *));
    window_ = WinCreateWindow(HWND_OBJECT, "TestModalSteps", "", 0, 0, 0, 0, 0, 0, HWND_TOP, 1,
                              nullptr, nullptr);
    WinSetWindowPtr(window_, QWL_USER, this);
    WinPostMsg(window_, kRunStep, MPVOID, MPVOID);
    watchdog_ = std::thread([this] {
      std::unique_lock<std::mutex> lock(mutex_);
      if (!cv_.wait_for(lock, std::chrono::seconds(30), [this] { return stopped_; }))
        WinPostMsg(window_, WM_QUIT, MPVOID, MPVOID);
    });
  }

  ~ModalSteps() {
    {
      std::lock_guard<std::mutex> lock(mutex_);
      stopped_ = true;
    }
    cv_.notify_all();
    watchdog_.join();
    WinDestroyWindow(window_);
  }

  // How many steps have run.
  int ran() const { return ran_; }

 private:
  static constexpr ULONG kRunStep = WM_USER + 77;

  static MRESULT proc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2) {
    if (msg != kRunStep) return WinDefWindowProc(hwnd, msg, mp1, mp2);
    auto *self = static_cast<ModalSteps *>(WinQueryWindowPtr(hwnd, QWL_USER));
    if (self->steps_.empty()) return 0;
    Step step = std::move(self->steps_.front());
    self->steps_.pop_front();
    step();
    ++self->ran_;
    if (!self->steps_.empty()) WinPostMsg(hwnd, kRunStep, MPVOID, MPVOID);
    return 0;
  }

  std::deque<Step> steps_;
  HWND window_ = 0;
  int ran_ = 0;
  std::thread watchdog_;
  std::mutex mutex_;
  std::condition_variable cv_;
  bool stopped_ = false;
};

}  // namespace tamzeltest
