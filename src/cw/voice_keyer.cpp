// The file is read when its key is pressed, so a message recorded again during the run is
// heard at once; the player gets the first sample only once the guardian says the PTT is up,
// and the PTT is dropped when the player tells that the last has been heard.
#include "cw/voice_keyer.h"

#include <memory>
#include <utility>

#include "platform/hamlib_rig.h"
#include "platform/sound_file.h"

namespace kvl {
namespace {

// The longest address the guardian's channel carries.
constexpr std::size_t MostRigctldAddress = 127;

}  // namespace

PttChoice ChoosePtt(const VoiceSettings& voice, const std::optional<RigSettings>& rig, int cwPort) {
  switch (voice.ptt) {
    case PttPath::None:
      return {};
    case PttPath::Rts:
      if (cwPort == 0) return {std::nullopt, "[voice] ptt = rts needs a CW port in the setup"};
      return {PttRoute{PttRoute::Line::Rts, cwPort, ""}, ""};
    case PttPath::Radio:
      break;
  }
  if (!rig || rig->port.model != NetworkRigctlModel || rig->port.device.empty()) {
    return {std::nullopt, "[voice] ptt = radio needs [rig] model 2 (rigctld) and its host:port"};
  }
  if (rig->port.device.size() > MostRigctldAddress) return {std::nullopt, "[rig] device is too long for the PTT"};
  return {PttRoute{PttRoute::Line::Radio, 0, rig->port.device}, ""};
}

VoiceKeyer::VoiceKeyer(VoicePlayer* player, Ptt* ptt, EventLoop& loop) : player_(player), ptt_(ptt), loop_(loop) {
  if (player_) endOfClip_ = player_->whenEnded(loop, [this](std::uint64_t clip) { ended(clip); });
}

VoiceKeyer::~VoiceKeyer() { stop(); }

std::optional<std::string> VoiceKeyer::play(const VoiceSettings& voice, std::size_t key, const PttChoice& ptt) {
  if (!ptt.problem.empty()) return ptt.problem;
  const std::optional<std::filesystem::path>& file = voice.files.at(key);
  if (!file) return "No voice message: [voice] " + std::string(VoiceKeyNames.at(key)) + " names no file";
  if (!player_) return "No sound device for voice messages";
  SoundFileRead read = ReadSoundFile(*file);
  if (!read.status) return read.status.message();
  stop();
  auto clip = std::make_shared<const SoundClip>(std::move(read.clip));
  if (!ptt.route) {
    startSound(std::move(clip), voice.device);
    return std::nullopt;
  }
  if (!ptt_) return "No PTT line on this computer";
  const Status asked = ptt_->on(*ptt.route);
  if (!asked) return asked.message();
  keyed_ = true;
  playing_ = true;
  waiting_ = WaitingForPtt{std::move(clip), voice.device};
  pttAnswer_ = ptt_->whenKeyed(loop_, [this](const Status& keyed) { pttAnswered(keyed); });
  return std::nullopt;
}

void VoiceKeyer::startSound(std::shared_ptr<const SoundClip> clip, const std::string& device) {
  clip_ = player_->start(std::move(clip), device);
  playing_ = true;
}

void VoiceKeyer::pttAnswered(const Status& keyed) {
  pttAnswer_.reset();
  WaitingForPtt waiting = std::move(*waiting_);
  waiting_.reset();
  if (keyed) {
    startSound(std::move(waiting.clip), waiting.device);
    return;
  }
  playing_ = false;
  keyed_ = false;
  if (onProblem) onProblem(keyed.message());
}

void VoiceKeyer::stop() {
  if (playing_) ++stops_;
  takeOffAir();
}

void VoiceKeyer::takeOffAir() {
  pttAnswer_.reset();
  if (playing_ && !waiting_ && player_) player_->stop();
  waiting_.reset();
  playing_ = false;
  if (keyed_ && ptt_) ptt_->off();
  keyed_ = false;
}

// The end of a message cut off before is no end of the one playing, or waiting for its PTT,
// now.
void VoiceKeyer::ended(std::uint64_t clip) {
  if (clip != clip_ || !playing_ || waiting_) return;
  takeOffAir();
  const std::optional<std::string> problem = player_->takeProblem();
  if (problem && onProblem) onProblem(*problem);
}

}  // namespace kvl
