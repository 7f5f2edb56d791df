// A private temporary folder per test process, holding the user and system profiles and the
// beep log, so that the tests never touch the real home and can run in parallel.
#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

class PrivateFolder {
 public:
  // The folder of this process, created (with the environment pointing into it) on first use.
  // A death test's child process, started anew, takes over its parent's folder.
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
  static constexpr const char *kFolderVariable = "TAMZEL_LIBS_TEST_FOLDER";

  static std::filesystem::path create() {
    if (const char *inherited = std::getenv(kFolderVariable)) return inherited;
    std::string pattern = (std::filesystem::temp_directory_path() / "tamzel-libs-XXXXXX").string();
    if (mkdtemp(pattern.data()) == nullptr) std::abort();
    const std::filesystem::path folder = pattern;
    setenv(kFolderVariable, folder.c_str(), 1);
    setenv("TAMZEL_USER_PROFILE", (folder / "user.db").c_str(), 1);
    setenv("TAMZEL_SYSTEM_PROFILE", (folder / "system.db").c_str(), 1);
    setenv("TAMZEL_BEEP_LOG", (folder / "beep.log").c_str(), 1);
    return folder;
  }
};

// The TZ variable of the test process.  The platform layer's threads read the environment at
// any time, and setenv or unsetenv may move the environment while they do; so TZ lives in one
// buffer handed to putenv before any thread starts, and is changed in place: "TZ=value" when
// set, a name other than TZ when unset.
class TzVariable {
 public:
  static void set(const std::string &value) {
    std::snprintf(buffer(), kSize, "TZ=%s", value.c_str());
  }
  static void unset() { std::snprintf(buffer(), kSize, "tz_unset="); }
  static void install() {
    unset();
    unsetenv("TZ");
    putenv(buffer());
  }

 private:
  static constexpr size_t kSize = 1024;
  static char *buffer() {
    static char text[kSize];
    return text;
  }
};

// Sets up the private folder and TZ before any test (and so before any profile is opened) and
// makes the folder the current one, where the libraries look for their files.
class PrivateFolderEnvironment : public testing::Environment {
 public:
  void SetUp() override {
    TzVariable::install();
    std::filesystem::current_path(PrivateFolder::path());
  }
  void TearDown() override {
    std::filesystem::current_path(std::filesystem::temp_directory_path());
    if (!testing::internal::InDeathTestChild()) std::filesystem::remove_all(PrivateFolder::path());
  }
};

inline testing::Environment *const privateFolderEnvironment =
    testing::AddGlobalTestEnvironment(new PrivateFolderEnvironment);
