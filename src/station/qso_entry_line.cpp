// Drawing on the entry line and row 24 in the colours the line uses.
#include "station/qso_entry_line.h"

#include <string>
#include <utility>

#include "cw/function_key_messages.h"
#include "station/open_log.h"
#include "ui/field_input.h"

namespace kvl {
namespace {

constexpr int LineEndCol = 56;

}  // namespace

void UseEntryColors(Screen& screen, const StationSettings& settings) {
  screen.setColors(settings.foreground, settings.logBackground);
}

void BlankEntryLine(Screen& screen, const StationSettings& settings, int col) {
  UseEntryColors(screen, settings);
  screen.printAt(EntryRow, col, std::string(static_cast<std::size_t>(LineEndCol - col + 1), ' '));
}

void PrintEntryValue(Screen& screen, const StationSettings& settings, int col, std::string_view text) {
  UseEntryColors(screen, settings);
  screen.printAt(EntryRow, col, text);
}

Task<> ReadEntryField(Program& p, FieldCall& field, EntryColumn column, FieldEditWatch onEdit, FieldFullWatch onFull,
                      FieldNewsWatch onNews) {
  SharedNewsWelcome news(p);
  FieldNewsWatch onAnyNews = [&p, onNews = std::move(onNews)](const std::string& text) {
    TakeSharedNews(p);
    if (onNews) onNews(text);
  };
  co_await GetFieldAt(p.screen, p.keys, field,
                      {EntryRow, column.col, column.width, FieldStyle::Underscored, p.settings.foreground,
                       p.settings.logBackground, FieldCharacters::PrintableAscii},
                      std::move(onEdit), std::move(onFull), std::move(onAnyNews));
}

void SetEntryMode(Program& p, const std::string& mode) {
  p.entry.mode = mode;
  p.entry.cwActive = mode == "CW" && p.settings.cwSpeed > 0;
  // Only the owner of the log keys the transmitter; another KVL would key it twice.
  if (p.entry.cwActive) p.keyer.keyingEnabled = OwnsLog(p);
}

void ShowEntryKeyBar(Screen& screen, const CwMessageTexts& cwMessages, bool cwLabels) {
  ShowKeyBar(screen, cwLabels ? CwKeyBarLabels(cwMessages) : KeyBar{}, 1);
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
  line.screen.printAt(MessageLineRow, 1, text.substr(0, MessageLineWidth));
  UseEntryColors(line.screen, line.settings);
  line.entry.refusalShown = true;
}

void ClearRefusal(const EntryLineView& line) {
  if (!line.entry.refusalShown) return;
  line.entry.refusalShown = false;
  ClearMessageLine(line.screen, line.settings);
  if (line.entry.dupeShown) ShowDupeMessage(line, false);
}

Task<> ShowProblem(const EntryLineView& line, std::string text) {
  line.screen.setColors(Colour::White, Colour::Black);
  co_await ShowMessage(line.screen, line.keys, std::move(text), MessageKind::Problem);
  // The acknowledged message took row 24 from the dupe warning, which still applies.
  if (line.entry.dupeShown) ShowDupeMessage(line, false);
  UseEntryColors(line.screen, line.settings);
}

}  // namespace kvl
