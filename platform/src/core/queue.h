// Message queues: one per thread that owns windows.  Posted messages wait in a thread-safe
// list; an eventfd wakes the owning thread, which otherwise sleeps in one poll() on that fd and
// the backend's fd until its next timer is due.  Calls from other threads (a WinSendMsg across
// threads, a message box for a thread without a queue) wait in the same queue as tasks that the
// owning thread runs while it retrieves messages.
#pragma once

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

#include "core/errors.h"
#include "core/input.h"
#include "pm/window.h"

namespace pm {

struct Queue;

// A call that another thread waits for; the waiting thread's queue (if it has one) is woken
// when the call ends, so that it can go on serving calls made to it meanwhile.
struct CrossThreadCall {
  std::function<void()> run;
  std::shared_ptr<Queue> waiter;
  bool done = false;
  bool abandoned = false;  // the target queue went away before running it
  ErrorRecord error;       // what the call recorded, for the waiting thread
  std::mutex mutex;
  std::condition_variable cv;
};

struct WindowTimer {
  HWND hwnd;
  ULONG id;
  ULONG interval;
  int64_t due;
};

struct Queue {
  Queue();
  ~Queue();
  std::thread::id thread;
  int wakeFd = -1;
  std::mutex mutex;  // guards posted, calls and alive
  std::deque<QMSG> posted;
  uint64_t posts = 0;                    // messages ever posted, to notice a post during a check
  std::atomic<bool> sleeping{false};     // the owner is about to wait or waits in poll()
  std::atomic<bool> paintWanted{false};  // a top-level window of the queue has an invalid area
  std::deque<std::shared_ptr<CrossThreadCall>> calls;
  bool alive = true;
  std::vector<WindowTimer> timers;  // owner thread only
  int64_t wokeAt = 0;               // owner thread only: when the idle wait last ended, or 0
  std::deque<InputEvent> input;     // owner thread only: the display's events, oldest first
  POINTL msgPos{};
  ULONG msgTime = 0;
  int modalDepth = 0;
};

std::shared_ptr<Queue> currentQueue();
// The queue of the first thread that created one: the display thread.  It runs the program's
// windows, and it is the only thread that talks to the backend: windows on the screen (the
// desktop's descendants) belong to it, other threads may own object windows only, and calls
// from other threads that need the backend or the input state run on it.
std::shared_ptr<Queue> mainQueue();
bool onDisplayThread();
// True when the display thread's queue is the only one: no other thread runs windows.
bool displayQueueAlone();
// Runs fn on the display thread and waits for it (at once on that thread); false when there is
// no display thread or it went away first.
bool callOnDisplayThread(const std::function<void()> &fn);
// Hands fn to the display thread, which runs it at its next turn, without waiting for it (at
// once on that thread); false when there is no display thread.
bool postToDisplayThread(std::function<void()> fn);
// Runs fn where the backend may be used: on the display thread, or here when there is none
// (then no thread uses the backend).
void runWithBackend(const std::function<void()> &fn);
// Whether a message of the queue passes a retrieval's window filter (the window or one of its
// descendants; 0 passes all) and message range (0, 0 passes all).
bool messageMatches(const QMSG &m, HWND filter, ULONG first, ULONG last);
void wakeQueue(Queue &q);
bool postToQueue(Queue &q, const QMSG &msg);
// Runs fn on the queue's thread and waits for it; false when the queue went away first.
bool callOnQueueThread(const std::shared_ptr<Queue> &q, std::function<void()> fn);
void removeTimersOf(HWND hwnd);
// Dispatches every due message, timer and repaint of the calling thread without blocking.
ULONG processPending();
// One turn of the loop: the next message, or false when none (and !wait) or on WM_QUIT.
bool nextMessage(QMSG *out, HWND filter, ULONG first, ULONG last, bool remove, bool wait,
                 bool *quit);
uint64_t idleWakeups();

}  // namespace pm
