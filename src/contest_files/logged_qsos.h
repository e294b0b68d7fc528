// The QSOs a contest entry holds, walked the same way by every file that lists them.
#pragma once

#include <cstddef>
#include <functional>
#include <string_view>
#include <vector>

#include "contest_files/entry_context.h"
#include "data/qso.h"
#include "platform/status.h"

namespace kvl {

// At most this many: the QSO count the totals keep.
std::size_t LoggedQsoLimit(const ContestTotals& totals);

// From Seq "0000" in sequence order, at most LoggedQsoLimit of them, so the listing, its
// export and the electronic entry never disagree on which QSOs the entry holds. Each is
// handed to `visit` as a value of the walk's own; one that `visit` changed is stored back in
// its place before the walk goes on. The first failure `visit` returns stops the walk and is
// returned, and so is a read of the log that failed ("Cannot read <data path>KVL.MDB:
// <reason>") or a change that could not be stored ("Cannot update ..."). Throws
// TerminationRequested. In a shared log the walk covers the whole station in day and time
// order instead, and only reads: another position's QSOs are changed only there.
Status ForEachLoggedQso(const EntryContext& entry, const std::function<Status(Qso&)>& visit);

// The QSOs of several positions, each position's in its own sequence order, put in the
// station's order: by contest day, then time, a position's own keeping their order within
// one minute.
void PutInStationOrder(std::vector<Qso>& qsos, std::string_view contestDate);

}  // namespace kvl
