#include "rules/county_line.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace kvl::test {
namespace {

TEST(CountyLine, TwoLocationsOfTheOperatorsListAreTwoQsos) {
  struct Case {
    const char* station;  // the operator's own location
    std::string typed;
    bool valid;
    std::string shown;
    std::vector<int> numbers;  // the multiplier number of each QSO; none when refused
  };
  const std::vector<Case> cases = {
      {"NV", "scla", true, "SCLA", {43}},
      {"NV", "scla/smat", true, "SCLA/SMAT", {43, 41}},
      {"NV", "SMAT/scla", true, "SMAT/SCLA", {41, 43}},
      {"NV", "scla/xyz", false, "SCLA/XYZ", {}},
      {"NV", "scla/smat/sf", false, "SCLA/SMAT/SF", {}},
      {"NV", "scla/", false, "SCLA/", {}},
      {"NV", "/scla", false, "/SCLA", {}},
      {"NV", "scla/scla", false, "SCLA/SCLA", {}},
      {"NV", "az/nv", false, "AZ/NV", {}},        // outside the host state only counties count
      {"CA", "nv/az", true, "NV/AZ", {33, 4}},    // the states a host-state operator works
      {"CA", "nv/nwt", true, "NV/YT", {33, 58}},  // each normalised as one location is
      {"CA", "scla/smat", false, "SCLA/SMAT", {}},
      {"SCLA", "or/wa", true, "OR/WA", {37, 47}},  // a county of the host state is in state
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.station) + " types \"" + c.typed + "\"");
    const EnteredLocation entered = CheckEnteredLocation(DetermineHomeLocation(c.station), c.typed);
    EXPECT_EQ(entered.valid, c.valid);
    EXPECT_EQ(entered.shown, c.shown);
    std::vector<int> numbers;
    for (const LocationCheck& location : entered.locations) numbers.push_back(location.multiplierNumber);
    EXPECT_EQ(numbers, c.numbers);
  }
}

}  // namespace
}  // namespace kvl::test
