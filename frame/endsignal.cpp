// End signals end the clock's run, through WM_QUIT posted from a thread of their own.
#include "endsignal.h"

#include <pthread.h>
#include <signal.h>

#include <thread>

#include "pm/window.h"

namespace {

sigset_t endSignals() {
  sigset_t set;
  sigemptyset(&set);
  sigaddset(&set, SIGTERM);
  sigaddset(&set, SIGINT);
  sigaddset(&set, SIGHUP);
  return set;
}

}  // namespace

void blockEndSignals() {
  sigset_t set = endSignals();
  pthread_sigmask(SIG_BLOCK, &set, nullptr);
}

void closeOnEndSignal(HWND clock) {
  sigset_t blocked;
  pthread_sigmask(SIG_BLOCK, nullptr, &blocked);
  if (!sigismember(&blocked, SIGTERM) || clock == NULLHANDLE) return;
  std::thread([clock] {
    sigset_t set = endSignals();
    int signal = 0;
    while (sigwait(&set, &signal) != 0) {
    }
    // WinPostMsg may be called from any thread.
    WinPostMsg(clock, WM_QUIT, MPVOID, MPVOID);
  }).detach();
}
