#include "core/queue.h"

#include <poll.h>
#include <sys/eventfd.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>

#include "base/clock.h"
#include "base/messageloop.h"
#include "core/errors.h"
#include "core/input.h"
#include "core/paint.h"
#include "core/rest.h"
#include "core/session.h"
#include "core/timerwake.h"
#include "core/window.h"
#include "core/windowdump.h"
#include "pm/testing.h"

namespace pm {
namespace {

thread_local std::shared_ptr<Queue> t_queue;
// Never destroyed: a thread of the layer's own (a tone's, which hands the bell to the display
// thread) may look for the display thread while the process exits.
std::mutex &g_queuesMutex = *new std::mutex;
std::weak_ptr<Queue> &g_mainQueue = *new std::weak_ptr<Queue>;
std::vector<std::weak_ptr<Queue>> &g_queues = *new std::vector<std::weak_ptr<Queue>>;
std::atomic<uint64_t> g_idleWakeups{0};
std::atomic<PFNPMDISPATCHHOOK> g_dispatchHook{nullptr};

// Registered with the clock by WinCreateMsgQueue. Under virtual time a sleeping loop has no
// timeout, so it must be woken to look at its timers again.
void wakeAllQueues(void *) {
  std::lock_guard<std::mutex> lock(g_queuesMutex);
  for (auto &weak : g_queues)
    if (auto q = weak.lock()) wakeQueue(*q);
}

void drainWakeFd(Queue &q) {
  uint64_t value;
  // The descriptor does not block: the first read takes the whole counter and resets it, and the
  // next one fails, which ends the loop.
  while (read(q.wakeFd, &value, sizeof value) > 0) {
  }
}

// Serves both kinds of waiter: a thread without a queue waits on the condition variable, one with
// a queue sleeps in poll on its own descriptor.
void endCall(CrossThreadCall &call, bool abandoned) {
  {
    std::lock_guard<std::mutex> lock(call.mutex);
    call.done = true;
    call.abandoned = abandoned;
    call.cv.notify_all();
  }
  if (call.waiter) wakeQueue(*call.waiter);
}

void runCalls(Queue &q) {
  for (;;) {
    std::shared_ptr<CrossThreadCall> call;
    {
      std::lock_guard<std::mutex> lock(q.mutex);
      if (q.calls.empty()) return;
      // The call leaves the list before it runs and runs without the lock, because it may itself
      // post to this queue, and the mutex is not recursive.
      call = q.calls.front();
      q.calls.pop_front();
    }
    // The call's errors go back to its caller; this thread's own error state stays.
    const ErrorRecord own = currentError();
    restoreError(ErrorRecord{});
    call->run();
    call->error = currentError();
    restoreError(own);
    endCall(*call, false);
  }
}

bool callEnded(CrossThreadCall &call) {
  std::lock_guard<std::mutex> lock(call.mutex);
  return call.done;
}

// A due timer becomes one WM_TIMER and starts its next interval from now (missed periods are
// not caught up, as on the original); a timer that fires on another's wake-up, within its
// slack, starts it from that wake-up, so that it keeps sharing it.
bool takeDueTimer(Queue &q, QMSG *out, HWND filter, ULONG first, ULONG last, bool remove) {
  if (q.timers.empty()) return false;
  int64_t now = clockMonotonicMs();
  for (WindowTimer &t : q.timers) {
    if (t.due > now) continue;
    QMSG m{t.hwnd, WM_TIMER, MPFROMSHORT(t.id), MPVOID, static_cast<ULONG>(now), q.msgPos, 0};
    if (!messageMatches(m, filter, first, last)) continue;
    if (remove) {
      const bool sharedWake = q.wokeAt != 0 && now - q.wokeAt <= timerSlack(t.interval);
      // With an interval of 100, a wake-up at 1000 and now at 1003, a slack of at least 3 gives a
      // due time of 1100, otherwise 1103. The minimum of 1 keeps a timer with interval 0 from
      // being due again in the same millisecond.
      t.due = (sharedWake ? q.wokeAt : now) + std::max<ULONG>(t.interval, 1);
    }
    *out = m;
    return true;
  }
  return false;
}

// The loop sleeps until its timers' shared wake-up (core/timerwake.h).
int pollTimeout(const Queue &q) {
  if (q.timers.empty()) return -1;
  if (clockIsVirtual()) return -1;  // virtual time moves only through PmClockAdvance
  int64_t wake = nextTimerWake(q.timers);
  int64_t now = clockMonotonicMs();
  if (wake <= now) return 0;
  // The cap of one day, 86400000 ms, keeps the value within an int; a timer further off just costs
  // another turn of the loop.
  return static_cast<int>(std::min<int64_t>(wake - now, 24 * 3600 * 1000));
}

bool isMainThreadQueue(const Queue &q) {
  std::lock_guard<std::mutex> lock(g_queuesMutex);
  auto main = g_mainQueue.lock();
  return main.get() == &q;
}

// Runs fn at once when this is q's own thread; else queues it for q's thread as `call` (a new
// call of its own when none is given) and wakes that thread.
enum class HandOver { RanHere, Queued, QueueEnded };
HandOver handOver(const std::shared_ptr<Queue> &q, std::function<void()> fn,
                  std::shared_ptr<CrossThreadCall> call) {
  if (!q) return HandOver::QueueEnded;
  if (q->thread == std::this_thread::get_id()) {
    fn();
    return HandOver::RanHere;
  }
  if (!call) call = std::make_shared<CrossThreadCall>();
  call->run = std::move(fn);
  {
    std::lock_guard<std::mutex> lock(q->mutex);
    if (!q->alive) return HandOver::QueueEnded;
    q->calls.push_back(std::move(call));
  }
  wakeQueue(*q);
  return HandOver::Queued;
}

}  // namespace

// The constructor notes the running thread as the owner, so a queue must be created on the thread
// that will use it.
Queue::Queue() : thread(std::this_thread::get_id()) {
  wakeFd = eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC);
}

