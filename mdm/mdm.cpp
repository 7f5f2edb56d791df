// mciSendCommand: the device table of the open sound files and the four commands.
//
// MCI_OPEN decodes nothing yet: it opens the file with libsndfile, which tells a sound from
// anything else, and gives it a device id.  MCI_PLAY opens the ALSA device, plays the file to
// its end and closes the ALSA device again, so that the sound device is held only while a
// sound plays (the beeps that may follow need it).  MCI_STOP ends a play from another thread.
// MCI_CLOSE forgets the id.
#include "mdm.h"

#include <fcntl.h>
#include <sndfile.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <map>
#include <memory>
#include <mutex>

#include "devicewriter.h"
#include "playback.h"

namespace mdm {
namespace {

// The rates a sound file can sensibly have; beyond them a file is taken for no sound (a file
// claiming 1 Hz would be resampled to tens of thousands of times its length).
constexpr int kMinRate = 1000;
constexpr int kMaxRate = 768000;

struct Device {
  int fd = -1;
  SNDFILE *file = nullptr;
  SF_INFO info{};
  std::mutex playing;              // one play at a time on one device
  std::mutex control;              // guards the two below
  DeviceWriter *writer = nullptr;  // of the play in progress
  bool stopPending = false;        // a stop that came before the play it ends

  ~Device() {
    if (file != nullptr) sf_close(file);
    if (fd >= 0) ::close(fd);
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
  // Only regular files: libsndfile would otherwise wait on a pipe or read a device for ever.
  // The open itself does not wait (a FIFO without a writer), and the check is made on what was
  // opened, so that nothing put in the file's place meanwhile gets past it.
  auto device = std::make_shared<Device>();
  device->fd = ::open(parms->pszElementName, O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
  if (device->fd < 0) return MCIERR_FILE_NOT_FOUND;
  struct stat status {};
  if (fstat(device->fd, &status) != 0 || !S_ISREG(status.st_mode)) {
    return MCIERR_UNSUPPORTED_FORMAT;
  }
  device->file = sf_open_fd(device->fd, SFM_READ, &device->info, SF_FALSE);
  if (device->file == nullptr) return MCIERR_UNSUPPORTED_FORMAT;
  if (device->info.channels <= 0 || device->info.samplerate < kMinRate ||
      device->info.samplerate > kMaxRate) {
    return MCIERR_UNSUPPORTED_FORMAT;
  }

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
  DeviceWriter writer(deviceName());
  {
    std::lock_guard lock(device->control);
    if (device->stopPending) {
      device->stopPending = false;
      return MCIERR_SUCCESS;
    }
    device->writer = &writer;
  }
  ULONG result = playToEnd(device->file, device->info, writer);
  std::lock_guard lock(device->control);
  device->writer = nullptr;
  return result;
}

ULONG stop(USHORT id) {
  std::shared_ptr<Device> device = findDevice(id);
  if (device == nullptr) return MCIERR_INVALID_DEVICE_ID;
  std::lock_guard lock(device->control);
  if (device->writer != nullptr) {
    device->writer->stop();
  } else {
    device->stopPending = true;
  }
  return MCIERR_SUCCESS;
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
    case MCI_STOP:
      return mdm::stop(usDeviceID);
    case MCI_CLOSE:
      return mdm::close(usDeviceID);
    default:
      return MCIERR_UNRECOGNIZED_COMMAND;
  }
}
