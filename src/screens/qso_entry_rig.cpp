// The call field waits on the loop itself rather than in the keyboard, so that a reading of the
// radio can end the wait as a key would; the field's own cells are never touched meanwhile.
#include "screens/qso_entry_rig.h"

#include <optional>

#include "station/qso_entry_line.h"

namespace kvl {
namespace {

class RadioNewsKeyboard : public Keyboard {
 public:
  RadioNewsKeyboard(Keyboard& keys, EventLoop& loop, const RadioLink& radio, const FieldCall& field)
      : keys_(keys), loop_(loop), radio_(radio), field_(field) {}

  Key read() override {
    for (;;) {
      if (std::optional<Key> key = keys_.poll()) return *key;
      if (field_.text.empty() && radio_.movesSinceFollowed().any) return Keys::News;
      loop_.runOnce();
    }
  }
  std::optional<Key> poll() override { return keys_.poll(); }
  void checkForTermination() override { keys_.checkForTermination(); }

 private:
  Keyboard& keys_;
  EventLoop& loop_;
  const RadioLink& radio_;
  const FieldCall& field_;
};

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
  PrintEntryValue(p, ModeColumn.col, p.entry.mode);
  PrintEntryValue(p, BandColumn.col, p.entry.band);
  ShowEntryKeyBar(p, p.entry.cwActive);
}

void ReadCallField(Program& p, FieldEditWatch onEdit) {
  if (!p.radio.on() || p.entry.completing) {
    ReadEntryField(p, CallColumn, std::move(onEdit));
    return;
  }
  RadioNewsKeyboard keys(p.keyboard, p.loop, p.radio, p.field);
  ReadEntryField(p, CallColumn, keys, std::move(onEdit));
}

}  // namespace kvl
