// The transmitter key line: DTR of serial port 1..4.
#pragma once

#include "platform/status.h"

namespace kvl {

class KeyLine {
 public:
  virtual ~KeyLine() = default;
  // Makes port 1..4 the key line, key up. Opening the same port again does nothing;
  // a failure says which device and why.
  virtual Status open(int port) = 0;
  virtual void keyDown() = 0;
  virtual void keyUp() = 0;
};

}  // namespace kvl
