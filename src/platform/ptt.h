// The transmitter's push-to-talk, keyed around a voice message: the CW port's RTS line or the
// radio's own PTT command through rigctld.
#pragma once

#include <functional>
#include <string>

#include "platform/event_loop.h"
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
  using Answer = std::function<void(const Status&)>;

  virtual ~Ptt() = default;
  // Asks for the transmitter on the air and returns at once, never waiting for a slow radio;
  // a failure says why it could not even be asked.
  virtual Status on(const PttRoute& route) = 0;
  // `answered` is told on `loop` whether the last on() put the transmitter on the air, or why
  // not; nothing is told once the watch has gone.
  [[nodiscard]] virtual EventLoop::Watch whenKeyed(EventLoop& loop, Answer answered) = 0;
  // Takes it off the air at once, by whichever line put it on; an on() still unanswered comes
  // down as soon as it has gone up.
  virtual void off() = 0;
};

}  // namespace kvl
