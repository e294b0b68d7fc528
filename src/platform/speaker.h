// The side tone: a whole text of tones and silences handed over at once and heard while the
// program goes on, and the blocking stream of sounds that plays it.
#pragma once

#include <chrono>

#include "platform/event_loop.h"
#include "platform/keying_schedule.h"

namespace kvl {

// Sounds played one after the other; each call returns when its sound has been played.
class ToneStream {
 public:
  using Duration = std::chrono::duration<double>;  // seconds
  virtual ~ToneStream() = default;
  virtual void tone(double hz, Duration length) = 0;
  virtual void silence(Duration length) = 0;
};

class Speaker {
 public:
  virtual ~Speaker() = default;
  // Starts sounding the schedule, a key-down step as a tone of `hz` and a key-up step as a
  // silence, and returns at once.
  virtual void start(const KeyingSchedule& schedule, double hz) = 0;
  // Call after start(): `ended` runs on the loop once that schedule has been heard to its
  // end, until the watch goes.
  [[nodiscard]] virtual EventLoop::Watch whenEnded(EventLoop& loop, EventLoop::Callback ended) = 0;
  // Ends the schedule as Esc ends one on the key line: the element sounding completes, then a
  // letter space.
  virtual void stopAfterElement() = 0;
};

}  // namespace kvl
