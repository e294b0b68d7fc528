// The mobile's dupe needs every QSO of the station on the band and mode, not only the first:
// the search runs to the station's last QSO in Baseidx.
#include "rules/location_dupe.h"

#include <algorithm>

#include "data/qso_text.h"
#include "data/station_call.h"
#include "rules/dupe_rule.h"

namespace kvl {

StationLocations LocationsWorked(const LoggedStation& logged, std::string_view call, std::string_view mode,
                                 std::string_view band) {
  StationLocations result;
  const std::string station = StationCall(call);
  const Mode wantedMode = ModeOfText(mode);
  const Band wantedBand = BandOfText(band);
  for (const Qso& qso : logged.qsos) {
    if (StationCall(qso.call) != station) return result;
    if (qso.mode != wantedMode || qso.band != wantedBand) continue;
    const bool known =
        std::ranges::any_of(result.worked, [&](const WorkedLocation& w) { return w.location == qso.location; });
    if (!known) result.worked.push_back({qso.location, SeqOfDupe(logged, qso), TimeText(qso.time)});
  }
  result.read = logged.read;
  return result;
}

std::optional<WorkedLocation> FirstWorked(const StationLocations& logged, const std::vector<std::string>& locations) {
  // The entered order decides, not the log's: with SMAT logged before SCLA, entering SCLA and SMAT
  // returns the SCLA QSO.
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
