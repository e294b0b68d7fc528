// The mobile's dupe needs every QSO of the station on the band and mode, not only the first:
// the search runs to the station's last QSO in Baseidx.
#include "rules/location_dupe.h"

#include <algorithm>

#include "data/station_call.h"
#include "data/text.h"
#include "rules/dupe_rule.h"

namespace kvl {

StationLocations LocationsWorked(const LoggedStation& logged, std::string_view call, std::string_view mode,
                                 std::string_view band) {
  StationLocations result;
  const std::string station = StationCall(call);
  const std::string wantedMode = FixedWidth(mode, QsoRecord::ModeWidth);
  const std::string wantedBand = FixedWidth(band, QsoRecord::BandWidth);
  for (const QsoRecord& qso : logged.qsos) {
    if (StationCall(qso.Callsign) != station) return result;
    if (qso.Mode != wantedMode || qso.Band != wantedBand) continue;
    std::string location = TrimRight(qso.Multiplier);
    const bool known =
        std::ranges::any_of(result.worked, [&](const WorkedLocation& w) { return w.location == location; });
    if (!known) result.worked.push_back({std::move(location), SeqOfDupe(logged, qso), qso.Gmt});
  }
  result.read = logged.read;
  return result;
}

std::optional<WorkedLocation> FirstWorked(const StationLocations& logged, const std::vector<std::string>& locations) {
  for (const std::string& location : locations) {
    const auto found = std::ranges::find(logged.worked, location, &WorkedLocation::location);
    if (found != logged.worked.end()) return *found;
  }
  return std::nullopt;
}

std::string LocationDupeMessage(const WorkedLocation& earlier) {
  return "Dupe of Seq " + earlier.seq + " (" + earlier.gmt + ") in " + earlier.location +
         ". Enter it again to log it all the same.";
}

}  // namespace kvl
