// Notices to the user, whatever the diagnostics switch says.
#include "usernotice.h"

#include <pthread.h>

#include <cstdio>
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

void *showPostedNotice(void *posted) {
  const auto *notice = static_cast<Notice *>(posted);
  WinMessageBox(HWND_DESKTOP, HWND_DESKTOP, notice->text.c_str(), notice->caption.c_str(), 0,
                kNoticeStyle);
  delete notice;
  return nullptr;
}

}  // namespace

void showNotice(HWND owner, const char *caption, const std::string &text, NoticeWait wait) {
  if (wait == NoticeWait::UntilClosed) {
    WinMessageBox(HWND_DESKTOP, owner, text.c_str(), caption, 0, kNoticeStyle);
    return;
  }
  // A thread of its own waits while the display thread shows the box.  Without one the box is
  // left out: the caller must not wait, and standard error has the text.
  auto *notice = new Notice{caption, text};
  pthread_attr_t attributes;
  pthread_attr_init(&attributes);
  pthread_attr_setdetachstate(&attributes, PTHREAD_CREATE_DETACHED);
  pthread_t thread;
  if (pthread_create(&thread, &attributes, showPostedNotice, notice) != 0) {
    std::fprintf(stderr, "tamzel: %s\n", text.c_str());
    delete notice;
  }
  pthread_attr_destroy(&attributes);
}

void noticeSettingsNotStored(HWND owner, const char *kind, const std::string &lead,
                             const std::string &reason, const std::string &consequence,
                             NoticeWait wait) {
  const std::string why = reason.empty() ? "The profile could not be written" : reason;
  std::fprintf(stderr, "tamzel: %s %s.\n", lead.c_str(), why.c_str());
  if (!firstOfKind(kind)) return;
  showNotice(owner, kNotStoredCaption, lead + "\n\n" + why + ".\n\n" + consequence, wait);
}
