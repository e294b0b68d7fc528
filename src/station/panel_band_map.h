// What the band map section of the status panel shows: the spots of one band with what each
// means to this station, and where the radio is among them.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace kvl {

// Worked on this band and mode; a multiplier not yet worked; a mobile in a county this station
// has not logged it in; or nothing of the kind.
enum class SpotMark { None, Dupe, NewMultiplier, NewCounty };

struct BandMapSpot {
  std::int64_t frequencyHz = 0;
  std::string call;
  int ageMinutes = 0;
  SpotMark mark = SpotMark::None;
};

struct BandMapShown {
  std::string band;  // a BandTable name; empty while neither the radio nor the entry line gives one
  std::string mode;  // the log's, as the dupe check takes it
  std::optional<std::int64_t> radioHz;
  std::vector<BandMapSpot> spots;  // those nearest the radio, lowest frequency first
};

}  // namespace kvl
