// The table QSOS and its indexes as KVL.MDB holds them: names, key columns, creation order.
#pragma once

#include <array>
#include <span>
#include <string>
#include <string_view>

#include "data/log_store.h"
#include "data/qso_columns.h"
#include "data/sqlite_handles.h"

namespace kvl {

// The QSO's columns (QsoColumns: the record's eight in record order, then those kept beside
// it), then the log's own; a column number is a position in this list.
inline constexpr std::array<std::string_view, QsoColumns.size() + 3> LogColumns = [] {
  std::array<std::string_view, QsoColumns.size() + 3> names{};
  for (std::size_t i = 0; i < QsoColumns.size(); ++i) names[i] = QsoColumns[i].logName;
  names[QsoColumns.size()] = "BaseCall";
  names[QsoColumns.size() + 1] = "Position";
  names[QsoColumns.size() + 2] = "Uuid";
  return names;
}();
// The record's own columns come first; a log from before the others gets them added, empty.
inline constexpr std::size_t RecordColumnCount = 8;
// The store fills BaseCall from Callsign itself, so it always names the station. Its index
// keeps one station's calls in Callsign order, as the scan of Callidx met them.
inline constexpr int BaseCallColumn = static_cast<int>(QsoColumns.size());
inline constexpr int CallsignColumn = 4;
// In a shared log the position that logged the QSO (one digit) and the QSO's own identifier;
// both empty in a log of one position. Posidx holds each position's QSOs in Seq order.
inline constexpr int PositionColumn = BaseCallColumn + 1;
inline constexpr int UuidColumn = BaseCallColumn + 2;
static_assert(LogColumns[CallsignColumn] == "Callsign" && LogColumns[BaseCallColumn] == "BaseCall" &&
              LogColumns[PositionColumn] == "Position" && LogColumns[UuidColumn] == "Uuid");

// The indexes of QSOS, in the order they are created; each walk of the store follows one.
enum class LogIndex { Callidx, Seqidx, Bandidx, Modeidx, Multidx, Dupidx, Baseidx, Posidx };

struct LogIndexDefinition {
  LogIndex index;
  std::string_view name;
  std::array<int, 3> columns;  // column numbers in key order; only the first `keyCount` count
  int keyCount;
  std::span<const int> keys() const { return std::span<const int>(columns.data(), static_cast<std::size_t>(keyCount)); }
};

// In the order the indexes are created.
inline constexpr std::array<LogIndexDefinition, 8> LogIndexes{{
    {LogIndex::Callidx, "Callidx", {4, 0, 0}, 1},
    {LogIndex::Seqidx, "Seqidx", {0, 0, 0}, 1},
    {LogIndex::Bandidx, "Bandidx", {1, 0, 0}, 1},
    {LogIndex::Modeidx, "Modeidx", {2, 0, 0}, 1},
    {LogIndex::Multidx, "Multidx", {6, 0, 0}, 1},
    {LogIndex::Dupidx, "Dupidx", {2, 1, 4}, 3},
    {LogIndex::Baseidx, "Baseidx", {BaseCallColumn, 4, 0}, 2},
    {LogIndex::Posidx, "Posidx", {PositionColumn, 0, 0}, 2},
}};

// The definitions are listed in the order of the enumeration, so an index is its position.
inline const LogIndexDefinition& DefinitionOf(LogIndex index) { return LogIndexes[static_cast<std::size_t>(index)]; }
static_assert([] {
  for (std::size_t i = 0; i < LogIndexes.size(); ++i) {
    if (static_cast<std::size_t>(LogIndexes[i].index) != i) return false;
  }
  return true;
}());

// The schema version PRAGMA user_version records: 1 adds the table KVLSEQ, one row whose
// LastSeq is the highest sequence number ever stored, kept when that QSO is deleted; 2 adds
// the columns after the record's eight, BaseCall filled for the QSOs already logged; 3 adds
// Position and Uuid and the shared log's tables: KVLOUT, the changes of this position not yet
// on the server, and KVLSYNC, one row whose LastChange is the server's last change applied;
// 4 adds KVLIDENT, one row whose LogId (a random UUID) names this log wherever it is copied;
// 5 adds KVLCHANGES, the change journal: per rowid of QSOS ever inserted, updated or deleted,
// the number of its last change (Change, higher than every earlier one), kept by triggers;
// 6 adds KVLVER, the last version given each of this position's QSOs, kept once it is sent;
// 7 adds KVLSYNC's ServerId, the identity of the server's log the changes came from,
// Position, the position whose QSOs this log logs, and Replaces, the identity of the log
// F5 replaced with this one; 8 adds MyLat and MyLon, where the station stood, empty (NULL)
// for the QSOs already logged.
inline constexpr int LogSchemaVersion = 8;

// The columns of the one row of KVLSYNC: the last server change applied (schema 3), then the
// origin of the changes (schema 7, see LogSchemaVersion).
inline constexpr std::array<std::string_view, 4> SyncColumns{"LastChange", "ServerId", "Position", "Replaces"};

enum class SchemaCheck { Ready, NotALog, Failed };

struct SchemaResult {
  SchemaCheck check = SchemaCheck::Ready;
  int code = SQLITE_OK;  // SQLite's result code and text when the check Failed
  std::string reason;
};

// Creates the table and whichever of the indexes are missing (an index of one of our names
// over other columns is made again), and brings an older log up to LogSchemaVersion; an
// object QSOS without our columns is someone else's.
SchemaResult EnsureLogSchema(SqliteConnection& db);

}  // namespace kvl
