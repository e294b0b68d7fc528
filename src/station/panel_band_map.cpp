// The band map's section: the radio's frequency marked among the spots, each spot coloured by
// its mark and named by it too, for an operator who cannot tell the colours apart.
#include <algorithm>
#include <string>
#include <vector>

#include "data/text.h"
#include "rules/cluster_spot.h"
#include "station/panel_sections.h"

namespace kvl {
namespace {

constexpr int LabelColour = Colour::LightGray;
constexpr int RadioColour = Colour::LightCyan;
constexpr std::size_t FrequencyWidth = 8;
constexpr std::size_t CallWidth = 10;

int ColourOf(SpotMark mark) {
  switch (mark) {
    case SpotMark::Dupe:
      return Colour::DarkGray;
    case SpotMark::NewMultiplier:
      return Colour::LightGreen;
    case SpotMark::NewCounty:
      return Colour::Yellow;
    case SpotMark::None:
      break;
  }
  return Colour::White;
}

std::string WordOf(SpotMark mark) {
  switch (mark) {
    case SpotMark::Dupe:
      return "dupe";
    case SpotMark::NewMultiplier:
      return "mult";
    case SpotMark::NewCounty:
      return "cnty";
    case SpotMark::None:
      break;
  }
  return "";
}

PanelLine SpotLine(const BandMapSpot& spot) {
  const std::string age = RightJustify(std::to_string(std::min(spot.ageMinutes, 999)) + "m", 4);
  std::string text = RightJustify(SpotFrequencyText(spot.frequencyHz), FrequencyWidth) + " " +
                     FixedWidth(spot.call, CallWidth) + age + " " + WordOf(spot.mark);
  return {TrimRight(text), ColourOf(spot.mark)};
}

// `count` spots of the map, as many below the radio as above where the band has them (the
// lowest without a radio).
BandMapShown NearestSpots(const BandMapShown& map, std::size_t count) {
  BandMapShown nearest = map;
  const auto radio = std::find_if(map.spots.begin(), map.spots.end(), [&](const BandMapSpot& spot) {
    return map.radioHz && spot.frequencyHz >= *map.radioHz;
  });
  const std::size_t below = map.radioHz ? static_cast<std::size_t>(radio - map.spots.begin()) : 0;
  const std::size_t first = std::min(below - std::min(below, count / 2), map.spots.size() - count);
  nearest.spots.assign(map.spots.begin() + static_cast<std::ptrdiff_t>(first),
                       map.spots.begin() + static_cast<std::ptrdiff_t>(first + count));
  return nearest;
}

}  // namespace

std::vector<PanelLine> BandMapSectionIn(const PanelState& state, int width, int rows) {
  if (!state.bandMap || state.bandMap->band.empty()) return BandMapSection(state, width);
  const BandMapShown& map = *state.bandMap;
  const int besideSpots = map.radioHz ? 3 : 2;  // the title, the radio's line, the keys
  // One spot at the least, so that a map with spots never reads as one without.
  const std::size_t count = static_cast<std::size_t>(std::max(rows - besideSpots, 1));
  if (count >= map.spots.size()) return BandMapSection(state, width);
  PanelState fitted = state;
  fitted.bandMap = NearestSpots(map, count);
  return BandMapSection(fitted, width);
}

std::vector<PanelLine> BandMapSection(const PanelState& state, int /*width*/) {
  if (!state.bandMap) return {};
  const BandMapShown& map = *state.bandMap;
  if (map.band.empty()) return {{"Band map: no band", LabelColour}, {"Up/Dn tune PgDn spot last QSO", LabelColour}};
  std::vector<PanelLine> lines{{"Band map " + TrimLeft(map.band) + " " + map.mode, LabelColour}};
  bool radioShown = !map.radioHz;
  for (const BandMapSpot& spot : map.spots) {
    if (!radioShown && spot.frequencyHz >= *map.radioHz) {
      lines.push_back({RightJustify(SpotFrequencyText(*map.radioHz), FrequencyWidth) + " <<", RadioColour});
      radioShown = true;
    }
    lines.push_back(SpotLine(spot));
  }
  if (!radioShown)
    lines.push_back({RightJustify(SpotFrequencyText(*map.radioHz), FrequencyWidth) + " <<", RadioColour});
  if (map.spots.empty()) lines.push_back({"No spots", LabelColour});
  lines.push_back({"Up/Dn tune PgDn spot last QSO", LabelColour});
  return lines;
}

}  // namespace kvl
