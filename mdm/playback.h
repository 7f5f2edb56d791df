// Playing a decoded sound file to its end on an ALSA device.
#pragma once

#include <sndfile.h>

#include "mdm.h"

namespace mdm {

// Plays `file` (positioned at its start) on `deviceName` and returns once the device has
// played the last frame out.  Answers MCIERR_SUCCESS, MCIERR_NO_DEVICE when the device cannot
// be opened or set up, MCIERR_DEVICE_FAILED when it fails while playing, or MCIERR_READ_FAILED
// when the file cannot be decoded to its end.
ULONG playToEnd(SNDFILE *file, const SF_INFO &info, const char *deviceName);

}  // namespace mdm
