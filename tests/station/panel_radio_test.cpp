// The radio's lines of the status panel: the frequency and what the log takes from it, or why
// the radio is not read.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "station/panel_sections.h"

namespace kvl {
namespace {

TEST(RadioSectionTest, ShowsTheRadioAndWhatTheLogTakesFromIt) {
  const QsoTimes times;
  struct Case {
    std::optional<RigReading> radio;
    std::vector<PanelLine> lines;
  };
  const std::vector<Case> cases = {
      {std::nullopt, {}},
      {RigReading{}, {{"Radio connecting", 7}}},
      {RigReading{true, 14250000, "USB", ""}, {{"Radio 14250.00 kHz", 15}, {"USB = PH 20", 15}}},
      {RigReading{true, 1830570, "CWR", ""}, {{"Radio 1830.57 kHz", 15}, {"CWR = CW 160", 15}}},
      {RigReading{true, 14080000, "RTTY", ""}, {{"Radio 14080.00 kHz", 15}, {"RTTY: no log mode", 12}}},
      {RigReading{true, 10136000, "USB", ""}, {{"Radio 10136.00 kHz", 15}, {"PH, no contest band", 12}}},
      {RigReading{true, std::nullopt, "USB", ""}, {{"Radio no frequency", 12}, {"PH, no contest band", 12}}},
      {RigReading{false, std::nullopt, "", "Connection refused"},
       {{"Radio not connected", 12}, {"Connection refused", 7}}},
  };
  for (const Case& c : cases) {
    const PanelState state{.now = LocalTime{}, .times = times, .radio = c.radio};
    EXPECT_EQ(RadioSection(state, 30), c.lines) << (c.radio ? c.radio->mode : "no radio");
  }
}

}  // namespace
}  // namespace kvl
