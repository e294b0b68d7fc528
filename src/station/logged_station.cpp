// The entry line's one look-up in the log at the call.
#include "station/logged_station.h"

#include <utility>

#include "data/station_call.h"

namespace kvl {

LoggedStation ReadLoggedStation(LogStore& log, std::string_view call, int qsoCount) {
  LoggedStation logged;
  if (qsoCount <= 0) return logged;
  LogStore::QsoList found = log.stationQsos(StationCall(call));
  logged.qsos = std::move(found.qsos);
  logged.read = std::move(found.read);
  logged.ownPosition = log.sharedPosition();
  return logged;
}

}  // namespace kvl
