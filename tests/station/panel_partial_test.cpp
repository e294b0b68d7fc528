// The partial-call section: the log's calls and the check files' in columns that fit the
// panel, each kind in its colour.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "station/panel_sections.h"

namespace kvl::test {
namespace {

// Calls stand 13 columns apart, the last without its gap: two columns need 12 + 1 + 12 = 25, which
// is exactly the second width, and three need 38 of the 39. A width of 10 still gets one call to a
// line.
TEST(PartialCallsSectionTest, LaysTheCallsOutInColumnsTheLogsFirst) {
  const QsoTimes times;
  // The number is the kind of source. Kind 0 is the log's and has lines of its own, so N6XX/M is
  // not followed by AA6XX though there is room; kinds 1 and 2 share lines and a colour.
  const std::vector<PartialCall> found = {{"K6XX", 0}, {"N6XX/M", 0}, {"AA6XX", 1}, {"W6XX", 1}, {"NX6XX", 2}};
  struct Case {
    const char* name;
    PartialCallsShown shown;
    int width;
    std::vector<PanelLine> lines;
  };
  // Empty typed text gives no section, but typed text without a match says so. The flag adds its
  // warning after the calls that were found.
  const std::vector<Case> cases = {
      {"nothing typed", {"", {}, false}, 39, {}},
      {"nothing found", {"ZZ9", {}, false}, 39, {{"No call with ZZ9", 7}}},
      {"three to a line",
       {"6X", found, false},
       39,
       {{"Calls with 6X", 7}, {"K6XX         N6XX/M", 14}, {"AA6XX        W6XX         NX6XX", 15}}},
      {"two to a line just fit",
       {"6X", found, false},
       25,
       {{"Calls with 6X", 7}, {"K6XX         N6XX/M", 14}, {"AA6XX        W6XX", 15}, {"NX6XX", 15}}},
      {"one to a line on a narrow panel",
       {"6X", {{"K6XX", 0}, {"W6XX", 1}}, false},
       10,
       {{"Calls with 6X", 7}, {"K6XX", 14}, {"W6XX", 15}}},
      {"the log's calls missing",
       {"6X", {{"W6XX", 1}}, true},
       39,
       {{"Calls with 6X", 7}, {"W6XX", 15}, {"Log calls not read", 12}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const PanelState state{.now = LocalTime{}, .times = times, .partialCalls = c.shown};
    EXPECT_EQ(PartialCallsSection(state, c.width), c.lines);
  }
}

}  // namespace
}  // namespace kvl::test
