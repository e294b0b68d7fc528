// The bands, modes and multiplier lists, the home-location rule and the normalising of typed texts.
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "rules/vocabulary.h"

namespace kvl::test {
namespace {

// The table entries have a fixed width: bands are right-aligned in three columns and modes filled
// up to five. Code that compares a band must bring its leading blanks.
TEST(Vocabulary, TablesHoldTheirCodesInOrder) {
  EXPECT_EQ(BandTable[0], "160");
  EXPECT_EQ(BandTable[3], " 20");
  EXPECT_EQ(BandTable[7], "  2");
  EXPECT_EQ(ModeTable[0], "CW   ");
  EXPECT_EQ(ModeTable[1], "Phone");
  // Spot checks at the ends of every row of both tables catch a code left out or swapped.
  const std::vector<std::pair<int, std::string>> states = {{1, "AK"},  {5, "CA"},   {16, "KS"}, {17, "KY"}, {20, "MDC"},
                                                           {31, "NJ"}, {32, "NM"},  {45, "VA"}, {46, "VT"}, {50, "WY"},
                                                           {51, "AB"}, {53, "MAR"}, {58, "YT"}};
  // The multiplier numbers count from 1, the list from 0.
  for (const auto& [n, code] : states) EXPECT_EQ(StateProvinceList[n - 1], code) << n;
  const std::vector<std::pair<int, std::string>> counties = {
      {1, "ALA"},   {10, "FRES"}, {11, "GLENN"}, {19, "LAX"}, {20, "MAD"},  {28, "NAPA"}, {29, "NEV"},
      {39, "SJOA"}, {40, "SLO"},  {43, "SCLA"},  {49, "SON"}, {50, "STAN"}, {58, "YUBA"}};
  for (const auto& [n, code] : counties) EXPECT_EQ(CountyList[n - 1], code) << n;
}

// 116 is 58 places from each list. A code repeated within a list, or found in both, would make the
// set smaller, and a multiplier number would then no longer stand for one place.
TEST(Vocabulary, ListsAreDisjointAndFitTheMultiplierColumn) {
  std::set<std::string_view> all(StateProvinceList.begin(), StateProvinceList.end());
  all.insert(CountyList.begin(), CountyList.end());
  EXPECT_EQ(all.size(), 116u);
  for (std::string_view code : all) EXPECT_LE(code.size(), 5u) << code;
}

// A station in CA, given as the state or as one of its counties, has home CA and logs states and
// provinces; every other station logs counties. A location not on either list leaves the home
// empty but still selects the county list, so there is always a list to search.
TEST(Vocabulary, HomeLocationAndTheActiveList) {
  struct Case {
    std::string station;
    std::string home;
    const CodeList* list;
  };
  const std::vector<Case> cases = {
      {"CA", "CA", &StateProvinceList},
      {"SCLA", "CA", &StateProvinceList},
      {"YUBA", "CA", &StateProvinceList},
      {"NV", "NV", &CountyList},
      {"MDC", "MDC", &CountyList},
      {"YT", "YT", &CountyList},
      {"", "", &CountyList},
      {"XX", "", &CountyList},
      // Compared exactly: case and blanks are not forgiven.
      {"ca", "", &CountyList},
      {"CA ", "", &CountyList},
      {"scla", "", &CountyList},
  };
  for (const Case& c : cases) {
    const MultiplierChoice choice = DetermineHomeLocation(c.station);
    EXPECT_EQ(choice.HomeLocation, c.home) << '"' << c.station << '"';
    // Compares addresses: the choice must point at the shared list itself, not at a copy with the
    // same codes.
    EXPECT_EQ(choice.MultiplierList, c.list) << '"' << c.station << '"';
    EXPECT_EQ(choice.inState(), c.home == "CA") << '"' << c.station << '"';
  }
}

// Either the whole code or its first letter will do, in any case. Nothing is trimmed or cut short,
// so "CW " and "PHONE" are refused.
TEST(Vocabulary, NormaliseMode) {
  const std::vector<std::pair<std::string, std::optional<std::string>>> cases = {
      {"CW", "CW"},
      {"cw", "CW"},
      {"c", "CW"},
      {"C", "CW"},
      {"PH", "PH"},
      {"ph", "PH"},
      {"p", "PH"},
      {"pH", "PH"},
      {"", std::nullopt},
      {"X", std::nullopt},
      {"CW ", std::nullopt},
      {" C", std::nullopt},
      {"PHONE", std::nullopt},
      {"SSB", std::nullopt},
  };
  for (const auto& [typed, mode] : cases) EXPECT_EQ(NormaliseMode(typed), mode) << '"' << typed << '"';
}

// Three blanks go in front and the last three characters are looked up in the band table. "6"
// becomes "  6" and is found, and "x 80" is found because only " 80" is left of it. "0020" leaves
// "020" and "20 " stays as it is, and neither is in the table.
TEST(Vocabulary, NormaliseBandKeepsTheLastThreeCharactersAfterThreeBlanks) {
  const std::vector<std::pair<std::string, int>> cases = {
      {"160", 1},  {"80", 2},  {"40", 3},  {"20", 4},   {"15", 5},   {"10", 6},  {"6", 7},
      {"2", 8},    {" 20", 4}, {"  6", 7}, {"x 80", 2}, {"0020", 0},  // only the last three characters count
      {"1600", 0}, {"20 ", 0}, {"", 0},    {"3", 0},    {"17", 0},   {"abc", 0}, {"   ", 0},
  };
  for (const auto& [typed, band] : cases) EXPECT_EQ(NormaliseBand(typed), band) << '"' << typed << '"';
}

// These look up values as the log stores them and forgive nothing: "20", which NormaliseBand
// accepts, gives 0 here for want of its leading blank. A known band gives its place in the table
// counted from 1, leaving 0 for unknown.
TEST(Vocabulary, IndexOfStoredModeAndBand) {
  EXPECT_EQ(ModeIndex("CW"), 1);
  EXPECT_EQ(ModeIndex("PH"), 2);
  for (std::string_view unknown : {"", "cw", "C", "RY", "  "}) EXPECT_EQ(ModeIndex(unknown), 0) << unknown;
  for (int b = 1; b <= 8; ++b) EXPECT_EQ(BandIndex(BandTable[b - 1]), b);
  for (std::string_view unknown : {"", "20", "20 ", "  5", "   "}) EXPECT_EQ(BandIndex(unknown), 0) << unknown;
}

// Stored locations can be filled with blanks up to the column's width, so "MDC  " still finds
// number 20; a leading blank is part of the text and finds nothing. The number depends on the list
// in force: SCLA is 43 for a station in NV and 0 for one in CA.
TEST(Vocabulary, MultiplierNumberIgnoresTrailingBlanksOnly) {
  const MultiplierChoice inState = DetermineHomeLocation("CA");
  const MultiplierChoice outOfState = DetermineHomeLocation("NV");
  EXPECT_EQ(MultiplierNumber(inState, "AK"), 1);
  EXPECT_EQ(MultiplierNumber(inState, "MDC  "), 20);
  EXPECT_EQ(MultiplierNumber(inState, "YT"), 58);
  EXPECT_EQ(MultiplierNumber(inState, "DX"), 0);
  EXPECT_EQ(MultiplierNumber(inState, " AK"), 0);
  EXPECT_EQ(MultiplierNumber(inState, "SCLA"), 0);
  EXPECT_EQ(MultiplierNumber(outOfState, "SCLA "), 43);
  EXPECT_EQ(MultiplierNumber(outOfState, "YUBA"), 58);
  EXPECT_EQ(MultiplierNumber(outOfState, "CA"), 0);
  EXPECT_EQ(MultiplierNumber(outOfState, ""), 0);
}

// valid and the number must be read separately: for an in-state station DX is valid yet has number
// 0, as it is no multiplier. NT and NWT become YT only when the mapping is asked for and the
// station logs states and provinces; a station in NV that types "nwt" gets NWT back, refused. A
// refused text still comes back in upper case.
TEST(Vocabulary, NormaliseLocation) {
  struct Case {
    const char* station;
    std::string typed;
    bool mapNorthwest;
    std::string code;
    bool valid;
    int number;
  };
  const std::vector<Case> cases = {
      {"CA", "CA", true, "CA", true, 5},
      {"CA", "nwt", true, "YT", true, 58},
      {"CA", "nt", true, "YT", true, 58},
      {"CA", "NWT", false, "NWT", false, 0},  // the edit screen keeps NT and NWT as typed
      {"CA", "yt", false, "YT", true, 58},
      {"CA", "dx", true, "DX", true, 0},
      {"CA", "DX", false, "DX", true, 0},
      {"CA", "md", true, "MD", false, 0},
      {"CA", "mdc", true, "MDC", true, 20},
      {"CA", "scla", true, "SCLA", false, 0},  // counties count only for stations outside
      {"CA", "ak ", true, "AK ", false, 0},    // blanks are kept, so they do not match
      {"CA", "", true, "", false, 0},
      {"SCLA", "on", true, "ON", true, 55},
      {"NV", "scla", true, "SCLA", true, 43},
      {"NV", "yt", true, "YT", false, 0},
      {"NV", "nwt", true, "NWT", false, 0},
      {"NV", "DX", true, "DX", false, 0},
      {"NV", "CA", true, "CA", false, 0},
      {"XX", "ala", true, "ALA", true, 1},
      {"XX", "dx", true, "DX", false, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.station) + " types \"" + c.typed + "\"");
    const LocationCheck check = NormaliseLocation(DetermineHomeLocation(c.station), c.typed, c.mapNorthwest);
    EXPECT_EQ(check.code, c.code);
    EXPECT_EQ(check.valid, c.valid);
    EXPECT_EQ(check.multiplierNumber, c.number);
  }
}

// A county's home is CA, while a state or province is its own home. DX is refused here although an
// in-state station may log it, because it is a location to work and not one to operate from.
TEST(Vocabulary, StationLocationCheckSearchesBothListsCountiesDeciding) {
  struct Case {
    std::string location;
    bool listed;
    std::string home;
  };
  const std::vector<Case> cases = {
      {"CA", true, "CA"}, {"SCLA", true, "CA"}, {"ALA", true, "CA"}, {"NV", true, "NV"},
      {"YT", true, "YT"}, {"MAR", true, "MAR"}, {"", false, ""},     {"XX", false, ""},
      {"DX", false, ""},  {"ca", false, ""},    {"NV ", false, ""},
  };
  for (const Case& c : cases) {
    const StationLocationCheck check = LookUpStationLocation(c.location);
    EXPECT_EQ(check.listed, c.listed) << '"' << c.location << '"';
    EXPECT_EQ(check.home, c.home) << '"' << c.location << '"';
    // The short form must agree with the full look-up in every case, as callers may use either.
    EXPECT_EQ(IsValidStationLocation(c.location), c.listed) << '"' << c.location << '"';
  }
}

}  // namespace
}  // namespace kvl::test
