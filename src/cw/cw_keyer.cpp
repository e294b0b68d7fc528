// The keying engine: text to dots, dashes and spaces, on the transmitter's key line or
// on the side tone, polling the keyboard between elements so that Esc stops it.
#include "cw/cw_keyer.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <optional>
#include <string>
#include <utility>

#include "data/text.h"

namespace kvl {
namespace {

constexpr double ClockTicksPerSecond = 18.2;
constexpr double DotMillisecondsAtOneWpm = 1200.0;

// One way of making Morse audible or keyed; the sending loop does not care which.
class ElementSink {
 public:
  virtual ~ElementSink() = default;
  virtual void dot() = 0;
  virtual void dash() = 0;
  virtual void letterSpace() = 0;
  virtual void wordSpace() = 0;
};

// Deadlines on the steady clock, each counted from the chain's start, so that the
// wake-up lateness of one wait is taken out of the next instead of adding up.
class DeadlineChain {
 public:
  DeadlineChain(Timer& timer, int speed, int dotUnits)
      : timer_(timer), start_(timer.now()), nanosecondsPerUnit_(NanosecondsPerUnit(speed, dotUnits)) {}

  // Waits m units from the previous deadline; nothing when m is below 1.
  void wait(int units) {
    if (units < 1) return;
    unitsSinceStart_ += units;
    Timer::TimePoint deadline = start_ + Elapsed();
    const Timer::TimePoint now = timer_.now();
    if (deadline <= now) {
      // Something held the program up for longer than this whole wait; catching up would
      // key the next elements with no length at all, so the chain starts again from here.
      start_ = now;
      unitsSinceStart_ = units;
      deadline = start_ + Elapsed();
    }
    timer_.waitUntil(deadline);
  }

 private:
  static double NanosecondsPerUnit(int speed, int dotUnits) {
    // A dot lasts the standard 1200 / speed ms; every other wait keeps its ratio to the dot.
    if (speed < 1 || dotUnits < 1) return 0;
    return DotMillisecondsAtOneWpm * 1e6 / (static_cast<double>(speed) * dotUnits);
  }
  std::chrono::nanoseconds Elapsed() const {
    return std::chrono::nanoseconds(std::llround(static_cast<double>(unitsSinceStart_) * nanosecondsPerUnit_));
  }

  Timer& timer_;
  Timer::TimePoint start_;
  double nanosecondsPerUnit_;
  std::int64_t unitsSinceStart_ = 0;
};

class KeyLineSink : public ElementSink {
 public:
  KeyLineSink(KeyLine& keyLine, Timer& timer, int speed)
      : keyLine_(keyLine), units_(ComputeKeyingUnits(speed)), chain_(timer, speed, units_.dot) {}

  void dot() override { element(units_.dot); }
  void dash() override { element(units_.dash); }
  void letterSpace() override { space(4 * units_.dot); }
  void wordSpace() override { space(5 * units_.dot); }

 private:
  void element(int downUnits) {
    keyLine_.keyDown();
    chain_.wait(downUnits);
    keyLine_.keyUp();
    chain_.wait(units_.dot);
  }
  void space(int units) {
    keyLine_.keyUp();
    chain_.wait(units);
  }

  KeyLine& keyLine_;
  KeyingUnits units_;
  DeadlineChain chain_;
};

class SideToneSink : public ElementSink {
 public:
  SideToneSink(Speaker& speaker, const StationSettings& settings)
      : speaker_(speaker), hz_(settings.SideToneHz), dit_(DitLength(settings)), dah_(DahLength(settings)) {}

  void dot() override { element(dit_); }
  void dash() override { element(dah_); }
  void letterSpace() override { speaker_.silence(dah_); }
  void wordSpace() override { speaker_.silence(dah_); }

 private:
  static Speaker::Duration Ticks(float ticks) {
    return Speaker::Duration(std::max(0.0, static_cast<double>(ticks) / ClockTicksPerSecond));
  }
  // From 35 wpm on the tick formula gives no length at all; there the side tone takes the
  // key line's dot, and keeps its own ratios of dah and spaces to it.
  static bool TicksUsable(const StationSettings& s) { return s.ditTicks > 0; }
  static Speaker::Duration KeyLineDot(const StationSettings& s) {
    return Speaker::Duration(DotMillisecondsAtOneWpm / 1000 / std::max<int>(1, s.cwSpeed));
  }
  static Speaker::Duration DitLength(const StationSettings& s) {
    return TicksUsable(s) ? Ticks(s.ditTicks) : KeyLineDot(s);
  }
  static Speaker::Duration DahLength(const StationSettings& s) {
    return TicksUsable(s) ? Ticks(s.dahTicks) : 3 * KeyLineDot(s);
  }

  void element(Speaker::Duration toneLength) {
    speaker_.tone(hz_, toneLength);
    speaker_.silence(dit_);
  }

  Speaker& speaker_;
  double hz_;
  Speaker::Duration dit_;
  Speaker::Duration dah_;
};

bool EscapePolled(Keyboard& keyboard) {
  const std::optional<Key> key = keyboard.poll();
  return key && *key == Keys::Esc;
}

void SendText(const std::string& text, const MorseTable& morse, Keyboard& keyboard, ElementSink& sink) {
  for (const char ch : text) {
    if (EscapePolled(keyboard)) return;
    if (ch == ' ') {
      sink.wordSpace();
      continue;
    }
    bool stopped = false;
    for (const char element : morse.pattern(static_cast<unsigned char>(ch))) {
      stopped = EscapePolled(keyboard);
      if (stopped) break;
      if (element == '1') {
        sink.dot();
      } else {
        sink.dash();
      }
    }
    sink.letterSpace();
    if (stopped) return;
  }
}

}  // namespace

KeyingUnits ComputeKeyingUnits(int speed) {
  if (speed == 0) return {};
  const int dot = static_cast<int>(std::trunc(1750.0 / speed - 4.5));
  return {dot, 3 * dot};
}

CwKeyer::CwKeyer(KeyLine& keyLine, Speaker& speaker, Timer& timer, Keyboard& keyboard)
    : keyLine_(keyLine), speaker_(speaker), timer_(timer), keyboard_(keyboard) {}

void CwKeyer::send(StationSettings& settings) {
  if (settings.cwSpeed == 0) return;
  if (settings.cwPort == 0) keyingEnabled = false;
  settings.SideToneHz = 800;
  cwText = ToUpper(cwText);
  if (keyingEnabled && keyLineReady(settings.cwPort)) {
    KeyLineSink keyLine(keyLine_, timer_, settings.cwSpeed);
    SendText(cwText, morse_, keyboard_, keyLine);
  } else {
    SideToneSink sideTone(speaker_, settings);
    SendText(cwText, morse_, keyboard_, sideTone);
  }
}

std::optional<std::string> CwKeyer::takeNotice() {
  std::optional<std::string> notice = std::move(notice_);
  notice_.reset();
  return notice;
}

bool CwKeyer::keyLineReady(int port) {
  // A port number outside 1..4 can only come from a damaged KVL.SYS; it has no device.
  if (port < 1 || port >= static_cast<int>(failedPorts_.size())) return false;
  const auto index = static_cast<std::size_t>(port);
  if (failedPorts_[index]) return false;
  const Status opened = keyLine_.open(port);
  if (opened) return true;
  failedPorts_[index] = true;
  notice_ = opened.message();
  return false;
}

}  // namespace kvl
