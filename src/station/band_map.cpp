// Each mark is looked up when the map is drawn, for the few spots it holds, so that a QSO just
// logged, here or by another position, re-marks its call at the next drawing.
#include "station/band_map.h"

#include <algorithm>
#include <chrono>
#include <set>

#include "data/check_file_loader.h"
#include "rules/cluster_spot.h"
#include "rules/dupe_rule.h"
#include "rules/location_dupe.h"
#include "rules/radio_bands.h"
#include "rules/vocabulary.h"
#include "station/cluster_service.h"
#include "station/log_session.h"
#include "station/logged_station.h"
#include "station/radio_link.h"
#include "station/station.h"

namespace kvl {
namespace {

// The marks are looked up for these alone: a flood of spots costs no more look-ups.
constexpr std::size_t ShownSpots = 8;

// The radio's frequency is present only when the radio supplied the band; a place taken from the
// entry line leaves it empty.
struct MapPlace {
  std::string band, mode;
  std::optional<std::int64_t> radioHz;
};

MapPlace PlaceOf(const BandMapSources& sources) {
  const RadioLink& radio = sources.radio;
  // The radio decides the place only while it is on, connected and reporting a band. Its mode can
  // still be missing, and then the entry line's mode stands in beside the radio's band.
  if (radio.on() && radio.connected() && radio.band()) {
    const std::string mode = radio.logMode().value_or(sources.cluster.lineMode());
    return {*radio.band(), mode, radio.frequencyFor(*radio.band())};
  }
  return {sources.cluster.lineBand(), sources.cluster.lineMode(), std::nullopt};
}

LoggedStation LoggedOf(const BandMapSources& sources, const std::string& call) {
  LogSession& session = sources.session;
  if (!session.log.isOpen()) return {};
  return ReadLoggedStation(session.log, call, session.totals.QsoCount);
}

// One unworked location is enough, and an empty list needs nothing. The number is tested first
// because 0 means no such multiplier and must not index the totals.
bool MultiplierNeeded(const BandMapSources& sources, const std::vector<std::string>& locations) {
  return std::any_of(locations.begin(), locations.end(), [&](const std::string& location) {
    const int number = MultiplierNumber(sources.multipliers, location);
    return number > 0 && sources.session.totals.MultWorked[static_cast<std::size_t>(number)] == 0;
  });
}

// The order sets the priority: a needed multiplier outranks a dupe. Out of state, a call already
// worked on this band and mode whose spot names two counties stays a dupe if either was worked
// there, and becomes a new county if neither was.
SpotMark MarkOf(const BandMapSources& sources, const MapPlace& place, const ClusterSpot& spot) {
  const LoggedStation logged = LoggedOf(sources, spot.call);
  const std::vector<std::string> locations = SpotLocations(sources, spot);
  if (MultiplierNeeded(sources, locations)) return SpotMark::NewMultiplier;
  if (!CheckDupe(logged, spot.call, place.mode, place.band).dupe) return SpotMark::None;
  if (sources.multipliers.inState() || locations.empty()) return SpotMark::Dupe;
  const StationLocations worked = LocationsWorked(logged, spot.call, place.mode, place.band);
  return FirstWorked(worked, locations) ? SpotMark::Dupe : SpotMark::NewCounty;
}

}  // namespace

// The result holds references, so it must not outlive the station's parts.
BandMapSources BandMapSourcesOf(Station& station) {
  return {station.cluster, station.radio, station.session, station.checkFiles, station.multipliers};
}

std::vector<std::string> SpotLocations(const BandMapSources& sources, const ClusterSpot& spot) {
  if (!sources.multipliers.inState()) {
    std::vector<std::string> counties = SpotCounties(spot.comment);
    if (!counties.empty()) return counties;
  }
  const CheckLists* files = sources.checkFiles.lists();
  if (files == nullptr) return {};
  const auto found = files->history.locations.find(spot.call);
  if (found == files->history.locations.end()) return {};
  // The history's text is reduced to the multiplier list's own code, since callers compare it with
  // logged locations; a text that fails the check gives no location.
  const LocationCheck check = NormaliseLocation(sources.multipliers, found->second, true);
  if (!check.valid) return {};
  return {check.code};
}

bool IsMobile(const BandMapSources& sources, const LoggedStation& logged, const std::string& call) {
  // Log and spots fill one set, so a repeated county counts once and the two sources add up:
  // logged in one county and spotted in another makes two, hence a mobile.
  std::set<std::string> counties;
  for (const Qso& qso : logged.qsos) {
    // The lookup uses the county list whatever list the station works with, so a logged location
    // that is no county is not counted.
    if (MultiplierNumber({"", &CountyList}, qso.location) != 0) counties.insert(qso.location);
  }
  if (sources.cluster.on()) {
    for (const StoredSpot& stored : sources.cluster.spots().spotsOf(call)) {
      for (const std::string& county : SpotCounties(stored.spot.comment)) counties.insert(county);
    }
  }
  return counties.size() > 1;
}

std::vector<std::string> LocationsNow(const BandMapSources& sources, const std::string& call) {
  if (sources.cluster.on()) {
    for (const StoredSpot& stored : sources.cluster.spots().spotsOf(call)) {
      std::vector<std::string> locations = SpotLocations(sources, stored.spot);
      if (!locations.empty()) return locations;
    }
  }
  // A spot carrying little but the call lets the same function do the call history lookup.
  return SpotLocations(sources, ClusterSpot{"", 0, call, "", ""});
}

std::optional<BandMapShown> CurrentBandMap(const BandMapSources& sources) {
  if (!sources.cluster.on()) return std::nullopt;
  const MapPlace place = PlaceOf(sources);
  BandMapShown shown{place.band, place.mode, place.radioHz, {}};
  const int band = BandIndex(place.band);
  // An unlisted band still returns a map, with its band blank and no spots, which the caller can
  // tell from the empty result of having no cluster.
  if (band == 0) {
    shown.band.clear();
    return shown;
  }
  // Read once, so that every age on the map is measured from the same moment.
  const SpotClock::time_point now = sources.cluster.now();
  for (const StoredSpot& stored : sources.cluster.spots().around(band, place.radioHz, ShownSpots)) {
    // The cast drops the part minute: a spot received 119 seconds ago shows an age of 1.
    const int age = static_cast<int>(std::chrono::duration_cast<std::chrono::minutes>(now - stored.received).count());
    shown.spots.push_back({stored.spot.frequencyHz, stored.spot.call, age, MarkOf(sources, place, stored.spot)});
  }
  return shown;
}

std::optional<StoredSpot> NextSpot(const BandMapSources& sources, bool up) {
  if (!sources.cluster.on()) return std::nullopt;
  const MapPlace place = PlaceOf(sources);
  const int band = BandIndex(place.band);
  // Without a radio frequency there is no point to step from, so the entry line's band alone is
  // not enough.
  if (band == 0 || !place.radioHz) return std::nullopt;
  const SpotStore& spots = sources.cluster.spots();
  return up ? spots.nextAbove(band, *place.radioHz) : spots.nextBelow(band, *place.radioHz);
}

}  // namespace kvl
