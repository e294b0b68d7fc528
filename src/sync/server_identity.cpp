#include "sync/server_identity.h"

#include <exception>
#include <vector>

#include "data/qso_uuid.h"
#include "sync/position_claim.h"

namespace kvl {
namespace {

// `afresh`: the identity was made by a position that started the station's log afresh.
constexpr const char* CreateIdentitySql =
    "CREATE TABLE IF NOT EXISTS kvl_log_identity (id text NOT NULL, afresh boolean NOT NULL DEFAULT false)";
constexpr const char* FirstIdentitySql =
    "INSERT INTO kvl_log_identity (id) SELECT $1 WHERE NOT EXISTS (SELECT 1 FROM kvl_log_identity)";
constexpr const char* NewIdentitySql = "UPDATE kvl_log_identity SET id = $1, afresh = false";
// Only the identity seen: a position renewing it after another did leaves the other's.
constexpr const char* NewIdentityOfSql = "UPDATE kvl_log_identity SET id = $1, afresh = false WHERE id = $2";
constexpr const char* RaiseCounterSql =
    "UPDATE kvl_last_change SET last = highest.change FROM (SELECT max(change) AS change FROM kvl_qsos) highest"
    " WHERE highest.change > last RETURNING last";

bool Run(PgSession& server, const char* sql, const std::vector<std::string>& parameters, Deadline deadline) {
  return server.run(sql, parameters, deadline).has_value();
}

}  // namespace

// Only what is missing is made or written: a role that may use the log's tables but not
// create tables (or not write the identity) still meets a server log that has them.
bool EnsureServerIdentity(PgSession& server, bool newLog, Deadline deadline) {
  const std::optional<PgRows> missing = server.run(
      "SELECT to_regclass('kvl_log_identity') IS NULL OR to_regclass('kvl_positions') IS NULL", {}, deadline);
  if (!missing || missing->rows.size() != 1 || missing->rows[0].size() != 1) return false;
  if (missing->rows[0][0] == "t" &&
      (!Run(server, CreateIdentitySql, {}, deadline) || !EnsurePositionTable(server, deadline))) {
    return false;
  }
  if (newLog && !Run(server, "DELETE FROM kvl_log_identity", {}, deadline)) return false;
  const std::optional<PgRows> identities = server.run("SELECT count(*) FROM kvl_log_identity", {}, deadline);
  if (!identities || identities->rows.size() != 1 || identities->rows[0].size() != 1) return false;
  if (identities->rows[0][0] == "0" && !Run(server, FirstIdentitySql, {NewQsoUuid()}, deadline)) return false;
  const std::optional<PgRows> raised = server.run(RaiseCounterSql, {}, deadline);
  if (!raised) return false;
  return raised->rows.empty() || Run(server, NewIdentitySql, {NewQsoUuid()}, deadline);
}

std::optional<ServerLogState> ReadServerLogState(PgSession& server, Deadline deadline) {
  const std::optional<PgRows> rows = server.run(
      "SELECT (SELECT min(id) FROM kvl_log_identity), (SELECT coalesce(max(last), 0) FROM kvl_last_change),"
      " extract(epoch FROM now())::bigint, (SELECT coalesce(bool_or(afresh), false) FROM kvl_log_identity)",
      {}, deadline);
  if (!rows || rows->rows.size() != 1 || rows->rows[0].size() != 4) return std::nullopt;
  const std::vector<std::string>& row = rows->rows[0];
  try {
    return ServerLogState{row[0], std::stoll(row[1]), std::stoll(row[2]), row[3] == "t"};
  } catch (const std::exception&) {
    return std::nullopt;
  }
}

std::optional<bool> HoldsChange(PgSession& server, const std::string& uuid, std::int64_t change, Deadline deadline) {
  if (uuid.empty()) return true;
  const std::optional<PgRows> rows = server.run("SELECT 1 FROM kvl_qsos WHERE uuid = $1::uuid AND change >= $2::bigint",
                                                {uuid, std::to_string(change)}, deadline);
  if (!rows) return std::nullopt;
  return !rows->rows.empty();
}

std::optional<std::string> RenewServerIdentity(PgSession& server, const std::string& seen, Deadline deadline) {
  if (!server.run(NewIdentityOfSql, {NewQsoUuid(), seen}, deadline)) return std::nullopt;
  const std::optional<ServerLogState> state = ReadServerLogState(server, deadline);
  if (!state) return std::nullopt;
  return state->identity;
}

// The counter goes on from where it was: numbers only grow, so nothing of the old log can be
// taken for a change of the new one.
std::optional<std::string> StartServerLogAfresh(PgSession& server, Deadline deadline) {
  const std::string fresh = NewQsoUuid();
  if (!Run(server, "BEGIN", {}, deadline) ||
      !Run(server, "SELECT pg_advisory_xact_lock(hashtext($1))", {"kvl shared log"}, deadline) ||
      // After any send under way: what it stores goes with the rest.
      !Run(server, "SELECT last FROM kvl_last_change FOR UPDATE", {}, deadline) ||
      !Run(server, "DELETE FROM kvl_qsos", {}, deadline) ||
      !Run(server, "UPDATE kvl_log_identity SET id = $1, afresh = true", {fresh}, deadline) ||
      !Run(server, "SELECT pg_notify($1, '')", {"kvl_log"}, deadline) || !Run(server, "COMMIT", {}, deadline)) {
    return std::nullopt;
  }
  return fresh;
}

}  // namespace kvl
