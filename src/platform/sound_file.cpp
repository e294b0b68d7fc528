// libsndfile converts whatever the file holds to 16-bit samples; a file it cannot read, or one
// holding no sound at all, is refused with the library's own reason.
#include "platform/sound_file.h"

#include <sndfile.h>

#include <memory>
#include <string>

namespace kvl {
namespace {

struct SoundFileCloser {
  void operator()(SNDFILE* file) const { sf_close(file); }
};
using SoundFileHandle = std::unique_ptr<SNDFILE, SoundFileCloser>;

// Far beyond any spoken message (ten minutes of 48 kHz stereo); a larger file is no message.
constexpr sf_count_t MostSamples = sf_count_t{48000} * 2 * 600;

Status Refused(const std::filesystem::path& file, Status::Code code, const std::string& reason) {
  return Status::Failure(code, "Cannot play " + file.filename().string() + ": " + reason);
}

}  // namespace

SoundFileRead ReadSoundFile(const std::filesystem::path& file) {
  SoundFileRead read;
  std::error_code error;
  if (!std::filesystem::is_regular_file(file, error)) {
    read.status = Refused(file, Status::Code::NotFound, "no such file");
    return read;
  }
  SF_INFO info{};
  const SoundFileHandle sound(sf_open(file.c_str(), SFM_READ, &info));
  if (!sound) {
    read.status = Refused(file, Status::Code::Damaged, sf_strerror(nullptr));
    return read;
  }
  if (info.frames <= 0 || info.channels <= 0 || info.samplerate <= 0) {
    read.status = Refused(file, Status::Code::Damaged, "it holds no sound");
    return read;
  }
  if (info.frames > MostSamples / info.channels) {
    read.status = Refused(file, Status::Code::Invalid, "too long for a message");
    return read;
  }
  read.clip.rate = static_cast<unsigned>(info.samplerate);
  read.clip.channels = static_cast<unsigned>(info.channels);
  read.clip.samples.resize(static_cast<std::size_t>(info.frames * info.channels));
  const sf_count_t frames = sf_readf_short(sound.get(), read.clip.samples.data(), info.frames);
  if (frames <= 0) {
    read.status = Refused(file, Status::Code::Damaged, "its sound cannot be read");
    return read;
  }
  read.clip.samples.resize(static_cast<std::size_t>(frames * info.channels));
  return read;
}

Status WriteMonoWav(const std::filesystem::path& file, const std::vector<std::int16_t>& samples, unsigned rate) {
  SF_INFO info{};
  info.samplerate = static_cast<int>(rate);
  info.channels = 1;
  info.format = SF_FORMAT_WAV | SF_FORMAT_PCM_16;
  SoundFileHandle sound(sf_open(file.c_str(), SFM_WRITE, &info));
  if (!sound) return Status::Failure(Status::Code::Io, "Cannot write " + file.string() + ": " + sf_strerror(nullptr));
  const auto count = static_cast<sf_count_t>(samples.size());
  if (sf_write_short(sound.get(), samples.data(), count) != count) {
    return Status::Failure(Status::Code::Io, "Cannot write " + file.string() + ": " + sf_strerror(sound.get()));
  }
  // sf_close writes the header's lengths; its failure is the file's too.
  if (sf_close(sound.release()) != 0) return Status::Failure(Status::Code::Io, "Cannot write " + file.string());
  return Status::Ok();
}

}  // namespace kvl
