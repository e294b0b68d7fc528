// One change of a shared log as it travels between KVL.MDB and the server: a QSO as it now
// stands, or its tombstone.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "data/qso.h"

namespace kvl {

struct SharedChange {
  std::string uuid;
  int position = 0;        // the position that logged the QSO
  std::optional<Qso> qso;  // nothing: the QSO was deleted
  // Arriving: the server's number of the change, in commit order. Leaving: how often this
  // position changed the QSO, so that only the change that was sent is taken off the list.
  std::int64_t number = 0;
  bool operator==(const SharedChange&) const = default;
};

// What one arriving change did to the log, for totals kept change by change: the QSO as it
// stood before (nothing: the log did not have it) and as it stands now (nothing: deleted).
struct AppliedChange {
  std::optional<Qso> before, after;
};

}  // namespace kvl
