// One transmission as the key line plays it: key down or up for so many keying units each,
// timed on a chain of steady-clock deadlines.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <vector>

#include "platform/timer.h"

namespace kvl {

struct KeyingStep {
  bool keyDown = false;
  int units = 0;               // how long the key stays so; nothing is waited when below 1
  bool endsCharacter = false;  // a letter or word space: a stop lands after it
};

struct KeyingSchedule {
  double nanosecondsPerUnit = 0;
  std::vector<KeyingStep> steps;
  int letterSpaceUnits = 0;  // what follows an element a stop lands after
};

// Deadlines are counted from the chain's start, so that the wake-up lateness of one wait
// is taken out of the next instead of adding up.
class KeyingSchedulePlayer {
 public:
  struct Move {
    bool keyDown;
    std::optional<Timer::TimePoint> until;  // no wait at all when empty
  };

  KeyingSchedulePlayer(KeyingSchedule schedule, Timer::TimePoint start);

  bool finished() const { return next_ >= schedule_.steps.size(); }
  // The next step, its deadline set on the chain as it stands at `now`.
  Move next(Timer::TimePoint now);
  // Esc as the operator knows it: the element being keyed completes with its gap, a letter
  // space follows, and nothing more is keyed. Asked before the first step, nothing is keyed.
  void stopAfterElement();

 private:
  Timer::TimePoint deadlineAfter(std::int64_t units) const;

  KeyingSchedule schedule_;
  std::size_t next_ = 0;
  Timer::TimePoint start_;
  std::int64_t unitsSinceStart_ = 0;
};

}  // namespace kvl
