// Waiting on steady-clock deadlines precisely enough to key Morse on a serial line.
#pragma once

#include "platform/timer.h"

namespace kvl {

class SteadyTimer : public Timer {
 public:
  TimePoint now() override;
  // Sleeps until shortly before the deadline, then spins the rest: a sleep alone wakes a
  // fraction of a millisecond late, which would be heard in every element.
  void waitUntil(TimePoint deadline) override;
};

}  // namespace kvl
