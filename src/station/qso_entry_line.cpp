// Drawing on the entry line and row 24 in the colours the line uses.
#include "station/qso_entry_line.h"

#include <string>
#include <utility>

#include "cw/cw_keyer.h"
#include "cw/function_key_messages.h"
#include "data/cw_message_file.h"
#include "data/setup_file.h"
#include "rules/dupe_rule.h"
#include "station/qso_entry_state.h"
#include "ui/field_input.h"
#include "ui/message_line.h"

namespace kvl {
namespace {

// Draws and reads the fields on row 16 and shares row 24 between the dupe warning, refusals and
// problems. Functions that take other colours for row 24 put the entry colours back before they
// finish. Two flags in QsoEntryState settle what row 24 holds: refusalShown is set and cleared
// here, while dupeShown is only read, to bring the warning back once something else has covered
// it.
constexpr int LineEndCol = 56;

}  // namespace

void UseEntryColors(Screen& screen, const StationSettings& settings) {
  screen.setColors(settings.foreground, settings.logBackground);
}

void BlankEntryLine(Screen& screen, const StationSettings& settings, int col) {
  UseEntryColors(screen, settings);
  // Both ends count: from column 44 this prints 56 - 44 + 1 = 13 spaces. col may be at most 57,
  // which prints nothing, as the count must not be negative when cast.
  screen.printAt(EntryRow, col, std::string(static_cast<std::size_t>(LineEndCol - col + 1), ' '));
}

void PrintEntryValue(Screen& screen, const StationSettings& settings, int col, std::string_view text) {
  UseEntryColors(screen, settings);
  screen.printAt(EntryRow, col, text);
}

// The view and field are references held across the wait for keys, so both must outlive the task.
Task<> ReadEntryField(const EntryLineView& line, FieldCall& field, EntryColumn column, FieldEditWatch onEdit,
                      FieldFullWatch onFull, FieldNewsWatch onNews) {
  co_await GetFieldAt(line.screen, line.keys, field,
                      {EntryRow, column.col, column.width, FieldStyle::Underscored, line.settings.foreground,
                       line.settings.logBackground, FieldCharacters::PrintableAscii},
                      std::move(onEdit), std::move(onFull), std::move(onNews));
}

void SetEntryMode(QsoEntryState& entry, const StationSettings& settings, CwKeyer& keyer, bool ownsLog,
                  const std::string& mode, bool voiceMessages) {
  entry.mode = mode;
  // A speed of 0 leaves the Morse keys off even in CW. The two modes exclude each other, so
  // cwActive and voiceActive are never both true.
  entry.cwActive = mode == "CW" && settings.cwSpeed > 0;
  entry.voiceActive = mode == "PH" && voiceMessages;
  // Another KVL would key the transmitter twice.
  if (entry.cwActive) keyer.keyingEnabled = ownsLog;
}

void ShowEntryKeyBar(Screen& screen, const CwMessageTexts& cwMessages, bool cwLabels, std::string_view enterMark) {
  KeyBar labels = cwLabels ? CwKeyBarLabels(cwMessages) : KeyBar{};
  // The mark replaces a label only when the CW labels are shown; without them it is ignored.
  if (cwLabels && !enterMark.empty()) labels.back() = std::string(enterMark);
  ShowKeyBar(screen, labels, 1);
}

void ClearMessageLine(Screen& screen, const StationSettings& settings) {
  screen.setColors(Colour::LightGray, Colour::Black);
  ClearMessageLine(screen);
  UseEntryColors(screen, settings);
}

void ShowDupeMessage(const EntryLineView& line, bool beep) {
  if (beep) line.screen.bell();
  line.screen.setColors(Colour::White, Colour::Black);
  line.screen.printAt(MessageLineRow, 1, DupeMessage(line.multipliers, line.entry.dupeResult, line.entry.call));
  UseEntryColors(line.screen, line.settings);
}

void ShowRefusal(const EntryLineView& line, std::string_view text) {
  ClearMessageLine(line.screen, line.settings);
  line.screen.setColors(Colour::White, Colour::Black);
  // Text longer than the row is cut to its width.
  line.screen.printAt(MessageLineRow, 1, text.substr(0, MessageLineWidth));
  UseEntryColors(line.screen, line.settings);
  line.entry.refusalShown = true;
}

void ClearRefusal(const EntryLineView& line) {
  // Without a refusal on show, row 24 may hold something else, which must not be blanked.
  if (!line.entry.refusalShown) return;
  line.entry.refusalShown = false;
  ClearMessageLine(line.screen, line.settings);
  if (line.entry.dupeShown) ShowDupeMessage(line, false);
}

// The text is taken by value so that the coroutine owns it while it waits for the key.
Task<> ShowProblem(const EntryLineView& line, std::string text) {
  line.screen.setColors(Colour::White, Colour::Black);
  co_await ShowMessage(line.screen, line.keys, std::move(text), MessageKind::Problem);
  // The acknowledged message took row 24 from the dupe warning, which still applies.
  if (line.entry.dupeShown) ShowDupeMessage(line, false);
  // Needed when no dupe warning was redrawn, since only that path has already restored the
  // colours.
  UseEntryColors(line.screen, line.settings);
}

}  // namespace kvl
