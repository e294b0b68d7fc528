// The setup screen: a numbered list of the station settings, edited one item at a time,
// saved to KVL.SYS with F3 and left towards the main screen or a restart.
#include "screens/setup_screen.h"

#include <filesystem>
#include <optional>
#include <string>
#include <utility>

#include "data/qso_text.h"
#include "data/text.h"
#include "platform/directory_check.h"
#include "screens/setup_display.h"
#include "screens/setup_items.h"
#include "screens/setup_save.h"
#include "station/gmt_offset_check.h"
#include "station/open_log.h"
#include "ui/field_input.h"
#include "ui/message_line.h"

namespace kvl {
namespace {

enum class SetupStep { ShowValues, MenuPrompt, EditItem, Save, Leave };

// Lives only while the screen is open.
struct SetupSession {
  bool locationChanged = false;
  bool pathChanged = false;
  bool stampShown = false;  // row 24 shows the stamp of a QSO now
  SetupItem item = SetupItem::StationCall;
};

void ReadField(Program& p, int row, int col, int width, FieldStyle style) {
  GetFieldAt(p.screen, p.keyboard, p.field, {row, col, width, style, Colour::White, Colour::Black});
}

// The menu's next step after one answer; a valid item number is left in the session.
SetupStep AskForItem(Program& p, SetupSession& session) {
  NormalColors(p.screen);
  p.screen.printAt(21, 10, "Enter item number to change or press ESC to exit...     ");
  ReadField(p, 21, 61, 2, FieldStyle::Plain);
  if (p.field.key == KeyCode::Esc) return SetupStep::Leave;
  if (p.field.key == KeyCode::F3) return SetupStep::Save;
  if (p.field.key != KeyCode::Enter) return SetupStep::MenuPrompt;
  std::optional<SetupItem> item = MenuAnswer(p.field.text);
  if (!item) return SetupStep::MenuPrompt;
  session.item = *item;
  return SetupStep::EditItem;
}

void RefuseLocation(Program& p) {
  p.screen.setColors(Colour::White, Colour::Black);
  p.screen.printAt(6, SetupValueCol, p.settings.location);
  NormalColors(p.screen);
  p.screen.bell();
  ShowMessage(p.screen, p.keyboard, "Invalid State or County", MessageKind::Note);
}

void RefuseCall(Program& p) {
  p.screen.setColors(Colour::White, Colour::Black);
  p.screen.printAt(5, SetupValueCol, CallText(p.settings.stationCall));
  NormalColors(p.screen);
  ShowMessage(p.screen, p.keyboard, "A call sign cannot contain blanks", MessageKind::Problem);
}

// The data path's directory must be there and writable before anything is stored in it.
bool DataPathUsable(Program& p, std::string_view typed) {
  const DataPathEntry entry = NormaliseDataPath(typed);
  std::string problem = entry.problem;
  if (problem.empty() && !entry.path.empty()) {
    std::filesystem::path directory(entry.path);
    if (directory.is_relative()) directory = p.workDir / directory;
    Status usable = CheckWritableDirectory(directory);
    if (!usable) problem = "Data path " + entry.path + ": " + usable.message();
  }
  if (problem.empty()) return true;
  NormalColors(p.screen);
  ShowMessage(p.screen, p.keyboard, problem, MessageKind::Problem);
  return false;
}

// A sample letter on the speaker only, so the operator hears the new speed.
void SendSpeedSample(Program& p) {
  p.keyer.keyingEnabled = false;
  p.keyer.cwText = "R";
  p.keyer.send(p.settings);
  p.keyer.keyingEnabled = true;
}

// What the new offset stamps now, left on row 24 without waiting for a key: the screen's own
// cells stay as they are.
void ShowStampOfAQsoNow(Program& p, SetupSession& session) {
  p.screen.setColors(Colour::White, Colour::Black);
  p.screen.printAt(MessageLineRow, 1, FixedWidth(StampPreview(p.clock.read(), p.settings.gmtOffset), MessageLineWidth));
  NormalColors(p.screen);
  session.stampShown = true;
}

// A stamp shown for an earlier change would be stale by the next one.
void ClearStampShown(Program& p, SetupSession& session) {
  if (!session.stampShown) return;
  NormalColors(p.screen);
  ClearMessageLine(p.screen);
  session.stampShown = false;
}

// A saved offset that stamps away from the system's UTC is told at the menu, as news.
void NoteSavedOffset(Program& p) {
  if (std::optional<std::string> notice = GmtOffsetNotice(p.clock.read(), p.settings.gmtOffset)) {
    p.notices.post(std::move(*notice));
  }
}

void NoteAccepted(Program& p, SetupSession& session) {
  switch (session.item) {
    case SetupItem::Location:
      session.locationChanged = true;
      break;
    case SetupItem::GmtOffset:
      ShowStampOfAQsoNow(p, session);
      break;
    case SetupItem::CwSpeed:
      SendSpeedSample(p);
      break;
    case SetupItem::DataPath:
      session.pathChanged = session.pathChanged || !p.settings.dataPath.empty();
      break;
    default:
      break;
  }
}

// Asks for the item until a value is accepted, or Esc or an empty answer leaves it as it is.
void EditItem(Program& p, SetupSession& session) {
  const SetupItemField field = SetupItemLayout(session.item);
  ClearStampShown(p, session);
  for (;;) {
    ReadField(p, field.row, field.col, field.width, FieldStyle::Underscored);
    if (p.field.key == KeyCode::Esc || p.field.text.empty()) return;
    const std::string typed = p.field.text;
    if (session.item == SetupItem::DataPath && !DataPathUsable(p, typed)) continue;
    if (StoreSetupItem(p.settings, session.item, typed) == ItemOutcome::Accepted) {
      NoteAccepted(p, session);
      return;
    }
    if (session.item == SetupItem::Location) RefuseLocation(p);
    if (session.item == SetupItem::StationCall) RefuseCall(p);
  }
}

float SideToneFrequency(double value) { return value > 0 && value < 40 ? 32767.0f : static_cast<float>(value); }

NextStep Leave(Program& p, const SetupSession& session) {
  NormalColors(p.screen);
  ApplyColorRules(p.settings);
  if (session.locationChanged) return NextStep::Restart;
  if (session.pathChanged) {
    // The redraw opens the log at the new path.
    p.session.requestReopen();
    return NextStep::MainScreenEntry;
  }
  p.settings.SideToneHz = SideToneFrequency(p.settings.sideToneValue);
  ComputeCwTicks(p.settings);
  p.keyer.keyingEnabled = OwnsLog(p);
  return NextStep::MainScreenEntry;
}

}  // namespace

NextStep SetupScreen(Program& p) {
  SetupSession session;
  DrawSetupLayout(p.screen);
  SetupStep step = SetupStep::ShowValues;
  for (;;) {
    switch (step) {
      case SetupStep::ShowValues:
        DrawSetupValues(p.screen, p.settings);
        step = SetupStep::MenuPrompt;
        break;
      case SetupStep::MenuPrompt:
        step = AskForItem(p, session);
        break;
      case SetupStep::EditItem:
        EditItem(p, session);
        step = SetupStep::ShowValues;
        break;
      case SetupStep::Save:
        // KVL.SYS goes with the log: a KVL that does not own the log leaves it as it is.
        if (LogHeldElsewhere(p)) {
          step = SetupStep::Leave;
          break;
        }
        // Staying after a failed save keeps a changed location from being lost to a restart.
        if (!SaveSetupFile(p)) {
          step = SetupStep::ShowValues;
          break;
        }
        NoteSavedOffset(p);
        step = SetupStep::Leave;
        break;
      case SetupStep::Leave:
        return Leave(p, session);
    }
  }
}

}  // namespace kvl
