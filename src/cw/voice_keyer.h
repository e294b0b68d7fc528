// The voice keyer: a key's recorded message played on the sound device with the transmitter
// keyed around it, up before the first sample and down after the last; Esc takes it off the
// air at once. The PTT's answer is awaited on the loop, so a slow radio holds up no key.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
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
  // keyed by `ptt`, cutting off a message still playing; the row-24 text when it cannot. With
  // a PTT the sound starts once the PTT is up; a PTT that does not come up is told to
  // onProblem, and the message is not played.
  std::optional<std::string> play(const VoiceSettings& voice, std::size_t key, const PttChoice& ptt);
  // From play() until the message's end, the PTT's wait included.
  bool playing() const { return playing_; }
  // Esc while playing: the sound stops and the PTT drops at once.
  void stop();
  // How often a message was stopped while playing; what repeats a message stops with it.
  int stops() const { return stops_; }

  // Told on the loop when the device could not play a message it was handed, or its PTT
  // did not come up.
  std::function<void(const std::string&)> onProblem;

 private:
  // A message whose PTT has been asked for and not yet answered.
  struct WaitingForPtt {
    std::shared_ptr<const SoundClip> clip;
    std::string device;
  };

  void startSound(std::shared_ptr<const SoundClip> clip, const std::string& device);
  void pttAnswered(const Status& keyed);
  void ended(std::uint64_t clip);
  void takeOffAir();

  VoicePlayer* player_;
  Ptt* ptt_;
  EventLoop& loop_;
  bool playing_ = false;
  bool keyed_ = false;
  int stops_ = 0;
  std::uint64_t clip_ = 0;  // the player's number of the message on the air
  std::optional<WaitingForPtt> waiting_;
  EventLoop::Watch pttAnswer_;
  EventLoop::Watch endOfClip_;
};

}  // namespace kvl
