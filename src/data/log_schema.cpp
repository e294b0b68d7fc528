// Bringing a KVL.MDB up to the table and indexes the log needs, inside one transaction.
#include "data/log_schema.h"

#include <cstdint>
#include <span>
#include <string>
#include <utility>
#include <vector>

#include "data/qso_uuid.h"
#include "data/station_call.h"
#include "data/text.h"

namespace kvl {
namespace {

std::string CreateTableSql() {
  std::string sql = "CREATE TABLE IF NOT EXISTS QSOS (";
  for (std::size_t i = 0; i < LogColumns.size(); ++i) {
    sql += (i ? ", " : "") + std::string(LogColumns[i]) + " TEXT";
  }
  return sql + ")";
}

std::string CreateIndexSql(const LogIndexDefinition& index) {
  std::string sql = "CREATE INDEX " + std::string(index.name) + " ON QSOS(";
  for (std::size_t i = 0; i < index.keys().size(); ++i) {
    sql += (i ? ", " : "") + std::string(LogColumns[static_cast<std::size_t>(index.keys()[i])]);
  }
  return sql + ")";
}

// One text column per row of a query with at most one bound text.
bool QueryTexts(SqliteConnection& db, const char* sql, std::string_view parameter, std::vector<std::string>& out) {
  SqliteStatement statement;
  if (statement.prepare(db, sql) != SQLITE_OK) return false;
  auto use = statement.use();
  if (!parameter.empty() && !statement.bindText(1, parameter)) return false;
  int rc;
  while ((rc = statement.step()) == SQLITE_ROW) out.push_back(statement.columnText(0));
  return rc == SQLITE_DONE;
}

// SQLite names ignore letter case.
bool SameName(std::string_view a, std::string_view b) { return ToUpper(a) == ToUpper(b); }

bool HasColumn(const std::vector<std::string>& columns, std::string_view wanted) {
  for (const std::string& column : columns) {
    if (SameName(column, wanted)) return true;
  }
  return false;
}

enum class Found { Missing, Matches, Differs, Failed };

Found TableState(SqliteConnection& db) {
  std::vector<std::string> types;
  if (!QueryTexts(db, "SELECT type FROM sqlite_schema WHERE name = ?1 COLLATE NOCASE", "QSOS", types)) {
    return Found::Failed;
  }
  if (types.empty()) return Found::Missing;
  if (types.front() != "table") return Found::Differs;
  std::vector<std::string> columns;
  if (!QueryTexts(db, "SELECT name FROM pragma_table_info(?1)", "QSOS", columns)) return Found::Failed;
  for (std::size_t i = 0; i < RecordColumnCount; ++i) {
    if (!HasColumn(columns, LogColumns[i])) return Found::Differs;
  }
  return Found::Matches;
}

// A log from before the columns beside the record gets them, empty (NULL) for its QSOs.
bool AddMissingColumns(SqliteConnection& db) {
  std::vector<std::string> columns;
  if (!QueryTexts(db, "SELECT name FROM pragma_table_info(?1)", "QSOS", columns)) return false;
  for (std::size_t i = RecordColumnCount; i < LogColumns.size(); ++i) {
    if (HasColumn(columns, LogColumns[i])) continue;
    // Names are our own constants, never text from the file.
    if (db.execute(("ALTER TABLE QSOS ADD COLUMN " + std::string(LogColumns[i]) + " TEXT").c_str()) != SQLITE_OK) {
      return false;
    }
  }
  return true;
}

// Rows without a BaseCall (every QSO of an older log, or one stored by an older program)
// get it from their Callsign, so the dupe check's one seek finds them.
bool FillBaseCalls(SqliteConnection& db) {
  SqliteStatement missing, fill;
  if (missing.prepare(db, "SELECT rowid, Callsign FROM QSOS WHERE BaseCall IS NULL") != SQLITE_OK ||
      fill.prepare(db, "UPDATE QSOS SET BaseCall = ?1 WHERE rowid = ?2") != SQLITE_OK) {
    return false;
  }
  std::vector<std::pair<std::int64_t, std::string>> rows;
  {
    auto use = missing.use();
    int rc;
    while ((rc = missing.step()) == SQLITE_ROW) rows.emplace_back(missing.columnInt64(0), missing.columnText(1));
    if (rc != SQLITE_DONE) return false;
  }
  for (const auto& [rowid, call] : rows) {
    auto use = fill.use();
    if (!fill.bindText(1, StationCall(call)) || !fill.bindInt64(2, rowid) || fill.step() != SQLITE_DONE) return false;
  }
  return true;
}

Found IndexState(SqliteConnection& db, const LogIndexDefinition& index) {
  std::vector<std::string> tables;
  if (!QueryTexts(db, "SELECT tbl_name FROM sqlite_schema WHERE type = 'index' AND name = ?1 COLLATE NOCASE",
                  index.name, tables)) {
    return Found::Failed;
  }
  if (tables.empty()) return Found::Missing;
  std::vector<std::string> columns;
  if (!QueryTexts(db, "SELECT name FROM pragma_index_info(?1)", index.name, columns)) return Found::Failed;
  if (!SameName(tables.front(), "QSOS") || columns.size() != index.keys().size()) return Found::Differs;
  for (std::size_t i = 0; i < columns.size(); ++i) {
    if (!SameName(columns[i], LogColumns[static_cast<std::size_t>(index.keys()[i])])) return Found::Differs;
  }
  return Found::Matches;
}

bool EnsureIndex(SqliteConnection& db, const LogIndexDefinition& index) {
  switch (IndexState(db, index)) {
    case Found::Matches:
      return true;
    case Found::Differs:
      // Names are our own constants, never text from the file.
      if (db.execute(("DROP INDEX " + std::string(index.name)).c_str()) != SQLITE_OK) return false;
      [[fallthrough]];
    case Found::Missing:
      return db.execute(CreateIndexSql(index).c_str()) == SQLITE_OK;
    case Found::Failed:
      return false;
  }
  return false;
}

bool ReadUserVersion(SqliteConnection& db, int& version) {
  SqliteStatement statement;
  if (statement.prepare(db, "PRAGMA user_version") != SQLITE_OK) return false;
  auto use = statement.use();
  if (statement.step() != SQLITE_ROW) return false;
  version = static_cast<int>(statement.columnInt64(0));
  return true;
}

// The highest Seq so far seeds an empty KVLSEQ, so a log from before the table loses
// nothing; a log that has its row is not written to.
bool AddLastSeqTable(SqliteConnection& db) {
  if (db.execute("CREATE TABLE IF NOT EXISTS KVLSEQ (LastSeq INTEGER)") != SQLITE_OK) return false;
  std::vector<std::string> rows;
  if (!QueryTexts(db, "SELECT count(*) FROM KVLSEQ", {}, rows) || rows.empty()) return false;
  if (rows.front() != "0") return true;
  return db.execute("INSERT INTO KVLSEQ (LastSeq) SELECT coalesce(max(CAST(Seq AS INTEGER)), 0) FROM QSOS") ==
         SQLITE_OK;
}

// A QSO's version outlives its place on the list for the server, so an edit of a QSO the
// server has is a newer version than the one it has. The versions still waiting seed it.
bool AddVersionTable(SqliteConnection& db) {
  return db.execute("CREATE TABLE IF NOT EXISTS KVLVER (Uuid TEXT PRIMARY KEY, Version INTEGER NOT NULL)") ==
             SQLITE_OK &&
         db.execute("INSERT OR IGNORE INTO KVLVER (Uuid, Version) SELECT Uuid, Version FROM KVLOUT") == SQLITE_OK;
}

// Made whatever the version says, as KVLSEQ is. Only identified QSOs are kept unique, so the
// QSOs of a log of one position, all without one, stay as they are.
bool AddSharedLogTables(SqliteConnection& db) {
  return db.execute("CREATE TABLE IF NOT EXISTS KVLOUT (Uuid TEXT PRIMARY KEY, Version INTEGER NOT NULL)") ==
             SQLITE_OK &&
         db.execute("CREATE TABLE IF NOT EXISTS KVLSYNC (LastChange INTEGER NOT NULL)") == SQLITE_OK &&
         db.execute("INSERT INTO KVLSYNC (LastChange) SELECT 0 WHERE NOT EXISTS (SELECT 1 FROM KVLSYNC)") ==
             SQLITE_OK &&
         db.execute("CREATE UNIQUE INDEX IF NOT EXISTS Uuididx ON QSOS(Uuid) WHERE Uuid <> ''") == SQLITE_OK &&
         AddVersionTable(db);
}

// A log is told from every other by an identifier made once, when it is first opened by a
// program that knows of it: a copy (the backup, a log put back from it) carries it, a new log
// after F5 gets its own. One row; a table emptied by another program gets a new one.
bool AddLogIdentity(SqliteConnection& db) {
  if (db.execute("CREATE TABLE IF NOT EXISTS KVLIDENT (LogId TEXT NOT NULL)") != SQLITE_OK) return false;
  std::vector<std::string> rows;
  if (!QueryTexts(db, "SELECT count(*) FROM KVLIDENT", {}, rows) || rows.empty()) return false;
  if (rows.front() != "0") return true;
  SqliteStatement insert;
  if (insert.prepare(db, "INSERT INTO KVLIDENT (LogId) VALUES (?1)") != SQLITE_OK) return false;
  auto use = insert.use();
  return insert.bindText(1, NewQsoUuid()) && insert.step() == SQLITE_DONE;
}

// Every writer of QSOS (the entry line, the shared log's feed, another program) leaves the
// rowid it touched in KVLCHANGES with a number higher than any before, so the backup copy
// takes only what changed since it was written. One row per rowid: a later change of a QSO
// takes the place of the earlier, so the journal never holds more rows than rowids ever used.
// No statement of a trigger may meet a conflict, as the statement that fires it would choose
// how the conflict goes (an INSERT OR IGNORE into QSOS would drop the journal's row).
std::string NoteChangeSql(const std::string& rowid) {
  const std::string next = "(SELECT coalesce(max(Change), 0) + 1 FROM KVLCHANGES)";
  return "UPDATE KVLCHANGES SET Change = " + next + " WHERE QsoRowid = " + rowid +
         "; INSERT INTO KVLCHANGES (QsoRowid, Change) SELECT " + rowid + ", " + next +
         " WHERE NOT EXISTS (SELECT 1 FROM KVLCHANGES WHERE QsoRowid = " + rowid + "); ";
}

// BaseCall is the store's own reading of Callsign, filled in again at every open wherever it
// is missing: filling it in for a large older log must not note every row of it.
std::string ColumnsButBaseCall() {
  std::string columns;
  for (std::size_t i = 0; i < LogColumns.size(); ++i) {
    if (static_cast<int>(i) == BaseCallColumn) continue;
    columns += (columns.empty() ? "" : ", ") + std::string(LogColumns[i]);
  }
  return columns;
}

bool AddChangeJournal(SqliteConnection& db) {
  const std::string statements[] = {
      "CREATE TABLE IF NOT EXISTS KVLCHANGES (QsoRowid INTEGER PRIMARY KEY, Change INTEGER NOT NULL)",
      "CREATE INDEX IF NOT EXISTS Changeidx ON KVLCHANGES(Change)",
      "CREATE TRIGGER IF NOT EXISTS KvlInserted AFTER INSERT ON QSOS BEGIN " + NoteChangeSql("new.rowid") + "END",
      // Both rowids, should an update give the QSO another (the same one is noted twice).
      "CREATE TRIGGER IF NOT EXISTS KvlUpdated AFTER UPDATE OF " + ColumnsButBaseCall() + " ON QSOS BEGIN " +
          NoteChangeSql("old.rowid") + NoteChangeSql("new.rowid") + "END",
      "CREATE TRIGGER IF NOT EXISTS KvlDeleted AFTER DELETE ON QSOS BEGIN " + NoteChangeSql("old.rowid") + "END",
  };
  for (const std::string& sql : statements) {
    if (db.execute(sql.c_str()) != SQLITE_OK) return false;
  }
  return true;
}

// A position remembers which server's log its changes came from and whose QSOs it logs, so a
// server put back or replaced, and a position number changed, are noticed; and a log made by
// F5 the log it replaces, whose position number it takes over. Empty until then.
bool AddSyncOrigin(SqliteConnection& db) {
  std::vector<std::string> columns;
  if (!QueryTexts(db, "SELECT name FROM pragma_table_info(?1)", "KVLSYNC", columns)) return false;
  for (std::string_view column : std::span(SyncColumns).subspan(1)) {
    if (HasColumn(columns, column)) continue;
    // Names are our own constants, never text from the file.
    if (db.execute(("ALTER TABLE KVLSYNC ADD COLUMN " + std::string(column) + " TEXT NOT NULL DEFAULT ''").c_str()) !=
        SQLITE_OK) {
      return false;
    }
  }
  return true;
}

// Forward only: a log written by a newer program keeps its version. The table is made
// again whatever the version says, should another program have dropped or emptied it.
bool Migrate(SqliteConnection& db) {
  int version = 0;
  if (!ReadUserVersion(db, version) || !AddLastSeqTable(db) || !AddSharedLogTables(db) || !AddLogIdentity(db) ||
      !AddChangeJournal(db) || !AddSyncOrigin(db)) {
    return false;
  }
  if (version >= LogSchemaVersion) return true;
  return db.execute(("PRAGMA user_version = " + std::to_string(LogSchemaVersion)).c_str()) == SQLITE_OK;
}

}  // namespace

SchemaResult EnsureLogSchema(SqliteConnection& db) {
  SqliteTransaction transaction(db, "BEGIN IMMEDIATE");
  // The reason is taken before the transaction rolls back and SQLite forgets it.
  auto failed = [&db] { return SchemaResult{SchemaCheck::Failed, db.errorCode(), db.errorText()}; };
  if (!transaction.begun()) return failed();
  switch (TableState(db)) {
    case Found::Differs:
      return SchemaResult{SchemaCheck::NotALog, SQLITE_OK, {}};
    case Found::Failed:
      return failed();
    case Found::Missing:
      if (db.execute(CreateTableSql().c_str()) != SQLITE_OK) return failed();
      break;
    case Found::Matches:
      break;
  }
  if (!AddMissingColumns(db)) return failed();
  for (const LogIndexDefinition& index : LogIndexes) {
    if (!EnsureIndex(db, index)) return failed();
  }
  if (!FillBaseCalls(db) || !Migrate(db)) return failed();
  if (!transaction.commit()) return failed();
  return SchemaResult{};
}

}  // namespace kvl
