// The call field hears the loop's news while it waits, so that a reading of the radio moves
// the line at once; the field's own cells are never touched meanwhile.
#include "screens/qso_entry_rig.h"

#include <optional>
#include <utility>

#include "station/qso_entry_line.h"

namespace kvl {
namespace {

// True when the line changed.
bool TakeModeAndBand(Program& p, const std::optional<std::string>& mode, const std::optional<std::string>& band) {
  p.radio.followed();
  const bool changed = (mode && *mode != p.entry.mode) || (band && *band != p.entry.band);
  if (mode) SetEntryMode(p, *mode);
  if (band) p.entry.band = *band;
  return changed;
}

}  // namespace

std::string ModeDefault(const Program& p) {
  if (!p.radio.connected()) return p.entry.previousMode;
  return p.radio.logMode().value_or("");
}

std::string BandDefault(const Program& p) {
  if (!p.radio.connected()) return p.entry.previousBand;
  return p.radio.band().value_or("");
}

void KeepModeAndBand(Program& p) { p.radio.followed(); }

void FollowRadioForNextQso(Program& p) {
  if (p.radio.connected()) TakeModeAndBand(p, p.radio.logMode(), p.radio.band());
}

void FollowRadioOnLine(Program& p) {
  const RadioLink::Moves moves = p.radio.movesSinceFollowed();
  if (!TakeModeAndBand(p, moves.mode, moves.band)) return;
  PrintEntryValue(p.screen, p.settings, ModeColumn.col, p.entry.mode);
  PrintEntryValue(p.screen, p.settings, BandColumn.col, p.entry.band);
  ShowEntryKeyBar(p.screen, p.cwMessages, p.entry.cwActive);
}

Task<> ReadCallField(Program& p, FieldCall& field, FieldEditWatch onEdit, std::function<void()> onFollowed) {
  if (!p.radio.on() || p.entry.completing) {
    co_await ReadEntryField(p, field, CallColumn, std::move(onEdit));
    co_return;
  }
  auto follow = [&p, onFollowed = std::move(onFollowed)] {
    if (!p.radio.movesSinceFollowed().any) return;
    FollowRadioOnLine(p);
    if (onFollowed) onFollowed();
  };
  follow();
  co_await ReadEntryField(p, field, CallColumn, std::move(onEdit), nullptr, [follow](const std::string& text) {
    if (text.empty()) follow();
  });
}

}  // namespace kvl
