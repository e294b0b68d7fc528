// The side tone played on a thread of its own, so that the program reads keys while a text is
// heard; the sound device is touched by that thread only, and each end is told on an eventfd.
#pragma once

#include <atomic>
#include <condition_variable>
#include <mutex>
#include <optional>
#include <stop_token>

#include "platform/file_descriptor.h"
#include "platform/speaker.h"
#include "platform/worker.h"

namespace kvl {

class SpeakerThread : public Speaker {
 public:
  explicit SpeakerThread(ToneStream& stream);
  // Cuts the text being heard short after its current sound and waits for the thread.
  ~SpeakerThread() override;
  SpeakerThread(const SpeakerThread&) = delete;
  SpeakerThread& operator=(const SpeakerThread&) = delete;

  void start(const KeyingSchedule& schedule, double hz) override;
  EventLoop::Watch whenEnded(EventLoop& loop, EventLoop::Callback ended) override;
  void stopAfterElement() override;

 private:
  struct Text {
    KeyingSchedule schedule;
    double hz = 0;
  };

  void run(const std::stop_token& stop);
  void play(const Text& text, const std::stop_token& stop);
  void tellEnd();

  ToneStream& stream_;
  FileDescriptor ends_;  // an eventfd: counts the texts heard to their end
  std::mutex mutex_;
  std::condition_variable_any handedOver_;
  std::optional<Text> next_;
  std::atomic<bool> stopRequested_{false};
  Worker worker_;
};

}  // namespace kvl
