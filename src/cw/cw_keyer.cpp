// The keying engine: text to dots, dashes and spaces, on the transmitter's key line or on
// the side tone; Esc stops either after the element being sent.
#include "cw/cw_keyer.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <functional>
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

double NanosecondsPerUnit(int speed, int dotUnits) {
  // A dot lasts the standard 1200 / speed ms; every other wait keeps its ratio to the dot.
  if (speed < 1 || dotUnits < 1) return 0;
  return DotMillisecondsAtOneWpm * 1e6 / (static_cast<double>(speed) * dotUnits);
}

// The whole transmission for the key line, laid out before the first element goes out, so
// that the guardian of the port times it and no hold-up of this program can stretch it.
class KeyingScheduleSink : public ElementSink {
 public:
  explicit KeyingScheduleSink(int speed) : units_(ComputeKeyingUnits(speed)) {
    schedule_.nanosecondsPerUnit = NanosecondsPerUnit(speed, units_.dot);
    schedule_.letterSpaceUnits = 4 * units_.dot;
  }

  void dot() override { element(units_.dot); }
  void dash() override { element(units_.dash); }
  void letterSpace() override { schedule_.steps.push_back({false, schedule_.letterSpaceUnits, true}); }
  void wordSpace() override { schedule_.steps.push_back({false, 5 * units_.dot, true}); }

  const KeyingSchedule& schedule() const { return schedule_; }

 private:
  void element(int downUnits) {
    schedule_.steps.push_back({true, downUnits});
    keyUpFor(units_.dot);
  }
  void keyUpFor(int units) { schedule_.steps.push_back({false, units}); }

  KeyingUnits units_;
  KeyingSchedule schedule_;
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

// `stopped` is asked before each character and each element.
void SendText(const std::string& text, const MorseTable& morse, const std::function<bool()>& stopped, ElementSink& sink) {
  for (const char ch : text) {
    if (stopped()) return;
    if (ch == ' ') {
      sink.wordSpace();
      continue;
    }
    bool stop = false;
    for (const char element : morse.pattern(static_cast<unsigned char>(ch))) {
      stop = stopped();
      if (stop) break;
      if (element == '1') {
        sink.dot();
      } else {
        sink.dash();
      }
    }
    sink.letterSpace();
    if (stop) return;
  }
}

// Short enough that Esc is heard at once and an ending signal lifts the key at once, long
// enough not to keep a processor busy while a text goes out.
constexpr std::chrono::milliseconds KeyboardPollSlice(2);

// However the sending is left (Esc, or the unwinding of an ending signal), the key comes up.
class KeyLiftedOnLeaving {
 public:
  explicit KeyLiftedOnLeaving(KeyLine& keyLine) : keyLine_(keyLine) {}
  ~KeyLiftedOnLeaving() {
    if (!ended_) keyLine_.keyUp();
  }
  KeyLiftedOnLeaving(const KeyLiftedOnLeaving&) = delete;
  KeyLiftedOnLeaving& operator=(const KeyLiftedOnLeaving&) = delete;
  void ended() { ended_ = true; }

 private:
  KeyLine& keyLine_;
  bool ended_ = false;
};

// Keys typed while the text goes out are taken and dropped; Esc ends it as between elements.
void KeyOnTheLine(const KeyingSchedule& schedule, KeyLine& keyLine, Keyboard& keyboard) {
  if (EscapePolled(keyboard)) return;
  keyLine.start(schedule);
  KeyLiftedOnLeaving lift(keyLine);
  bool stopping = false;
  while (!keyLine.awaitEnd(KeyboardPollSlice)) {
    if (EscapePolled(keyboard) && !stopping) {
      keyLine.stopAfterElement();
      stopping = true;
    }
  }
  lift.ended();
}

}  // namespace

KeyingUnits ComputeKeyingUnits(int speed) {
  if (speed == 0) return {};
  const int dot = static_cast<int>(std::trunc(1750.0 / speed - 4.5));
  return {dot, 3 * dot};
}

CwKeyer::CwKeyer(KeyLine& keyLine, Speaker& speaker, Keyboard& keyboard)
    : keyLine_(keyLine), speaker_(speaker), keyboard_(keyboard) {}

void CwKeyer::send(StationSettings& settings) {
  if (settings.cwSpeed == 0) return;
  if (settings.cwPort == 0) keyingEnabled = false;
  settings.SideToneHz = 800;
  cwText = ToUpper(cwText);
  if (keyingEnabled && keyLineReady(settings.cwPort)) {
    KeyingScheduleSink schedule(settings.cwSpeed);
    SendText(cwText, morse_, [] { return false; }, schedule);
    KeyOnTheLine(schedule.schedule(), keyLine_, keyboard_);
  } else {
    SideToneSink sideTone(speaker_, settings);
    SendText(cwText, morse_, [this] { return EscapePolled(keyboard_); }, sideTone);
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
