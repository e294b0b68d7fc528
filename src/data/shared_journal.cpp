// The journal's statements are prepared with the store's, once per open; the few that are
// rare are prepared where they are used.
#include "data/shared_journal.h"

#include <utility>

namespace kvl {

// Keeps two records in the log's database: which QSO changes still wait for the server, and how
// far the server's own changes have been applied. A local change raises the QSO's version and
// copies it to the waiting list, and a confirmed one is removed by QSO and version together. The
// constructor runs no SQL; prepare() must succeed before the member statements are used. The
// connection is held by reference and must outlive the journal.
SharedJournal::SharedJournal(SqliteConnection& db, std::filesystem::path file) : db_(db), file_(std::move(file)) {}

bool SharedJournal::prepare() {
  bool ok = true;
  auto prepare = [&](SqliteStatement& statement, const char* sql) {
    // After the first failure the rest are skipped, so the connection's error still belongs to the
    // statement that failed.
    ok = ok && statement.prepare(db_, sql) == SQLITE_OK;
  };
  prepare(raiseVersion_,
          "INSERT INTO KVLVER (Uuid, Version) VALUES (?1, 1) ON CONFLICT (Uuid) DO UPDATE SET Version = Version + 1");
  // The version is copied from KVLVER, so raiseVersion_ must have run first. The WHERE also keeps
  // SQLite from reading ON CONFLICT as a join condition.
  prepare(queue_,
          "INSERT INTO KVLOUT (Uuid, Version) SELECT Uuid, Version FROM KVLVER WHERE Uuid = ?1"
          " ON CONFLICT (Uuid) DO UPDATE SET Version = excluded.Version");
  prepare(waitingCount_, "SELECT count(*) FROM KVLOUT");
  prepare(sent_, "DELETE FROM KVLOUT WHERE Uuid = ?1 AND Version = ?2");
  prepare(lastChange_, "SELECT max(LastChange) FROM KVLSYNC");
  prepare(setLastChange_, "UPDATE KVLSYNC SET LastChange = ?1");
  return ok;
}

Status SharedJournal::sqliteFailure() const {
  // Reads the connection's latest error, so it has to be called before any other SQL runs there.
  return Status::Failure(CodeOfSqlite(db_.errorCode()), file_.string() + ": " + db_.errorText());
}

// Every change is a new version, also of a QSO whose earlier version has left the list.
Status SharedJournal::queue(const std::string& uuid) {
  // The order matters: the version is raised, then copied to the list. A failure at the second
  // step leaves the raised version for the caller's transaction to undo.
  for (SqliteStatement* statement : {&raiseVersion_, &queue_}) {
    auto use = statement->use();
    if (!statement->bindText(1, uuid) || statement->step() != SQLITE_DONE) return sqliteFailure();
  }
  return Status::Ok();
}

std::optional<int> SharedJournal::waitingCount(int& code) {
  auto use = waitingCount_.use();
  // On success the caller finds SQLITE_ROW in code, not SQLITE_OK.
  code = waitingCount_.step();
  if (code != SQLITE_ROW) return std::nullopt;
  return static_cast<int>(waitingCount_.columnInt64(0));
}

Status SharedJournal::markSent(const std::string& uuid, std::int64_t version) {
  auto use = sent_.use();
  // If version 3 was sent and the QSO has since become version 4, no row matches and version 4
  // stays listed. That still ends in SQLITE_DONE, so the result is Ok.
  if (!sent_.bindText(1, uuid) || !sent_.bindInt64(2, version) || sent_.step() != SQLITE_DONE) return sqliteFailure();
  return Status::Ok();
}

SharedJournal::WaitingLookUp::WaitingLookUp(SharedJournal& journal) {
  (void)statement_.prepare(journal.db_, "SELECT 1 FROM KVLOUT WHERE Uuid = ?1");
}

std::optional<bool> SharedJournal::WaitingLookUp::holds(const std::string& uuid) {
  // The constructor drops the result of its prepare; a failure shows here, as an unknown answer
  // rather than as "not waiting".
  if (!statement_.isPrepared()) return std::nullopt;
  auto use = statement_.use();
  if (!statement_.bindText(1, uuid)) return std::nullopt;
  const int rc = statement_.step();
  if (rc != SQLITE_ROW && rc != SQLITE_DONE) return std::nullopt;
  return rc == SQLITE_ROW;
}

std::optional<std::int64_t> SharedJournal::lastApplied() {
  auto use = lastChange_.use();
  // max() gives a row even for an empty table, and its NULL reads as 0.
  if (lastChange_.step() != SQLITE_ROW) return std::nullopt;
  return lastChange_.columnInt64(0);
}

Status SharedJournal::setLastApplied(std::int64_t change) {
  auto use = setLastChange_.use();
  if (!setLastChange_.bindInt64(1, change) || setLastChange_.step() != SQLITE_DONE) return sqliteFailure();
  return Status::Ok();
}

Status SharedJournal::startOverFrom(const std::string& serverId) {
  SqliteStatement statement;
  // One statement sets both columns, so the cursor is not left counting another server's changes.
  if (statement.prepare(db_, "UPDATE KVLSYNC SET LastChange = 0, ServerId = ?1") != SQLITE_OK) return sqliteFailure();
  auto use = statement.use();
  if (!statement.bindText(1, serverId) || statement.step() != SQLITE_DONE) return sqliteFailure();
  return Status::Ok();
}

std::optional<std::string> SharedJournal::syncText(std::string_view column) {
  SqliteStatement statement;
  // The column is one of our own names, never text from the file.
  if (statement.prepare(db_, "SELECT " + std::string(column) + " FROM KVLSYNC LIMIT 1") != SQLITE_OK) {
    return std::nullopt;
  }
  auto use = statement.use();
  const int rc = statement.step();
  // A table without a row reads as an empty text, the same as a column holding none; nothing is
  // kept for a failed read.
  if (rc == SQLITE_DONE) return std::string();
  if (rc != SQLITE_ROW) return std::nullopt;
  return statement.columnText(0);
}

Status SharedJournal::setSyncText(std::string_view column, const std::string& text) {
  SqliteStatement statement;
  // The column is one of our own names; the text is bound.
  if (statement.prepare(db_, "UPDATE KVLSYNC SET " + std::string(column) + " = ?1") != SQLITE_OK) {
    return sqliteFailure();
  }
  auto use = statement.use();
  if (!statement.bindText(1, text) || statement.step() != SQLITE_DONE) return sqliteFailure();
  return Status::Ok();
}

}  // namespace kvl
