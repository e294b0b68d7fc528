// The panel's county line: shown with its key for an in-state station only.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "station/panel_sections.h"

namespace kvl {
namespace {

TEST(CountySectionTest, NamesTheCountyAndF4ForAnInStateStationOnly) {
  const QsoTimes times;
  struct Case {
    std::string location;
    std::vector<PanelLine> lines;
  };
  const std::vector<Case> cases = {
      {"SCLA", {{"County SCLA  F4=Move", 15}}},
      {"CA", {{"County CA  F4=Move", 15}}},
      {"NV", {}},
      {"DX", {}},
      {std::string(5, '\0'), {}},
  };
  for (const Case& c : cases) {
    const PanelState state{.now = LocalTime{}, .times = times, .stationLocation = c.location};
    EXPECT_EQ(CountySection(state, 30), c.lines) << c.location;
  }
}

}  // namespace
}  // namespace kvl
