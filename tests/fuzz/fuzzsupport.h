// Helpers of the fuzz targets: the input as a text, as words of a command line, and a private
// folder for the profiles of the targets that store records.
#pragma once

#include <stdlib.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

namespace fuzz {

// The input as a NUL-terminated text (NUL bytes inside end it early, as they would a C text).
inline std::string text(const uint8_t *data, size_t size) {
  return std::string(reinterpret_cast<const char *>(data), size);
}

// The input as the words of a command line: split at NUL and line feed bytes.
inline std::vector<std::string> words(const uint8_t *data, size_t size) {
  std::vector<std::string> result(1);
  for (size_t i = 0; i < size; ++i) {
    const char c = static_cast<char>(data[i]);
    if (c == '\0' || c == '\n') {
      result.emplace_back();
    } else {
      result.back() += c;
    }
  }
  return result;
}

// An argument vector over the words, led by the program name, ended by a null pointer.
class Arguments {
 public:
  explicit Arguments(std::vector<std::string> words) : words_(std::move(words)) {
    words_.insert(words_.begin(), "tamzel");
    for (std::string &word : words_) pointers_.push_back(word.data());
    pointers_.push_back(nullptr);
  }
  int argc() const { return static_cast<int>(words_.size()); }
  char **argv() { return pointers_.data(); }

 private:
  std::vector<std::string> words_;
  std::vector<char *> pointers_;
};

// Points the profiles and the beep log into a new private folder (on a memory file system when
// there is one) and makes it the current folder; the folder goes when the process ends.  Call
// once, before any profile call.
inline void usePrivateFolder() {
  static std::string pattern = (std::filesystem::is_directory("/dev/shm") ? "/dev/shm" : "/tmp") +
                               std::string("/tamzel-fuzz-XXXXXX");
  if (mkdtemp(pattern.data()) == nullptr) std::abort();
  std::atexit([] {
    std::error_code ignored;
    std::filesystem::remove_all(pattern, ignored);
  });
  setenv("TAMZEL_USER_PROFILE", (pattern + "/user.db").c_str(), 1);
  setenv("TAMZEL_SYSTEM_PROFILE", (pattern + "/system.db").c_str(), 1);
  setenv("TAMZEL_BEEP_LOG", (pattern + "/beep.log").c_str(), 1);
  setenv("TAMZEL_BACKEND", "headless", 1);
  std::filesystem::current_path(pattern);
}

// Ends the process when a property that must hold does not: the fuzzer keeps the input.
inline void check(bool holds, const char *what) {
  if (holds) return;
  std::fprintf(stderr, "fuzz check failed: %s\n", what);
  std::abort();
}

}  // namespace fuzz
