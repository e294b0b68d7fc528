// Monotonic time and waiting on deadlines, the seam that makes keying timing testable.
#pragma once

#include <chrono>

namespace kvl {

class Timer {
 public:
  using TimePoint = std::chrono::steady_clock::time_point;
  virtual ~Timer() = default;
  virtual TimePoint now() = 0;
  // Returns at the deadline (at once when it has passed).
  virtual void waitUntil(TimePoint deadline) = 0;
};

}  // namespace kvl