Queue::~Queue() {
  if (wakeFd >= 0) close(wakeFd);
}

std::shared_ptr<Queue> currentQueue() { return t_queue; }

std::shared_ptr<Queue> mainQueue() {
  std::lock_guard<std::mutex> lock(g_queuesMutex);
  return g_mainQueue.lock();
}

bool onDisplayThread() { return t_queue && isMainThreadQueue(*t_queue); }

bool displayQueueAlone() {
  std::lock_guard<std::mutex> lock(g_queuesMutex);
  auto main = g_mainQueue.lock();
  return main && std::all_of(g_queues.begin(), g_queues.end(), [&](const std::weak_ptr<Queue> &q) {
           auto live = q.lock();
           return !live || live == main;
         });
}

bool threadRunsMessageLoop() { return t_queue != nullptr; }

bool callOnDisplayThread(const std::function<void()> &fn) {
  return callOnQueueThread(mainQueue(), fn);
}

bool postToDisplayThread(std::function<void()> fn) {
  return handOver(mainQueue(), std::move(fn), nullptr) != HandOver::QueueEnded;
}

void runWithBackend(const std::function<void()> &fn) {
  // With no display thread, or when its queue ended before the call could run, fn runs on the
  // calling thread instead.
  if (!callOnDisplayThread(fn)) fn();
}

bool messageMatches(const QMSG &m, HWND filter, ULONG first, ULONG last) {
  if (filter && m.hwnd != filter && !isDescendant(m.hwnd, filter)) return false;
  // A range of 0 to 0 takes every message; otherwise both ends belong to the range, so equal ends
  // pick a single message.
  if (first == 0 && last == 0) return true;
  return m.msg >= first && m.msg <= last;
}

void wakeQueue(Queue &q) {
  uint64_t one = 1;
  ssize_t n = write(q.wakeFd, &one, sizeof one);
  (void)n;  // a full counter already wakes the reader
}

bool postToQueue(Queue &q, const QMSG &msg) {
  {
    std::lock_guard<std::mutex> lock(q.mutex);
    if (!q.alive) return false;
    q.posted.push_back(msg);
    // Counts posts and is not lowered when messages are taken, so nextMessage can tell that one
    // came in since it looked.
    ++q.posts;
  }
  // Only a sleeping owner needs the system call; a busy one finds the message on its next turn.
  if (q.sleeping.exchange(false)) wakeQueue(q);
  return true;
}

