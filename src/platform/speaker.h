// The side tone: a tone or a silence of a given length, played one after the other.
#pragma once

#include <chrono>

namespace kvl {

class Speaker {
 public:
  using Duration = std::chrono::duration<double>;  // seconds
  virtual ~Speaker() = default;
  // Each call returns when its sound has been played (a blocking, in-order stream).
  virtual void tone(double hz, Duration length) = 0;
  virtual void silence(Duration length) = 0;
};

}  // namespace kvl
