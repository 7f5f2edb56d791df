// A file or folder that no write reaches while the object lives, as a read-only profile or its
// read-only folder is: its write permissions go, and where that does not stop the caller (root
// writes wherever the modes say no) it is made immutable as well.  holds() tells whether a write
// now fails; a test skips when the machine allows neither.
#pragma once

#include <fcntl.h>
#include <linux/fs.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <filesystem>
#include <string>

namespace tamzeltest {

class WriteProtection {
 public:
  explicit WriteProtection(std::filesystem::path path) : path_(std::move(path)) {
    namespace fs = std::filesystem;
    mode_ = fs::status(path_).permissions();
    fs::permissions(path_,
                    fs::perms::owner_write | fs::perms::group_write | fs::perms::others_write,
                    fs::perm_options::remove);
    if (!holds()) immutable_ = setImmutable(true);
  }
  ~WriteProtection() {
    if (immutable_) setImmutable(false);
    std::filesystem::permissions(path_, mode_);
  }
  WriteProtection(const WriteProtection &) = delete;
  WriteProtection &operator=(const WriteProtection &) = delete;

  // True when a write fails now: the file cannot be opened for writing, or no file can be made
  // in the folder.
  bool holds() const {
    if (std::filesystem::is_directory(path_)) {
      const std::string probe = (path_ / ".write-probe").string();
      const int fd = ::open(probe.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
      if (fd < 0) return true;
      ::close(fd);
      ::unlink(probe.c_str());
      return false;
    }
    const int fd = ::open(path_.c_str(), O_WRONLY | O_CLOEXEC);
    if (fd < 0) return true;
    ::close(fd);
    return false;
  }

 private:
  bool setImmutable(bool on) const {
    const int fd = ::open(path_.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0) return false;
    int flags = 0;
    bool done = ioctl(fd, FS_IOC_GETFLAGS, &flags) == 0;
    if (done) {
      flags = on ? flags | FS_IMMUTABLE_FL : flags & ~FS_IMMUTABLE_FL;
      done = ioctl(fd, FS_IOC_SETFLAGS, &flags) == 0;
    }
    ::close(fd);
    return done;
  }

  std::filesystem::path path_;
  std::filesystem::perms mode_;
  bool immutable_ = false;
};

}  // namespace tamzeltest