bool callOnQueueThread(const std::shared_ptr<Queue> &q, std::function<void()> fn) {
  auto call = std::make_shared<CrossThreadCall>();
  call->waiter = t_queue;
  const HandOver handed = handOver(q, std::move(fn), call);
  if (handed != HandOver::Queued) return handed == HandOver::RanHere;
  if (std::shared_ptr<Queue> own = call->waiter) {
    // Serve calls made to this thread meanwhile, so that two threads sending to each other do
    // not wait for ever; the end of the call wakes this queue.
    for (;;) {
      drainWakeFd(*own);
      runCalls(*own);
      if (callEnded(*call)) break;
      struct pollfd fd = {own->wakeFd, POLLIN, 0};
      poll(&fd, 1, -1);
    }
  } else {
    std::unique_lock<std::mutex> lock(call->mutex);
    call->cv.wait(lock, [&] { return call->done; });
  }
  std::lock_guard<std::mutex> lock(call->mutex);
  if (call->abandoned) return false;
  restoreError(call->error);
  return true;
}

// Looks at the calling thread's queue alone, which suffices on the window's own thread, since
// WinStartTimer refuses a window of another queue.
void removeTimersOf(HWND hwnd) {
  if (!t_queue) return;
  auto &t = t_queue->timers;
  t.erase(
      std::remove_if(t.begin(), t.end(), [hwnd](const WindowTimer &x) { return x.hwnd == hwnd; }),
      t.end());
}

bool nextMessage(QMSG *out, HWND filter, ULONG first, ULONG last, bool remove, bool wait,
                 bool *quit) {
  *quit = false;
  std::shared_ptr<Queue> q = t_queue;
  if (!q) {
    setError(PMERR_NO_MSG_QUEUE, "The calling thread has no message queue");
    return false;
  }
  const bool displayThread = isMainThreadQueue(*q);
  // Whether the display may have sent events.  A loop that waits learns it from its wait (the
  // display's descriptor stays readable while events are waiting, and becomes readable when a
  // round trip left some in Xlib's queue); one that does not wait looks at once.
  bool displayEvents = !wait;
  for (;;) {
    runCalls(*q);
    if (displayThread) {
      if (displayEvents) dispatchBackendEvents();
      serviceWindowDump();
    }
    uint64_t seenPosts;
    {
      std::lock_guard<std::mutex> lock(q->mutex);
      seenPosts = q->posts;
      auto it = std::find_if(q->posted.begin(), q->posted.end(),
                             [&](const QMSG &m) { return messageMatches(m, filter, first, last); });
      if (it != q->posted.end()) {
        *out = *it;
        if (remove) q->posted.erase(it);
        if (out->msg == WM_QUIT) *quit = true;
        q->msgPos = out->ptl;
        q->msgTime = out->time;
        return true;
      }
    }
    if (takeInput(*q, out, filter, first, last, remove)) {
      q->msgPos = out->ptl;
      q->msgTime = out->time;
      return true;
    }
    // Repainting delivers WM_PAINT at once, so a retrieval that leaves messages in the queue
    // or that does not ask for WM_PAINT does not repaint.
    if (remove && (first == 0 && last == 0 ? true : first <= WM_PAINT && WM_PAINT <= last) &&
        paintPending(*q, filter))
      continue;
    if (takeDueTimer(*q, out, filter, first, last, remove)) return true;
    if (!wait) return false;
    // Say that the loop is going to sleep, then look once more for a post that came in since
    // the check above; a later post sees the flag and wakes the loop.
    q->sleeping.store(true);
    {
      std::lock_guard<std::mutex> lock(q->mutex);
      if (q->posts != seenPosts || !q->calls.empty()) {
        q->sleeping.store(false);
        continue;
      }
    }
    releaseAtRest();
    struct pollfd fds[3];
    int count = 0;
    fds[count++] = {q->wakeFd, POLLIN, 0};
    int backendFd = displayThread ? backend().eventFd() : -1;
    if (backendFd >= 0) fds[count++] = {backendFd, POLLIN, 0};
    int dumpFd = displayThread ? windowDumpWakeFd() : -1;
    if (dumpFd >= 0) fds[count++] = {dumpFd, POLLIN, 0};
    q->wokeAt = 0;
    int rc = poll(fds, count, pollTimeout(*q));
    q->sleeping.store(false);
    if (!clockIsVirtual()) q->wokeAt = clockMonotonicMs();
    if (rc < 0 && errno != EINTR) return false;
    displayEvents = rc < 0 || backendFd < 0 || fds[1].revents != 0;
    if (rc < 0 || fds[0].revents != 0) drainWakeFd(*q);
    g_idleWakeups.fetch_add(1, std::memory_order_relaxed);
  }
}

