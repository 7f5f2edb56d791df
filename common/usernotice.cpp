// Notices to the user, whatever the diagnostics switch says.
#include "usernotice.h"

#include <pthread.h>

#include <atomic>
#include <cstdint>
#include <cstdio>
#include <deque>
#include <mutex>
#include <set>

#include "pm/window.h"

namespace {

constexpr const char *kNotStoredCaption = "Tamzel - Settings not stored";
constexpr ULONG kNoticeStyle = MB_OK | MB_WARNING | MB_MOVEABLE;

std::mutex toldMutex;
std::set<std::string> toldKinds;

// True for the first failure of its kind in this run.
bool firstOfKind(const char *kind) {
  std::lock_guard lock(toldMutex);
  return toldKinds.insert(kind).second;
}

struct Notice {
  std::string caption, text;
};

void showBox(const Notice &notice) {
  WinMessageBox(HWND_DESKTOP, HWND_DESKTOP, notice.text.c_str(), notice.caption.c_str(), 0,
                kNoticeStyle);
}

// Notices that no caller waits for are shown by an object window of the first thread with a
// message queue that posts one (the display thread), in the order posted: a box that is posted
// after a dialog's command opens over that dialog, not under it.  The notices wait here, so
// that none is lost with a message that a closing queue drops.
constexpr ULONG kShowNotices = WM_USER + 1;
std::mutex pendingMutex;
std::deque<Notice> pending;
std::atomic<HWND> noticeWindow{NULLHANDLE};

MRESULT noticeWindowProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2) {
  if (msg != kShowNotices) return WinDefWindowProc(hwnd, msg, mp1, mp2);
  for (;;) {
    Notice notice;
    {
      std::lock_guard lock(pendingMutex);
      if (pending.empty()) return 0;
      notice = std::move(pending.front());
      pending.pop_front();
    }
    showBox(notice);
  }
}

// The window, made on the calling thread when it has a queue and there is none yet.
HWND noticeWindowOf() {
  HWND window = noticeWindow.load();
  if (WinIsWindow(NULLHANDLE, window)) return window;
  // Each deliverable's copy registers a class of its own name.
  static const std::string className =
      "TamzelNotice" + std::to_string(reinterpret_cast<uintptr_t>(&pending));
  static const bool registered =
      WinRegisterClass(NULLHANDLE, className.c_str(), noticeWindowProc, 0, 0) != FALSE;
  if (!registered) return NULLHANDLE;
  // Fails on a thread without a queue.
  window = WinCreateWindow(HWND_OBJECT, className.c_str(), "", 0, 0, 0, 0, 0, NULLHANDLE,
                           HWND_BOTTOM, 0, nullptr, nullptr);
  noticeWindow.store(window);
  return window;
}

// Without that window (a thread without a queue asks first) a thread of its own waits while the
// display thread shows the box.
void *showFromThread(void *posted) {
  const auto *notice = static_cast<Notice *>(posted);
  showBox(*notice);
  delete notice;
  return nullptr;
}

void showLater(Notice notice) {
  const HWND window = noticeWindowOf();
  if (window != NULLHANDLE) {
    {
      std::lock_guard lock(pendingMutex);
      pending.push_back(std::move(notice));
    }
    WinPostMsg(window, kShowNotices, MPVOID, MPVOID);
    return;
  }
  auto *posted = new Notice(std::move(notice));
  pthread_attr_t attributes;
  pthread_attr_init(&attributes);
  pthread_attr_setdetachstate(&attributes, PTHREAD_CREATE_DETACHED);
  pthread_t thread;
  if (pthread_create(&thread, &attributes, showFromThread, posted) != 0) {
    std::fprintf(stderr, "tamzel: %s\n", posted->text.c_str());
    delete posted;
  }
  pthread_attr_destroy(&attributes);
}

}  // namespace

void showNotice(HWND owner, const char *caption, const std::string &text, NoticeWait wait) {
  if (wait == NoticeWait::UntilClosed) {
    WinMessageBox(HWND_DESKTOP, owner, text.c_str(), caption, 0, kNoticeStyle);
  } else {
    showLater(Notice{caption, text});
  }
}

void noticeSettingsNotStored(HWND owner, const char *kind, const std::string &lead,
                             const std::string &reason, const std::string &consequence,
                             NoticeWait wait) {
  const std::string why = reason.empty() ? "The profile could not be written" : reason;
  std::fprintf(stderr, "tamzel: %s %s.\n", lead.c_str(), why.c_str());
  if (!firstOfKind(kind)) return;
  showNotice(owner, kNotStoredCaption, lead + "\n\n" + why + ".\n\n" + consequence, wait);
}
