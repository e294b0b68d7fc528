// The event loop on the fake timer: timers fall due as the fake time moves, and a test says
// which descriptors are readable.
#pragma once

#include <chrono>
#include <cstdint>
#include <map>
#include <optional>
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
  // `onDue` runs once when the fake time reaches `due` exactly, for fakes that keep a time
  // finer than the loop's milliseconds.
  [[nodiscard]] Watch at(FakeTimer::TimePoint due, Callback onDue);
  // Moves the fake time on by `span`, running every timer as its time comes.
  void runFor(std::chrono::nanoseconds span);
  // Moves the fake time on until no one-shot timer is left (periodic ones run as it passes),
  // so that whatever was started has played out.
  void runOneShotTimersOut();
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

  Watch timer(FakeTimer::TimePoint due, std::chrono::milliseconds period, Callback onDue);
  std::optional<FakeTimer::TimePoint> firstDue(bool oneShotOnly) const;

  FakeTimer& timer_;
  std::uint64_t nextId_ = 1;
  std::map<std::uint64_t, Reader> readers_;
  std::map<std::uint64_t, Timer> timers_;
  std::set<int> readable_;
};

}  // namespace kvl::test
