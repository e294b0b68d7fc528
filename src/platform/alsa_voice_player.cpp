// The clip is written a few milliseconds at a time, so that a stop or a newer clip is seen
// between two writes and the device's queue dropped at once; a clip heard to its end is
// drained before its end is told, so the transmitter stays keyed to the last sample.
#include "platform/alsa_voice_player.h"

#include <alsa/asoundlib.h>
#include <sys/eventfd.h>
#include <unistd.h>

#include <algorithm>
#include <thread>
#include <utility>

namespace kvl {
namespace {

constexpr unsigned LatencyMicroseconds = 50000;
constexpr unsigned ChunksPerSecond = 200;  // 5 ms of sound per write
constexpr auto DrainPoll = std::chrono::milliseconds(2);

// The sound library reports every failure on stderr, which would land in the middle of the
// screen; the failure is told on row 24 instead.
void IgnoreSoundLibraryError(const char*, int, const char*, int, const char*, ...) {}

struct PcmCloser {
  void operator()(snd_pcm_t* pcm) const { snd_pcm_close(pcm); }
};
using Pcm = std::unique_ptr<snd_pcm_t, PcmCloser>;

std::string CannotPlay(const std::string& device, int error) {
  return "Cannot play on " + device + ": " + snd_strerror(error);
}

}  // namespace

AlsaVoicePlayer::AlsaVoicePlayer()
    : ends_(::eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK)),
      worker_("kvl-voice", [this](const std::stop_token& stop) { run(stop); }) {}

// The worker, the last member, is stopped and waited for first.
AlsaVoicePlayer::~AlsaVoicePlayer() { wanted_ = 0; }

std::uint64_t AlsaVoicePlayer::start(std::shared_ptr<const SoundClip> clip, const std::string& device) {
  const std::uint64_t number = ++lastStarted_;
  {
    const std::lock_guard<std::mutex> lock(mutex_);
    wanted_ = number;
    next_ = Order{std::move(clip), device, number};
  }
  handedOver_.notify_one();
  return number;
}

EventLoop::Watch AlsaVoicePlayer::whenEnded(EventLoop& loop, std::function<void(std::uint64_t)> ended) {
  return loop.watchReadable(ends_.get(), [this, ended = std::move(ended)] {
    std::uint64_t count = 0;
    if (::read(ends_.get(), &count, sizeof count) != sizeof count) return;
    ended(lastEnded_);
  });
}

void AlsaVoicePlayer::stop() { wanted_ = 0; }

std::optional<std::string> AlsaVoicePlayer::takeProblem() {
  const std::lock_guard<std::mutex> lock(mutex_);
  return std::exchange(problem_, std::nullopt);
}

void AlsaVoicePlayer::run(const std::stop_token& stop) {
  snd_lib_error_set_handler(IgnoreSoundLibraryError);
  for (;;) {
    Order order;
    {
      std::unique_lock<std::mutex> lock(mutex_);
      handedOver_.wait(lock, stop, [this] { return next_.has_value(); });
      if (stop.stop_requested()) return;
      order = std::move(*next_);
      next_.reset();
    }
    play(order, stop);
    tellEnd(order.number);
  }
}

bool AlsaVoicePlayer::dropped(const Order& order, const std::stop_token& stop) const {
  return wanted_ != order.number || stop.stop_requested();
}

// Opened for each clip: the operator may name another device at any restart, and a device
// that failed once may be back.
void AlsaVoicePlayer::play(const Order& order, const std::stop_token& stop) {
  const SoundClip& clip = *order.clip;
  snd_pcm_t* raw = nullptr;
  // Opened without blocking so that a device held by another program cannot hang us here.
  int error = snd_pcm_open(&raw, order.device.c_str(), SND_PCM_STREAM_PLAYBACK, SND_PCM_NONBLOCK);
  if (error < 0) return fail(CannotPlay(order.device, error));
  const Pcm pcm(raw);
  error = snd_pcm_nonblock(raw, 0);
  if (error >= 0) {
    error = snd_pcm_set_params(raw, SND_PCM_FORMAT_S16, SND_PCM_ACCESS_RW_INTERLEAVED, clip.channels, clip.rate, 1,
                               LatencyMicroseconds);
  }
  if (error < 0) return fail(CannotPlay(order.device, error));
  const std::size_t chunkFrames = std::max<std::size_t>(1, clip.rate / ChunksPerSecond);
  const std::size_t frames = clip.samples.size() / clip.channels;
  std::size_t written = 0;
  while (written < frames) {
    if (dropped(order, stop)) {
      snd_pcm_drop(raw);
      return;
    }
    const std::size_t count = std::min(chunkFrames, frames - written);
    const snd_pcm_sframes_t result =
        snd_pcm_writei(raw, clip.samples.data() + written * clip.channels, static_cast<snd_pcm_uframes_t>(count));
    if (result >= 0) {
      written += static_cast<std::size_t>(result);
      continue;
    }
    error = snd_pcm_recover(raw, static_cast<int>(result), 1);
    if (error < 0) return fail(CannotPlay(order.device, error));
  }
  // A drain cannot be cut short, so the queue is watched running down instead.
  snd_pcm_nonblock(raw, 1);
  if (snd_pcm_drain(raw) != -EAGAIN) return;
  while (snd_pcm_state(raw) == SND_PCM_STATE_DRAINING) {
    if (dropped(order, stop)) {
      snd_pcm_drop(raw);
      return;
    }
    std::this_thread::sleep_for(DrainPoll);
  }
}

void AlsaVoicePlayer::fail(std::string problem) {
  const std::lock_guard<std::mutex> lock(mutex_);
  problem_ = std::move(problem);
}

void AlsaVoicePlayer::tellEnd(std::uint64_t number) {
  lastEnded_ = number;
  const std::uint64_t one = 1;
  [[maybe_unused]] const ssize_t written = ::write(ends_.get(), &one, sizeof one);
}

}  // namespace kvl
