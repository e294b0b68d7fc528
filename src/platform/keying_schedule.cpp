// The deadline chain behind every keyed transmission, the same for the real port and the
// recording one.
#include "platform/keying_schedule.h"

#include <chrono>
#include <cmath>
#include <utility>

namespace kvl {

KeyingSchedulePlayer::KeyingSchedulePlayer(KeyingSchedule schedule, Timer::TimePoint start)
    : schedule_(std::move(schedule)), start_(start) {}

Timer::TimePoint KeyingSchedulePlayer::deadlineAfter(std::int64_t units) const {
  return start_ + std::chrono::nanoseconds(std::llround(static_cast<double>(units) * schedule_.nanosecondsPerUnit));
}

KeyingSchedulePlayer::Move KeyingSchedulePlayer::next(Timer::TimePoint now) {
  const KeyingStep step = schedule_.steps[next_++];
  if (step.units < 1) return {step.keyDown, std::nullopt};
  unitsSinceStart_ += step.units;
  Timer::TimePoint deadline = deadlineAfter(unitsSinceStart_);
  if (deadline <= now) {
    // Something held the program up for longer than this whole wait; catching up would
    // key the next elements with no length at all, so the chain starts again from here.
    start_ = now;
    unitsSinceStart_ = step.units;
    deadline = deadlineAfter(unitsSinceStart_);
  }
  return {step.keyDown, deadline};
}

void KeyingSchedulePlayer::stopAfterElement() {
  std::vector<KeyingStep>& steps = schedule_.steps;
  if (next_ == 0 || steps[next_ - 1].endsCharacter) {
    steps.resize(next_);
    return;
  }
  std::size_t kept = next_;
  // An element is always followed by its gap, which belongs to it.
  if (steps[next_ - 1].keyDown && kept < steps.size()) ++kept;
  steps.resize(kept);
  steps.push_back({false, schedule_.letterSpaceUnits, true});
}

}  // namespace kvl
