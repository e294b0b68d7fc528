// The transmitter's push-to-talk, keyed around a voice message: the CW port's RTS line or the
// radio's own PTT command through rigctld.
#pragma once

#include <string>

#include "platform/status.h"

namespace kvl {

struct PttRoute {
  enum class Line { Rts, Radio };
  Line line = Line::Rts;
  int cwPort = 0;       // Rts: the CW port 1..4 whose RTS keys the transmitter
  std::string rigctld;  // Radio: rigctld's "host:port"
};

class Ptt {
 public:
  virtual ~Ptt() = default;
  // Puts the transmitter on the air and returns once it is; a failure says why it is not.
  virtual Status on(const PttRoute& route) = 0;
  // Takes it off the air at once, by whichever line put it on.
  virtual void off() = 0;
};

}  // namespace kvl
