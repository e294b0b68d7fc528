// Between two counties of the host state the multiplier list stays the state list, so the
// new location takes effect at once; any other change of location rebuilds the lists through
// the setup screen's restart.
#include "screens/county_change.h"

#include <string>
#include <utility>

#include "data/setup_file.h"
#include "data/text.h"
#include "platform/screen.h"
#include "rules/location_hints.h"
#include "rules/vocabulary.h"
#include "screens/qso_entry_rules.h"
#include "screens/setup_save.h"
#include "station/gps_link.h"
#include "station/open_log.h"
#include "ui/field_input.h"
#include "ui/message_fit.h"

namespace kvl {
namespace {

constexpr std::string_view Prompt = "New county: ";
constexpr int CountyWidth = 5;
// Near a line the field takes the line's two counties, "SCLA/SMAT".
constexpr int PairWidth = 2 * CountyWidth + 1;

// A refusal stands right of the field that asks again, two blanks after it.
constexpr int RefusalColumn(int fieldWidth) { return static_cast<int>(Prompt.size()) + fieldWidth + 3; }

// The host state's counties, whatever list the station's own location gives it.
const MultiplierChoice Counties{"", &CountyList};

enum class Answer { Cancelled, Refused, LeavesTheState, County, Pair };

struct TypedCounty {
  Answer answer = Answer::Cancelled;
  std::string code;
};

Answer Judge(const std::string& code) {
  if (MultiplierNumber(Counties, code) > 0) return Answer::County;
  if (IsValidStationLocation(code) && !DetermineHomeLocation(code).inState()) return Answer::LeavesTheState;
  return Answer::Refused;  // no location at all, or the host state itself
}

std::string RefusalOf(const std::string& code) {
  if (IsValidStationLocation(code)) return code + " is a state, not a county";
  return LocationRefusal(HintForRefusedSingleLocation(Counties, code));
}

// `offered` is the GPS receiver's county, which Enter on the empty field takes; empty for none.
Task<TypedCounty> AskForCounty(const CountyChangeContext& p, FieldCall& field, std::string refusal,
                               const std::string& offered) {
  p.screen.setColors(Colour::LightGray, Colour::Black);
  ClearMessageLine(p.screen);
  p.screen.printAt(MessageLineRow, 1, std::string(Prompt));
  const std::string beside = refusal.empty() && !offered.empty() ? "Enter: " + offered + " from the GPS" : refusal;
  const int width = p.gps.linePair() ? PairWidth : CountyWidth;
  if (!beside.empty()) {
    const int col = RefusalColumn(width);
    p.screen.setColors(Colour::White, Colour::Black);
    p.screen.printAt(MessageLineRow, col, FitMessage(beside, "", MessageLineWidth - static_cast<std::size_t>(col) + 1));
  }
  co_await GetFieldAt(p.screen, p.keys, field,
                      {MessageLineRow, static_cast<int>(Prompt.size()) + 1, width, FieldStyle::Underscored,
                       Colour::White, Colour::Black});
  std::string code = ToUpper(TrimRight(field.text));
  if (code.empty()) code = offered;
  // Only Enter hands the code in: any other key keeps the county, and the menu takes it.
  if (field.key != KeyCode::Enter || code.empty()) co_return TypedCounty{Answer::Cancelled, code};
  if (p.gps.isLinePair(code)) co_return TypedCounty{Answer::Pair, code};
  co_return TypedCounty{Judge(code), code};
}

Task<std::string> MoveTo(const CountyChangeContext& p, std::string county) {
  // KVL.SYS goes with the log: only the KVL that holds it writes the setup.
  bool heldElsewhere = !p.log.owns();
  if (!heldElsewhere) heldElsewhere = co_await p.log.stillHeldElsewhere();
  if (heldElsewhere) co_return "County not changed: another KVL holds the log";
  const std::string before = p.settings.location;
  p.settings.location = county;
  const std::filesystem::path setupPath = p.workDir / "KVL.SYS";
  const bool saved = co_await SaveSetupFile(p.screen, p.keys, p.setupFile, p.settings, setupPath);
  if (!saved) {
    p.settings.location = before;
    co_return "";  // the failed save was told and acknowledged
  }
  p.gps.dropPair();
  co_return "Station location now " + county;
}

// The station's county stays saved as the first of the pair, which it sends alone again once
// the receiver is clear of the line.
Task<std::string> TakePair(const CountyChangeContext& p, std::string pair) {
  const std::string first = pair.substr(0, pair.find('/'));
  if (first != p.settings.location) {
    std::string moved = co_await MoveTo(p, first);
    if (p.settings.location != first) co_return moved;
  }
  p.gps.takePair(pair);
  co_return StationOnLineText(pair);
}

}  // namespace

Task<CountyChangeEnd> ChangeCounty(CountyChangeContext p) {
  if (!p.multipliers.inState()) co_return CountyChangeEnd{"F4 is for in-state stations: F3 Setup changes a state"};
  FieldCall field;
  const std::optional<std::string> gpsCounty = p.gps.countyNow();
  const std::string offered = gpsCounty && *gpsCounty != p.settings.location ? *gpsCounty : std::string();
  std::string refusal;
  for (;;) {
    const TypedCounty typed = co_await AskForCounty(p, field, refusal, offered);
    switch (typed.answer) {
      case Answer::Cancelled:
        co_return CountyChangeEnd{"", field.key};
      case Answer::Refused:
        p.screen.bell();
        refusal = RefusalOf(typed.code);
        continue;
      case Answer::LeavesTheState:
        co_return CountyChangeEnd{typed.code + " is out of state: F3 Setup changes it", field.key};
      case Answer::County: {
        std::string answer = co_await MoveTo(p, typed.code);
        co_return CountyChangeEnd{std::move(answer), field.key};
      }
      case Answer::Pair: {
        std::string answer = co_await TakePair(p, typed.code);
        co_return CountyChangeEnd{std::move(answer), field.key};
      }
    }
  }
}

}  // namespace kvl
