// The thread waits for a whole text, plays it sound by sound and asks for Esc between two
// sounds, so a stop is heard after the sound in progress, as on the key line.
#include "platform/speaker_thread.h"

#include <pthread.h>
#include <signal.h>
#include <sys/eventfd.h>
#include <unistd.h>

#include <cstdint>
#include <functional>
#include <utility>

namespace kvl {
namespace {

// The ending signals are the program thread's, taken from its signalfd; a thread that could
// take one itself would end the program without lifting the key or closing the log. A new
// thread starts with its creator's mask, so every signal is blocked while it is made.
std::thread StartWithoutSignals(std::function<void()> body) {
  sigset_t all;
  sigset_t before;
  sigfillset(&all);
  pthread_sigmask(SIG_BLOCK, &all, &before);
  std::thread thread(std::move(body));
  pthread_sigmask(SIG_SETMASK, &before, nullptr);
  return thread;
}

}  // namespace

SpeakerThread::SpeakerThread(ToneStream& stream)
    : stream_(stream), ends_(::eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK)), worker_(StartWithoutSignals([this] { run(); })) {}

SpeakerThread::~SpeakerThread() {
  {
    const std::lock_guard<std::mutex> lock(mutex_);
    quitting_ = true;
  }
  cutShort_ = true;
  handedOver_.notify_one();
  worker_.join();
}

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

void SpeakerThread::run() {
  for (;;) {
    Text text;
    {
      std::unique_lock<std::mutex> lock(mutex_);
      handedOver_.wait(lock, [this] { return quitting_ || next_.has_value(); });
      if (quitting_) return;
      text = std::move(*next_);
      next_.reset();
    }
    play(text);
    tellEnd();
  }
}

void SpeakerThread::play(const Text& text) {
  // The player's deadlines are laid on a chain of its own, so that the difference of two is
  // the length of one sound; the stream itself keeps the time.
  Timer::TimePoint at{};
  KeyingSchedulePlayer player(text.schedule, at);
  bool stopping = false;
  while (!player.finished() && !cutShort_) {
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
