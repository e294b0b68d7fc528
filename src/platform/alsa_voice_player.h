// Recorded messages played through ALSA on a thread of their own, so that keys are read while
// a message is heard; the device is touched by that thread only, and each end is told on an
// eventfd.
#pragma once

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <stop_token>
#include <string>

#include "platform/file_descriptor.h"
#include "platform/voice_player.h"
#include "platform/worker.h"

struct _snd_pcm;  // the sound library's PCM handle, kept out of this header

namespace kvl {

class AlsaVoicePlayer : public VoicePlayer {
 public:
  AlsaVoicePlayer();
  // Drops the clip playing and waits for the thread.
  ~AlsaVoicePlayer() override;
  AlsaVoicePlayer(const AlsaVoicePlayer&) = delete;
  AlsaVoicePlayer& operator=(const AlsaVoicePlayer&) = delete;

  std::uint64_t start(std::shared_ptr<const SoundClip> clip, const std::string& device) override;
  EventLoop::Watch whenEnded(EventLoop& loop, std::function<void(std::uint64_t)> ended) override;
  void stop() override;
  std::optional<std::string> takeProblem() override;

 private:
  struct Order {
    std::shared_ptr<const SoundClip> clip;
    std::string device;
    std::uint64_t number = 0;
  };

  void run(const std::stop_token& stop);
  void play(const Order& order, const std::stop_token& stop);
  bool dropped(const Order& order, const std::stop_token& stop) const;
  void tellEnd(std::uint64_t number);
  void fail(std::string problem);

  FileDescriptor ends_;  // an eventfd: wakes the loop when a clip has ended
  std::mutex mutex_;
  std::condition_variable_any handedOver_;
  std::optional<Order> next_;
  std::uint64_t lastStarted_ = 0;         // the loop's only
  std::atomic<std::uint64_t> wanted_{0};  // the clip to be heard; any other is dropped
  std::atomic<std::uint64_t> lastEnded_{0};
  std::optional<std::string> problem_;
  Worker worker_;
};

}  // namespace kvl
