// The GPS lines of the status panel, for each state the receiver and gpsd can be in.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "station/panel_sections.h"

namespace kvl {
namespace {

// Each case sets only the receiver's note and compares the whole list of lines, text and colour
// together, so a line that is missing, added or out of order fails it.
TEST(GpsSectionTest, ShowsTheCountyTheLineAndTheFixsAgeOrWhyThereIsNoPosition) {
  const QsoTimes times;
  // The literal is split after the \xF1 escape because a hex escape takes every hex digit that
  // follows. Joined up, the 2 would be read as part of the escape and not as the distance.
  const std::string near =
      "near the SCLA/SMAT line (\xF1"
      "2 km)";
  struct Case {
    const char* name;
    std::optional<GpsNote> gps;
    std::vector<PanelLine> lines;
  };
  // An absent note gives no lines at all, while a default GpsNote already reads as connecting.
  // Ages are in seconds and turn into whole minutes when large: 150 shows as 2 min, 12 stays 12 s.
  // Empty place or line texts drop their lines, so a lost fix shows its last place only if it had
  // one.
  const std::vector<Case> cases = {
      {"no [gps]", std::nullopt, {}},
      {"connecting", GpsNote{}, {{"GPS connecting", 7}}},
      {"a fix",
       GpsNote{GpsState::Fix, "SCLA", "SMAT line 3.8 km", 2, "", ""},
       {{"GPS SCLA", 15}, {"SMAT line 3.8 km", 15}, {"Fix 2 s ago", 7}}},
      {"near a line",
       GpsNote{GpsState::Fix, "SCLA", near, 0, "", ""},
       {{"GPS SCLA", 15}, {near, 15}, {"Fix 0 s ago", 7}}},
      {"an old fix", GpsNote{GpsState::Fix, "SMAT", "", 150, "", ""}, {{"GPS SMAT", 15}, {"Fix 2 min ago", 7}}},
      {"outside the counties",
       GpsNote{GpsState::Fix, "outside California (NV)", "", 1, "", ""},
       {{"GPS outside California (NV)", 15}, {"Fix 1 s ago", 7}}},
      {"no fix yet", GpsNote{GpsState::NoFix, "", "", std::nullopt, "", ""}, {{"GPS: no fix", 12}}},
      {"a lost fix keeps the last place",
       GpsNote{GpsState::NoFix, "SMAT", "SCLA line 7.2 km", 12, "", ""},
       {{"GPS: no fix", 12}, {"Last in SMAT", 15}, {"SCLA line 7.2 km", 15}, {"Fix 12 s ago", 7}}},
      {"no receiver", GpsNote{GpsState::NoReceiver, "", "", std::nullopt, "", ""}, {{"GPS: no receiver", 12}}},
      {"no gpsd",
       GpsNote{GpsState::NoGpsd, "", "", std::nullopt, "gpsd does not answer at localhost:2947", ""},
       {{"GPS: no gpsd", 12}, {"gpsd does not answer at localhost:2947", 7}}},
  };
  // The longest text here, the gpsd message, has 38 characters and so fits the width of 39 uncut.
  for (const Case& c : cases) {
    const PanelState state{.now = LocalTime{}, .times = times, .gps = c.gps};
    EXPECT_EQ(GpsSection(state, 39), c.lines) << c.name;
  }
}

// The note's last field, when filled, takes the place of stationLocation in the county line. The
// second check has a note with that field empty, and the line falls back to the station's own
// county.
TEST(GpsSectionTest, TheCountyLineNamesBothCountiesWhileTheStationIsOnALine) {
  const QsoTimes times;
  const GpsNote onTheLine{GpsState::Fix, "SCLA", "", 0, "", "SCLA/SMAT"};
  EXPECT_EQ(CountySection(PanelState{.times = times, .stationLocation = "SCLA", .gps = onTheLine}, 39),
            (std::vector<PanelLine>{{"County SCLA/SMAT  F4=Move", 15}}));
  EXPECT_EQ(CountySection(PanelState{.times = times, .stationLocation = "SCLA", .gps = GpsNote{}}, 39),
            (std::vector<PanelLine>{{"County SCLA  F4=Move", 15}}));
}

}  // namespace
}  // namespace kvl
