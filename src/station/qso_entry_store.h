// Stamping the time of a QSO and storing the QSO on the entry line with every total it moves.
#pragma once

#include <string>

#include "platform/clock.h"
#include "platform/status.h"
#include "station/recent_qsos.h"

namespace kvl {

class Station;
struct QsoEntryState;

// "HHMM" in UTC from the local clock and the station's GMT offset.
std::string TimeStamp(const LocalTime& now, int gmtOffset);

struct StoreOutcome {
  bool stored = false;
  Status problem = Status::Ok();  // why it was not stored, or what failed after it was
};

// Inserts the QSO of entry, then counts it, lists it in recent, writes KVL.DAT and redraws the
// log and score boxes. A QSO the log refuses changes nothing else.
StoreOutcome StoreQso(Station& station, QsoEntryState& entry, RecentQsos& recent);

}  // namespace kvl
