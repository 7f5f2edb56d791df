// The file is decoded on the caller's thread in blocks whose size keeps every buffer bounded
// (FrameConverter); only the device's own calls run on the writer's thread, so a device given
// up never touches the file.
#include "playback.h"

#include <algorithm>
#include <vector>

#include "resample.h"

namespace mdm {
namespace {

// Decodes up to `wanted` frames from the file's position; answers how many there were, or -1
// when decoding fails.
sf_count_t decodableFrames(SNDFILE *file, sf_count_t wanted, std::vector<float> &buffer,
                           sf_count_t blockFrames) {
  sf_count_t found = 0;
  while (found < wanted) {
    const sf_count_t frames = sf_readf_float(file, buffer.data(), blockFrames);
    if (frames <= 0) return sf_error(file) != SF_ERR_NO_ERROR ? -1 : found;
    found += frames;
  }
  return found;
}

}  // namespace

ULONG playToEnd(SNDFILE *file, const SF_INFO &info, DeviceWriter &writer) {
  const unsigned rate = static_cast<unsigned>(info.samplerate);
  const unsigned channels = static_cast<unsigned>(info.channels);

  // A tenth of a second of sound, or the file is taken for none: a truncated file whose
  // headers promise a sound must not pass for one played.
  {
    FrameConverter sizing(rate, channels, rate, channels);
    std::vector<float> buffer(sizing.inputFramesPerBlock() * channels);
    const sf_count_t enough = std::max<sf_count_t>(1, rate / 10);
    const sf_count_t found = decodableFrames(file, enough, buffer,
                                             static_cast<sf_count_t>(sizing.inputFramesPerBlock()));
    if (found < 0) return MCIERR_READ_FAILED;
    if (found < enough) return MCIERR_NO_AUDIO;
    if (sf_seek(file, 0, SEEK_SET) < 0) return MCIERR_READ_FAILED;
  }

  DeviceFormat format{};
  if (ULONG opened = writer.open(rate, channels, format); opened != MCIERR_SUCCESS) return opened;
  if (writer.stopped()) return MCIERR_SUCCESS;

  FrameConverter converter(rate, channels, format.rate, format.channels);
  const sf_count_t blockFrames = static_cast<sf_count_t>(converter.inputFramesPerBlock());
  std::vector<float> decoded(converter.inputFramesPerBlock() * channels);
  for (;;) {
    if (writer.stopped()) return MCIERR_SUCCESS;
    const sf_count_t frames = sf_readf_float(file, decoded.data(), blockFrames);
    if (frames <= 0) {
      // A file that ends early (a truncated WAV) plays what it holds; a decoding error stops.
      if (sf_error(file) != SF_ERR_NO_ERROR) return MCIERR_READ_FAILED;
      break;
    }
    std::vector<short> samples;
    converter.convert(decoded.data(), static_cast<size_t>(frames), samples);
    if (ULONG written = writer.write(std::move(samples)); written != MCIERR_SUCCESS) return written;
  }
  return writer.finish();
}

}  // namespace mdm
