// The device is read a few milliseconds at a time, so the end of the recording is seen between
// two reads; a device that fails part way keeps what was recorded before and says why.
#include "platform/alsa_voice_capture.h"

#include <alsa/asoundlib.h>

#include <memory>
#include <utility>

namespace kvl {
namespace {

constexpr unsigned LatencyMicroseconds = 50000;
constexpr unsigned ChunksPerSecond = 100;

// The sound library reports every failure on stderr, which would land in the middle of the
// screen; the failure is told on row 24 instead.
void IgnoreSoundLibraryError(const char*, int, const char*, int, const char*, ...) {}

struct PcmCloser {
  void operator()(snd_pcm_t* pcm) const { snd_pcm_close(pcm); }
};
using Pcm = std::unique_ptr<snd_pcm_t, PcmCloser>;

Status CannotRecord(const std::string& device, int error) {
  return Status::Failure(Status::Code::Unreachable, "Cannot record from " + device + ": " + snd_strerror(error));
}

}  // namespace

AlsaVoiceCapture::AlsaVoiceCapture(std::string device)
    : device_(std::move(device)), worker_("kvl-record", [this](const std::stop_token& stop) { run(stop); }) {}

AlsaVoiceCapture::~AlsaVoiceCapture() = default;

AlsaVoiceCapture::Recording AlsaVoiceCapture::finish() {
  worker_ = Worker();  // stops the thread and waits for it
  return std::move(recording_);
}

void AlsaVoiceCapture::run(const std::stop_token& stop) {
  snd_lib_error_set_handler(IgnoreSoundLibraryError);
  snd_pcm_t* raw = nullptr;
  // Opened without blocking so that a device held by another program cannot hang us here.
  int error = snd_pcm_open(&raw, device_.c_str(), SND_PCM_STREAM_CAPTURE, SND_PCM_NONBLOCK);
  if (error < 0) {
    recording_.status = CannotRecord(device_, error);
    return;
  }
  const Pcm pcm(raw);
  error = snd_pcm_nonblock(raw, 0);
  if (error >= 0) {
    error = snd_pcm_set_params(raw, SND_PCM_FORMAT_S16, SND_PCM_ACCESS_RW_INTERLEAVED, 1, Rate, 1, LatencyMicroseconds);
  }
  if (error < 0) {
    recording_.status = CannotRecord(device_, error);
    return;
  }
  constexpr std::size_t chunk = Rate / ChunksPerSecond;
  constexpr std::size_t most = std::size_t{Rate} * MostSeconds;
  std::vector<std::int16_t>& samples = recording_.samples;
  samples.reserve(std::size_t{Rate} * 10);
  while (!stop.stop_requested() && samples.size() < most) {
    const std::size_t at = samples.size();
    samples.resize(at + chunk);
    const snd_pcm_sframes_t got = snd_pcm_readi(raw, samples.data() + at, chunk);
    samples.resize(at + static_cast<std::size_t>(got > 0 ? got : 0));
    if (got >= 0) continue;
    error = snd_pcm_recover(raw, static_cast<int>(got), 1);
    if (error < 0) {
      recording_.status = CannotRecord(device_, error);
      return;
    }
  }
}

}  // namespace kvl
