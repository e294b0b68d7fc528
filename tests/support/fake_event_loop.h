// The event loop on the fake timer: timers fall due as the fake time moves, and a test says
// which descriptors are readable.
#pragma once

#include <chrono>
#include <cstdint>
#include <map>
#include <set>

#include "platform/event_loop.h"
#include "support/fakes.h"

namespace kvl::test {

class FakeEventLoop : public EventLoop {
 public:
  explicit FakeEventLoop(FakeTimer& timer) : timer_(timer) {}

  Watch watchReadable(int fd, Callback onReadable) override;
  Watch every(std::chrono::milliseconds period, Callback onTick) override;
  Watch after(std::chrono::milliseconds delay, Callback onDue) override;
  // Runs the readers of the descriptors made readable, then moves the fake time on to the
  // first timer due (at most `timeout`, when given) and runs the timers due by then.
  void runOnce(std::optional<std::chrono::milliseconds> timeout = std::nullopt) override;

  void makeReadable(int fd) { readable_.insert(fd); }
  void makeUnreadable(int fd) { readable_.erase(fd); }
  // Runs the timers due by the fake time as it stands.
  void runDueTimers();
  std::size_t watchCount() const { return readers_.size() + timers_.size(); }

 private:
  struct Reader {
    int fd;
    Callback onReadable;
  };
  struct Timer {
    FakeTimer::TimePoint due;
    std::chrono::milliseconds period;
    Callback onDue;
  };

  Watch timer(std::chrono::milliseconds delay, std::chrono::milliseconds period, Callback onDue);

  FakeTimer& timer_;
  std::uint64_t nextId_ = 1;
  std::map<std::uint64_t, Reader> readers_;
  std::map<std::uint64_t, Timer> timers_;
  std::set<int> readable_;
};

}  // namespace kvl::test
