// The machine's own clock in local time, as the operator set it.
#pragma once

#include "platform/clock.h"

namespace kvl {

class SystemClock : public Clock {
 public:
  LocalTime now() override;
};

}  // namespace kvl
