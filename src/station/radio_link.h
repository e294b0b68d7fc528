// The radio as the program sees it: the last reading taken on the loop, what it gives the log
// as mode and band, one notice when it cannot be reached, and the panel's view of it; and the
// commands the program gives it, each handed to the radio's thread without a wait.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "cw/cw_keyer.h"
#include "platform/hamlib_rig.h"

namespace kvl {

class EventLoop;
class NoticeQueue;
class Screen;
class StatusPanel;

class RadioLink : public MorseRadio {
 public:
  RadioLink(EventLoop& loop, Screen& screen, NoticeQueue& notices, StatusPanel& panel);

  void start(const RigPort& port);
  // True once started: without a [rig] section the entry line is as it has always been.
  bool on() const { return rig_ != nullptr; }
  bool connected() const { return reading_.connected; }

  // "CW" or "PH" while the radio is read in a mode the log has; nothing otherwise.
  std::optional<std::string> logMode() const;
  // The BandTable name of the radio's frequency; nothing while it is outside the bands or unread.
  std::optional<std::string> band() const;
  // The frequency of a QSO stored now on `band` (a BandTable name), from the freshest reading
  // there is: nothing when the radio is not read or is outside that band.
  std::optional<std::int64_t> frequencyFor(std::string_view band) const;

  // What moved since the entry line last followed the radio: the log mode and the band, each
  // given only where it changed (and the radio gives one), so that a mode the operator typed
  // stays when only the band moves.
  struct Moves {
    bool any = false;
    std::optional<std::string> mode, band;
  };
  Moves movesSinceFollowed() const;
  void followed();

  // Commands to the radio. Each returns at once; without a [rig] radio it does nothing. A command
  // the radio did not carry out comes back to the failure watch on the loop, or, without one
  // (or when the watch does not take it), as a notice on row 24.
  void tune(std::int64_t hz);
  void sendMorse(std::string text) override;
  void stopMorse() override;
  void setKeyerSpeed(int wpm) override;
  void setPtt(bool on);
  // True when the watch has dealt with the failure itself.
  using FailureWatch = std::function<bool(const RigCommandFailure&)>;
  void watchFailures(FailureWatch watch) { failureWatch_ = std::move(watch); }

 private:
  void command(RigCommand command);
  void takeFailures();
  void take(const RigReading& reading);
  void tellWhetherReachable(const RigReading& reading);

  EventLoop& loop_;
  Screen& screen_;  // for row 24's notice, taken back when the radio answers again
  NoticeQueue& notices_;
  StatusPanel& panel_;
  std::unique_ptr<HamlibRig> rig_;
  RigReading reading_;
  std::optional<std::string> toldUnreachable_;  // the notice of the loss being told
  std::optional<std::string> followedMode_, followedBand_;
  FailureWatch failureWatch_;
};

}  // namespace kvl