// A window that posts to itself on every message would keep this going for ever; the bound
// is far above what one turn of a program or test produces.
constexpr ULONG kMaxPendingDispatches = 10000;

// Counts the dispatched messages; windows that nextMessage repaints on the way are not included.
ULONG processPending() {
  std::shared_ptr<Queue> q = t_queue;
  if (!q) return 0;
  ULONG count = 0;
  QMSG m;
  bool quit;
  while (count < kMaxPendingDispatches && nextMessage(&m, 0, 0, 0, true, false, &quit)) {
    if (quit) {
      // WM_QUIT stays for the program's own loop.
      postToQueue(*q, m);
      break;
    }
    WinDispatchMsg(0, &m);
    ++count;
  }
  return count;
}

uint64_t idleWakeups() { return g_idleWakeups.load(); }

}  // namespace pm

using namespace pm;

PMAPI HMQ WinCreateMsgQueue(HAB, LONG) {
  ApiCall call;
  if (!requireSession()) return 0;
  if (t_queue) {
    setError(PMERR_MSG_QUEUE_ALREADY_EXISTS, "The calling thread already has a message queue");
    return 0;
  }
  auto q = std::make_shared<Queue>();
  if (q->wakeFd < 0) {
    setError(PMERR_NO_MEMORY, "No event file descriptor for the message queue");
    return 0;
  }
  t_queue = q;
  static bool listening = false;
  std::lock_guard<std::mutex> lock(g_queuesMutex);
  // The first queue makes its thread the display thread; a later one takes that role only once the
  // earlier queue is gone.
  if (!g_mainQueue.lock()) g_mainQueue = q;
  g_queues.erase(std::remove_if(g_queues.begin(), g_queues.end(),
                                [](const std::weak_ptr<Queue> &w) { return w.expired(); }),
                 g_queues.end());
  g_queues.push_back(q);
  // Read and set under g_queuesMutex, so the listener is registered once however many threads
  // create queues.
  if (!listening) {
    listening = true;
    clockAddListener(&wakeAllQueues, nullptr);
  }
  // A queue handle is the address of its record; only the owning thread uses it.
  return reinterpret_cast<HMQ>(q.get());
}

PMAPI BOOL WinDestroyMsgQueue(HMQ hmq) {
  ApiCall call;
  std::shared_ptr<Queue> q = t_queue;
  if (!q || reinterpret_cast<HMQ>(q.get()) != hmq) {
    setError(PMERR_INVALID_HMQ, "Not the message queue of the calling thread");
    return FALSE;
  }
  // Runs while the queue is still alive and still the thread's own, so code called during the
  // destruction can use it.
  destroyWindowsOfQueue(*q);
  std::deque<std::shared_ptr<CrossThreadCall>> pending;
  {
    std::lock_guard<std::mutex> lock(q->mutex);
    q->alive = false;
    pending.swap(q->calls);
    q->posted.clear();
  }
  // Done after the lock is released; the abandoned mark makes callOnQueueThread return false to
  // each caller.
  for (auto &call : pending) endCall(*call, true);
  t_queue.reset();
  return TRUE;
}

PMAPI BOOL WinGetMsg(HAB, PQMSG pqmsg, HWND hwndFilter, ULONG msgFirst, ULONG msgLast) {
  ApiCall call;
  if (!pqmsg) {
    setError(PMERR_INVALID_PARAMETER, "No message record");
    return FALSE;
  }
  bool quit = false;
  // A failure clears the record, while WM_QUIT also gives FALSE but leaves its message there.
  if (!nextMessage(pqmsg, hwndFilter, msgFirst, msgLast, true, true, &quit)) {
    *pqmsg = QMSG{};
    return FALSE;
  }
  return quit ? FALSE : TRUE;
}

