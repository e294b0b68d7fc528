// The copy's connection attaches the log read-only as `src`, so every step is one SQL
// statement over both files, and the reads of the log all see the one commit the transaction
// began at. Only what changed is written: an update after one QSO touches the few pages that
// QSO's row, its index entries and its journal row live in, whatever the size of the log.
#include "data/log_copy_update.h"

#include <sqlite3.h>

#include <array>
#include <cstdint>
#include <cstdio>
#include <optional>
#include <span>
#include <string_view>

#include "data/log_schema.h"
#include "data/sqlite_handles.h"

namespace kvl {
namespace {

// The store's own commits hold the log only for the moment of a write.
constexpr int BusyTimeoutMs = 2000;

CopyUpdate Outcome(CopyUpdate::Outcome outcome, std::string reason = {}) {
  return CopyUpdate{outcome, std::move(reason)};
}

CopyUpdate Failure(const std::filesystem::path& file, const SqliteConnection& db) {
  return Outcome(CopyUpdate::Outcome::Failed, file.string() + ": " + db.errorText());
}

// A read-only URI for ATTACH; every byte that could mean something in a URI is escaped.
std::string ReadOnlyUri(const std::filesystem::path& file) {
  std::string uri = "file:";
  for (const unsigned char c : std::filesystem::absolute(file).string()) {
    const bool plain = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
                       std::string_view("/-._~").find(static_cast<char>(c)) != std::string_view::npos;
    if (plain) {
      uri += static_cast<char>(c);
    } else {
      char escaped[4];
      std::snprintf(escaped, sizeof escaped, "%%%02X", c);
      uri += escaped;
    }
  }
  return uri + "?mode=ro";
}

// Runs one statement, with the copy's mark bound to ?1 where it has one; the first row's
// first column (as text) when it returns rows.
std::optional<std::string> Run(SqliteConnection& db, const std::string& sql, std::int64_t mark = 0) {
  SqliteStatement statement;
  if (statement.prepare(db, sql) != SQLITE_OK) return std::nullopt;
  auto use = statement.use();
  if (sql.find("?1") != std::string::npos && !statement.bindInt64(1, mark)) return std::nullopt;
  const int rc = statement.step();
  if (rc == SQLITE_ROW) return statement.columnText(0);
  if (rc == SQLITE_DONE) return std::string();
  return std::nullopt;
}

std::string RowidAndLogColumns() {
  std::string columns = "rowid";
  for (std::string_view column : LogColumns) columns += ", " + std::string(column);
  return columns;
}

// Nothing is changed here: the copy's own identity is read before anything is written to it.
std::optional<CopyUpdate> RefusedCopy(SqliteConnection& db, const std::filesystem::path& copy) {
  const std::optional<std::string> isLog =
      Run(db, "SELECT count(*) FROM main.sqlite_schema WHERE type = 'table' AND name = 'QSOS' COLLATE NOCASE");
  if (!isLog) return Outcome(CopyUpdate::Outcome::NotThisLogs, copy.string() + " cannot be read: " + db.errorText());
  if (*isLog == "0") return Outcome(CopyUpdate::Outcome::NotThisLogs, copy.string() + " is not a KVL log");
  const std::optional<std::string> same =
      Run(db, "SELECT (SELECT LogId FROM main.KVLIDENT) = (SELECT LogId FROM src.KVLIDENT)");
  if (!same || *same != "1") {
    return Outcome(CopyUpdate::Outcome::NotThisLogs, copy.string() + " is another log, not this log's copy");
  }
  return std::nullopt;
}

// A copy of another schema (an older program's, or the log's after another program changed
// it) or a journal ahead of the log's (the log put back from an older copy) cannot follow.
bool FollowsChangeByChange(SqliteConnection& db, std::int64_t& mark) {
  const std::optional<std::string> copyVersion = Run(db, "PRAGMA main.user_version");
  const std::optional<std::string> logVersion = Run(db, "PRAGMA src.user_version");
  if (!copyVersion || !logVersion || *copyVersion != *logVersion) return false;
  const std::optional<std::string> sameSchema =
      Run(db,
          "SELECT NOT EXISTS (SELECT type, name, tbl_name, sql FROM main.sqlite_schema "
          "EXCEPT SELECT type, name, tbl_name, sql FROM src.sqlite_schema) "
          "AND NOT EXISTS (SELECT type, name, tbl_name, sql FROM src.sqlite_schema "
          "EXCEPT SELECT type, name, tbl_name, sql FROM main.sqlite_schema)");
  if (!sameSchema || *sameSchema != "1") return false;
  const std::optional<std::string> copyMark = Run(db, "SELECT coalesce(max(Change), 0) FROM main.KVLCHANGES");
  const std::optional<std::string> logMark = Run(db, "SELECT coalesce(max(Change), 0) FROM src.KVLCHANGES");
  if (!copyMark || !logMark) return false;
  mark = std::stoll(*copyMark);
  return std::stoll(*logMark) >= mark;
}

// Each QSO changed since the mark is taken out of the copy and put back as the log now holds
// it (or not at all, when it was deleted); the copy's triggers note that under numbers of the
// copy's own, which then give way to the log's, so the copy's journal is the log's.
constexpr std::string_view ChangedRowids = "(SELECT QsoRowid FROM src.KVLCHANGES WHERE Change > ?1)";

bool ApplyChangedQsos(SqliteConnection& db, std::int64_t mark) {
  const std::string changed(ChangedRowids);
  const std::string columns = RowidAndLogColumns();
  const std::array<std::string, 4> statements{
      "DELETE FROM main.QSOS WHERE rowid IN " + changed,
      "INSERT INTO main.QSOS (" + columns + ") SELECT " + columns + " FROM src.QSOS WHERE rowid IN " + changed,
      "DELETE FROM main.KVLCHANGES WHERE QsoRowid IN " + changed,
      "INSERT INTO main.KVLCHANGES (QsoRowid, Change) SELECT QsoRowid, Change FROM src.KVLCHANGES WHERE Change > ?1",
  };
  for (const std::string& sql : statements) {
    if (!Run(db, sql, mark)) return false;
  }
  return true;
}

// The small tables beside QSOS are made row for row (rowid included: KVLOUT's order is the
// order the server is sent its changes) the log's; a row that is the same is not written.
struct MirroredTable {
  std::string_view name;
  std::span<const std::string_view> columns;
};
constexpr std::array<std::string_view, 1> LastSeqColumns{"LastSeq"};
constexpr std::array<std::string_view, 2> VersionColumns{"Uuid", "Version"};
constexpr std::array<MirroredTable, 4> MirroredTables{{
    {"KVLSEQ", LastSeqColumns},
    {"KVLSYNC", SyncColumns},
    {"KVLOUT", VersionColumns},
    {"KVLVER", VersionColumns},
}};

bool MirrorTable(SqliteConnection& db, const MirroredTable& table) {
  const std::string name(table.name);
  std::string columns = "rowid", sameRow = "s.rowid = c.rowid";
  for (std::string_view named : table.columns) {
    const std::string column(named);
    columns += ", " + column;
    sameRow += " AND s." + column + " IS c." + column;
  }
  return Run(db, "DELETE FROM main." + name + " WHERE rowid IN (SELECT c.rowid FROM main." + name +
                     " c WHERE NOT EXISTS (SELECT 1 FROM src." + name + " s WHERE " + sameRow + "))") &&
         Run(db, "INSERT INTO main." + name + " (" + columns + ") SELECT " + columns + " FROM src." + name +
                     " s WHERE NOT EXISTS (SELECT 1 FROM main." + name + " c WHERE " + sameRow + ")");
}

// A log whose rowids were given out anew (a VACUUM by another program) would leave the copy's
// rows beside the log's: the copy then holds other QSOs or another number of them.
bool HoldsTheLogsQsos(SqliteConnection& db) {
  const std::optional<std::string> same =
      Run(db,
          "SELECT (SELECT count(*) FROM main.QSOS) = (SELECT count(*) FROM src.QSOS) "
          "AND (SELECT coalesce(max(rowid), 0) FROM main.QSOS) = (SELECT coalesce(max(rowid), 0) FROM src.QSOS)");
  return same && *same == "1";
}

}  // namespace

CopyUpdate UpdateCopy(const std::filesystem::path& log, const std::filesystem::path& copy) {
  SqliteConnection db;
  if (db.open(copy, SQLITE_OPEN_READWRITE | SQLITE_OPEN_URI) != SQLITE_OK) return Failure(copy, db);
  sqlite3_busy_timeout(db.get(), BusyTimeoutMs);
  {
    SqliteStatement attach;
    if (attach.prepare(db, "ATTACH ?1 AS src") != SQLITE_OK) return Failure(log, db);
    auto use = attach.use();
    if (!attach.bindText(1, ReadOnlyUri(log)) || attach.step() != SQLITE_DONE) return Failure(log, db);
  }
  if (db.execute("PRAGMA synchronous = FULL") != SQLITE_OK) return Failure(copy, db);
  SqliteTransaction transaction(db, "BEGIN");
  if (!transaction.begun()) return Failure(copy, db);
  if (std::optional<CopyUpdate> refused = RefusedCopy(db, copy)) return *refused;
  std::int64_t mark = 0;
  if (!FollowsChangeByChange(db, mark)) return Outcome(CopyUpdate::Outcome::NeedsWhole);
  // From here on the copy is known to be this log's: a copy that cannot be brought up to date
  // (a damaged page, a full disk) is written whole, which mends the one and tells the other.
  const CopyUpdate rewrite = Outcome(CopyUpdate::Outcome::NeedsWhole);
  if (!ApplyChangedQsos(db, mark)) return rewrite;
  for (const MirroredTable& table : MirroredTables) {
    if (!MirrorTable(db, table)) return rewrite;
  }
  if (!HoldsTheLogsQsos(db)) return rewrite;
  // A power cut in the commit leaves the copy as it was before or after it, never between.
  if (!transaction.commit()) return rewrite;
  return Outcome(CopyUpdate::Outcome::Updated);
}

}  // namespace kvl
