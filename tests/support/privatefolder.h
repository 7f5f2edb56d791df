// A private temporary folder holding the user and system profiles and the beep log, so that
// tests never touch the real home and can run in parallel.  Every test program uses this one
// fixture: as an object for one test or suite, or as the folder of the whole test process.
#pragma once

#include <stdlib.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <system_error>

namespace tamzeltest {

class PrivateFolder {
 public:
  // A new folder "tamzel-<purpose>-XXXXXX" under the temporary directory; TAMZEL_USER_PROFILE,
  // TAMZEL_SYSTEM_PROFILE and TAMZEL_BEEP_LOG point into it ("user.db", "system.db",
  // "beep.log").
  explicit PrivateFolder(const std::string &purpose = "test")
      : PrivateFolder(make(purpose), true) {}

  // Removes the folder it made; when it is the current folder, the temporary directory becomes
  // the current one.
  ~PrivateFolder() {
    std::error_code ignored;
    if (std::filesystem::current_path(ignored) == path_)
      std::filesystem::current_path(std::filesystem::temp_directory_path(), ignored);
    if (owned_) std::filesystem::remove_all(path_, ignored);
  }
  PrivateFolder(const PrivateFolder &) = delete;
  PrivateFolder &operator=(const PrivateFolder &) = delete;

  const std::filesystem::path &path() const { return path_; }
  std::filesystem::path file(const std::string &name) const { return path_ / name; }

  std::string read(const std::string &name) const {
    std::ifstream in(file(name), std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  }

  void write(const std::string &name, const std::string &content) const {
    std::ofstream(file(name), std::ios::binary | std::ios::trunc) << content;
  }

  // Makes the folder the current one, where the program and the libraries look for their files.
  void enter() const { std::filesystem::current_path(path_); }

  // The folder of the whole test process, made on first use and removed at its end.  A death
  // test's child process, started anew, takes over its parent's folder and leaves it in place.
  static PrivateFolder &ofProcess() {
    static PrivateFolder folder = [] {
      if (const char *inherited = std::getenv(kProcessFolderVariable))
        return PrivateFolder(inherited, false);
      PrivateFolder made(make("process"), true);
      setenv(kProcessFolderVariable, made.path_.c_str(), 1);
      return made;
    }();
    return folder;
  }

 private:
  static constexpr const char *kProcessFolderVariable = "TAMZEL_TEST_PROCESS_FOLDER";

  PrivateFolder(std::filesystem::path path, bool owned) : path_(std::move(path)), owned_(owned) {
    setenv("TAMZEL_USER_PROFILE", file("user.db").c_str(), 1);
    setenv("TAMZEL_SYSTEM_PROFILE", file("system.db").c_str(), 1);
    setenv("TAMZEL_BEEP_LOG", file("beep.log").c_str(), 1);
  }
  // Only ofProcess hands one over, and the source gives its folder up.
  PrivateFolder(PrivateFolder &&other) noexcept : path_(other.path_), owned_(other.owned_) {
    other.owned_ = false;
  }

  static std::filesystem::path make(const std::string &purpose) {
    std::string pattern =
        (std::filesystem::temp_directory_path() / ("tamzel-" + purpose + "-XXXXXX")).string();
    if (mkdtemp(pattern.data()) == nullptr) std::abort();
    return pattern;
  }

  std::filesystem::path path_;
  bool owned_;
};

}  // namespace tamzeltest
