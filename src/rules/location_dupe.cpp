// The mobile's dupe needs every QSO of the station on the band and mode, not only the first:
// the scan runs to the station's last QSO in Baseidx.
#include "rules/location_dupe.h"

#include <algorithm>

#include "data/station_call.h"
#include "data/text.h"
#include "rules/dupe_rule.h"

namespace kvl {

StationLocations LocationsWorked(LogStore& log, QsoRecord& buffer, std::string_view call, std::string_view mode,
                                 std::string_view band) {
  StationLocations result;
  const std::string station = StationCall(call);
  const std::string wantedMode = FixedWidth(mode, QsoRecord::ModeWidth);
  const std::string wantedBand = FixedWidth(band, QsoRecord::BandWidth);
  log.setCurrentIndex(LogIndex::Baseidx);
  log.seek({station});
  for (; !log.endOfTable(); log.moveNext()) {
    log.retrieve(buffer);
    if (StationCall(buffer.Callsign) != station) break;
    if (buffer.Mode != wantedMode || buffer.Band != wantedBand) continue;
    std::string location = TrimRight(buffer.Multiplier);
    const bool known = std::ranges::any_of(result.worked, [&](const WorkedLocation& w) { return w.location == location; });
    if (!known) result.worked.push_back({std::move(location), SeqOfDupe(log, buffer), buffer.Gmt});
  }
  if (log.endOfTable()) result.read = log.readStatus();
  log.setCurrentIndex(LogIndex::Seqidx);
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
