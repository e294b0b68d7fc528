// F5: the Initialize dialog, which deletes KVL.DAT and KVL.MDB, creates them empty and restarts.
#include "screens/initialize_log.h"

#include <chrono>
#include <filesystem>
#include <optional>
#include <string>
#include <system_error>

#include "data/log_backup.h"
#include "data/setup_file.h"
#include "data/text.h"
#include "station/log_session.h"
#include "station/main_screen.h"
#include "station/open_log.h"
#include "station/shared_log_feed.h"
#include "sync/pg_session.h"
#include "sync/server_identity.h"
#include "sync/server_log.h"
#include "ui/field_input.h"
#include "ui/message_fit.h"

namespace kvl {
namespace {

DataLocation DataOf(const InitializeLogContext& p) { return {p.workDir, p.settings.dataPath}; }

std::filesystem::path DataFile(const InitializeLogContext& p, std::string_view name) { return DataOf(p).file(name); }

// The boxes the dialog stood over, drawn from the log as it is now, emptied or not.
void RedrawBoxes(const InitializeLogContext& p) {
  const MainScreenColors colors = MainScreenColorsOf(p.settings);
  DrawMainFrame(p.screen, colors, FrameKind::ForInitialize);
  DrawMultiplierBox(p.screen, colors, p.multipliers, p.session.totals);
  // At a position of a shared log the counts are the whole shared log's.
  const ScoreCounts counts = p.session.log.sharedPosition() ? ScoreCounts::Station : ScoreCounts::Position;
  DrawScoreBox(p.screen, colors, p.session.totals, counts);
}

// At a shared position the log holds the whole station's QSOs, and the new one is filled
// again from the server: the question names what the operator is about to start over.
void AskAtSharedPosition(const InitializeLogContext& p) {
  const std::optional<int> count = p.session.log.recordCount();
  p.screen.printAt(8, 18, "Station log: " + (count ? std::to_string(*count) : std::string("?")) + " QSOs");
  p.screen.printAt(9, 18, "YES refill, NEW afresh:");
}

struct InitializeAnswer {
  std::string text;
  KeyCode key = KeyCode::Enter;
};

Task<InitializeAnswer> AskToInitialize(const InitializeLogContext& p) {
  Screen& s = p.screen;
  s.setColors(Colour::White, Colour::Black);
  DrawBox(s, 7, 15, 4, 37, 5, "");
  s.setColors(Colour::LightGray, Colour::Black);
  if (p.sharedLog.settings && p.session.log.sharedPosition()) {
    AskAtSharedPosition(p);
  } else {
    s.printAt(9, 18, "Initialize Log File? Yes/No:");
  }
  FieldCall field;
  co_await GetFieldAt(s, p.keys, field, {9, 47, 3, FieldStyle::Plain, Colour::White, Colour::Black});
  co_return InitializeAnswer{ToUpper(field.text), field.key};
}

Task<> ShowFailure(const InitializeLogContext& p, const std::string& message) {
  p.screen.setColors(Colour::LightGray, Colour::Black);
  ClearMessageLine(p.screen);
  co_await ShowMessage(p.screen, p.keys, message, MessageKind::Problem);
}

Task<bool> DeleteDataFile(const InitializeLogContext& p, std::string_view name) {
  std::error_code error;
  std::filesystem::remove(DataFile(p, name), error);
  if (!error) co_return true;
  co_await ShowFailure(p,
                       FitMessage("Cannot delete " + p.settings.dataPath + std::string(name) + ": ", error.message()));
  co_return false;
}

// Only the owner of the log may empty it: another KVL may be logging into these very files.
Task<bool> MayEmptyTheLog(const InitializeLogContext& p) {
  const Status locked = p.session.claim(DataOf(p));
  if (locked) co_return true;
  std::string problem = LogInUseText(DataOf(p));
  if (!p.session.lock.heldElsewhere()) problem = DataFileMessage(DataOf(p), "Cannot lock", "KVL.LCK", locked);
  co_await ShowFailure(p, problem);
  co_return false;
}

// The journal goes before the database: a journal left beside a fresh database would be
// played back into it.
Task<bool> DeleteLogFiles(const InitializeLogContext& p) {
  for (std::string_view name : {"KVL.DAT", "KVL.MDB-journal", "KVL.MDB-wal", "KVL.MDB-shm", "KVL.MDB"}) {
    const bool deleted = co_await DeleteDataFile(p, name);
    if (!deleted) co_return false;
  }
  co_return true;
}

// At a shared position the new log takes over the position of the one it replaces, and is
// refilled from the server at its first connect: this position's QSOs come back, its numbers
// go on after them, and the other positions' QSOs arrive again.
Task<> KeepPositionOfReplacedLog(const InitializeLogContext& p, const std::string& replaced) {
  if (!p.session.log.sharedPosition() || replaced.empty()) co_return;
  if (Status kept = p.session.log.rememberReplacedLog(replaced); !kept) {
    co_await ShowFailure(p, FitMessage("Cannot keep the shared log's position: ", kept.message()));
  }
}

// Stops at the first failure: whatever could not be replaced stays as it was, and the
// restart opens it again.
Task<> EmptyTheLog(const InitializeLogContext& p) {
  const bool mayEmpty = co_await MayEmptyTheLog(p);
  if (!mayEmpty) co_return;
  if (Status kept = p.backup.keepLastCopy(DataFile(p, "KVL.MDB")); !kept)
    co_await ShowFailure(p, FitMessage("Cannot keep ", kept.message()));
  const std::string replaced = p.session.log.logIdentity().value_or("");
  p.session.log.close();
  p.session.totalsFile.close();
  const bool deleted = co_await DeleteLogFiles(p);
  if (!deleted) co_return;
  p.screen.printAt(MessageLineRow, 1, "Please wait while KVL.MDB is created...");
  Status created = p.session.log.create(DataFile(p, "KVL.MDB"));
  if (!created) {
    co_await ShowFailure(p, DataFileMessage(DataOf(p), "Cannot create", "KVL.MDB", created));
    co_return;
  }
  co_await KeepPositionOfReplacedLog(p, replaced);
  Status opened = p.session.totalsFile.open(DataFile(p, "KVL.DAT"));
  if (!opened) co_await ShowFailure(p, DataFileMessage(DataOf(p), "Cannot create", "KVL.DAT", opened));
}

// The station's log on the server is emptied under a new identity, which every other
// position follows; nothing changes here when the server cannot do it.
Task<std::optional<std::string>> StartStationAfresh(const InitializeLogContext& p) {
  const auto within = [] { return std::chrono::steady_clock::now() + std::chrono::seconds(6); };
  PgSession server;
  std::string reason;
  if (Status connected = server.connect(p.sharedLog.settings->url, within()); !connected) {
    reason = connected.message();
  } else if (const ServerSchemaResult schema = EnsureServerSchema(server, within());
             schema.check != ServerCheck::Ready) {
    reason = schema.reason;
  } else if (std::optional<std::string> fresh = StartServerLogAfresh(server, within())) {
    co_return fresh;
  } else {
    reason = server.lastFailure().message();
  }
  co_await ShowFailure(p, FitMessage("Shared log not started afresh: ", reason));
  co_return std::nullopt;
}

Task<bool> KeepOldLog(const InitializeLogContext& p) {
  std::error_code error;
  std::filesystem::rename(DataFile(p, "KVL.MDB"), DataFile(p, "KVL.MDB.1"), error);
  if (!error) co_return true;
  co_await ShowFailure(p, FitMessage("Cannot keep KVL.MDB as KVL.MDB.1: ", error.message()));
  co_return false;
}

// At a shared position the old log is kept as KVL.MDB.1, and the new one takes over the
// position; started afresh, it belongs to the new server log from the first.
Task<> EmptySharedPosition(const InitializeLogContext& p, bool afresh) {
  const bool mayEmpty = co_await MayEmptyTheLog(p);
  if (!mayEmpty) co_return;
  // The old log's link sends nothing more, least of all into a log started afresh.
  p.sharedLog.link.reset();
  std::optional<std::string> fresh;
  if (afresh) {
    fresh = co_await StartStationAfresh(p);
    if (!fresh) co_return;
  }
  const std::string replaced = p.session.log.logIdentity().value_or("");
  p.session.log.close();
  p.session.totalsFile.close();
  for (std::string_view name : {"KVL.DAT", "KVL.MDB-journal", "KVL.MDB-wal", "KVL.MDB-shm"}) {
    const bool deleted = co_await DeleteDataFile(p, name);
    if (!deleted) co_return;
  }
  const bool kept = co_await KeepOldLog(p);
  if (!kept) co_return;
  p.screen.printAt(MessageLineRow, 1, "Please wait while KVL.MDB is created...");
  if (Status created = p.session.log.create(DataFile(p, "KVL.MDB")); !created) {
    co_await ShowFailure(p, DataFileMessage(DataOf(p), "Cannot create", "KVL.MDB", created));
    co_return;
  }
  co_await KeepPositionOfReplacedLog(p, replaced);
  if (fresh) {
    if (Status remembered = p.session.log.rememberServer(*fresh); !remembered) {
      co_await ShowFailure(p, FitMessage("Cannot keep the shared log's identity: ", remembered.message()));
    }
  }
  if (Status opened = p.session.totalsFile.open(DataFile(p, "KVL.DAT")); !opened) {
    co_await ShowFailure(p, DataFileMessage(DataOf(p), "Cannot create", "KVL.DAT", opened));
  }
}

}  // namespace

Task<NextStep> InitializeLog(InitializeLogContext p) {
  const bool shared = p.sharedLog.settings && p.session.log.sharedPosition();
  const InitializeAnswer typed = co_await AskToInitialize(p);
  std::string answer = typed.text;
  if (typed.key != KeyCode::Esc && shared && (answer == "YES" || answer == "NEW")) {
    co_await EmptySharedPosition(p, answer == "NEW");
    answer = "YES";
  } else if (typed.key != KeyCode::Esc && answer == "YES") {
    co_await EmptyTheLog(p);
  }

  p.screen.setColors(Colour::LightGray, Colour::Black);
  RedrawBoxes(p);
  p.screen.setColors(Colour::LightGray, Colour::Black);
  if (answer != "YES") co_return NextStep::MainMenuEntry;
  // A typed YES restarts even when the field was left with Esc and nothing was deleted; but
  // the log of another KVL was left alone, and a restart would only say so a second time.
  co_return p.session.lock.heldElsewhere() ? NextStep::MainScreenEntry : NextStep::Restart;
}

}  // namespace kvl
