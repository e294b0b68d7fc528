// What a position does with what it learnt at a connect, on the program's thread, before any
// change that arrives after it is applied: a server log that is not the one its changes came
// from is synchronised again from the start; otherwise the position takes back its own QSOs
// that its KVL.MDB lacks (a log put back from an older copy) and numbers on from the server's
// highest Seq of it.
#pragma once

#include "data/log_store.h"
#include "platform/status.h"
#include "sync/shared_log_link.h"

namespace kvl {

struct MeetingOutcome {
  Status status = Status::Ok();
  bool startedOver = false;
  int takenBack = 0;  // this position's QSOs back in the log from the server
};

MeetingOutcome TakeServerMeeting(LogStore& log, const ServerMeeting& meeting);

// "" when the position stamps the server's UTC to the minute; else what to tell, as
// "This position stamps 1358; the server's UTC is 1458". `stampSeconds` is the position's
// stamp as seconds into its day.
std::string ClockDifference(int stampSeconds, std::int64_t serverUtc);

}  // namespace kvl
