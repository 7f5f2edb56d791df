// The national settings watcher: inotify on the folders of the profile files.  Each batch of
// events on a profile file (the database, its log or its index) makes the watcher read
// "PM_National" from both profiles and compare it with what it read before; only a real change
// is broadcast.  Folders that do not exist yet are watched through their nearest existing
// parent, and watched themselves once they appear.
#include "services/profilewatcher.h"

#include <sys/inotify.h>
#include <unistd.h>

#include <cerrno>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "pm/window.h"
#include "services/profiles.h"

namespace pm {
namespace {

using NationalContent =
    std::pair<std::map<std::string, ProfileValue>, std::map<std::string, ProfileValue>>;

NationalContent readNationalContent() {
  return {userProfile()->application(kNationalApplication),
          systemProfile()->application(kNationalApplication)};
}

std::string folderOf(const std::string &path) {
  size_t slash = path.rfind('/');
  if (slash == std::string::npos) return ".";
  return slash == 0 ? "/" : path.substr(0, slash);
}

std::string baseName(const std::string &path) {
  size_t slash = path.rfind('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

class NationalSettingsWatcher {
 public:
  // Watches before the first look, so that no change can fall between the two.
  explicit NationalSettingsWatcher(int fd) : fd_(fd) {
    watchFolders();
    last_ = readNationalContent();
  }

  // Watches until the inotify descriptor fails.
  void run() {
    alignas(inotify_event) char buffer[16 * 1024];
    for (;;) {
      ssize_t length = read(fd_, buffer, sizeof buffer);
      if (length < 0 && errno == EINTR) continue;
      if (length <= 0) break;
      // A folder that appeared is watched before the profiles are read again.
      watchFolders();
      if (!concernsProfiles(buffer, static_cast<size_t>(length))) continue;
      NationalContent now = readNationalContent();
      if (now == last_) continue;
      last_ = std::move(now);
      WinBroadcastMsg(HWND_DESKTOP, PL_ALTERED, MPVOID, MPVOID, BMSG_POST | BMSG_FRAMEONLY);
    }
    close(fd_);
  }

 private:
  static constexpr uint32_t kEvents =
      IN_MODIFY | IN_CLOSE_WRITE | IN_CREATE | IN_DELETE | IN_MOVED_FROM | IN_MOVED_TO | IN_ONLYDIR;

  // Watches the folder of each profile file, or its nearest existing parent folder.
  void watchFolders() {
    names_.clear();
    for (const std::string &path : {userProfile()->path(), systemProfile()->path()}) {
      names_.push_back(baseName(path));
      std::string folder = folderOf(path);
      while (inotify_add_watch(fd_, folder.c_str(), kEvents) < 0 && folder != "/" &&
             folder != ".") {
        folder = folderOf(folder);
      }
    }
  }

  // True when an event names a profile file or its companions, or a folder appeared.
  bool concernsProfiles(const char *buffer, size_t length) const {
    for (size_t offset = 0; offset + sizeof(inotify_event) <= length;) {
      const auto *event = reinterpret_cast<const inotify_event *>(buffer + offset);
      offset += sizeof(inotify_event) + event->len;
      if (event->len == 0) continue;
      if (event->mask & IN_ISDIR) return true;
      std::string name = event->name;
      for (const std::string &profile : names_) {
        if (name.rfind(profile, 0) == 0) return true;
      }
    }
    return false;
  }

  int fd_;
  NationalContent last_;
  std::vector<std::string> names_;
};

}  // namespace

void watchNationalSettings() {
  static std::once_flag started;
  std::call_once(started, [] {
    int fd = inotify_init1(IN_CLOEXEC);
    if (fd < 0) return;
    // Never destroyed: the thread watches until the process ends.
    auto *watcher = new NationalSettingsWatcher(fd);
    std::thread([watcher] { watcher->run(); }).detach();
  });
}

}  // namespace pm
