// The setup screen: a numbered list of the station settings, edited one item at a time,
// saved to KVL.SYS with F3 and left towards the main screen or a restart.
#include "screens/setup_screen.h"

#include <filesystem>
#include <optional>
#include <string>
#include <utility>

#include "cw/cw_keyer.h"
#include "data/qso_text.h"
#include "data/setup_file.h"
#include "data/text.h"
#include "platform/clock.h"
#include "platform/directory_check.h"
#include "screens/setup_display.h"
#include "screens/setup_items.h"
#include "screens/setup_save.h"
#include "station/gmt_offset_check.h"
#include "station/log_session.h"
#include "station/notice_queue.h"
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
  FieldCall field;
};

Task<> ReadField(const SetupScreenContext& p, FieldCall& field, int row, int col, int width, FieldStyle style) {
  co_await GetFieldAt(p.screen, p.keys, field, {row, col, width, style, Colour::White, Colour::Black});
}

// The menu's next step after one answer; a valid item number is left in the session.
Task<SetupStep> AskForItem(const SetupScreenContext& p, SetupSession& session) {
  NormalColors(p.screen);
  p.screen.printAt(21, 10, "Enter item number to change or press ESC to exit...     ");
  FieldCall& field = session.field;
  co_await ReadField(p, field, 21, 61, 2, FieldStyle::Plain);
  if (field.key == KeyCode::Esc) co_return SetupStep::Leave;
  if (field.key == KeyCode::F3) co_return SetupStep::Save;
  if (field.key != KeyCode::Enter) co_return SetupStep::MenuPrompt;
  std::optional<SetupItem> item = MenuAnswer(field.text);
  if (!item) co_return SetupStep::MenuPrompt;
  session.item = *item;
  co_return SetupStep::EditItem;
}

Task<> RefuseLocation(const SetupScreenContext& p) {
  p.screen.setColors(Colour::White, Colour::Black);
  p.screen.printAt(6, SetupValueCol, p.settings.location);
  NormalColors(p.screen);
  p.screen.bell();
  co_await ShowMessage(p.screen, p.keys, "Invalid State or County", MessageKind::Note);
}

Task<> RefuseCall(const SetupScreenContext& p) {
  p.screen.setColors(Colour::White, Colour::Black);
  p.screen.printAt(5, SetupValueCol, CallText(p.settings.stationCall));
  NormalColors(p.screen);
  co_await ShowMessage(p.screen, p.keys, "A call sign cannot contain blanks", MessageKind::Problem);
}

// The data path's directory must be there and writable before anything is stored in it.
Task<bool> DataPathUsable(const SetupScreenContext& p, std::string typed) {
  const DataPathEntry entry = NormaliseDataPath(typed);
  std::string problem = entry.problem;
  if (problem.empty() && !entry.path.empty()) {
    std::filesystem::path directory(entry.path);
    if (directory.is_relative()) directory = p.workDir / directory;
    Status usable = CheckWritableDirectory(directory);
    if (!usable) problem = "Data path " + entry.path + ": " + usable.message();
  }
  if (problem.empty()) co_return true;
  NormalColors(p.screen);
  co_await ShowMessage(p.screen, p.keys, problem, MessageKind::Problem);
  co_return false;
}

// A sample letter on the speaker only, so the operator hears the new speed.
void SendSpeedSample(const SetupScreenContext& p) {
  p.keyer.keyingEnabled = false;
  p.keyer.cwText = "R";
  p.keyer.send(p.settings);
  p.keyer.keyingEnabled = true;
}

// What the new offset stamps now, left on row 24 without waiting for a key: the screen's own
// cells stay as they are.
void ShowStampOfAQsoNow(const SetupScreenContext& p, SetupSession& session) {
  p.screen.setColors(Colour::White, Colour::Black);
  p.screen.printAt(MessageLineRow, 1, FixedWidth(StampPreview(p.clock.read(), p.settings.gmtOffset), MessageLineWidth));
  NormalColors(p.screen);
  session.stampShown = true;
}

// A stamp shown for an earlier change would be stale by the next one.
void ClearStampShown(const SetupScreenContext& p, SetupSession& session) {
  if (!session.stampShown) return;
  NormalColors(p.screen);
  ClearMessageLine(p.screen);
  session.stampShown = false;
}

// A saved offset that stamps away from the system's UTC is told at the menu, as news.
void NoteSavedOffset(const SetupScreenContext& p) {
  if (std::optional<std::string> notice = GmtOffsetNotice(p.clock.read(), p.settings.gmtOffset)) {
    p.notices.post(std::move(*notice));
  }
}

void NoteAccepted(const SetupScreenContext& p, SetupSession& session) {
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
Task<> EditItem(const SetupScreenContext& p, SetupSession& session) {
  const SetupItemField place = SetupItemLayout(session.item);
  ClearStampShown(p, session);
  FieldCall& field = session.field;
  for (;;) {
    co_await ReadField(p, field, place.row, place.col, place.width, FieldStyle::Underscored);
    if (field.key == KeyCode::Esc || field.text.empty()) co_return;
    const std::string typed = field.text;
    bool usable = true;
    if (session.item == SetupItem::DataPath) usable = co_await DataPathUsable(p, typed);
    if (!usable) continue;
    if (StoreSetupItem(p.settings, session.item, typed) == ItemOutcome::Accepted) {
      NoteAccepted(p, session);
      co_return;
    }
    if (session.item == SetupItem::Location) co_await RefuseLocation(p);
    if (session.item == SetupItem::StationCall) co_await RefuseCall(p);
  }
}

float SideToneFrequency(double value) { return value > 0 && value < 40 ? 32767.0f : static_cast<float>(value); }

NextStep Leave(const SetupScreenContext& p, const SetupSession& session) {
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
  p.keyer.keyingEnabled = p.log.owns();
  return NextStep::MainScreenEntry;
}

}  // namespace

Task<NextStep> SetupScreen(SetupScreenContext p) {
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
        step = co_await AskForItem(p, session);
        break;
      case SetupStep::EditItem:
        co_await EditItem(p, session);
        step = SetupStep::ShowValues;
        break;
      case SetupStep::Save: {
        // KVL.SYS goes with the log: a KVL that does not own the log leaves it as it is.
        const bool heldElsewhere = co_await p.log.stillHeldElsewhere();
        if (heldElsewhere) {
          step = SetupStep::Leave;
          break;
        }
        // Staying after a failed save keeps a changed location from being lost to a restart.
        const std::filesystem::path setupPath = p.workDir / "KVL.SYS";
        const bool saved = co_await SaveSetupFile(p.screen, p.keys, p.setupFile, p.settings, setupPath);
        if (!saved) {
          step = SetupStep::ShowValues;
          break;
        }
        NoteSavedOffset(p);
        step = SetupStep::Leave;
        break;
      }
      case SetupStep::Leave:
        co_return Leave(p, session);
    }
  }
}

}  // namespace kvl
