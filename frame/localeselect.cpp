/*
 * Tries the matched locale first, then the environment's, and if neither can be set, asks
 * setlocale for the name already in effect.
 */
#include "localeselect.h"

#include <clocale>

#include "languagelocale.h"

std::string selectProgramLocale(const char *language) {
  std::string chosen = findLanguageLocale(language != nullptr ? language : "");
  const char *selected = nullptr;
  if (!chosen.empty()) selected = setlocale(LC_ALL, chosen.c_str());
  if (selected == nullptr) selected = setlocale(LC_ALL, "");
  if (selected == nullptr) selected = setlocale(LC_ALL, nullptr);
  return selected != nullptr ? selected : "";
}
