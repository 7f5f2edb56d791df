// The sound device, written on a thread of its own so that no device can hold its caller.
//
// The caller opens the device, hands it blocks of samples and waits for the last to be played
// out; every wait has a deadline: the time since the device opened may not exceed the length of
// the sound the device has taken so far by more than kDeviceMargin (the open itself has the
// margin alone).  A device that misses a deadline (it stopped taking samples, or its open or a
// write never returns) is given up: the caller goes on as after a failure, and no sound is
// tried on that device until its thread has come back from it.  stop(), from any thread, ends
// the playing as soon as the device lets it.
#pragma once

#include <chrono>
#include <memory>
#include <string>
#include <vector>

#include "mdm.h"

namespace mdm {

// What a device may take beyond the sound's length: its open and start, and its latency.
constexpr std::chrono::milliseconds kDeviceMargin{2000};

struct DeviceFormat {
  unsigned rate;
  unsigned channels;
};

class DeviceWriter {
 public:
  explicit DeviceWriter(std::string deviceName);
  // A writer still playing is stopped; one that does not stop in the margin is given up.
  ~DeviceWriter();
  DeviceWriter(const DeviceWriter &) = delete;
  DeviceWriter &operator=(const DeviceWriter &) = delete;

  // Opens the device for the file's rate and channels; `format` receives what it took.
  // Answers MCIERR_SUCCESS, or MCIERR_NO_DEVICE when it cannot be opened in time.
  ULONG open(unsigned rate, unsigned channels, DeviceFormat &format);
  // Hands interleaved samples to the device, waiting while it is behind.  Answers
  // MCIERR_SUCCESS, or MCIERR_DEVICE_FAILED when it failed or missed its deadline.
  ULONG write(std::vector<short> samples);
  // Waits until the device has played everything out; answers as write does.
  ULONG finish();

  // Ends the playing; open, write and finish then answer MCIERR_SUCCESS at once.
  void stop();
  bool stopped() const;

  struct State;

 private:
  // Waits for the device to be done with a stopped play, and gives it up when it is not.
  void waitForStopped();
  ULONG giveUp(ULONG failure);

  std::shared_ptr<State> state_;
};

}  // namespace mdm
