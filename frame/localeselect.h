// The C library's locale of the clock program, chosen with the -glng option (the mapping of a
// language name onto an installed locale is the common module languagelocale).
#pragma once

#include <string>

#include "languagelocale.h"

// Selects the locale for all categories: the one findLanguageLocale gives for `language`, or
// the locale the environment names when `language` is empty or matches no installed locale.
// Answers the name of the locale now in effect.
std::string selectProgramLocale(const char *language);
