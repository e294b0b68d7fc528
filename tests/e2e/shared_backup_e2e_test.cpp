// The built kvl under tmux at a shared position with a backup directory: the QSOs another
// position logs, edits and deletes, and this position's own QSOs taken back from the server
// at a connect, reach the backup copy without waiting for a QSO of this position's.
#include <gtest/gtest.h>

#include <sqlite3.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <string>
#include <vector>

#include "data/qso_text.h"
#include "data/qso_uuid.h"
#include "data/sqlite_handles.h"
#include "e2e/fault_support.h"
#include "e2e/tmux_session.h"
#include "support/postgres_server.h"
#include "support/sample_log.h"
#include "support/temp_dir.h"
#include "sync/pg_session.h"
#include "sync/server_log.h"

namespace kvl::test {
namespace {

using namespace std::chrono_literals;
namespace fs = std::filesystem;

// Each QSO of a log as call, band and mode, read straight from the file with SQLite, so a
// read of the copy never writes to it.
std::vector<std::string> QsosIn(const fs::path& file) {
  std::vector<std::string> qsos;
  SqliteConnection db;
  if (!fs::exists(file) || db.open(file, SQLITE_OPEN_READONLY) != SQLITE_OK) return qsos;
  SqliteStatement statement;
  if (statement.prepare(db, "SELECT Callsign || '|' || Band || '|' || Mode FROM QSOS ORDER BY 1") != SQLITE_OK) {
    return qsos;
  }
  auto use = statement.use();
  while (statement.step() == SQLITE_ROW) qsos.push_back(statement.columnText(0));
  return qsos;
}

SharedChange NewChange(int position, Qso qso) {
  SharedChange change;
  change.uuid = NewQsoUuid();
  change.position = position;
  change.qso = std::move(qso);
  return change;
}

TEST(SharedBackupEndToEnd, QsosFromTheServerReachTheBackupCopyWithoutAQsoOfThisPosition) {
  if (!TmuxSession::Available()) GTEST_SKIP() << "tmux is not installed";
  const std::optional<std::string> binary = BuiltKvl();
  if (!binary) GTEST_SKIP() << "KVL_BINARY does not name the built kvl";
  if (std::optional<std::string> why = PostgresServer::Unavailable()) GTEST_SKIP() << *why;
  PostgresServer server;
  PgSession other;
  ASSERT_TRUE(other.connect(server.url(), std::chrono::steady_clock::now() + 5s));
  ASSERT_EQ(EnsureServerSchema(other, std::chrono::steady_clock::now() + 5s).check, ServerCheck::Ready);
  // A QSO of position 2 the server holds and its fresh KVL.MDB lacks: the connect takes it back.
  std::vector<Qso> sample = SampleQsos(5, 5);
  ASSERT_TRUE(SendChanges(other, std::vector<SharedChange>{NewChange(2, sample[0])}, 5s));

  TempDir dir;
  WriteStation(dir.path(), Station("N6XX", "CA"));
  fs::create_directory(dir / "usb");
  WriteFileBytes(dir / "KVL.INI",
                 "[backup]\r\npath = usb\r\n[shared-log]\r\nurl = " + server.url() + "\r\nposition = 2\r\n");
  TmuxSession session(KvlLine(*binary, dir.path()), dir.path(), 110, 25);
  ASSERT_TRUE(MainMenuShown(session)) << session.capture();
  session.sendKeys({"F1"});
  for (const std::string field : {"cw", "20"}) {
    session.sendText(field);
    session.sendKeys({"Enter"});
  }
  const fs::path log = dir / "KVL.MDB", copy = dir / "usb" / "KVL.MDB";
  const auto copyFollows = [&](std::size_t qsos) {
    return session.waitUntil(
        [&](const std::string&) { return QsosIn(log).size() == qsos && QsosIn(copy) == QsosIn(log); }, 20s);
  };
  EXPECT_TRUE(copyFollows(1)) << "the QSO taken back: log " << QsosIn(log).size() << ", copy " << QsosIn(copy).size();

  // Position 1 logs three, then edits one and deletes another.
  std::vector<SharedChange> changes;
  for (int i = 1; i <= 3; ++i) changes.push_back(NewChange(1, sample[static_cast<std::size_t>(i)]));
  ASSERT_TRUE(SendChanges(other, changes, 5s));
  EXPECT_TRUE(copyFollows(4)) << "arrived QSOs: log " << QsosIn(log).size() << ", copy " << QsosIn(copy).size();
  SharedChange edit = changes[0];
  edit.qso->band = edit.qso->band == Band::B20 ? Band::B40 : Band::B20;
  SharedChange deletion = changes[1];
  deletion.qso.reset();
  ASSERT_TRUE(SendChanges(other, std::vector<SharedChange>{edit, deletion}, 5s));
  EXPECT_TRUE(copyFollows(3)) << "an edit and a deletion: log " << QsosIn(log).size() << ", copy "
                              << QsosIn(copy).size();
  const std::vector<std::string> held = QsosIn(copy);
  EXPECT_TRUE(std::any_of(held.begin(), held.end(), [&](const std::string& qso) {
    return qso.find("|" + std::string(BandText(edit.qso->band)) + "|") != std::string::npos &&
           qso.starts_with(edit.qso->call);
  })) << "the copy holds the edited band";
}

}  // namespace
}  // namespace kvl::test
