// Access to the test profile under the program title the tests hand to the libraries.
#pragma once

#include <gtest/gtest.h>

#include <cstdio>
#include <optional>
#include <string>
#include <vector>

#include "pm/profile.h"
#include "support/arguments.h"
#include "support/profilevalues.h"
#include "support/testenvironment.h"

inline constexpr const char *kTitle = "Tamzel Test";

// A stored value, or nullopt when the user profile has no such key.
inline std::optional<std::string> storedValue(const char *key, const char *app = kTitle) {
  return tamzeltest::profileValue(app, key);
}

inline void store(const char *key, const std::string &value, const char *app = kTitle) {
  tamzeltest::storeProfileValue(app, key, value);
}

template <typename Record>
std::string bytesOf(const Record &record) {
  return std::string(reinterpret_cast<const char *>(&record), sizeof record);
}

// Each test starts from a profile without the program's and the national entries.
class ProfileTest : public testing::Test {
 protected:
  void SetUp() override {
    testFolder().path();
    PrfWriteProfileData(HINI_USERPROFILE, kTitle, nullptr, nullptr, 0);
    PrfWriteProfileData(HINI_USERPROFILE, "PM_National", nullptr, nullptr, 0);
  }
};

using tamzeltest::ArgumentVector;

// What a call printed to the standard output.
template <typename Call>
std::string capturedStdout(Call call) {
  testing::internal::CaptureStdout();
  call();
  std::fflush(stdout);
  return testing::internal::GetCapturedStdout();
}
