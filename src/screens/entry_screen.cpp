// The entry screen's box, its question, and its closing texts.
#include "screens/entry_screen.h"

#include <string>

#include "contest_files/entry_readiness.h"
#include "contest_files/impossible_times.h"
#include "data/setup_file.h"
#include "data/text.h"
#include "rules/vocabulary.h"
#include "ui/field_input.h"
#include "ui/key_inbox.h"
#include "ui/message_line.h"

namespace kvl {
namespace {

constexpr int LabelCol = 20, ValueCol = 38;
constexpr std::size_t SheetNames = 3;  // the summary, dupe sheet and listing share row 20

void ShowFact(Screen& s, int row, std::string_view label, const std::string& value) {
  NormalColors(s);
  s.printAt(row, LabelCol, label);
  s.setColors(Colour::White, Colour::Black);
  s.printAt(row, ValueCol, value);
}

void DrawEntryScreen(const EntryScreenContext& p) {
  Screen& s = p.screen;
  s.setColors(Colour::White, Colour::Black);
  DrawBox(s, 3, 18, 19, 45, 5, " Generate Contest Log Entry ");
  NormalColors(s);
  s.printAt(4, LabelCol, "If the following information is incorrect");
  s.printAt(5, LabelCol, "exit this screen and change the setup");
  s.printAt(6, LabelCol, "information using F3.");
  const StationSettings& settings = p.settings;
  const bool county = LookUpStationLocation(settings.location).home == "CA";
  ShowFact(s, 8, "Station Callsign: ", settings.stationCall);
  ShowFact(s, 9, "Station Location: ", settings.location + (county ? " (CA)" : ""));
  ShowFact(s, 10, "Contest date: ", settings.startDate);
  ShowFact(s, 11, "Contest start: ", settings.startTime + " GMT");
  NormalColors(s);
  s.printAt(13, LabelCol, "Print Contest Log Entry? Y-N:  ");
}

// Row 24 is the message line; whatever an earlier screen left there goes first.
Task<> ShowOnMessageLine(const EntryScreenContext& p, std::string text, MessageKind kind) {
  p.screen.setColors(Colour::LightGray, Colour::Black);
  ClearMessageLine(p.screen);
  co_await ShowMessage(p.screen, p.keys, std::string(text), kind);
}

// The report page is left out of the box: its name would run over the box's right side for a
// call of five characters; the README names it among F7's files.
std::vector<std::string> NamesInTheBox(const std::vector<std::string>& written) {
  std::vector<std::string> names;
  for (const std::string& name : written)
    if (!name.ends_with(".HTML")) names.push_back(name);
  return names;
}

std::string Joined(const std::vector<std::string>& names, std::size_t from, std::size_t to, std::string_view after,
                   std::string_view between) {
  std::string line;
  for (std::size_t i = from; i < to && i < names.size(); ++i) {
    if (i > from) line += between;
    line += names[i];
    line += after;
  }
  return line;
}

}  // namespace

Task<bool> AskToPrintEntry(const EntryScreenContext& p) {
  DrawEntryScreen(p);
  FieldCall field;
  co_await GetFieldAt(p.screen, p.keys, field, {13, 50, 1, FieldStyle::Plain, Colour::White, Colour::Black});
  co_return field.key != KeyCode::Esc&& ToUpper(field.text) == "Y";
}

Task<> ShowEntryFinished(const EntryScreenContext& p, const EntryFiles& files,
                         const std::vector<std::string>& impossibleTimes) {
  Screen& s = p.screen;
  const std::vector<std::string> names = NamesInTheBox(files.written());
  s.setColors(Colour::White, Colour::Black);
  s.printAt(18, LabelCol, "Your Contest Log Entry files have");
  s.printAt(19, LabelCol, "been generated.  The file names are:");
  s.printAt(20, LabelCol, Joined(names, 0, SheetNames, ",", "  "));
  // The export and the electronic entry files, whichever were written.
  if (names.size() > SheetNames) s.printAt(21, LabelCol, Joined(names, SheetNames, names.size(), "", ",  "));
  // Below the box: a log robot refuses a log for one such time.
  if (!impossibleTimes.empty()) {
    const std::string label = "Impossible times (F2): ";
    s.printAt(23, LabelCol, label + NamedQsos(impossibleTimes, Screen::Cols - LabelCol + 1 - label.size()));
  }
  co_await ShowOnMessageLine(p, EntryClosingMessage(p.settings), MessageKind::Note);
}

Task<> ShowEntryFailure(const EntryScreenContext& p, const Status& failure) {
  co_await ShowOnMessageLine(p, failure.message(), MessageKind::Problem);
}

}  // namespace kvl
