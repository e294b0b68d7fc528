// Test doubles for everything outside the program: keys, clock, time, key line, speaker.
#pragma once

#include <deque>
#include <functional>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/clock.h"
#include "platform/key_line.h"
#include "platform/keyboard.h"
#include "platform/speaker.h"
#include "platform/timer.h"

namespace kvl::test {

// Thrown when a script has run out and the program still asks for keys.
struct ScriptExhausted : std::runtime_error {
  ScriptExhausted() : std::runtime_error("the key script ran out") {}
};

class ScriptedKeyboard : public Keyboard {
 public:
  // Keys for read(): each character of `text` is one key.
  ScriptedKeyboard& type(const std::string& text);
  ScriptedKeyboard& press(const Key& key);
  // A key that arrives while the program polls (during sending), after `pollsBefore`
  // empty polls. read() takes it too when it is next.
  ScriptedKeyboard& pressWhilePolling(const Key& key, int pollsBefore = 0);

  Key read() override;
  std::optional<Key> poll() override;

  bool empty() const { return script_.empty(); }
  int readCount() const { return reads_; }
  int pollCount() const { return polls_; }
  // After the script, read() gives this many Esc keys before it throws ScriptExhausted.
  int escapesAfterScript = 50;
  // Called at every read() before a key is taken, so a test can look at the screen the
  // operator sees while the program waits (the argument counts reads from 1).
  std::function<void(int read)> beforeRead;

 private:
  struct Entry {
    Key key;
    bool forPoll = false;
    int pollsBefore = 0;
  };
  std::deque<Entry> script_;
  int reads_ = 0;
  int polls_ = 0;
};

class FixedClock : public Clock {
 public:
  LocalTime now() override { return time; }
  void set(int hour, int minute) {
    time.hour = hour;
    time.minute = minute;
  }
  LocalTime time{2026, 10, 3, 16, 2};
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

// Plays each schedule out on the fake clock one step per awaitEnd(), so that the keyer's
// keyboard polls fall between steps, and records every key down and up with its time.
class RecordingKeyLine : public KeyLine {
 public:
  struct Event {
    bool down;
    Timer::TimePoint at;
  };
  explicit RecordingKeyLine(FakeTimer& timer) : timer_(timer) {}
  Status open(int port) override;
  void start(const KeyingSchedule& schedule) override;
  bool awaitEnd(std::chrono::milliseconds slice) override;
  void stopAfterElement() override;
  void keyUp() override;

  std::vector<Event> events;
  std::vector<int> opened;
  std::optional<std::string> failWith;  // open() fails with this message

 private:
  FakeTimer& timer_;
  std::optional<KeyingSchedulePlayer> playing_;
};

class RecordingSpeaker : public Speaker {
 public:
  struct Event {
    bool tone;
    double hz;
    double seconds;
  };
  explicit RecordingSpeaker(FakeTimer& timer) : timer_(timer) {}
  void tone(double hz, Duration length) override;
  void silence(Duration length) override;

  std::vector<Event> events;

 private:
  FakeTimer& timer_;
};

}  // namespace kvl::test
