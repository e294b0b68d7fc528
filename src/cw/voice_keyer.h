// The voice keyer: a key's recorded message played on the sound device with the transmitter
// keyed around it, up before the first sample and down after the last; Esc takes it off the
// air at once.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>

#include "data/rig_settings.h"
#include "data/voice_settings.h"
#include "platform/event_loop.h"
#include "platform/ptt.h"
#include "platform/voice_player.h"

namespace kvl {

// How [voice] ptt keys the transmitter with this [rig] and CW port, or why it cannot.
struct PttChoice {
  std::optional<PttRoute> route;  // nothing for the radio's VOX, or when it cannot
  std::string problem;            // for row 24; empty when the choice is sound
};
PttChoice ChoosePtt(const VoiceSettings& voice, const std::optional<RigSettings>& rig, int cwPort);

class VoiceKeyer {
 public:
  // Without a player (or a PTT) there is no sound (or no keying) on this computer.
  VoiceKeyer(VoicePlayer* player, Ptt* ptt, EventLoop& loop);
  // A message still on the air is taken off it.
  ~VoiceKeyer();
  VoiceKeyer(const VoiceKeyer&) = delete;
  VoiceKeyer& operator=(const VoiceKeyer&) = delete;

  // Plays the file of key `key` (an index of VoiceKeyNames) on [voice] device with the PTT
  // keyed by `ptt`, cutting off a message still playing; the row-24 text when it cannot.
  std::optional<std::string> play(const VoiceSettings& voice, std::size_t key, const PttChoice& ptt);
  bool playing() const { return playing_; }
  // Esc while playing: the sound stops and the PTT drops at once.
  void stop();
  // How often a message was stopped while playing; what repeats a message stops with it.
  int stops() const { return stops_; }

  // Told on the loop when the device could not play a message it was handed.
  std::function<void(const std::string&)> onProblem;

 private:
  void ended(std::uint64_t clip);
  void takeOffAir();

  VoicePlayer* player_;
  Ptt* ptt_;
  bool playing_ = false;
  bool keyed_ = false;
  int stops_ = 0;
  std::uint64_t clip_ = 0;  // the player's number of the message on the air
  EventLoop::Watch endOfClip_;
};

}  // namespace kvl
