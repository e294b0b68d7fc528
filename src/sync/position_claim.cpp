// The claim reads the position's row under FOR UPDATE, so two computers claiming at once are
// told apart by the order their transactions take the row; a first claim of a position that
// two make at once fails for the second at the key, and its next connect finds the row.
#include "sync/position_claim.h"

#include <unistd.h>

#include <array>
#include <climits>
#include <exception>

namespace kvl {
namespace {

// Keeps one row per position in kvl_positions and judges from it who holds the position. A claim
// locks the row, compares its holder with the claimant, writes either the new holder or the
// refusal, and commits. The heartbeat is one conditional update that matches only while the row
// still names the same log and computer, so a takeover shows as an update that touched nothing. A
// refusal reaches the holder through the row: the claim writes it, the holder's next beat reads it
// back.
constexpr const char* CreateSql =
    "CREATE TABLE IF NOT EXISTS kvl_positions (position smallint PRIMARY KEY CHECK (position BETWEEN 0 AND 9),"
    " log_id text NOT NULL, host text NOT NULL, heard timestamptz NOT NULL, band text NOT NULL DEFAULT '',"
    " mode text NOT NULL DEFAULT '', refused_host text NOT NULL DEFAULT '', refused_at timestamptz)";
// Both times are the server's, so wrong clocks on the computers don't matter. now() is fixed at
// the transaction's start, so a claim that waited for the lock may see a slightly negative
// silence, which still counts as recently heard.
constexpr const char* HolderSql =
    "SELECT log_id, host, extract(epoch FROM now() - heard)::bigint, band, mode FROM kvl_positions"
    " WHERE position = $1::smallint FOR UPDATE";
constexpr const char* FirstClaimSql =
    "INSERT INTO kvl_positions (position, log_id, host, heard) VALUES ($1::smallint, $2, $3, now())";
// Band and mode stay the former holder's until the first beat overwrites them.
constexpr const char* TakeSql =
    "UPDATE kvl_positions SET log_id = $2, host = $3, heard = now() WHERE position = $1::smallint";
constexpr const char* RefuseSql =
    "UPDATE kvl_positions SET refused_host = $2, refused_at = now() WHERE position = $1::smallint";
constexpr const char* BeatSql =
    "UPDATE kvl_positions SET heard = now(), band = $3, mode = $4 WHERE position = $1::smallint AND log_id = $2"
    " AND host = $5"
    " RETURNING refused_host, coalesce(extract(epoch FROM refused_at)::bigint, 0)";
constexpr const char* HolderOfSql = "SELECT host FROM kvl_positions WHERE position = $1::smallint";
constexpr const char* EveryPositionSql =
    "SELECT position, host, extract(epoch FROM now() - heard)::bigint, band, mode FROM kvl_positions ORDER BY position";

// As a silence, LLONG_MAX lets the position be taken over; as a position number, it falls outside
// 0 to 9 and its row is skipped.
std::int64_t NumberOf(const std::string& text) {
  try {
    return std::stoll(text);
  } catch (const std::exception&) {
    return LLONG_MAX;  // unreadable: as silent as can be
  }
}

// An outcome counts only once committed, a refusal included: rolled back, the holder would never
// read of it.
std::optional<PositionClaim> Finish(PgSession& server, PositionClaim claim, Deadline deadline) {
  if (!server.run("COMMIT", {}, deadline)) return std::nullopt;
  return claim;
}

}  // namespace

bool EnsurePositionTable(PgSession& server, Deadline deadline) {
  return server.run(CreateSql, {}, deadline).has_value();
}

std::optional<PositionClaim> ClaimPosition(PgSession& server, int position, const std::string& logId,
                                           const std::string& replaces, const std::string& host, Deadline deadline) {
  const std::string number = std::to_string(position);
  if (!server.run("BEGIN", {}, deadline)) return std::nullopt;
  const std::optional<PgRows> found = server.run(HolderSql, {number}, deadline);
  if (!found) return std::nullopt;
  // With no row there is no former holder, so the default claim goes back: Held, with `other`
  // blank.
  if (found->rows.empty()) {
    if (!server.run(FirstClaimSql, {number, logId, host}, deadline)) return std::nullopt;
    return Finish(server, {}, deadline);
  }
  const std::vector<std::string>& row = found->rows[0];
  PositionClaim claim;
  claim.other = {position, ShownName(row[1]), NumberOf(row[2]), ShownName(row[3]), ShownName(row[4])};
  // A contest directory copied to another computer carries the log's identity with it: the
  // computer tells the copy from the log.
  const bool same = (row[0] == logId || (!replaces.empty() && row[0] == replaces)) && ShownName(row[1]) == host;
  // Silent 1799 seconds is refused, 1800 is taken over. The same log on the same computer gets
  // through after any silence.
  if (!same && claim.other.silentSeconds < TakeOverSeconds) {
    claim.outcome = ClaimOutcome::Refused;
    // `heard` is left alone, so refused attempts don't keep a silent holder's position alive.
    if (!server.run(RefuseSql, {number, host}, deadline)) return std::nullopt;
    return Finish(server, claim, deadline);
  }
  claim.outcome = same ? ClaimOutcome::Held : ClaimOutcome::TakenOver;
  // Needed for Held too: when `replaces` matched, the row must take the new logId, or the next
  // beat would not find it.
  if (!server.run(TakeSql, {number, logId, host}, deadline)) return std::nullopt;
  return Finish(server, claim, deadline);
}

std::optional<PositionBeat> KeepPositionHeard(PgSession& server, int position, const std::string& logId,
                                              const std::string& host, const std::string& band, const std::string& mode,
                                              Deadline deadline) {
  const std::string number = std::to_string(position);
  const std::optional<PgRows> beat = server.run(BeatSql, {number, logId, band, mode, host}, deadline);
  if (!beat) return std::nullopt;
  PositionBeat result;
  // Either another log or computer has the row, or there is none; in the latter case `holder`
  // stays empty.
  if (beat->rows.empty()) {
    const std::optional<PgRows> holder = server.run(HolderOfSql, {number}, deadline);
    if (!holder) return std::nullopt;
    result.stillHeld = false;
    result.holder = holder->rows.empty() ? std::string() : ShownName(holder->rows[0][0]);
  } else {
    result.refusedHost = ShownName(beat->rows[0][0]);
    result.refusedAt = NumberOf(beat->rows[0][1]);
  }
  const std::optional<PgRows> every = server.run(EveryPositionSql, {}, deadline);
  if (!every) return std::nullopt;
  for (const std::vector<std::string>& row : every->rows) {
    const std::int64_t at = NumberOf(row[0]);
    // Checked before the cast, since an unreadable number would not fit an int.
    if (at < 0 || at > 9) continue;
    result.positions.push_back(
        {static_cast<int>(at), ShownName(row[1]), NumberOf(row[2]), ShownName(row[3]), ShownName(row[4])});
  }
  return result;
}

std::string ThisComputer() {
  // The last byte stays zero, as gethostname need not terminate a name it cuts short.
  std::array<char, 256> name{};
  if (::gethostname(name.data(), name.size() - 1) != 0 || name[0] == '\0') return "unnamed";
  // ClaimPosition compares the stored host after ShownName, so a raw name over 20 characters would
  // never match its own row.
  return ShownName(name.data());
}

std::string ShownName(const std::string& text) {
  std::string shown;
  for (char c : text) {
    // Counts characters kept, not read: dropped bytes use up none of the 20.
    if (shown.size() == 20) break;
    if (c >= ' ' && c <= '~') shown += c;
  }
  return shown;
}

}  // namespace kvl