PMAPI BOOL WinPeekMsg(HAB, PQMSG pqmsg, HWND hwndFilter, ULONG msgFirst, ULONG msgLast, ULONG fl) {
  ApiCall call;
  if (!pqmsg) {
    setError(PMERR_INVALID_PARAMETER, "No message record");
    return FALSE;
  }
  bool quit = false;
  // WM_QUIT counts as a message found here: the result is TRUE, and the caller has to look at msg.
  return nextMessage(pqmsg, hwndFilter, msgFirst, msgLast, (fl & PM_REMOVE) != 0, false, &quit)
             ? TRUE
             : FALSE;
}

PMAPI MRESULT WinDispatchMsg(HAB, PQMSG pqmsg) {
  ApiCall call;
  if (!pqmsg || !pqmsg->hwnd) return 0;
  WindowPtr w = findWindow(pqmsg->hwnd);
  if (!w || isRoot(pqmsg->hwnd)) return 0;  // the window went away after the post
  if (t_queue) {
    t_queue->msgPos = pqmsg->ptl;
    t_queue->msgTime = pqmsg->time;
  }
  // Loaded once, so that the calls before and after the message go to the same hook even if the
  // handler sets another.
  PFNPMDISPATCHHOOK hook = g_dispatchHook.load();
  if (hook) hook(pqmsg->hwnd, pqmsg->msg, pqmsg->mp1, pqmsg->mp2, FALSE);
  MRESULT result = callWindowProc(w, pqmsg->msg, pqmsg->mp1, pqmsg->mp2);
  if (hook) hook(pqmsg->hwnd, pqmsg->msg, pqmsg->mp1, pqmsg->mp2, TRUE);
  return result;
}

PMAPI void PmSetDispatchHook(PFNPMDISPATCHHOOK hook) { g_dispatchHook.store(hook); }

PMAPI MRESULT WinSendMsg(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2) {
  ApiCall call;
  WindowPtr w = checkWindow(hwnd);
  if (!w || isRoot(hwnd)) return 0;
  if (!w->queue || w->queue->thread == std::this_thread::get_id())
    return callWindowProc(w, msg, mp1, mp2);
  MRESULT result = 0;
  std::shared_ptr<Queue> target = w->queue;
  // The window is looked up again on its own thread, because it may be destroyed while the call
  // waits; the result is then 0.
  bool ok = callOnQueueThread(target, [&result, hwnd, msg, mp1, mp2] {
    if (WindowPtr live = findWindow(hwnd)) result = callWindowProc(live, msg, mp1, mp2);
  });
  if (!ok) setError(PMERR_NO_MSG_QUEUE, "The window's thread ended before answering");
  return result;
}

PMAPI BOOL WinPostMsg(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2) {
  ApiCall call;
  std::shared_ptr<Queue> q;
  // Without a window the message goes to the caller's own queue. WinDispatchMsg ignores such a
  // message, so the loop that takes it has to act on it.
  if (hwnd == 0) {
    q = t_queue;
    if (!q) {
      setError(PMERR_NO_MSG_QUEUE, "The calling thread has no message queue");
      return FALSE;
    }
  } else {
    WindowPtr w = checkWindow(hwnd);
    if (!w || isRoot(hwnd)) return FALSE;
    q = w->queue;
  }
  // Time and pointer position are those of the post, not of the moment when the message is taken.
  QMSG m{hwnd, msg, mp1, mp2, static_cast<ULONG>(clockMonotonicMs()), currentPointerPos(), 0};
  if (!q || !postToQueue(*q, m)) {
    setError(PMERR_NO_MSG_QUEUE, "The window's message queue is gone");
    return FALSE;
  }
  return TRUE;
}

