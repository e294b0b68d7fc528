// Recorded messages heard while the program goes on: a whole clip handed over at once and
// played on a sound device of the caller's naming.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "platform/event_loop.h"
#include "platform/sound_file.h"

namespace kvl {

class VoicePlayer {
 public:
  virtual ~VoicePlayer() = default;
  // Starts playing `clip` on the sound device `device` and returns at once, with the number
  // its end is told by; a clip still playing is dropped.
  virtual std::uint64_t start(std::shared_ptr<const SoundClip> clip, const std::string& device) = 0;
  // `ended` runs on the loop with a clip's number once it has been heard to its end, or
  // dropped, or could not be played; until the watch goes.
  [[nodiscard]] virtual EventLoop::Watch whenEnded(EventLoop& loop, std::function<void(std::uint64_t)> ended) = 0;
  // Drops what is left of the clip playing, at once.
  virtual void stop() = 0;
  // Why the device could not play the last clip that failed, once.
  virtual std::optional<std::string> takeProblem() = 0;
};

}  // namespace kvl
