// The band map as the panel draws it and the entry line's keys move on it: the spots of the band
// the radio (or else the entry line) is on, each marked by what the log holds for its call.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "rules/spot_store.h"
#include "station/panel_band_map.h"

namespace kvl {

class CheckFileLoader;
class ClusterService;
class LogSession;
class RadioLink;
class Station;
struct LoggedStation;
struct MultiplierChoice;

struct BandMapSources {
  ClusterService& cluster;
  const RadioLink& radio;
  LogSession& session;          // the log looked up for each spot, and the multipliers worked
  CheckFileLoader& checkFiles;  // the call history's location of a spot whose comment names none
  const MultiplierChoice& multipliers;
};

BandMapSources BandMapSourcesOf(Station& station);

// The spots of the band nearest the radio (the lowest without one), marked; nothing without a
// cluster.
std::optional<BandMapShown> CurrentBandMap(const BandMapSources& sources);

// The nearest spot above (`up`) or below the radio's frequency on its band; nothing without a
// radio on a contest band or a spot there.
std::optional<StoredSpot> NextSpot(const BandMapSources& sources, bool up);

// The locations a spot places the call in: the counties its comment names (for an operator
// outside the host state, whose multipliers they are), else the call history's.
std::vector<std::string> SpotLocations(const BandMapSources& sources, const ClusterSpot& spot);

// True for a mobile: a call logged (in `logged`, its QSOs) in more than one county, or spotted
// in more than one.
bool IsMobile(const BandMapSources& sources, const LoggedStation& logged, const std::string& call);

// Where the call is now: the locations of its latest spot that names one, else the call
// history's.
std::vector<std::string> LocationsNow(const BandMapSources& sources, const std::string& call);

}  // namespace kvl
