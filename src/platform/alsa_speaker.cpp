// The tones and silences form one stream of samples that the device plays back to back;
// each call returns when its sound has been heard, give or take a little buffering.
#include "platform/alsa_speaker.h"

#include <alsa/asoundlib.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <utility>

#include "platform/side_tone.h"

namespace kvl {
namespace {

constexpr unsigned SampleRate = 48000;
constexpr unsigned LatencyMicroseconds = 30000;
constexpr double RampSeconds = 0.004;
// However large a buffer the device grants, writing runs no further ahead than this, so
// that Esc is heard to stop the side tone at once.
constexpr double MostLeadSeconds = 0.015;

// The sound library reports every failure on stderr, which would land in the middle of
// the screen; a missing sound device is not worth a word.
void IgnoreSoundLibraryError(const char*, int, const char*, int, const char*, ...) {}

Timer::TimePoint::duration ToTimerDuration(ToneStream::Duration length) {
  return std::chrono::duration_cast<Timer::TimePoint::duration>(length);
}

bool StartAfterOnePeriod(snd_pcm_t* pcm, snd_pcm_uframes_t period) {
  snd_pcm_sw_params_t* params = nullptr;
  snd_pcm_sw_params_alloca(&params);
  return snd_pcm_sw_params_current(pcm, params) >= 0 &&
         snd_pcm_sw_params_set_start_threshold(pcm, params, period) >= 0 && snd_pcm_sw_params(pcm, params) >= 0;
}

}  // namespace

void AlsaSpeaker::PcmCloser::operator()(_snd_pcm* pcm) const { snd_pcm_close(pcm); }

AlsaSpeaker::AlsaSpeaker(Timer& timer, std::string pcmName) : timer_(timer), pcmName_(std::move(pcmName)) {}

AlsaSpeaker::~AlsaSpeaker() = default;

void AlsaSpeaker::tone(double hz, Duration length) {
  if (length <= Duration::zero()) return;
  std::vector<std::int16_t> samples;
  if (deviceReady()) {
    const auto rampFrames = static_cast<std::size_t>(RampSeconds * rate_);
    samples = SideToneSamples(hz, framesFor(length), rate_, rampFrames);
  }
  play(samples, length);
}

void AlsaSpeaker::silence(Duration length) {
  if (length <= Duration::zero()) return;
  std::vector<std::int16_t> samples;
  if (deviceReady()) samples.assign(framesFor(length), 0);
  play(samples, length);
}

bool AlsaSpeaker::deviceReady() {
  if (!openTried_) {
    openTried_ = true;
    openDevice();
  }
  return pcm_ != nullptr;
}

void AlsaSpeaker::play(const std::vector<std::int16_t>& samples, Duration length) {
  // After a pause the stream starts again from now; within a transmission each sound
  // follows the last one's end, so the lengths keep their ratios.
  streamEnd_ = std::max(streamEnd_, timer_.now()) + ToTimerDuration(length);
  if (pcm_ && !writeFrames(samples)) pcm_.reset();
  // Returning a little before the end keeps the device fed across the gap to the next call.
  timer_.waitUntil(pcm_ ? streamEnd_ - ToTimerDuration(lead_) : streamEnd_);
}

void AlsaSpeaker::openDevice() {
  snd_lib_error_set_handler(IgnoreSoundLibraryError);
  snd_pcm_t* raw = nullptr;
  // Opened without blocking so that a device held by another program cannot hang us here.
  if (snd_pcm_open(&raw, pcmName_.c_str(), SND_PCM_STREAM_PLAYBACK, SND_PCM_NONBLOCK) < 0) return;
  Pcm pcm(raw);
  if (snd_pcm_nonblock(raw, 0) < 0) return;
  if (snd_pcm_set_params(raw, SND_PCM_FORMAT_S16, SND_PCM_ACCESS_RW_INTERLEAVED, 1, SampleRate, 1,
                         LatencyMicroseconds) < 0)
    return;
  snd_pcm_uframes_t buffer = 0;
  snd_pcm_uframes_t period = 0;
  if (snd_pcm_get_params(raw, &buffer, &period) < 0 || !StartAfterOnePeriod(raw, period)) return;
  rate_ = SampleRate;
  lead_ = Duration(std::min(static_cast<double>(buffer) / 2 / rate_, MostLeadSeconds));
  pcm_ = std::move(pcm);
}

bool AlsaSpeaker::writeFrames(const std::vector<std::int16_t>& samples) {
  std::size_t written = 0;
  while (written < samples.size()) {
    const snd_pcm_sframes_t result = snd_pcm_writei(pcm_.get(), samples.data() + written, samples.size() - written);
    if (result >= 0) {
      written += static_cast<std::size_t>(result);
      continue;
    }
    // An underrun after a pause is the normal case here: the stream ran dry between two
    // transmissions and is simply started again.
    if (snd_pcm_recover(pcm_.get(), static_cast<int>(result), 1) < 0) return false;
  }
  return true;
}

std::size_t AlsaSpeaker::framesFor(Duration length) {
  const double exact = std::max(0.0, length.count()) * rate_ + frameRemainder_;
  const double whole = std::floor(exact);
  frameRemainder_ = exact - whole;
  return static_cast<std::size_t>(whole);
}

}  // namespace kvl
