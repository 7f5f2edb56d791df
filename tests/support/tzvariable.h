// The TZ variable of a test process.  The platform layer's threads read the environment at any
// time, and setenv or unsetenv may move the environment while they do; so TZ lives in one
// buffer handed to putenv before any thread starts, and is changed in place: "TZ=value" when
// set, a name other than TZ when unset.
#pragma once

#include <stdlib.h>

#include <cstdio>
#include <string>

namespace tamzeltest {

class TzVariable {
 public:
  static void set(const std::string &value) {
    std::snprintf(buffer(), kSize, "TZ=%s", value.c_str());
  }
  static void unset() { std::snprintf(buffer(), kSize, "tz_unset="); }
  // Call once, before any thread starts.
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

}  // namespace tamzeltest
