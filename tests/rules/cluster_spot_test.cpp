// Spot lines of the cluster nodes and the skimmer network, and the lines a node sends beside
// them that must never pass for a spot.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "rules/cluster_spot.h"

namespace kvl::test {
namespace {

// The frequency is read in kilohertz and kept in hertz: 3525.123 becomes 3525123, and 7040 without
// a decimal becomes 7040000. The spotted call is put in capitals, while the comment keeps its
// case. The time loses its Z, and text after it, such as FN42, is dropped.
TEST(ParseSpotLine, TakesBothFormsAndIgnoresEveryOtherLine) {
  struct Case {
    const char* line;
    // Empty when the line is no spot; a spot without a comment still has a value, with an empty
    // comment in it.
    std::optional<ClusterSpot> spot;
  };
  const std::vector<Case> cases = {
      {"DX de K6XX: 14025.0 N6ABC CQP SCLA mobile 1845Z",
       ClusterSpot{"K6XX", 14025000, "N6ABC", "CQP SCLA mobile", "1845"}},
      {"DX de W3LPL-#:  14031.2  K6CCC        CW 23 dB 25 WPM CQ             1846Z",
       ClusterSpot{"W3LPL-#", 14031200, "K6CCC", "CW 23 dB 25 WPM CQ", "1846"}},
      {"DX de KM3T-2-#:14031.2 k6ccc CW 9 dB 28 WPM CQ 1846Z FN42",
       ClusterSpot{"KM3T-2-#", 14031200, "K6CCC", "CW 9 dB 28 WPM CQ", "1846"}},
      {"DX de N6RO: 7040 W6ABC/M 0001Z\r", ClusterSpot{"N6RO", 7040000, "W6ABC/M", "", "0001"}},
      {"dx de N6RO: 3525.123 K6ABC MARIN/SON 2359z", ClusterSpot{"N6RO", 3525123, "K6ABC", "MARIN/SON", "2359"}},
      {"", std::nullopt},
      {"To ALL de K1XX: CQP is on this weekend", std::nullopt},
      {"N6XX de K6XX 03-Jan-2027 1845Z dxspider >", std::nullopt},
      {"WWV de VE7CC <18>:   SFI=120, A=5, K=2, No Storms -> No Storms", std::nullopt},
      {"login: ", std::nullopt},
      {"DX de K6XX: 14025.0 N6ABC CQP SCLA mobile", std::nullopt},        // no time
      {"DX de K6XX: 14025.0 N6ABC CQP SCLA mobile 2460Z", std::nullopt},  // not a time of day
      {"DX de K6XX 14025.0 N6ABC CQP 1845Z", std::nullopt},               // no spotter's colon
      {"DX de K6XX: 14,025.0 N6ABC CQP 1845Z", std::nullopt},             // not a frequency
      {"DX de K6XX: 14025.0 -=*=- CQP 1845Z", std::nullopt},              // not a call
      {"DX de K6XX: 14025.0 N6ABCDEFGHIJKL 1845Z", std::nullopt},         // longer than the call field
      {"DX de K6XX: 0.0 N6ABC 1845Z", std::nullopt},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line);
    EXPECT_EQ(ParseSpotLine(c.line), c.spot);
  }
}

// A pair counts only when both halves are counties: MARIN/XYZ gives nothing, not even MARIN, and
// the search goes on to SDGO. With no county word the list is empty.
TEST(SpotCounties, TakesTheFirstCountyWordOrALineOfTwo) {
  struct Case {
    const char* comment;
    std::vector<std::string> counties;
  };
  const std::vector<Case> cases = {
      {"CQP SCLA mobile", {"SCLA"}},
      {"cqp marin/son", {"MARIN", "SON"}},
      {"CW 23 dB 25 WPM CQ", {}},
      {"MARIN/XYZ then SDGO", {"SDGO"}},
      {"", {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.comment);
    EXPECT_EQ(SpotCounties(c.comment), c.counties);
  }
}

// The second decimal is cut, not rounded: 7031290 Hz is written 7031.2, not 7031.3. An empty
// comment leaves no blank at the end.
TEST(SpotCommand, WritesTheFrequencyInKilohertzWithOneDecimal) {
  EXPECT_EQ(SpotCommand(14025000, "N6ABC", "SCLA"), "DX 14025.0 N6ABC SCLA");
  EXPECT_EQ(SpotCommand(7031290, "K6CCC", ""), "DX 7031.2 K6CCC");
}

// Letters and digits alone are not enough: K6 and AAAA are both refused. A slash at either end, or
// two together, would leave an empty part.
TEST(IsWholeCall, TakesLettersAndDigitsWithASlashOnlyBetweenParts) {
  for (const char* call : {"K6AAA", "W6BBB/M", "VE3/K6AAA", "KH6/K6AAA/P"}) EXPECT_TRUE(IsWholeCall(call)) << call;
  for (const char* call : {"K6?", "", "K6", "/K6AAA", "K6AAA/", "K6//AAA", "K6 AAA", "K6-AAA", "K6AAA.", "AAAA"})
    EXPECT_FALSE(IsWholeCall(call)) << call;
}

}  // namespace
}  // namespace kvl::test
