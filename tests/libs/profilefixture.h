// Access to the test profile under the program title the tests hand to the libraries.
#pragma once

#include <gtest/gtest.h>

#include <cstdio>
#include <optional>
#include <string>
#include <vector>

#include "pm/profile.h"
#include "privatefolder.h"

inline constexpr const char *kTitle = "Tamzel Test";

// A stored value, or nullopt when the user profile has no such key.
inline std::optional<std::string> storedValue(const char *key, const char *app = kTitle) {
  ULONG size = 0;
  if (!PrfQueryProfileSize(HINI_USERPROFILE, app, key, &size)) return std::nullopt;
  std::string value(size, '\0');
  if (size > 0 && !PrfQueryProfileData(HINI_USERPROFILE, app, key, value.data(), &size)) {
    return std::nullopt;
  }
  value.resize(size);
  return value;
}

inline void store(const char *key, const std::string &value, const char *app = kTitle) {
  ASSERT_TRUE(PrfWriteProfileData(HINI_USERPROFILE, app, key, value.data(), value.size()));
}

template <typename Record>
std::string bytesOf(const Record &record) {
  return std::string(reinterpret_cast<const char *>(&record), sizeof record);
}

// Each test starts from a profile without the program's and the national entries.
class ProfileTest : public testing::Test {
 protected:
  void SetUp() override {
    PrivateFolder::path();
    PrfWriteProfileData(HINI_USERPROFILE, kTitle, nullptr, nullptr, 0);
    PrfWriteProfileData(HINI_USERPROFILE, "PM_National", nullptr, nullptr, 0);
  }
};

// An argument vector built from words, with the program name in front.
class Arguments {
 public:
  explicit Arguments(const std::vector<std::string> &words) : words_{"tamzel"} {
    words_.insert(words_.end(), words.begin(), words.end());
    for (std::string &word : words_) pointers_.push_back(word.data());
    pointers_.push_back(nullptr);
  }
  int count() const { return static_cast<int>(words_.size()); }
  char *const *vector() const { return pointers_.data(); }

 private:
  std::vector<std::string> words_;
  std::vector<char *> pointers_;
};

// What a call printed to the standard output.
template <typename Call>
std::string capturedStdout(Call call) {
  testing::internal::CaptureStdout();
  call();
  std::fflush(stdout);
  return testing::internal::GetCapturedStdout();
}
