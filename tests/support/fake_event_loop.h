// The event loop on the fake timer: timers fall due as the fake time moves, and an answer a
// real component was asked for (the key-line guardian's) takes no fake time at all.
#pragma once

#include <chrono>
#include <cstdint>
#include <map>
#include <optional>

#include "platform/event_loop.h"
#include "support/fakes.h"

namespace kvl::test {

class FakeEventLoop : public EventLoop {
 public:
  explicit FakeEventLoop(FakeTimer& timer) : timer_(timer) {}

  // The fakes end their work through timers, so no descriptor here ever becomes readable.
  Watch watchReadable(int fd, Callback onReadable) override;
  // Each pass of the loop first waits, in real time, for every answer watched, and runs its
  // callback until its watch goes.
  Watch watchAnswer(int fd, Callback onAnswer) override;
  Watch every(std::chrono::milliseconds period, Callback onTick) override;
  Watch after(std::chrono::milliseconds delay, Callback onDue) override;
  // Moves the fake time on to the first timer due (at most `timeout`, when given) and runs
  // the timers due by then.
  void runOnce(std::optional<std::chrono::milliseconds> timeout = std::nullopt) override;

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

 private:
  struct Timer {
    FakeTimer::TimePoint due;
    std::chrono::milliseconds period;
    Callback onDue;
  };

  struct Answer {
    int fd;
    Callback onAnswer;
  };

  Watch timer(FakeTimer::TimePoint due, std::chrono::milliseconds period, Callback onDue);
  void takeAnswers();
  std::optional<FakeTimer::TimePoint> firstDue(bool oneShotOnly) const;

  FakeTimer& timer_;
  std::uint64_t nextId_ = 1;
  std::map<std::uint64_t, Timer> timers_;
  std::map<std::uint64_t, Answer> answers_;
};

}  // namespace kvl::test
