// mciSendCommand: the device table of the open sound files and the three commands.
//
// MCI_OPEN decodes nothing yet: it opens the file with libsndfile, which tells a sound from
// anything else, and gives it a device id.  MCI_PLAY opens the ALSA device, plays the file to
// its end and closes the ALSA device again, so that the sound device is held only while a
// sound plays (the beeps that may follow need it).  MCI_CLOSE forgets the id.
#include "mdm.h"

#include <sndfile.h>
#include <sys/stat.h>

#include <cstdlib>
#include <map>
#include <memory>
#include <mutex>

#include "playback.h"

namespace mdm {
namespace {

struct Device {
  SNDFILE *file = nullptr;
  SF_INFO info{};
  std::mutex playing;  // one play at a time on one device

  ~Device() {
    if (file != nullptr) sf_close(file);
  }
};

struct DeviceTable {
  std::mutex mutex;
  std::map<USHORT, std::shared_ptr<Device>> devices;
  USHORT lastId = 0;

  // Answers a free id (never 0), or 0 when all are taken.
  USHORT freeId() {
    for (unsigned tries = 0; tries < 0xFFFF; ++tries) {
      lastId = static_cast<USHORT>(lastId == 0xFFFF ? 1 : lastId + 1);
      if (devices.find(lastId) == devices.end()) return lastId;
    }
    return 0;
  }
};

DeviceTable &table() {
  static DeviceTable *devices = new DeviceTable;
  return *devices;
}

std::shared_ptr<Device> findDevice(USHORT id) {
  DeviceTable &devices = table();
  std::lock_guard lock(devices.mutex);
  auto it = devices.devices.find(id);
  return it == devices.devices.end() ? nullptr : it->second;
}

const char *deviceName() {
  const char *name = std::getenv("TAMZEL_AUDIO_DEVICE");
  return name != nullptr && *name != '\0' ? name : "default";
}

ULONG openElement(ULONG flags, MCI_OPEN_PARMS *parms) {
  if (parms == nullptr) return MCIERR_MISSING_PARAMETER;
  parms->usDeviceID = 0;
  if ((flags & MCI_OPEN_ELEMENT) == 0 || parms->pszElementName == nullptr) {
    return MCIERR_MISSING_PARAMETER;
  }
  // Only regular files: libsndfile would otherwise wait on a pipe or read a device forever.
  struct stat status {};
  if (stat(parms->pszElementName, &status) != 0) return MCIERR_FILE_NOT_FOUND;
  if (!S_ISREG(status.st_mode)) return MCIERR_UNSUPPORTED_FORMAT;

  auto device = std::make_shared<Device>();
  device->file = sf_open(parms->pszElementName, SFM_READ, &device->info);
  if (device->file == nullptr) {
    return sf_error(nullptr) == SF_ERR_SYSTEM ? MCIERR_FILE_NOT_FOUND : MCIERR_UNSUPPORTED_FORMAT;
  }
  if (device->info.channels <= 0 || device->info.samplerate <= 0) return MCIERR_UNSUPPORTED_FORMAT;

  DeviceTable &devices = table();
  std::lock_guard lock(devices.mutex);
  USHORT id = devices.freeId();
  if (id == 0) return MCIERR_OUT_OF_MEMORY;
  devices.devices[id] = std::move(device);
  parms->usDeviceID = id;
  return MCIERR_SUCCESS;
}

ULONG play(USHORT id, ULONG flags) {
  if ((flags & MCI_WAIT) == 0) return MCIERR_UNSUPPORTED_FLAG;  // only playing to the end
  std::shared_ptr<Device> device = findDevice(id);
  if (device == nullptr) return MCIERR_INVALID_DEVICE_ID;
  std::lock_guard playing(device->playing);
  if (sf_seek(device->file, 0, SEEK_SET) < 0) return MCIERR_READ_FAILED;
  return playToEnd(device->file, device->info, deviceName());
}

ULONG close(USHORT id) {
  DeviceTable &devices = table();
  std::lock_guard lock(devices.mutex);
  return devices.devices.erase(id) == 1 ? MCIERR_SUCCESS : MCIERR_INVALID_DEVICE_ID;
}

}  // namespace
}  // namespace mdm

ULONG mciSendCommand(USHORT usDeviceID, USHORT usMessage, ULONG ulParam1, PVOID pParam2,
                     USHORT /*usUserParm*/) {
  switch (usMessage) {
    case MCI_OPEN:
      return mdm::openElement(ulParam1, static_cast<MCI_OPEN_PARMS *>(pParam2));
    case MCI_PLAY:
      return mdm::play(usDeviceID, ulParam1);
    case MCI_CLOSE:
      return mdm::close(usDeviceID);
    default:
      return MCIERR_UNRECOGNIZED_COMMAND;
  }
}
