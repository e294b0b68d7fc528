// The event loop on poll(2): descriptors and timers of the steady clock, for one thread.
#pragma once

#include <chrono>
#include <cstdint>
#include <map>

#include "platform/event_loop.h"

namespace kvl {

class PollEventLoop : public EventLoop {
 public:
  PollEventLoop() = default;
  PollEventLoop(const PollEventLoop&) = delete;
  PollEventLoop& operator=(const PollEventLoop&) = delete;

  Watch watchReadable(int fd, Callback onReadable) override;
  Watch every(std::chrono::milliseconds period, Callback onTick) override;
  Watch after(std::chrono::milliseconds delay, Callback onDue) override;
  void runOnce(std::optional<std::chrono::milliseconds> timeout = std::nullopt) override;

 private:
  using Clock = std::chrono::steady_clock;
  struct Reader {
    int fd;
    Callback onReadable;
  };
  struct Timer {
    Clock::time_point due;
    std::chrono::milliseconds period;  // zero for a timer that runs once
    Callback onDue;
  };

  Watch timer(std::chrono::milliseconds delay, std::chrono::milliseconds period, Callback onDue);
  int pollTimeout(std::optional<std::chrono::milliseconds> timeout) const;
  void runDueTimers();

  std::uint64_t nextId_ = 1;
  std::map<std::uint64_t, Reader> readers_;
  std::map<std::uint64_t, Timer> timers_;
};

}  // namespace kvl
