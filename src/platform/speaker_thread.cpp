// The thread waits for a whole text, plays it sound by sound and asks for Esc between two
// sounds, so a stop is heard after the sound in progress, as on the key line.
#include "platform/speaker_thread.h"

#include <sys/eventfd.h>
#include <unistd.h>

#include <cstdint>
#include <utility>

namespace kvl {

SpeakerThread::SpeakerThread(ToneStream& stream)
    : stream_(stream),
      ends_(::eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK)),
      worker_("kvl-speaker", [this](const std::stop_token& stop) { run(stop); }) {}

// The worker, the last member, is stopped and waited for first.
SpeakerThread::~SpeakerThread() = default;

void SpeakerThread::start(const KeyingSchedule& schedule, double hz) {
  {
    const std::lock_guard<std::mutex> lock(mutex_);
    stopRequested_ = false;
    next_ = Text{schedule, hz};
  }
  handedOver_.notify_one();
}

EventLoop::Watch SpeakerThread::whenEnded(EventLoop& loop, EventLoop::Callback ended) {
  return loop.watchReadable(ends_.get(), [this, ended = std::move(ended)] {
    std::uint64_t count = 0;
    if (::read(ends_.get(), &count, sizeof count) != sizeof count) return;
    ended();
  });
}

void SpeakerThread::stopAfterElement() { stopRequested_ = true; }

void SpeakerThread::run(const std::stop_token& stop) {
  for (;;) {
    Text text;
    {
      std::unique_lock<std::mutex> lock(mutex_);
      handedOver_.wait(lock, stop, [this] { return next_.has_value(); });
      if (stop.stop_requested()) return;
      text = std::move(*next_);
      next_.reset();
    }
    play(text, stop);
    tellEnd();
  }
}

void SpeakerThread::play(const Text& text, const std::stop_token& stop) {
  // The player's deadlines are laid on a chain of its own, so that the difference of two is
  // the length of one sound; the stream itself keeps the time.
  Timer::TimePoint at{};
  KeyingSchedulePlayer player(text.schedule, at);
  bool stopping = false;
  while (!player.finished() && !stop.stop_requested()) {
    if (stopRequested_ && !stopping) {
      player.stopAfterElement();
      stopping = true;
      continue;
    }
    const KeyingSchedulePlayer::Move move = player.next(at);
    if (!move.until) continue;
    const ToneStream::Duration length = *move.until - at;
    at = *move.until;
    if (move.keyDown) {
      stream_.tone(text.hz, length);
    } else {
      stream_.silence(length);
    }
  }
}

void SpeakerThread::tellEnd() {
  const std::uint64_t one = 1;
  [[maybe_unused]] const ssize_t written = ::write(ends_.get(), &one, sizeof one);
}

}  // namespace kvl
