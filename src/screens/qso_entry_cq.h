// The CQ sent again and again from the call field while nobody answers: after each CQ has
// gone out, a pause of KVL.INI's cq-repeat seconds, counted down on the panel, then the CQ again.
#pragma once

#include <cstdint>
#include <optional>

#include "platform/event_loop.h"
#include "screens/qso_entry.h"

namespace kvl {

// The panel's lines of how the line works the messages, with the seconds to the next CQ when one is due.
void ShowOperating(const QsoEntryContext& p, std::optional<int> cqInSeconds);

class CqRepeat {
 public:
  explicit CqRepeat(const QsoEntryContext& p);

  // A CQ was just handed to the keyer: it goes again after the pause, until stop(). Nothing
  // when KVL.INI asks for no repeat.
  void start();
  // A key in the call field, or Esc, ends the repeating.
  void stop();
  bool on() const { return running_; }
  // A radio moved off the CQ's frequency ends the repeating: the next CQ must not go out where
  // the operator has tuned to.
  void stopIfTunedAway();
  // The seconds before the next CQ, while the pause runs.
  std::optional<int> secondsLeft() const;

 private:
  void tick();
  bool tunedAway() const;
  void show() const;

  const QsoEntryContext& p_;
  bool running_ = false;
  int pause_ = 0;
  int secondsLeft_ = 0;
  std::optional<std::int64_t> cqHz_;  // the radio's frequency as the repeating started, when read
  int stopsSeen_ = 0;                 // the keyers' stops when the repeating started: Esc while a CQ went out ends it
  EventLoop::Watch tick_;
};

}  // namespace kvl
