// The multiplier map as SVG: the shapes of the station's multipliers, the worked ones filled.
#pragma once

#include <string>

namespace kvl {

class BoundaryShapes;
struct ContestSummary;

// For a station outside the host state California's counties, for one inside it the states
// (Alaska and Hawaii drawn in their own corners). Each shape is one <path> whose classes name
// its kind, "worked" or "missing", and its multiplier's code.
std::string MultiplierMapSvg(const BoundaryShapes& shapes, const ContestSummary& summary);

// The provinces of an in-state station's list, which the map of the states cannot show, each
// an item marked worked or missing; empty for a station outside the host state.
std::string ProvinceListHtml(const ContestSummary& summary);

}  // namespace kvl
