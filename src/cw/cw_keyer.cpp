// The keying engine: text to dots, dashes and spaces, laid out whole and handed to the
// transmitter's key line or to the side tone, one text after the other.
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
constexpr double SideToneNanosecondsPerUnit = 1000.0;  // the side tone is laid out in microseconds
constexpr double SideToneHz = 800;

double NanosecondsPerUnit(int speed, int dotUnits) {
  // A dot lasts the standard 1200 / speed ms; every other wait keeps its ratio to the dot.
  if (speed < 1 || dotUnits < 1) return 0;
  return DotMillisecondsAtOneWpm * 1e6 / (static_cast<double>(speed) * dotUnits);
}

// Steps of a whole transmission, laid out before the first element goes out, so that whoever
// plays it (the guardian of the port, the speaker thread) times it and no hold-up of this
// program can stretch it.
class ScheduleSink {
 public:
  ScheduleSink(double nanosecondsPerUnit, int dotUnits, int dashUnits, int gapUnits, int letterSpaceUnits,
               int wordSpaceUnits)
      : dot_(dotUnits), dash_(dashUnits), gap_(gapUnits), wordSpace_(wordSpaceUnits) {
    schedule_.nanosecondsPerUnit = nanosecondsPerUnit;
    schedule_.letterSpaceUnits = letterSpaceUnits;
  }

  void dot() { element(dot_); }
  void dash() { element(dash_); }
  void letterSpace() { schedule_.steps.push_back({false, schedule_.letterSpaceUnits, true}); }
  void wordSpace() { schedule_.steps.push_back({false, wordSpace_, true}); }

  KeyingSchedule take() { return std::move(schedule_); }

 private:
  void element(int downUnits) {
    schedule_.steps.push_back({true, downUnits});
    schedule_.steps.push_back({false, gap_});
  }

  int dot_;
  int dash_;
  int gap_;
  int wordSpace_;
  KeyingSchedule schedule_;
};

ScheduleSink KeyLineSink(int speed) {
  const KeyingUnits units = ComputeKeyingUnits(speed);
  return ScheduleSink(NanosecondsPerUnit(speed, units.dot), units.dot, units.dash, units.dot, 4 * units.dot,
                      5 * units.dot);
}

// From 35 wpm the tick formula gives no length at all; there the side tone takes the key
// line's dot, and keeps its own ratios of dah and spaces to it.
ToneStream::Duration SideToneDit(const StationSettings& s) {
  if (s.ditTicks > 0) return ToneStream::Duration(s.ditTicks / ClockTicksPerSecond);
  return ToneStream::Duration(DotMillisecondsAtOneWpm / 1000 / std::max<int>(1, s.cwSpeed));
}
ToneStream::Duration SideToneDah(const StationSettings& s) {
  if (s.ditTicks > 0) return ToneStream::Duration(std::max(0.0, s.dahTicks / ClockTicksPerSecond));
  return 3 * SideToneDit(s);
}
int SideToneUnits(ToneStream::Duration length) {
  return static_cast<int>(std::lround(length.count() * 1e9 / SideToneNanosecondsPerUnit));
}

ScheduleSink SideToneSink(const StationSettings& settings) {
  const int dit = SideToneUnits(SideToneDit(settings));
  const int dah = SideToneUnits(SideToneDah(settings));
  return ScheduleSink(SideToneNanosecondsPerUnit, dit, dah, dit, dah, dah);
}

// The radio's keyer times its own elements by the standard word PARIS: a dot and the gap after
// each element one unit, a dash three, three between letters and seven between words.
ScheduleSink RadioSink(int speed) { return ScheduleSink(NanosecondsPerUnit(speed, 1), 1, 3, 1, 2, 4); }

// How long the radio takes to send a text laid out for it.
std::chrono::milliseconds RadioSendingTime(const KeyingSchedule& schedule) {
  std::int64_t units = 0;
  for (const KeyingStep& step : schedule.steps) units += std::max(step.units, 0);
  return std::chrono::milliseconds(std::llround(static_cast<double>(units) * schedule.nanosecondsPerUnit / 1e6));
}

ScheduleSink SinkFor(bool keyedByKvl, bool atRadio, const StationSettings& settings) {
  if (atRadio) return RadioSink(settings.cwSpeed);
  return keyedByKvl ? KeyLineSink(settings.cwSpeed) : SideToneSink(settings);
}

void LayOut(const std::string& text, const MorseTable& morse, ScheduleSink& sink) {
  for (const char ch : text) {
    if (ch == ' ') {
      sink.wordSpace();
      continue;
    }
    for (const char element : morse.pattern(static_cast<unsigned char>(ch))) {
      if (element == '1') {
        sink.dot();
      } else {
        sink.dash();
      }
    }
    sink.letterSpace();
  }
}

}  // namespace

KeyingUnits ComputeKeyingUnits(int speed) {
  if (speed == 0) return {};
  const int dot = static_cast<int>(std::trunc(1750.0 / speed - 4.5));
  return {dot, 3 * dot};
}

