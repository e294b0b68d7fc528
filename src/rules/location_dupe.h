// For an operator outside the host state a host-state mobile counts once per band, mode and
// county: the locations a station was already logged in decide whether a QSO is a dupe.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/status.h"
#include "rules/dupe_rule.h"

namespace kvl {

// The first QSO logged with the station in one location, on one band and mode.
struct WorkedLocation {
  std::string location;  // the Multiplier, trailing blanks removed
  std::string seq, gmt;  // seq as SeqOfDupe names it
  bool operator==(const WorkedLocation&) const = default;
};

struct StationLocations {
  std::vector<WorkedLocation> worked;  // in the order the log's index meets them, one per location
  // Why the scan could not read the log to its end: the list may then be short.
  Status read = Status::Ok();
};

// What the entry line knows of the station's locations for the QSO being entered.
struct MobileCheck {
  StationLocations logged;
  std::string warnedLocation;  // the location already named a dupe: entered again, it is logged
};

// Goes through all the station's QSOs (those of StationCall of `call`) on the band and mode.
StationLocations LocationsWorked(const LoggedStation& logged, std::string_view call, std::string_view mode,
                                 std::string_view band);

// The earlier QSO in the first of `locations` the station was already logged in, or nothing.
std::optional<WorkedLocation> FirstWorked(const StationLocations& logged, const std::vector<std::string>& locations);

// Row 24 (without the beep) for a QSO held back as a dupe of `earlier`.
std::string LocationDupeMessage(const WorkedLocation& earlier);

}  // namespace kvl
