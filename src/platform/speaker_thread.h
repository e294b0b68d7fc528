// The side tone played on a thread of its own, so that the program reads keys while a text is
// heard; the sound device is touched by that thread only, and each end is told on an eventfd.
#pragma once

#include <atomic>
#include <condition_variable>
#include <mutex>
#include <optional>
#include <thread>

#include "platform/file_descriptor.h"
#include "platform/speaker.h"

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

  void run();
  void play(const Text& text);
  void tellEnd();

  ToneStream& stream_;
  FileDescriptor ends_;  // an eventfd: counts the texts heard to their end
  std::mutex mutex_;
  std::condition_variable handedOver_;
  std::optional<Text> next_;
  bool quitting_ = false;
  std::atomic<bool> stopRequested_{false};
  std::atomic<bool> cutShort_{false};
  std::thread worker_;
};

}  // namespace kvl
