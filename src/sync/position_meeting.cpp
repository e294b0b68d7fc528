#include "sync/position_meeting.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>

namespace kvl {
namespace {

constexpr int DaySeconds = 24 * 3600;

std::string HoursAndMinutes(int seconds) {
  char text[8];
  std::snprintf(text, sizeof text, "%02d%02d", seconds / 3600 % 24, seconds / 60 % 60);
  return text;
}

}  // namespace

// The server newer than the log keeps what only it has; a server older than the log (the
// start over) is given what only the log has, deletions included.
MeetingOutcome TakeServerMeeting(LogStore& log, const ServerMeeting& meeting) {
  MeetingOutcome outcome;
  if (meeting.startOver) {
    outcome.status = log.startOverWith(meeting.serverId, meeting.ownOnServer, outcome.takenBack);
    outcome.startedOver = outcome.status.ok();
    return outcome;
  }
  outcome.status = log.meetServer(meeting.serverId, meeting.ownOnServer, meeting.highestOwnSeq, outcome.takenBack);
  return outcome;
}

// A minute either way around midnight is a minute, not a day.
std::string ClockDifference(int stampSeconds, std::int64_t serverUtc) {
  const int server = static_cast<int>((serverUtc % DaySeconds + DaySeconds) % DaySeconds);
  const int apart = std::abs(stampSeconds - server);
  if (std::min(apart, DaySeconds - apart) < 60) return {};
  return "This position stamps " + HoursAndMinutes(stampSeconds) + "; the server's UTC is " + HoursAndMinutes(server);
}

}  // namespace kvl
