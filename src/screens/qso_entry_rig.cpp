// The call field hears the loop's news while it waits, so that a reading of the radio moves
// the line at once; the field's own cells are never touched meanwhile.
#include "screens/qso_entry_rig.h"

#include <optional>
#include <utility>

#include "station/open_log.h"
#include "station/qso_entry_line.h"
#include "station/qso_entry_state.h"
#include "station/radio_link.h"
#include "station/station.h"

namespace kvl {
namespace {

// True when the line changed.
bool TakeModeAndBand(const QsoEntryContext& p, const std::optional<std::string>& mode,
                     const std::optional<std::string>& band) {
  // Both callers fetch the radio's values before they call this, so marking the moves as followed
  // here loses none of them.
  p.radio.followed();
  // Worked out before the two assignments below, after which the values would compare equal. A
  // value the radio does not give counts as no change.
  const bool changed = (mode && *mode != p.entry.mode) || (band && *band != p.entry.band);
  if (mode) SetEntryMode(p.entry, p.settings, p.keyer, p.log.owns(), *mode, p.station.kvlIni.voice.has_value());
  if (band) p.entry.band = *band;
  return changed;
}

}  // namespace

std::string ModeDefault(const QsoEntryContext& p) {
  if (!p.radio.connected()) return p.entry.previousMode;
  return p.radio.logMode().value_or("");
}

std::string BandDefault(const QsoEntryContext& p) {
  if (!p.radio.connected()) return p.entry.previousBand;
  return p.radio.band().value_or("");
}

void KeepModeAndBand(const QsoEntryContext& p) { p.radio.followed(); }

void FollowRadioForNextQso(const QsoEntryContext& p) {
  if (p.radio.connected()) TakeModeAndBand(p, p.radio.logMode(), p.radio.band());
}

void FollowRadioOnLine(const QsoEntryContext& p) {
  const RadioLink::Moves moves = p.radio.movesSinceFollowed();
  // A move that ends on the line's own mode and band is marked as followed but draws nothing.
  if (!TakeModeAndBand(p, moves.mode, moves.band)) return;
  PrintEntryValue(p.screen, p.settings, ModeColumn.col, p.entry.mode);
  PrintEntryValue(p.screen, p.settings, BandColumn.col, p.entry.band);
  ShowEntryKeyBar(p.screen, p.cwMessages, p.entry.messageKeysActive(), p.entry.enterMark);
}

Task<> ReadCallField(const QsoEntryContext& p, FieldCall& field, FieldEditWatch onEdit, FieldNewsWatch onNews,
                     std::function<void()> onFollowed) {
  const EntryLineView line{p.screen, p.keys, p.settings, p.multipliers, p.cwMessages, p.entry};
  // Without a radio, or while the entry is being completed, the field is read plainly and
  // `onFollowed` never runs.
  if (!p.radio.on() || p.entry.completing) {
    co_await ReadEntryField(line, field, CallColumn, std::move(onEdit), nullptr, std::move(onNews));
    co_return;
  }
  // The closure keeps a reference to the context, so the caller's context must outlive this task.
  auto follow = [&p, onFollowed = std::move(onFollowed)] {
    if (!p.radio.movesSinceFollowed().any) return;
    FollowRadioOnLine(p);
    if (onFollowed) onFollowed();
  };
  // Takes a move made before the field opened, which would otherwise wait for the loop's first
  // news.
  follow();
  FieldNewsWatch onNewsThenFollow = [follow, onNews = std::move(onNews)](const std::string& text) {
    if (onNews) onNews(text);
    // A move made while text stands in the field is not marked as followed, so it stays pending
    // and is taken at the first news that finds the field empty.
    if (text.empty()) follow();
  };
  co_await ReadEntryField(line, field, CallColumn, std::move(onEdit), nullptr, std::move(onNewsThenFollow));
}

}  // namespace kvl
