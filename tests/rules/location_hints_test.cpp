// The codes row 24 offers for a refused location, for the county list an out-of-state station
// logs and the state and province list an in-state station logs.
#include "rules/location_hints.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "rules/state_province_names.h"

namespace kvl::test {
namespace {

using Codes = std::vector<std::string_view>;

// Three passes fill the list, each in the order of the code list, and a code already offered is
// not repeated. "SCL" first finds SCLA, which starts with it, then SOL, one changed letter away.
// "MAR" gives MARIN and MARIP by their start, then MAD and MER by one slip; Marin and Mariposa
// match by name too but are not added again. The list stops at ten, so a short text such as "S"
// can use it up with the first pass alone.
TEST(ClosestLocations, OffersCodesThatStartWithTheTextThenOneSlipAwayThenByName) {
  const MultiplierChoice outOfState = DetermineHomeLocation("OR");
  const MultiplierChoice inState = DetermineHomeLocation("SCLA");
  struct Case {
    const char* name;
    // Held by reference, so the two choices above must outlive the table of cases.
    const MultiplierChoice& choice;
    const char* typed;
    Codes closest;
  };
  const std::vector<Case> cases = {
      {"a code cut short", outOfState, "SCL", {"SCLA", "SOL"}},
      {"lower case and blanks", outOfState, " scl ", {"SCLA", "SOL"}},
      {"a letter too many", outOfState, "SCLAA", {"SCLA"}},
      {"a letter changed", outOfState, "SMAX", {"SMAT", "SMAB"}},
      {"two letters swapped", outOfState, "SLCA", {"SCLA"}},
      {"a county name", outOfState, "santa", {"SMAB", "SCLA", "SCRUZ"}},
      {"a name with its blank", outOfState, "Santa C", {"SCLA", "SCRUZ"}},
      {"a name in full", outOfState, "los angeles", {"LAX"}},
      {"codes and names together, each once", outOfState, "MAR", {"MARIN", "MARIP", "MAD", "MER"}},
      {"at most ten", outOfState, "S", {"SAC", "SBEN", "SBER", "SDGO", "SF", "SJOA", "SLO", "SMAT", "SMAB", "SCLA"}},
      {"nothing near", outOfState, "QQQQQ", {}},
      {"nothing typed", outOfState, "  ", {}},
      {"a state cut short", inState, "M", {"MA", "MDC", "ME", "MI", "MN", "MO", "MS", "MT", "MAR", "MB"}},
      {"a state one slip away", inState, "NYY", {"NY"}},
      {"a state by name", inState, "new", {"NE", "NH", "NJ", "NM", "NY"}},
      {"a province by name", inState, "queb", {"PQ"}},
      {"a county is no state", inState, "SCLA", {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(ClosestLocations(c.choice, c.typed), c.closest);
  }
}

// The reason shows the text in upper case and says "county" or "state or province" according to
// the list that the station logs from.
TEST(HintForRefusedLocation, NamesTheListTheTextWasLookedUpIn) {
  const LocationHint county = HintForRefusedLocation(DetermineHomeLocation("OR"), "scl");
  EXPECT_EQ(county.reason, "SCL is not a county");
  EXPECT_EQ(county.closest, (Codes{"SCLA", "SOL"}));
  EXPECT_EQ(HintForRefusedLocation(DetermineHomeLocation("CA"), "XX").reason, "XX is not a state or province");
}

// A county line is refused for one of its parts, or for being no pair of two places.
TEST(HintForRefusedLocation, NamesThePartOfACountyLineThatIsRefused) {
  // The parts are looked up without their blanks before the form of the line is judged. So "scla /
  // xyz" is refused for XYZ, and "scla/ scla" for naming one place twice; only two different known
  // counties, as in "scla / smat", get the message about blanks. Codes are offered only when a
  // single part is at fault and something is near it.
  const MultiplierChoice outOfState = DetermineHomeLocation("OR");
  struct Case {
    const char* typed;
    const char* reason;
    Codes closest;
  };
  const std::vector<Case> cases = {
      {"scla/scl", "SCL is not a county", {"SCLA", "SOL"}},
      {"xyz/smat", "XYZ is not a county", {}},
      {"scla/smat/sf", "SCLA/SMAT/SF: a county line is two places", {}},
      {"scla/scla", "SCLA/SCLA: a county line is two places", {}},
      {"scla/", "SCLA/: a county line is two places", {}},
      {"scla / smat", "SCLA / SMAT: a county line takes no blanks, as in SCLA/SMAT", {}},
      {"scla/ scla", "SCLA/ SCLA: a county line is two places", {}},
      {"scla / xyz", "XYZ is not a county", {}},
  };
  for (const Case& c : cases) {
    const LocationHint hint = HintForRefusedLocation(outOfState, c.typed);
    EXPECT_EQ(hint.reason, c.reason) << c.typed;
    EXPECT_EQ(hint.closest, c.closest) << c.typed;
  }
}

// Names and codes are two parallel lists joined by position alone, so a name left out or added
// would shift all those after it.
TEST(StateProvinceNames, EachNameSitsAtItsCodesPlace) {
  const std::vector<std::pair<std::string_view, std::string_view>> cases = {
      {"AK", "Alaska"},           {"MDC", "Maryland"}, {"NY", "New York"}, {"WY", "Wyoming"},
      {"BC", "British Columbia"}, {"PQ", "Quebec"},    {"YT", "Yukon"}};
  for (const auto& [code, name] : cases) {
    const auto at = std::find(StateProvinceList.begin(), StateProvinceList.end(), code);
    // Stops the test before the next line, where the end position would index past the last name.
    ASSERT_NE(at, StateProvinceList.end()) << code;
    EXPECT_EQ(StateProvinceNames[static_cast<std::size_t>(at - StateProvinceList.begin())], name) << code;
  }
}

}  // namespace
}  // namespace kvl::test
