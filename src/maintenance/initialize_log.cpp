// F5: the Initialize dialog, which deletes KVL.DAT and KVL.MDB, creates them empty and restarts.
#include "maintenance/initialize_log.h"

#include <filesystem>
#include <optional>
#include <string>
#include <system_error>

#include "console/field_input.h"
#include "console/main_screen.h"
#include "console/message_fit.h"
#include "console/open_log.h"
#include "console/shared_log_feed.h"
#include "data/text.h"

namespace kvl {
namespace {

// At a shared position the log holds the whole station's QSOs, and the new one is filled
// again from the server: the question names what the operator is about to start over.
void AskAtSharedPosition(Program& p) {
  const std::optional<int> count = p.log.recordCount();
  p.screen.printAt(8, 18, "Station log: " + (count ? std::to_string(*count) : std::string("?")) + " QSOs");
  p.screen.printAt(9, 18, "Refill from server? Yes/No:");
}

std::string AskToInitialize(Program& p) {
  Screen& s = p.screen;
  s.setColors(15, 0);
  DrawBox(s, 7, 15, 4, 37, 5, "");
  s.setColors(7, 0);
  if (p.sharedLog.settings && p.log.sharedPosition()) {
    AskAtSharedPosition(p);
  } else {
    s.printAt(9, 18, "Initialize Log File? Yes/No:");
  }
  FieldCall& field = p.field;
  GetFieldAt(s, p.keyboard, field, {9, 47, 3, FieldStyle::Plain, 15, 0});
  return ToUpper(field.text);
}

void ShowFailure(Program& p, const std::string& message) {
  p.screen.setColors(7, 0);
  ClearMessageLine(p.screen);
  ShowMessage(p.screen, p.keyboard, message, MessageKind::Problem);
}

bool DeleteDataFile(Program& p, std::string_view name) {
  std::error_code error;
  std::filesystem::remove(p.dataFile(name), error);
  if (!error) return true;
  ShowFailure(p, FitMessage("Cannot delete " + p.settings.dataPath + std::string(name) + ": ", error.message()));
  return false;
}

// Only the owner of the log may empty it: another KVL may be logging into these very files.
bool MayEmptyTheLog(Program& p) {
  const Status locked = ClaimLog(p);
  if (locked) return true;
  ShowFailure(p, p.session.lock.heldElsewhere() ? LogInUseText(p)
                                                : DataFileMessage(p, "Cannot lock", "KVL.LCK", locked));
  return false;
}

// The journal goes before the database: a journal left beside a fresh database would be
// played back into it.
bool DeleteLogFiles(Program& p) {
  for (std::string_view name : {"KVL.DAT", "KVL.MDB-journal", "KVL.MDB-wal", "KVL.MDB-shm", "KVL.MDB"}) {
    if (!DeleteDataFile(p, name)) return false;
  }
  return true;
}

// At a shared position the new log takes over the position of the one it replaces, and is
// refilled from the server at its first connect: this position's QSOs come back, its numbers
// go on after them, and the other positions' QSOs arrive again.
void KeepPositionOfReplacedLog(Program& p, const std::string& replaced) {
  if (!p.log.sharedPosition() || replaced.empty()) return;
  if (Status kept = p.log.rememberReplacedLog(replaced); !kept) {
    ShowFailure(p, FitMessage("Cannot keep the shared log's position: ", kept.message()));
  }
}

// Stops at the first failure: whatever could not be replaced stays as it was, and the
// restart opens it again.
void EmptyTheLog(Program& p) {
  if (!MayEmptyTheLog(p)) return;
  if (Status kept = p.backup.keepLastCopy(p.dataFile("KVL.MDB")); !kept) ShowFailure(p, FitMessage("Cannot keep ", kept.message()));
  const std::string replaced = p.log.logIdentity().value_or("");
  p.log.close();
  p.totalsFile.close();
  if (!DeleteLogFiles(p)) return;
  p.screen.printAt(MessageLineRow, 1, "Please wait while KVL.MDB is created...");
  Status created = p.log.create(p.dataFile("KVL.MDB"));
  if (!created) {
    ShowFailure(p, DataFileMessage(p, "Cannot create", "KVL.MDB", created));
    return;
  }
  KeepPositionOfReplacedLog(p, replaced);
  Status opened = p.totalsFile.open(p.dataFile("KVL.DAT"));
  if (!opened) ShowFailure(p, DataFileMessage(p, "Cannot create", "KVL.DAT", opened));
}

}  // namespace

NextStep InitializeLog(Program& p) {
  const std::string answer = AskToInitialize(p);
  if (p.field.key != KeyCode::Esc && answer == "YES") EmptyTheLog(p);

  p.screen.setColors(7, 0);
  DrawMainFrame(p, FrameKind::ForInitialize);
  DrawMultiplierBox(p);
  DrawScoreBox(p);
  p.screen.setColors(7, 0);
  if (answer != "YES") return NextStep::MainMenuEntry;
  // A typed YES restarts even when the field was left with Esc and nothing was deleted; but
  // the log of another KVL was left alone, and a restart would only say so a second time.
  return p.session.lock.heldElsewhere() ? NextStep::MainScreenEntry : NextStep::Restart;
}

}  // namespace kvl
