// Which log the server holds: an identity made once with the log's tables, so a position can
// tell a server restored from an older dump, recreated empty or replaced by another from the
// one whose changes it applied; and the server's clock, read at the same time.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "sync/pg_session.h"

namespace kvl {

struct ServerLogState {
  std::string identity;
  std::int64_t lastChange = 0;  // the change counter: every change stored is numbered at most this
  std::int64_t utc = 0;         // the server's clock, seconds since 1970
  bool afresh = false;          // made by a position that started the station's log afresh
};

// Inside EnsureServerSchema's transaction, under its lock. Makes the identity's table (and
// the positions' claims, see position_claim) when missing; a log whose tables were just made
// (`newLog`) gets a new identity. A counter below a change already stored would number the
// next changes below what positions have seen: it is raised, and the log gets a new identity,
// so every position takes every change again.
bool EnsureServerIdentity(PgSession& server, bool newLog, Deadline deadline);

std::optional<ServerLogState> ReadServerLogState(PgSession& server, Deadline deadline);

// False when the server no longer holds the change numbered `change` of the QSO `uuid` or a
// later one of it: the server was put back from a copy older than what the position applied.
// Nothing when the read failed; true for an empty `uuid` (nothing to look for).
std::optional<bool> HoldsChange(PgSession& server, const std::string& uuid, std::int64_t change, Deadline deadline);

// The first position to find the server's log behind what it applied gives the log a new
// identity, so that every other position takes every change again too, whatever the counter
// has reached by the time it looks. The identity the log now has; nothing when that failed.
std::optional<std::string> RenewServerIdentity(PgSession& server, const std::string& seen, Deadline deadline);

// Starts the station's log afresh (F5 at a shared position): every QSO goes from the server
// and the log gets a new identity marked as such, which every other position follows by
// starting a new KVL.MDB of its own. The new identity; nothing when it failed (then nothing
// changed). The tables must be there (EnsureServerSchema).
std::optional<std::string> StartServerLogAfresh(PgSession& server, Deadline deadline);

}  // namespace kvl