PMAPI BOOL WinBroadcastMsg(HWND hwndParent, ULONG msg, MPARAM mp1, MPARAM mp2, ULONG rgf) {
  ApiCall call;
  std::vector<HWND> targets;
  {
    std::lock_guard<std::recursive_mutex> lock(treeLock());
    WindowPtr parent = checkWindow(hwndParent ? hwndParent : HWND_DESKTOP);
    if (!parent) return FALSE;
    std::function<void(const Window &)> collect = [&](const Window &p) {
      for (HWND child : p.children) {
        WindowPtr c = findWindow(child);
        if (!c || c->destroying) continue;
        bool frame = c->cls && c->cls->name == WC_FRAME;
        // With BMSG_FRAMEONLY a window that is not a frame gets no message, but its descendants
        // are still searched when BMSG_DESCENDANTS is set.
        if (!(rgf & BMSG_FRAMEONLY) || frame) targets.push_back(child);
        if (rgf & BMSG_DESCENDANTS) collect(*c);
      }
    };
    collect(*parent);
  }
  // The messages go out after the tree lock is released, since WinSendMsg may wait for another
  // thread that needs the lock.
  for (HWND h : targets) {
    if (rgf & BMSG_SEND)
      WinSendMsg(h, msg, mp1, mp2);
    else
      WinPostMsg(h, msg, mp1, mp2);
  }
  return TRUE;
}

PMAPI BOOL WinQueryMsgPos(HAB, PPOINTL pptl) {
  ApiCall call;
  if (!pptl || !t_queue) {
    setError(PMERR_NO_MSG_QUEUE, "The calling thread has no message queue");
    return FALSE;
  }
  *pptl = t_queue->msgPos;
  return TRUE;
}

PMAPI ULONG WinQueryMsgTime(HAB) {
  ApiCall call;
  return t_queue ? t_queue->msgTime : 0;
}

PMAPI ULONG WinStartTimer(HAB, HWND hwnd, ULONG idTimer, ULONG dtTimeout) {
  ApiCall call;
  std::shared_ptr<Queue> q = t_queue;
  if (!q) {
    setError(PMERR_NO_MSG_QUEUE, "The calling thread has no message queue");
    return 0;
  }
  if (hwnd) {
    WindowPtr w = checkWindow(hwnd);
    if (!w || isRoot(hwnd)) return 0;
    if (w->queue != q) {
      setError(PMERR_INVALID_HWND, "Timers run on the window's own thread");
      return 0;
    }
  } else if (idTimer == 0) {
    // A timer without a window gets an id of its own.
    static ULONG next = 0x7F00;
    // Raised before use, so the first such id is 0x7F01.
    idTimer = ++next;
  }
  int64_t due = clockMonotonicMs() + std::max<ULONG>(dtTimeout, 1);
  for (WindowTimer &t : q->timers) {
    // Starting a timer again with the same window and id restarts the existing one with the new
    // interval instead of adding a second.
    if (t.hwnd == hwnd && t.id == idTimer) {
      t.interval = dtTimeout;
      t.due = due;
      return idTimer;
    }
  }
  // The timer belongs to the calling thread, which computes its next wait when it gets there.
  q->timers.push_back(WindowTimer{hwnd, idTimer, dtTimeout, due});
  return idTimer;
}

PMAPI BOOL WinStopTimer(HAB, HWND hwnd, ULONG idTimer) {
  ApiCall call;
  std::shared_ptr<Queue> q = t_queue;
  if (!q) {
    setError(PMERR_NO_MSG_QUEUE, "The calling thread has no message queue");
    return FALSE;
  }
  auto &t = q->timers;
  // Both window and id must match, and only the calling thread's timers are searched, so a timer
  // of another thread is reported as not found.
  auto it = std::find_if(t.begin(), t.end(),
                         [&](const WindowTimer &x) { return x.hwnd == hwnd && x.id == idTimer; });
  if (it == t.end()) {
    setError(PMERR_NOT_FOUND, "No such timer");
    return FALSE;
  }
  t.erase(it);
  return TRUE;
}

PMAPI ULONG WinGetCurrentTime(HAB) {
  ApiCall call;
  return static_cast<ULONG>(clockMonotonicMs());
}

PMAPI ULONG PmProcessPending(HAB) { return processPending(); }

PMAPI ULONG PmQueryIdleWakeups(void) { return static_cast<ULONG>(idleWakeups()); }
