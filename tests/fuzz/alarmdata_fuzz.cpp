// The stored "AlarmData" record, as any other program may have left it in the profile: the
// alarm setup library loads it, hands each alarm out and switches once-alarms off.
#include <cstring>

#include "commondata.h"
#include "fuzzsupport.h"
#include "pm/profile.h"
#include "quicksetupinterface.h"

namespace {

constexpr const char *kTitle = "Tamzel Fuzz";

}  // namespace

extern "C" int LLVMFuzzerInitialize(int *, char ***) {
  fuzz::usePrivateFolder();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
  if (!PrfWriteProfileData(HINI_USERPROFILE, kTitle, "AlarmData", data, static_cast<ULONG>(size))) {
    return 0;
  }
  installQuickSetupSubsystem(kTitle);
  for (uint32_t index = 0; index < ALARM_COUNT + 1; ++index) {
    uint32_t time = 0;
    uint16_t mode = 0;
    int32_t soundGiven = 0;
    char message[ALARM_MESSAGE_SIZE];
    char sound[ALARM_SOUND_FILE_SIZE];
    configureAlarm(index, &time, &mode, message, &soundGiven, sound);
    fuzz::check(std::memchr(message, '\0', sizeof message) != nullptr &&
                    std::memchr(sound, '\0', sizeof sound) != nullptr,
                "the handed texts fit their buffers");
    resetOneTimeAlarm(index);
  }
  return 0;
}
