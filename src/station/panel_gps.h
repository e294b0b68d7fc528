// What the status panel shows of the GPS: the county the receiver is in, the nearest line and
// the county across it, the fix's age, or why there is no position.
#pragma once

#include <optional>
#include <string>

#include "platform/gps_reader.h"

namespace kvl {

struct GpsNote {
  GpsState state = GpsState::Connecting;
  std::string where;                  // the county's code, or where the receiver is outside them
  std::string line;                   // the nearest line, "SMAT line 2.4 km" or "near the SCLA/SMAT line (±1 km)"
  std::optional<long> fixAgeSeconds;  // since the last fix arrived; nothing before the first
  std::string problem;                // why gpsd is not read
  std::string stationPair;            // "SCLA/SMAT" while the station sends each QSO from both
  bool operator==(const GpsNote&) const = default;
};

}  // namespace kvl
