/*
 * Checks the lines drawn for a mobile station from its MobileNote. Each case goes into a
 * PanelState with a panel width, and MobileSection must return the exact lines: the call with band
 * and mode, the counties worked, then the new ones or those it is spotted in.
 */
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "station/panel_sections.h"

namespace kvl {
namespace {

TEST(MobileSectionTest, ListsTheCountiesWrappedToThePanelAndNamesTheNewOnes) {
  const QsoTimes times;
  struct Case {
    const char* name;
    std::optional<MobileNote> note;
    int width;
    std::vector<PanelLine> lines;
  };
  // The band is padded to three characters, as in " 20", yet the heading has a single space before
  // it.
  const MobileNote busy{"N6XYZ/M", " 20", "CW", {"SCLA", "SMAT", "SCRUZ", "MONT"}, {"MONT"}};
  // At width 20, "Worked in SCLA SMAT" takes 19 columns and SCRUZ would make it 25, so the list
  // breaks between counties and goes on without the prefix.
  const std::vector<Case> cases = {
      {"no mobile", std::nullopt, 30, {}},
      {"a wide panel",
       busy,
       40,
       {{"N6XYZ/M 20 CW", 7}, {"Worked in SCLA SMAT SCRUZ MONT", 15}, {"New county MONT", 10}}},
      {"a narrow panel",
       busy,
       20,
       {{"N6XYZ/M 20 CW", 7}, {"Worked in SCLA SMAT", 15}, {"SCRUZ MONT", 15}, {"New county MONT", 10}}},
      {"no new county",
       MobileNote{"W6ABC", "160", "PH", {"LAX"}, {}},
       30,
       {{"W6ABC 160 PH", 7}, {"Worked in LAX", 15}}},
      {"spotted where it is now",
       MobileNote{"K6AAA", " 20", "CW", {"SCLA"}, {}, {"MARIN", "SON"}},
       30,
       {{"K6AAA 20 CW", 7}, {"Worked in SCLA", 15}, {"Now in MARIN SON", 10}}},
      {"a mobile not worked here yet",
       MobileNote{"K6AAA", " 40", "CW", {}, {}, {"SDGO"}},
       40,
       {{"K6AAA 40 CW", 7}, {"Not worked on this band and mode", 15}, {"Now in SDGO", 10}}},
  };
  for (const Case& c : cases) {
    const PanelState state{.now = LocalTime{}, .times = times, .mobile = c.note};
    EXPECT_EQ(MobileSection(state, c.width), c.lines) << c.name;
  }
}

}  // namespace
}  // namespace kvl
