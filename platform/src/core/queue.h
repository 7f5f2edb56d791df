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
  uint64_t posts = 0;                 // messages ever posted, to notice a post during a check
  std::atomic<bool> sleeping{false};  // the owner is about to wait or waits in poll()
  std::deque<std::shared_ptr<CrossThreadCall>> calls;
  bool alive = true;
  std::vector<WindowTimer> timers;  // owner thread only
  POINTL msgPos{};
  ULONG msgTime = 0;
  int modalDepth = 0;
};

std::shared_ptr<Queue> currentQueue();
// The queue of the first thread that created one: the thread that runs the program's windows.
std::shared_ptr<Queue> mainQueue();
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
void setMessageContext(POINTL pos, ULONG time);

}  // namespace pm
