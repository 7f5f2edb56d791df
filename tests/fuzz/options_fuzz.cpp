// The option scanners: the clock program's own options and those of the configuration, the
// calendar and the alarm setup libraries, over the same words.  The reset option ends the
// process by design, so words that would reset are left out.
#include <cstdio>
#include <cstring>

#include "calendarinstallation.h"
#include "configureinterface.h"
#include "fuzzsupport.h"
#include "quicksetupinterface.h"
#include "tamzel.h"

namespace {

bool resets(const std::string &word) {
  return word.size() >= 3 && (word[0] == '-' || word[0] == '/') && word[1] == 'x' && word[2] == 'r';
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int *, char ***) {
  fuzz::usePrivateFolder();
  // The usage texts of "-?" are not what is looked at.
  if (std::freopen("/dev/null", "w", stdout) == nullptr) return 1;
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
  std::vector<std::string> words;
  for (std::string &word : fuzz::words(data, size)) {
    if (!resets(word)) words.push_back(std::move(word));
  }
  fuzz::Arguments arguments(words);
  ProgramSettings settings{};
  parseClockOptions(arguments.argc(), arguments.argv(), settings);
  fuzz::check(std::memchr(settings.language, '\0', sizeof settings.language) != nullptr &&
                  std::memchr(settings.territory, '\0', sizeof settings.territory) != nullptr &&
                  std::memchr(settings.initialZone, '\0', sizeof settings.initialZone) != nullptr,
              "the values are cut to their fields");
  configureConfigurationParam("Tamzel Fuzz", arguments.argc(), arguments.argv());
  configureCalendarParam(arguments.argc(), arguments.argv());
  configureQuickSetupParam(arguments.argc(), arguments.argv());
  return 0;
}
