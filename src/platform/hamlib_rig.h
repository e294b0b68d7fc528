// A radio read through hamlib: one thread of its own owns the handle, polls frequency and mode
// and tells the event loop when what it read changed; the program only ever reads the last state.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "platform/event_loop.h"

namespace kvl {

// How to reach the radio: hamlib's model number and its device (a serial device, or
// host:port for rigctld with model 2); `speed` is the serial line's baud rate, 0 for hamlib's own.
struct RigPort {
  int model = 0;
  std::string device;
  int speed = 0;
  bool operator==(const RigPort&) const = default;
};

// What the radio said last, or why it says nothing.
struct RigReading {
  bool connected = false;
  std::int64_t frequencyHz = 0;
  std::string mode;     // hamlib's name of the mode: "CW", "CWR", "USB", "PKTUSB", ...
  std::string problem;  // why the radio cannot be read; empty while it can
  bool operator==(const RigReading&) const = default;
};

// What the poller thread and the program share; the thread may outlive the program's side.
struct RigPollerState;

class HamlibRig {
 public:
  // Starts the thread at once; `changed` runs on the loop whenever the reading changed.
  HamlibRig(const RigPort& port, EventLoop& loop, std::function<void()> changed);
  // Never waits: a thread stuck in a connect to a silent address ends on its own, later.
  ~HamlibRig();
  HamlibRig(const HamlibRig&) = delete;
  HamlibRig& operator=(const HamlibRig&) = delete;

  RigReading reading() const;

 private:
  std::shared_ptr<RigPollerState> shared_;
  EventLoop::Watch wakeUps_;
};

}  // namespace kvl
