// The command-line words of every deliverable's option scanner.
#include "optionscan.h"

#include <cstring>

#include "errorreport.h"

bool isOptionOfGroup(const char *word, char group) {
  return (word[0] == '-' || word[0] == '/') && word[1] == group;
}

// Compares a prefix only, so "-gdiag-" has the name "diag" too. The name starts at the third
// character, so takeDiagnosticsOption asks isOptionOfGroup first.
bool hasOptionName(const char *word, const char *name) {
  return std::strncmp(word + 2, name, std::strlen(name)) == 0;
}

bool takeDiagnosticsOption(const char *word) {
  if (!isOptionOfGroup(word, 'g') || !hasOptionName(word, "diag")) return false;
  setDiagnostics(word[6] == '-' ? 0 : 1);
  return true;
}
