// The transmitter key line: DTR of serial port 1..4, keyed a whole transmission at a time.
#pragma once

#include <chrono>

#include "platform/event_loop.h"
#include "platform/keying_schedule.h"
#include "platform/status.h"

namespace kvl {

class KeyLine {
 public:
  virtual ~KeyLine() = default;
  // Makes port 1..4 the key line, key up. Opening the same port again does nothing;
  // a failure says which device and why.
  virtual Status open(int port) = 0;
  // Starts keying the schedule on the open port and returns at once.
  virtual void start(const KeyingSchedule& schedule) = 0;
  // Waits at most `slice` for the schedule started last to end; true once it has.
  virtual bool awaitEnd(std::chrono::milliseconds slice) = 0;
  // Call after start(): `ended` runs on the loop once the schedule started last has ended
  // (or at once, should it never have started), until the watch goes.
  [[nodiscard]] virtual EventLoop::Watch whenEnded(EventLoop& loop, EventLoop::Callback ended) = 0;
  // Ends the schedule started last as Esc does: the element being keyed completes, then a
  // letter space; awaitEnd tells when that is done.
  virtual void stopAfterElement() = 0;
  // Lifts the key at once; whatever of the schedule is left is dropped.
  virtual void keyUp() = 0;
};

}  // namespace kvl
