// Playing a decoded sound file to its end on a sound device.
#pragma once

#include <sndfile.h>

#include "devicewriter.h"
#include "mdm.h"

namespace mdm {

// Plays `file` from its start through `writer` and returns once the device has played the last
// frame out, or at once when the writer is stopped.  A file that yields less than a tenth of a
// second of sound is not played.  Answers MCIERR_SUCCESS (also for a stopped play),
// MCIERR_NO_AUDIO, MCIERR_NO_DEVICE when the device cannot be opened or set up,
// MCIERR_DEVICE_FAILED when it fails or stops taking samples while playing, or
// MCIERR_READ_FAILED when the file cannot be decoded to its end.
ULONG playToEnd(SNDFILE *file, const SF_INFO &info, DeviceWriter &writer);

}  // namespace mdm
