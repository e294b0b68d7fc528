// Which computer holds each position number: a position is held by one log's identity,
// named by its computer's host name and kept by a heartbeat. Another log claiming a position
// that was heard within TakeOverSeconds is refused, and the holder hears of it; a position
// silent longer may be taken over.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "sync/pg_session.h"

namespace kvl {

inline constexpr std::int64_t TakeOverSeconds = 30 * 60;

// One position as its last heartbeat left it.
struct PositionHolder {
  int position = 0;
  std::string host;
  std::int64_t silentSeconds = 0;  // since the last heartbeat, by the server's clock
  std::string band, mode;          // of the position's last QSO
  bool operator==(const PositionHolder&) const = default;
};

enum class ClaimOutcome { Held, TakenOver, Refused };

struct PositionClaim {
  ClaimOutcome outcome = ClaimOutcome::Held;
  PositionHolder other;  // the holder before, for TakenOver and Refused
};

// What a heartbeat found.
struct PositionBeat {
  bool stillHeld = true;                  // false: another log took the position over meanwhile
  std::string holder;                     // that log's computer
  std::string refusedHost;                // the last computer refused this position, if any
  std::int64_t refusedAt = 0;             // when (the server's seconds since 1970)
  std::vector<PositionHolder> positions;  // every position held, in number order
};

// Made with the log's other tables (see EnsureServerIdentity).
bool EnsurePositionTable(PgSession& server, Deadline deadline);

// Claims `position` for the log `logId` on the computer `host`, in one transaction: the
// holder is the same log on the same computer (a copy of the log elsewhere is another). A log
// that F5 made in place of the holder (`replaces`) holds the position as the holder did.
std::optional<PositionClaim> ClaimPosition(PgSession& server, int position, const std::string& logId,
                                           const std::string& replaces, const std::string& host, Deadline deadline);

// Tells the server the position is alive, with its last QSO's band and mode, and reads back
// every position's state.
std::optional<PositionBeat> KeepPositionHeard(PgSession& server, int position, const std::string& logId,
                                              const std::string& host, const std::string& band, const std::string& mode,
                                              Deadline deadline);

// This computer's host name as the others will read it.
std::string ThisComputer();

// A host name or band from the server, as it may be shown: printable ASCII, at most 20
// characters; anything else there is someone else's text.
std::string ShownName(const std::string& text);

}  // namespace kvl
