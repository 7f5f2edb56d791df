// The stored "OptionData" record, as any other program may have left it in the profile: the
// configuration library loads it and hands the options on, whatever its size and bytes.
#include <cstdlib>
#include <cstring>

#include "commondata.h"
#include "configureinterface.h"
#include "fuzzsupport.h"
#include "pm/profile.h"

namespace {

constexpr const char *kTitle = "Tamzel Fuzz";
const char kVersion[32] = "C 2.0";

}  // namespace

extern "C" int LLVMFuzzerInitialize(int *, char ***) {
  fuzz::usePrivateFolder();
  // A table zone for the local zone abbreviation to find, or not.
  std::FILE *zones = std::fopen("timezone.ttx", "w");
  if (zones == nullptr) return 1;
  std::fputs("CET 1:00 Central European\nEST -5:00 Eastern\n", zones);
  std::fclose(zones);
  return PrfWriteProfileData(HINI_USERPROFILE, kTitle, "Version", kVersion, sizeof kVersion) ? 0
                                                                                             : 1;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
  if (!PrfWriteProfileData(HINI_USERPROFILE, kTitle, "OptionData", data,
                           static_cast<ULONG>(size))) {
    return 0;
  }
  // The library loads the zone table once per process and keeps its texts; each run here
  // loads it again, so the texts of the run before go first.
  for (int number = 1; number < TIMEZONE_TABLE_PLACES; ++number) {
    std::free(glbTimeZone.zone[number].nameCities);
  }
  std::memset(&glbTimeZone, 0, sizeof glbTimeZone);
  fuzz::check(installConfigurationSubsystem(kTitle) == 2, "the stored release is found");
  fuzz::check(std::memchr(configEnvironment.localZoneAbbrev, '\0',
                          sizeof configEnvironment.localZoneAbbrev) != nullptr,
              "the stored abbreviation is cut to its field");
  int32_t beep = 0, logo = 0, showAbbrev = 0, offset = 0, map = 0;
  char abbrev[TIMEZONE_ABBREV_SIZE];
  configureFrame(&beep, &logo, &showAbbrev, abbrev, &offset, &map);
  fuzz::check(std::memchr(abbrev, '\0', sizeof abbrev) != nullptr, "the handed zone fits");
  int32_t dayOfYear = 0;
  configureCalendar(&dayOfYear);
  return 0;
}
