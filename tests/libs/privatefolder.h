// A private temporary folder per test process, holding the user and system profiles and the
// beep log, so that the tests never touch the real home and can run in parallel.
#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

class PrivateFolder {
 public:
  // The folder of this process, created (with the environment pointing into it) on first use.
  static const std::filesystem::path &path() {
    static const std::filesystem::path folder = create();
    return folder;
  }

  static std::filesystem::path file(const std::string &name) { return path() / name; }

  static std::string read(const std::string &name) {
    std::ifstream in(file(name), std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  }

  static void write(const std::string &name, const std::string &content) {
    std::ofstream(file(name), std::ios::binary | std::ios::trunc) << content;
  }

 private:
  static std::filesystem::path create() {
    std::string pattern = (std::filesystem::temp_directory_path() / "tamzel-libs-XXXXXX").string();
    if (mkdtemp(pattern.data()) == nullptr) std::abort();
    const std::filesystem::path folder = pattern;
    setenv("TAMZEL_USER_PROFILE", (folder / "user.db").c_str(), 1);
    setenv("TAMZEL_SYSTEM_PROFILE", (folder / "system.db").c_str(), 1);
    setenv("TAMZEL_BEEP_LOG", (folder / "beep.log").c_str(), 1);
    return folder;
  }
};

// Sets up the private folder before any test (and so before any profile is opened) and makes
// it the current folder, where the libraries look for their files.
class PrivateFolderEnvironment : public testing::Environment {
 public:
  void SetUp() override { std::filesystem::current_path(PrivateFolder::path()); }
  void TearDown() override {
    std::filesystem::current_path(std::filesystem::temp_directory_path());
    std::filesystem::remove_all(PrivateFolder::path());
  }
};

inline testing::Environment *const privateFolderEnvironment =
    testing::AddGlobalTestEnvironment(new PrivateFolderEnvironment);
