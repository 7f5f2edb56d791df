// The national settings watcher: inotify on the folders of the profile files.  It watches the
// files, not the databases: a batch of events on a profile file (the database, its log or its
// index) makes the watcher read "PM_National" from both profiles only when a file's content
// may have changed (the database's size or time, or its log's, while the log holds frames), and
// compare it with what it read before; only a real change is broadcast.  Opening and closing a
// connection (which the profiles do as they are used and released) makes and removes the
// empty log and the index, and is not mistaken for a change.  Folders that do not exist yet
// are watched through their nearest existing parent, and watched themselves once they appear.
#include "services/profilewatcher.h"

#include <sys/inotify.h>
#include <sys/stat.h>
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

// What tells that a profile's content may have changed: the database file's identity, size and
// time, and its log's size and time while the log holds frames (an empty log, made and removed
// by connections that open and close, counts as none).
struct FileStamp {
  ino_t inode = 0;
  off_t size = 0;
  timespec time{};
  off_t logSize = 0;
  timespec logTime{};
  bool operator==(const FileStamp &o) const {
    auto same = [](const timespec &a, const timespec &b) {
      return a.tv_sec == b.tv_sec && a.tv_nsec == b.tv_nsec;
    };
    return inode == o.inode && size == o.size && same(time, o.time) && logSize == o.logSize &&
           same(logTime, o.logTime);
  }
};

FileStamp stampOf(const std::string &path) {
  FileStamp stamp;
  struct stat info {};
  if (stat(path.c_str(), &info) == 0) {
    stamp.inode = info.st_ino;
    stamp.size = info.st_size;
    stamp.time = info.st_mtim;
  }
  if (stat((path + "-wal").c_str(), &info) == 0 && info.st_size > 0) {
    stamp.logSize = info.st_size;
    stamp.logTime = info.st_mtim;
  }
  return stamp;
}

using ProfileStamps = std::pair<FileStamp, FileStamp>;

ProfileStamps profileStamps() {
  return {stampOf(userProfile()->path()), stampOf(systemProfile()->path())};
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
    stamps_ = profileStamps();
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
      ProfileStamps stamps = profileStamps();
      if (stamps == stamps_) continue;
      stamps_ = stamps;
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
  ProfileStamps stamps_;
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
