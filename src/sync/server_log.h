// The station's log on the server: its tables, made and checked by KVL, a position's changes
// sent under the change counter's lock, and the changes after a number read back in order.
#pragma once

#include <chrono>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "data/shared_change.h"
#include "sync/pg_session.h"
#include "sync/server_row.h"

namespace kvl {

// The channel every position LISTENs on; a sent change is told on it.
inline constexpr const char* SharedLogChannel = "kvl_log";
// The version of the server's tables that kvl_log_version records.
inline constexpr int ServerSchemaVersion = 1;

enum class ServerCheck { Ready, Foreign, Failed };

struct ServerSchemaResult {
  ServerCheck check = ServerCheck::Ready;
  std::string reason;  // what was found, for Foreign; the failure, for Failed
};

// Creates the tables when none of them is there (and the log's identity, see server_identity);
// tables of those names that are not a KVL
// log of a version this program knows are left alone and named.
ServerSchemaResult EnsureServerSchema(PgSession& server, Deadline deadline);

// Every QSO of `position` the server holds, deleted ones as tombstones, in number order;
// nothing when the read failed.
std::optional<std::vector<SharedChange>> QsosOfPosition(PgSession& server, int position, Deadline deadline);

// The highest Seq the server holds for `position`, deleted QSOs' included (0 for none).
std::optional<int> HighestSeqOfPosition(PgSession& server, int position, Deadline deadline);

// Sends the changes in one transaction, each with the next change number, every statement
// with a deadline of its own; false when the transaction did not commit (then nothing of it
// is on the server).
bool SendChanges(PgSession& server, std::span<const SharedChange> changes, std::chrono::milliseconds perStatement);

// What one read of the changes found: the rows that are changes of this log, in number order,
// and those that are not, skipped.
struct ServerChanges {
  std::vector<SharedChange> changes;
  std::vector<RefusedRow> refused;
  std::int64_t last = 0;  // the number of the last row read, refused or not; 0 when none
  std::size_t rows = 0;
};

// Up to `limit` rows numbered after `after`, in number order; nothing when the read failed.
std::optional<ServerChanges> ChangesAfter(PgSession& server, std::int64_t after, int limit, Deadline deadline);

}  // namespace kvl
