// The panel's line for a mobile in the host state: where it is, and that F4 moves it on.
#include "station/panel_sections.h"

#include "rules/vocabulary.h"

namespace kvl {

std::vector<PanelLine> CountySection(const PanelState& state, int /*width*/) {
  if (!DetermineHomeLocation(state.stationLocation).inState()) return {};
  constexpr int FigureColour = Colour::White;
  return {PanelLine{"County " + state.stationLocation + "  F4=Move", FigureColour}};
}

}  // namespace kvl
