// Reading and writing one value of the user profile, as the tests look at what a program or a
// library stored.
#pragma once

#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "pm/profile.h"

namespace tamzeltest {

// The stored value of an application's key, or nullopt when the user profile has none.
inline std::optional<std::string> profileValue(const char *app, const char *key) {
  ULONG size = 0;
  if (!PrfQueryProfileSize(HINI_USERPROFILE, app, key, &size)) return std::nullopt;
  std::string value(size, '\0');
  if (size > 0 && !PrfQueryProfileData(HINI_USERPROFILE, app, key, value.data(), &size)) {
    return std::nullopt;
  }
  value.resize(size);
  return value;
}

// Stores a value under an application's key; the test fails when the profile refuses it.
inline void storeProfileValue(const char *app, const char *key, const std::string &value) {
  ASSERT_TRUE(PrfWriteProfileData(HINI_USERPROFILE, app, key, value.data(),
                                  static_cast<ULONG>(value.size())));
}

}  // namespace tamzeltest
