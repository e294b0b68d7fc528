// How often a grid that keeps changing goes to the terminal: a long step (a rebuild, a
// printout) never waits for a key, so its own writes bring the terminal up to date once a
// frame has passed since it was last shown.
#pragma once

#include <chrono>
#include <functional>

#include "platform/screen.h"

namespace kvl {

class FramePacer {
 public:
  using Clock = std::chrono::steady_clock;
  using Now = std::function<Clock::time_point()>;
  static constexpr std::chrono::milliseconds Frame{16};

  // Watches `screen` from now on; `show` brings the terminal up to date and is followed by
  // shown().
  FramePacer(Screen& screen, std::function<void()> show, Now now = &Clock::now);
  ~FramePacer();
  FramePacer(const FramePacer&) = delete;
  FramePacer& operator=(const FramePacer&) = delete;

  // The terminal shows the grid as it stands now.
  void shown();

 private:
  void changed();

  Screen& screen_;
  std::function<void()> show_;
  Now now_;
  Clock::time_point lastShown_;
};

}  // namespace kvl
