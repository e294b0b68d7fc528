// The machine's own clock in local time, as the operator set it, and in UTC.
#pragma once

#include <ctime>

#include "platform/clock.h"

namespace kvl {

class SystemClock : public Clock {
 public:
  ClockReading read() override;
};

// `instant` as the C library reads it in the time zone of the process (TZ) and in UTC.
ClockReading ReadingAt(std::time_t instant);

}  // namespace kvl
