// Between two counties of the host state the multiplier list stays the state list, so the
// new location takes effect at once; any other change of location rebuilds the lists through
// the setup screen's restart.
#include "setup/county_change.h"

#include <string>

#include "console/field_input.h"
#include "console/open_log.h"
#include "data/text.h"
#include "rules/vocabulary.h"
#include "setup/setup_save.h"

namespace kvl {
namespace {

constexpr std::string_view Prompt = "New county: ";
constexpr int CountyWidth = 5;

enum class Answer { Cancelled, Refused, LeavesTheState, County };

struct TypedCounty {
  Answer answer = Answer::Cancelled;
  std::string code;
};

TypedCounty AskForCounty(Program& p) {
  p.screen.setColors(7, 0);
  ClearMessageLine(p.screen);
  p.screen.printAt(MessageLineRow, 1, std::string(Prompt));
  GetFieldAt(p.screen, p.keyboard, p.field,
             {MessageLineRow, static_cast<int>(Prompt.size()) + 1, CountyWidth, FieldStyle::Underscored, 15, 0});
  const std::string code = ToUpper(TrimRight(p.field.text));
  if (p.field.key == KeyCode::Esc || code.empty()) return {Answer::Cancelled, code};
  if (!IsValidStationLocation(code)) return {Answer::Refused, code};
  if (!DetermineHomeLocation(code).inState()) return {Answer::LeavesTheState, code};
  return {Answer::County, code};
}

// The answer's field shares row 24 with the message; a shorter message must not leave its tail.
void Tell(Program& p, std::string_view text, MessageKind kind) {
  NormalColors(p.screen);
  ClearMessageLine(p.screen);
  ShowMessage(p.screen, p.keyboard, text, kind);
}

void MoveTo(Program& p, const std::string& county) {
  // KVL.SYS goes with the log: only the KVL that holds it writes the setup.
  if (!OwnsLog(p) || LogHeldElsewhere(p)) {
    Tell(p, "County not changed: another KVL holds the log", MessageKind::Problem);
    return;
  }
  const std::string before = p.settings.location;
  p.settings.location = county;
  if (!SaveSetupFile(p)) {
    p.settings.location = before;
    return;
  }
  Tell(p, "Station location now " + county, MessageKind::Note);
}

}  // namespace

void ChangeCounty(Program& p) {
  if (!p.multipliers.inState()) {
    Tell(p, "F4 is for in-state stations: F3 Setup changes a state", MessageKind::Note);
    return;
  }
  for (;;) {
    const TypedCounty typed = AskForCounty(p);
    switch (typed.answer) {
      case Answer::Cancelled:
        return;
      case Answer::Refused:
        p.screen.bell();
        Tell(p, "Invalid County", MessageKind::Note);
        continue;
      case Answer::LeavesTheState:
        Tell(p, typed.code + " is out of state: F3 Setup changes it", MessageKind::Note);
        return;
      case Answer::County:
        MoveTo(p, typed.code);
        return;
    }
  }
}

}  // namespace kvl