CwKeyer::CwKeyer(KeyLine& keyLine, Speaker& speaker, EventLoop& loop)
    : keyLine_(keyLine), speaker_(speaker), loop_(loop) {}

CwKeyer::~CwKeyer() {
  if (goingOut_ && goingOut_->path == Path::KeyLine) keyLine_.keyUp();
}

void CwKeyer::send(StationSettings& settings) {
  if (settings.cwSpeed == 0) return;
  settings.SideToneHz = static_cast<float>(SideToneHz);
  cwText = ToUpper(cwText);
  const Path path = pathFor(settings);
  // Opening another port lifts the key on the old one and ends the text going out there.
  if (goingOut_ && goingOut_->path == Path::KeyLine && keyLine_.awaitEnd(std::chrono::milliseconds(0))) ended();
  ScheduleSink sink = SinkFor(path == Path::KeyLine, path == Path::Radio, settings);
  LayOut(cwText, morse_, sink);
  waiting_.push_back({cwText, path, sink.take(), settings.cwSpeed, false});
  if (!goingOut_) startNextWaiting();
}

// The radio keys the transmitter only where the key line would have: the setup's test of the
// speed stays on the side tone, and so does a position that does not own the log.
CwKeyer::Path CwKeyer::pathFor(const StationSettings& settings) {
  if (keyingEnabled && radio_ != nullptr) return Path::Radio;
  if (settings.cwPort == 0) keyingEnabled = false;
  return keyingEnabled && keyLineReady(settings.cwPort) ? Path::KeyLine : Path::Speaker;
}

void CwKeyer::stopSending() {
  ++stops_;
  waiting_.clear();
  if (!goingOut_ || goingOut_->stopping) return;
  goingOut_->stopping = true;
  switch (goingOut_->path) {
    case Path::KeyLine:
      keyLine_.stopAfterElement();
      break;
    case Path::Speaker:
      speaker_.stopAfterElement();
      break;
    case Path::Radio:
      stopAtRadio();
      break;
  }
}

std::optional<std::string> CwKeyer::textGoingOut() const {
  if (!goingOut_) return std::nullopt;
  return goingOut_->text;
}

void CwKeyer::startNextWaiting() {
  if (waiting_.empty()) return;
  goingOut_ = std::move(waiting_.front());
  waiting_.pop_front();
  switch (goingOut_->path) {
    case Path::KeyLine:
      keyLine_.start(goingOut_->schedule);
      endOfText_ = keyLine_.whenEnded(loop_, [this] { ended(); });
      break;
    case Path::Speaker:
      speaker_.start(goingOut_->schedule, SideToneHz);
      endOfText_ = speaker_.whenEnded(loop_, [this] { ended(); });
      break;
    case Path::Radio:
      startAtRadio();
      break;
  }
}

// The radio is given one text at a time, so that Esc can still drop those behind it, and the
// speed before each, so that a knob turned on the radio does not outlast KVL's next text. The
// end of a text is its sending time at that speed rather than hamlib's wait_morse: that call
// holds the radio's only connection for the whole text (no reading, and no stop, could pass
// it), and few radios have it (neither hamlib's dummy nor rigctld's answer it).
void CwKeyer::startAtRadio() {
  if (!radioHasNoSpeed_) radio_->setKeyerSpeed(goingOut_->speed);
  radio_->sendMorse(goingOut_->text);
  endOfText_ = loop_.after(RadioSendingTime(goingOut_->schedule), [this] { ended(); });
}

// A radio that stops does so at once, so the text ends here; one that cannot (as its answer to
// the first stop says) finishes the text it has, which goes on counting as going out.
void CwKeyer::stopAtRadio() {
  if (radioCannotStop_) return;
  radio_->stopMorse();
  endOfText_.reset();
  goingOut_.reset();
}

// A radio that cannot stop or set its speed is asked no more; every other failure is told
// when it differs from the last, so that a radio gone off costs one line, not one a text.
std::optional<std::string> CwKeyer::radioRefused(const RigCommandFailure& failure) {
  std::string text = "Radio cannot " + RigCommandName(failure.kind) + ": " + failure.problem;
  if (failure.kind == RigCommand::Kind::SendMorse) dropRadioTexts();
  if (failure.unavailable && failure.kind == RigCommand::Kind::KeyerSpeed) radioHasNoSpeed_ = true;
  if (failure.unavailable && failure.kind == RigCommand::Kind::StopMorse) {
    radioCannotStop_ = true;
    text = "The radio cannot stop its CW: it finishes the text it has";
  }
  if (text == lastRadioNotice_) return std::nullopt;
  lastRadioNotice_ = text;
  return text;
}

// The radio has not the text, and those behind it would fare no better.
void CwKeyer::dropRadioTexts() {
  if (!goingOut_ || goingOut_->path != Path::Radio) return;
  waiting_.clear();
  endOfText_.reset();
  goingOut_.reset();
}

void CwKeyer::ended() {
  endOfText_.reset();
  goingOut_.reset();
  startNextWaiting();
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
