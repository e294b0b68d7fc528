// A reading reaches the program only here, on the loop's thread, so the entry line and the
// panel never see a reading change under them.
#include "station/radio_link.h"

#include "rules/radio_bands.h"
#include "rules/vocabulary.h"
#include "station/notice_queue.h"
#include "station/status_panel.h"

namespace kvl {
namespace {

std::optional<std::string> LogModeOf(const RigReading& reading) {
  return reading.connected ? LogModeOfRadio(reading.mode) : std::nullopt;
}

std::optional<std::string> BandOf(const RigReading& reading) {
  const int band = reading.connected && reading.frequencyHz ? BandOfFrequency(*reading.frequencyHz) : 0;
  if (band == 0) return std::nullopt;
  return std::string(BandTable[static_cast<std::size_t>(band - 1)]);
}

}  // namespace

RadioLink::RadioLink(EventLoop& loop, Screen& screen, NoticeQueue& notices, StatusPanel& panel)
    : loop_(loop), screen_(screen), notices_(notices), panel_(panel) {}

void RadioLink::start(const RigPort& port) {
  rig_ = std::make_unique<HamlibRig>(port, loop_, [this] {
    take(rig_->reading());
    takeFailures();
  });
  panel_.showRadio(reading_);
}

std::optional<std::string> RadioLink::logMode() const { return LogModeOf(reading_); }

std::optional<std::string> RadioLink::band() const { return BandOf(reading_); }

std::optional<std::int64_t> RadioLink::frequencyFor(std::string_view band) const {
  if (!rig_) return std::nullopt;
  const RigReading now = rig_->reading();
  return now.connected && now.frequencyHz ? FrequencyInBand(*now.frequencyHz, band) : std::nullopt;
}

RadioLink::Moves RadioLink::movesSinceFollowed() const {
  Moves moves;
  const std::optional<std::string> mode = logMode(), radioBand = band();
  if (mode != followedMode_) moves = {true, mode, std::nullopt};
  if (radioBand != followedBand_) {
    moves.any = true;
    moves.band = radioBand;
  }
  return moves;
}

void RadioLink::followed() {
  followedMode_ = logMode();
  followedBand_ = band();
}

void RadioLink::tune(std::int64_t hz) { command({RigCommand::Kind::Tune, hz, ""}); }

void RadioLink::sendMorse(std::string text) { command({RigCommand::Kind::SendMorse, 0, std::move(text)}); }

void RadioLink::stopMorse() { command({RigCommand::Kind::StopMorse, 0, ""}); }

void RadioLink::setKeyerSpeed(int wpm) { command({RigCommand::Kind::KeyerSpeed, wpm, ""}); }

void RadioLink::setPtt(bool on) { command({RigCommand::Kind::Ptt, on ? 1 : 0, ""}); }

void RadioLink::command(RigCommand command) {
  if (rig_) rig_->command(std::move(command));
}

void RadioLink::takeFailures() {
  for (const RigCommandFailure& failure : rig_->takeFailures()) {
    if (failureWatch_ && failureWatch_(failure)) continue;
    notices_.post("Radio cannot " + RigCommandName(failure.kind) + ": " + failure.problem);
  }
}

void RadioLink::take(const RigReading& reading) {
  reading_ = reading;
  tellWhetherReachable(reading);
  panel_.showRadio(reading_);
}

// Once per loss: a radio that stays off would otherwise cover row 24 every few seconds. The
// notice may wait for the next field while a call is typed, so a radio back by then takes it
// back, from the queue or from row 24.
void RadioLink::tellWhetherReachable(const RigReading& reading) {
  if (reading.connected) {
    if (toldUnreachable_) WithdrawNotice(screen_, notices_, *toldUnreachable_);
    toldUnreachable_.reset();
  } else if (!reading.problem.empty() && !toldUnreachable_) {
    toldUnreachable_ = "Radio cannot be reached: " + reading.problem;
    notices_.post(*toldUnreachable_);
  }
}

}  // namespace kvl
