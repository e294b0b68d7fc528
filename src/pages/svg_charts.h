// The charts of the station page and the report, drawn as SVG from the contest's summary.
#pragma once

#include <string>

namespace kvl {

struct ContestSummary;

// One bar for each hour with QSOs, labelled with its UTC hour; an empty log draws the frame
// and says so.
std::string RateChartSvg(const ContestSummary& summary);
// The QSOs of each band, a CW and a phone bar side by side.
std::string BandModeChartSvg(const ContestSummary& summary);

}  // namespace kvl
