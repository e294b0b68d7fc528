// The entry line hands every text to the one keyer, which sends it while the operator types on.
#include "screens/qso_entry_cw.h"

#include <utility>

#include "cw/cw_keyer.h"
#include "cw/voice_keyer.h"
#include "data/setup_file.h"
#include "data/text.h"
#include "screens/free_text_cw.h"
#include "station/open_log.h"
#include "station/qso_entry_line.h"
#include "station/qso_entry_state.h"
#include "station/station.h"

namespace kvl {
namespace {

// Blanks at the ends would only be silence before and after the text; they come where the
// call stood and there is none.
std::string WithoutOuterBlanks(const std::string& text) {
  const std::size_t first = text.find_first_not_of(' ');
  if (first == std::string::npos) return {};
  return text.substr(first, text.find_last_not_of(' ') - first + 1);
}

std::string MessageOnLine(const QsoEntryContext& p, MessageKey key, CallInMessage call) {
  const QsoEntryState& e = p.entry;
  const std::string typedCall = ToUpper(e.callKept);
  std::string_view named = e.call.empty() ? std::string_view(typedCall) : std::string_view(e.call);
  if (call == CallInMessage::LeftOut) named = {};
  const MessageContext context{p.settings.stationCall, named, e.nextSeq, p.settings.location, e.number, e.location};
  const std::string text = MessageText(key, context, p.cwMessages);
  return named.empty() ? WithoutOuterBlanks(text) : text;
}

// A message spoken over CW going out would key both at once, and the guardian takes the PTT
// only between two texts.
std::optional<std::string> PlayVoice(const QsoEntryContext& p, MessageKey key) {
  const VoiceSettings& voice = *p.station.kvlIni.voice;
  if (p.keyer.sending()) return "CW is going out: Esc stops it";
  // Another KVL in this directory would key the transmitter twice.
  if (voice.ptt != PttPath::None && !p.log.owns()) return "Only the KVL that holds the log keys the PTT";
  const PttChoice ptt = ChoosePtt(voice, p.station.kvlIni.rig, p.settings.cwPort);
  return p.station.voice.play(voice, static_cast<std::size_t>(key), ptt);
}

void HandToKeyer(const QsoEntryContext& p, std::string text) {
  p.keyer.cwText = std::move(text);
  p.keyer.send(p.settings);
}

Task<> ShowKeyerNotice(const QsoEntryContext& p) {
  const std::optional<std::string> notice = p.keyer.takeNotice();
  if (!notice) co_return;
  const EntryLineView line{p.screen, p.keys, p.settings, p.multipliers, p.cwMessages, p.entry};
  co_await ShowProblem(line, *notice);
}

}  // namespace

Task<> SendCw(const QsoEntryContext& p, std::string text) {
  HandToKeyer(p, std::move(text));
  co_await ShowKeyerNotice(p);
}

Task<> SendMessage(const QsoEntryContext& p, MessageKey key, CallInMessage call) {
  const std::optional<std::string> voiceProblem = StartMessage(p, key, call);
  if (!voiceProblem) {
    co_await ShowKeyerNotice(p);
    co_return;
  }
  const EntryLineView line{p.screen, p.keys, p.settings, p.multipliers, p.cwMessages, p.entry};
  co_await ShowProblem(line, *voiceProblem);
}

std::optional<std::string> StartMessage(const QsoEntryContext& p, MessageKey key, CallInMessage call) {
  if (p.entry.voiceActive) return PlayVoice(p, key);
  HandToKeyer(p, MessageOnLine(p, key, call));
  return std::nullopt;
}

Task<> SendFreeText(const QsoEntryContext& p) {
  co_await FreeTextCw(p.screen, p.keys, p.keyer);
  if (!p.keyer.cwText.empty()) co_await SendCw(p, p.keyer.cwText);
}

}  // namespace kvl
