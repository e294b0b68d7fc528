/*
 * Redraws from inside the screen's change callback, with no timer of its own.
 */
#include "platform/frame_pacer.h"

#include <utility>

namespace kvl {

FramePacer::FramePacer(Screen& screen, std::function<void()> show, Now now)
    : screen_(screen), show_(std::move(show)), now_(std::move(now)), lastShown_(now_()) {
  screen_.onChange([this] { changed(); });
}

// The callback holds `this`, so it must not outlive the pacer.
FramePacer::~FramePacer() { screen_.onChange(nullptr); }

void FramePacer::shown() { lastShown_ = now_(); }

void FramePacer::changed() {
  // A change 10 ms after the last show is skipped, not queued; one at 16 ms shows.
  if (now_() - lastShown_ < Frame) return;
  show_();
  shown();
}

}  // namespace kvl
