// The panel's line for a mobile in the host state: where it is, and that F4 moves it on.
#include "station/panel_sections.h"

#include "rules/vocabulary.h"

namespace kvl {

std::vector<PanelLine> CountySection(const PanelState& state, int /*width*/) {
  if (!DetermineHomeLocation(state.stationLocation).inState()) return {};
  constexpr int FigureColour = Colour::White;
  // On a line the station sends from both of its counties.
  const bool onALine = state.gps && !state.gps->stationPair.empty();
  const std::string& county = onALine ? state.gps->stationPair : state.stationLocation;
  return {PanelLine{"County " + county + "  F4=Move", FigureColour}};
}

}  // namespace kvl
