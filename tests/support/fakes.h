// Test doubles for everything outside the program: keys, clock, time, key line, speaker.
#pragma once

#include <chrono>
#include <ctime>
#include <deque>
#include <functional>
#include <optional>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "platform/clock.h"
#include "platform/key_line.h"
#include "platform/keyboard.h"
#include "platform/speaker.h"
#include "platform/timer.h"

namespace kvl::test {

class FakeEventLoop;

// Thrown when a script has run out and the program still asks for keys.
struct ScriptExhausted : std::runtime_error {
  ScriptExhausted() : std::runtime_error("the key script ran out") {}
};

class ScriptedKeyboard : public Keyboard {
 public:
  // Keys for next(): each character of `text` is one key.
  ScriptedKeyboard& type(const std::string& text);
  ScriptedKeyboard& press(const Key& key);
  // The next key read comes this much later (added to keyInterval).
  ScriptedKeyboard& wait(std::chrono::nanoseconds pause);

  // Every wake-up brings the script's next key.
  std::optional<Key> next() override;

  bool empty() const { return script_.empty(); }
  int readCount() const { return reads_; }
  // After the script, next() gives this many Esc keys before it throws ScriptExhausted.
  int escapesAfterScript = 50;
  // Called at every next() before a key is taken, so a test can look at the screen the
  // operator sees while the program waits (the argument counts reads from 1).
  std::function<void(int read)> beforeRead;
  // When set, next() waits on this loop while the fake time moves on by keyInterval and any
  // wait() before each key, and lets whatever was started play out before the script ends.
  FakeEventLoop* loop = nullptr;
  std::chrono::nanoseconds keyInterval{0};

 private:
  struct Entry {
    Key key;
    std::chrono::nanoseconds delay{0};
  };
  void waitOnTheLoop(std::chrono::nanoseconds span);
  std::deque<Entry> script_;
  std::chrono::nanoseconds pause_{0};
  int reads_ = 0;
};

// A clock that stands still at `time`, on a PC whose zone is `hoursBehindUtc` behind UTC
// (0: a machine kept on UTC; 8: California in winter).
class FixedClock : public Clock {
 public:
  ClockReading read() override;
  void set(int hour, int minute) {
    time.hour = hour;
    time.minute = minute;
  }
  LocalTime time{2026, 10, 3, 16, 2};
  int hoursBehindUtc = 0;
};

// A clock that stands still at `instant`, read as a PC set to the time zone `zone` (a TZ
// value such as "America/Los_Angeles") reads it, through the system's zone files. Each read
// sets TZ for the process and puts it back, so it is for tests that start no threads.
class ZonedClock : public Clock {
 public:
  ZonedClock(std::string zone, std::time_t instant) : zone_(std::move(zone)), instant_(instant) {}
  ClockReading read() override;

 private:
  std::string zone_;
  std::time_t instant_;
};

class FakeTimer : public Timer {
 public:
  TimePoint now() override { return now_; }
  void waitUntil(TimePoint deadline) override {
    if (deadline > now_) now_ = deadline;
  }
  void advance(std::chrono::nanoseconds by) { now_ += by; }
  TimePoint start() const { return start_; }

 private:
  TimePoint start_ = TimePoint(std::chrono::hours(1));
  TimePoint now_ = start_;
};

// Plays a started schedule on the fake loop, one step when its time comes (as the guardian
// and the speaker thread do in time of their own), reporting each step as it is played.
class FakePlayback {
 public:
  using OnStep = std::function<void(bool keyDown, Timer::TimePoint at, std::chrono::nanoseconds length)>;
  FakePlayback(FakeTimer& timer, OnStep onStep) : timer_(timer), onStep_(std::move(onStep)) {}
  void start(const KeyingSchedule& schedule) { player_.emplace(schedule, timer_.now()); }
  // `loop` must be a FakeEventLoop.
  EventLoop::Watch whenEnded(EventLoop& loop, EventLoop::Callback ended);
  void stopAfterElement();
  // Drops whatever is left.
  void cut();
  bool playing() const { return player_.has_value(); }

 private:
  void playDueSteps();

  FakeTimer& timer_;
  OnStep onStep_;
  std::optional<KeyingSchedulePlayer> player_;
  FakeEventLoop* loop_ = nullptr;
  EventLoop::Callback ended_;
  EventLoop::Watch nextStep_;
};

// Plays each schedule on the fake loop's time and records every key down and up with its time.
class RecordingKeyLine : public KeyLine {
 public:
  struct Event {
    bool down;
    Timer::TimePoint at;
  };
  explicit RecordingKeyLine(FakeTimer& timer);
  Status open(int port) override;
  void start(const KeyingSchedule& schedule) override;
  bool awaitEnd(std::chrono::milliseconds slice) override;
  EventLoop::Watch whenEnded(EventLoop& loop, EventLoop::Callback ended) override;
  void stopAfterElement() override;
  void keyUp() override;

  std::vector<Event> events;
  std::vector<int> opened;
  std::optional<std::string> failWith;  // open() fails with this message

 private:
  FakeTimer& timer_;
  FakePlayback playback_;
};

// Records every tone and silence of the schedules it is handed, played on the fake loop's time.
class RecordingSpeaker : public Speaker {
 public:
  struct Event {
    bool tone;
    double hz;
    double seconds;
  };
  explicit RecordingSpeaker(FakeTimer& timer);
  void start(const KeyingSchedule& schedule, double hz) override;
  EventLoop::Watch whenEnded(EventLoop& loop, EventLoop::Callback ended) override;
  void stopAfterElement() override { playback_.stopAfterElement(); }

  std::vector<Event> events;

 private:
  double hz_ = 0;
  FakePlayback playback_;
};

}  // namespace kvl::test
