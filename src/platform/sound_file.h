// Recorded messages on disk: any file libsndfile reads (WAV, FLAC) as 16-bit samples, and a
// recording written as a 16-bit mono WAV file.
#pragma once

#include <cstdint>
#include <filesystem>
#include <vector>

#include "platform/status.h"

namespace kvl {

// Interleaved 16-bit samples at their own rate and channel count.
struct SoundClip {
  unsigned rate = 0;
  unsigned channels = 0;
  std::vector<std::int16_t> samples;
};

struct SoundFileRead {
  Status status = Status::Ok();  // names the file and why it cannot be played
  SoundClip clip;
};

SoundFileRead ReadSoundFile(const std::filesystem::path& file);

// Writes mono samples as a 16-bit WAV file; a failure names the file and the reason.
Status WriteMonoWav(const std::filesystem::path& file, const std::vector<std::int16_t>& samples, unsigned rate);

}  // namespace kvl
