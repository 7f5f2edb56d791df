// A private folder for one test, with the profiles and the beep log pointed into it.
#pragma once

#include <gtest/gtest.h>
#include <stdlib.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

// Creates a uniquely named folder under the system's temporary directory and removes it with its
// contents on destruction. The constructor points the profile and beep log variables into it, so
// an instance must exist before the code under test reads them.
class PrivateFolder {
 public:
  PrivateFolder() {
    std::string pattern =
        (std::filesystem::temp_directory_path() / "tamzel-services-XXXXXX").string();
    // mkdtemp writes the final name over the X's, hence the writable string. path_ must be set
    // before file() builds on it.
    path_ = mkdtemp(pattern.data());
    setenv("TAMZEL_USER_PROFILE", file("user.db").c_str(), 1);
    setenv("TAMZEL_SYSTEM_PROFILE", file("system.db").c_str(), 1);
    setenv("TAMZEL_BEEP_LOG", file("beep.log").c_str(), 1);
  }
  ~PrivateFolder() {
    std::error_code ignored;
    std::filesystem::remove_all(path_, ignored);
  }
  PrivateFolder(const PrivateFolder &) = delete;
  PrivateFolder &operator=(const PrivateFolder &) = delete;

  std::string file(const std::string &name) const { return path_ + "/" + name; }
  const std::string &path() const { return path_; }

  // A file that cannot be opened reads as an empty string.
  std::string read(const std::string &name) const {
    std::ifstream in(file(name), std::ios::binary);
    std::stringstream content;
    content << in.rdbuf();
    return content.str();
  }

 private:
  std::string path_;
};
