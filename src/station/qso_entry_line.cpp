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

void UseEntryColors(Program& p) { p.screen.setColors(p.settings.foreground, p.settings.logBackground); }

void BlankEntryLine(Program& p, int col) {
  UseEntryColors(p);
  p.screen.printAt(EntryRow, col, std::string(static_cast<std::size_t>(LineEndCol - col + 1), ' '));
}

void PrintEntryValue(Program& p, int col, std::string_view text) {
  UseEntryColors(p);
  p.screen.printAt(EntryRow, col, text);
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

void ShowEntryKeyBar(Program& p, bool cwLabels) {
  ShowKeyBar(p.screen, cwLabels ? CwKeyBarLabels(p.cwMessages) : KeyBar{}, 1);
}

void ClearMessageLine(Program& p) {
  p.screen.setColors(Colour::LightGray, Colour::Black);
  ClearMessageLine(p.screen);
  UseEntryColors(p);
}

void ShowDupeMessage(Program& p, bool beep) {
  if (beep) p.screen.bell();
  p.screen.setColors(Colour::White, Colour::Black);
  p.screen.printAt(MessageLineRow, 1, DupeMessage(p.multipliers, p.entry.dupeResult, p.entry.call));
  UseEntryColors(p);
}

void ShowRefusal(Program& p, std::string_view text) {
  ClearMessageLine(p);
  p.screen.setColors(Colour::White, Colour::Black);
  p.screen.printAt(MessageLineRow, 1, text.substr(0, MessageLineWidth));
  UseEntryColors(p);
  p.entry.refusalShown = true;
}

void ClearRefusal(Program& p) {
  if (!p.entry.refusalShown) return;
  p.entry.refusalShown = false;
  ClearMessageLine(p);
  if (p.entry.dupeShown) ShowDupeMessage(p, false);
}

Task<> ShowProblem(Program& p, std::string text) {
  p.screen.setColors(Colour::White, Colour::Black);
  co_await ShowMessage(p.screen, p.keys, std::move(text), MessageKind::Problem);
  // The acknowledged message took row 24 from the dupe warning, which still applies.
  if (p.entry.dupeShown) ShowDupeMessage(p, false);
  UseEntryColors(p);
}

}  // namespace kvl
