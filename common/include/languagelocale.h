// The installed locale that a language option names.
//
// The option names a language as the usage text says, by its ISO 639 abbreviation ("de"), or
// names a locale of the system outright ("de_DE.UTF-8").  A bare language code is mapped onto
// an installed locale of that language.
#pragma once

#include <string>

// The installed locale that a language name stands for: the name itself when the system knows
// it, else, for a language code, <ll>_<LL>.UTF-8, then <ll>_<territory>.UTF-8 of the language's
// usual territories and of every other territory, then <ll>.UTF-8.  Empty when none is
// installed (and for an empty name).
std::string findLanguageLocale(const std::string &language);
