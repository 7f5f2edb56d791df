// The national time and date style of the C library's locale, in the form of the
// "PM_National" profile keys, for desktops whose profiles do not hold that application.
#pragma once

#include <string>
#include <utility>
#include <vector>

namespace pm {

// Keys "sTime", "iTime", "s1159", "s2359", "sDate" and "iDate" with their texts (integers as
// decimal text), taken from the LC_TIME locale that the environment selects (LC_ALL, LC_TIME,
// LANG).  Empty when that locale is C or POSIX, which state no national style, or when the
// locale is not installed.
std::vector<std::pair<std::string, std::string>> nationalSettingsFromLocale();

}  // namespace pm
