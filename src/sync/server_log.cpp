// The numbers are handed out by the program's own statements rather than a trigger: the one
// counter row is raised inside the transaction that stores the QSO, and its row lock, held
// to the commit, makes the numbers commit in their order, which a sequence would not. A
// reader that has seen a number has seen every lower one.
#include "sync/server_log.h"

#include <algorithm>
#include <array>
#include <string_view>

#include "data/qso_columns.h"
#include "data/text.h"
#include "sync/server_identity.h"

namespace kvl {
namespace {

// Every name and type a KVL log of this version has, as information_schema spells them.
const std::vector<std::vector<std::string>>& ExpectedColumns() {
  static const std::vector<std::vector<std::string>> columns = [] {
    std::vector<std::vector<std::string>> list = {
        {"kvl_last_change", "last", "bigint"}, {"kvl_log_version", "version", "integer"},
        {"kvl_qsos", "band", "text"},          {"kvl_qsos", "callsign", "text"},
        {"kvl_qsos", "change", "bigint"},      {"kvl_qsos", "deleted", "boolean"},
        {"kvl_qsos", "freq", "text"},          {"kvl_qsos", "gmt", "text"},
        {"kvl_qsos", "mode", "text"},          {"kvl_qsos", "multiplier", "text"},
        {"kvl_qsos", "mylat", "text"},         {"kvl_qsos", "mylon", "text"},
        {"kvl_qsos", "newmult", "text"},       {"kvl_qsos", "number", "text"},
        {"kvl_qsos", "position", "smallint"},  {"kvl_qsos", "qsodate", "text"},
        {"kvl_qsos", "sentloc", "text"},       {"kvl_qsos", "seq", "text"},
        {"kvl_qsos", "uuid", "uuid"},
    };
    std::sort(list.begin(), list.end());
    return list;
  }();
  return columns;
}

constexpr std::array<const char*, 5> CreateSql{
    "CREATE TABLE kvl_log_version (version integer NOT NULL)", "INSERT INTO kvl_log_version VALUES (1)",
    "CREATE TABLE kvl_last_change (last bigint NOT NULL)", "INSERT INTO kvl_last_change VALUES (0)",
    "CREATE TABLE kvl_qsos (uuid uuid PRIMARY KEY, position smallint NOT NULL CHECK (position BETWEEN 0 AND 9),"
    " change bigint NOT NULL UNIQUE, deleted boolean NOT NULL, seq text NOT NULL, band text NOT NULL,"
    " mode text NOT NULL, gmt text NOT NULL, callsign text NOT NULL, number text NOT NULL,"
    " multiplier text NOT NULL, newmult text NOT NULL, freq text NOT NULL, sentloc text NOT NULL,"
    " qsodate text NOT NULL, mylat text NOT NULL DEFAULT '', mylon text NOT NULL DEFAULT '')"};

// The columns added to kvl_qsos after its first version: a log's tables made before them get
// them, empty, so QSOs stored there keep being read and written.
constexpr std::array<std::string_view, 2> AddedQsoColumns{"mylat", "mylon"};

// The columns a log's tables of this version had before the AddedQsoColumns.
std::vector<std::vector<std::string>> ColumnsBeforeAdditions() {
  std::vector<std::vector<std::string>> columns;
  for (const std::vector<std::string>& column : ExpectedColumns()) {
    if (std::ranges::find(AddedQsoColumns, column[1]) == AddedQsoColumns.end()) columns.push_back(column);
  }
  return columns;
}

bool AddQsoColumns(PgSession& server, Deadline deadline) {
  for (std::string_view column : AddedQsoColumns) {
    // Names are our own constants, never text from the server.
    const std::string sql = "ALTER TABLE kvl_qsos ADD COLUMN " + std::string(column) + " text NOT NULL DEFAULT ''";
    if (!server.run(sql.c_str(), {}, deadline)) return false;
  }
  return true;
}

// The change number is taken in the statement that stores the change: one round trip each,
// which a slow link feels. A QSO of another position is never overwritten, whatever a
// position sends (its number is taken all the same, and stays unused).
// The QSO's columns are $3 on, in QsoColumns order (ChangeParameters).
std::string StoreSql() {
  std::string values, updates;
  for (std::size_t c = 0; c < QsoColumns.size(); ++c) {
    const std::string name(QsoColumns[c].serverName);
    values += ", $" + std::to_string(c + 3);
    updates += ", " + name + " = EXCLUDED." + name;
  }
  return "WITH counter AS (UPDATE kvl_last_change SET last = last + 1 RETURNING last)"
         " INSERT INTO kvl_qsos (uuid, position, change, deleted, " +
         ServerColumnList() + ") SELECT $1::uuid, $2::smallint, counter.last, false" + values +
         " FROM counter ON CONFLICT (uuid) DO UPDATE SET change = EXCLUDED.change, deleted = false" + updates +
         " WHERE kvl_qsos.position = EXCLUDED.position";
}
// The tombstone keeps the QSO's last columns; one for a QSO the server never had holds none.
std::string TombstoneSql() {
  std::string blanks;
  for (std::size_t c = 0; c < QsoColumns.size(); ++c) blanks += ", ''";
  return "WITH counter AS (UPDATE kvl_last_change SET last = last + 1 RETURNING last)"
         " INSERT INTO kvl_qsos (uuid, position, change, deleted, " +
         ServerColumnList() + ") SELECT $1::uuid, $2::smallint, counter.last, true" + blanks +
         " FROM counter ON CONFLICT (uuid) DO UPDATE SET change = EXCLUDED.change, deleted = true"
         " WHERE kvl_qsos.position = EXCLUDED.position";
}

ServerSchemaResult Failed(const PgSession& server) { return {ServerCheck::Failed, server.lastFailure().message()}; }

std::optional<std::vector<std::vector<std::string>>> FoundColumns(PgSession& server, Deadline deadline) {
  // An absent table simply gives no rows, so an empty result means none of the three exists, while
  // nullopt means the query failed. current_schema() is also where the unqualified CREATE TABLE
  // statements put their tables.
  std::optional<PgRows> found = server.run(
      "SELECT table_name::text, column_name::text, data_type::text FROM information_schema.columns"
      " WHERE table_schema = current_schema() AND table_name = ANY ($1::text[])",
      {"{kvl_log_version,kvl_last_change,kvl_qsos}"}, deadline);
  if (!found) return std::nullopt;
  // Sorted here rather than by ORDER BY, because a database collation may order names differently
  // from std::string.
  std::sort(found->rows.begin(), found->rows.end());
  return found->rows;
}

// Called only after the columns have matched, so the table and its version column are known to
// exist.
ServerSchemaResult CheckVersion(PgSession& server, Deadline deadline) {
  std::optional<PgRows> version = server.run("SELECT version FROM kvl_log_version", {}, deadline);
  if (!version) return Failed(server);
  // The table has no key, so nothing on the server prevents zero rows or several.
  if (version->rows.size() != 1) return {ServerCheck::Foreign, "kvl_log_version does not hold one version"};
  if (version->rows[0][0] != std::to_string(ServerSchemaVersion)) {
    return {ServerCheck::Foreign, "the log's tables are version " + version->rows[0][0] + ", this KVL knows version " +
                                      std::to_string(ServerSchemaVersion)};
  }
  return {};
}

std::vector<std::string> ChangeParameters(const SharedChange& change) {
  std::vector<std::string> parameters{change.uuid, std::to_string(change.position)};
  if (change.qso) {
    for (std::string& column : ColumnsOfQso(*change.qso)) parameters.push_back(std::move(column));
  }
  return parameters;
}

}  // namespace

// Two positions starting at once must not both create the tables: the advisory lock makes
// the second wait and then find them.
ServerSchemaResult EnsureServerSchema(PgSession& server, Deadline deadline) {
  if (!server.run("BEGIN", {}, deadline) ||
      !server.run("SELECT pg_advisory_xact_lock(hashtext($1))", {"kvl shared log"}, deadline)) {
    return Failed(server);
  }
  std::optional<std::vector<std::vector<std::string>>> found = FoundColumns(server, deadline);
  if (!found) return Failed(server);
  ServerSchemaResult result;
  if (found->empty()) {
    for (const char* sql : CreateSql) {
      if (!server.run(sql, {}, deadline)) return Failed(server);
    }
    if (!EnsureServerIdentity(server, true, deadline)) return Failed(server);
  } else if (*found == ColumnsBeforeAdditions()) {
    result = CheckVersion(server, deadline);
    if (result.check == ServerCheck::Failed) return result;
    if (result.check == ServerCheck::Ready &&
        (!AddQsoColumns(server, deadline) || !EnsureServerIdentity(server, false, deadline))) {
      return Failed(server);
    }
  } else if (*found != ExpectedColumns()) {
    result = {ServerCheck::Foreign, "tables named kvl_log_version, kvl_last_change or kvl_qsos that are not a KVL log"};
  } else {
    result = CheckVersion(server, deadline);
    if (result.check == ServerCheck::Failed) return result;
    if (result.check == ServerCheck::Ready && !EnsureServerIdentity(server, false, deadline)) return Failed(server);
  }
  if (!server.run(result.check == ServerCheck::Ready ? "COMMIT" : "ROLLBACK", {}, deadline)) return Failed(server);
  return result;
}

std::optional<std::vector<SharedChange>> QsosOfPosition(PgSession& server, int position, Deadline deadline) {
  std::optional<PgRows> rows = server.run(
      ("SELECT " + ServerRowColumns() + " FROM kvl_qsos WHERE position = $1::smallint ORDER BY change").c_str(),
      {std::to_string(position)}, deadline);
  if (!rows) return std::nullopt;
  // A row the program cannot take is left out here as in every read: the catch-up names it.
  std::vector<SharedChange> qsos;
  for (const std::vector<std::string>& columns : rows->rows) {
    ServerRow row = ReadServerRow(columns);
    if (row.fault.empty()) qsos.push_back(std::move(row.change));
  }
  return qsos;
}

std::optional<int> HighestSeqOfPosition(PgSession& server, int position, Deadline deadline) {
  const std::optional<PgRows> rows = server.run(
      "SELECT coalesce(max(CASE WHEN btrim(seq) ~ '^[0-9]{1,4}$' THEN btrim(seq)::integer END), 0) FROM kvl_qsos"
      " WHERE position = $1::smallint",
      {std::to_string(position)}, deadline);
  if (!rows || rows->rows.size() != 1 || rows->rows[0].size() != 1) return std::nullopt;
  return static_cast<int>(LeadingNumber(rows->rows[0][0]));
}

bool SendChanges(PgSession& server, std::span<const SharedChange> changes, std::chrono::milliseconds perStatement) {
  const auto deadline = [perStatement] { return std::chrono::steady_clock::now() + perStatement; };
  if (!server.run("BEGIN", {}, deadline())) return false;
  const std::string storeSql = StoreSql(), tombstoneSql = TombstoneSql();
  for (const SharedChange& change : changes) {
    if (!server.run((change.qso ? storeSql : tombstoneSql).c_str(), ChangeParameters(change), deadline())) return false;
  }
  return server.run("SELECT pg_notify($1, '')", {SharedLogChannel}, deadline()) && server.run("COMMIT", {}, deadline());
}

// A row the program cannot take is skipped, never fatal: the next read starts after it.
std::optional<ServerChanges> ChangesAfter(PgSession& server, std::int64_t after, int limit, Deadline deadline) {
  std::optional<PgRows> rows = server.run(
      ("SELECT " + ServerRowColumns() + " FROM kvl_qsos WHERE change > $1::bigint ORDER BY change LIMIT $2::integer")
          .c_str(),
      {std::to_string(after), std::to_string(limit)}, deadline);
  if (!rows) return std::nullopt;
  ServerChanges read;
  read.rows = rows->rows.size();
  for (const std::vector<std::string>& columns : rows->rows) {
    ServerRow row = ReadServerRow(columns);
    read.last = std::max(read.last, row.change.number);
    if (row.fault.empty()) {
      read.changes.push_back(std::move(row.change));
    } else {
      read.refused.push_back({row.change.number, std::move(row.fault)});
    }
  }
  return read;
}

}  // namespace kvl
