// The radio's frequency and mode as the log's band and mode, at the band edges and beyond.
#include "rules/radio_bands.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace kvl {
namespace {

// Both edges belong to the band: 1800000 and 2000000 give band 1, one hertz beyond either gives 0.
// Bands count from 1 in the order of the band table, and 0 stands for no contest band, which
// covers 10136000, 18100000 and 24915000 as well as zero and negative readings.
TEST(RadioBands, AFrequencyGivesTheContestBandItLiesIn) {
  const std::vector<std::pair<std::int64_t, int>> cases = {
      {1799999, 0},  {1800000, 1},   {2000000, 1},   {2000001, 0},   {3573000, 2},  {7030000, 3},
      {7300000, 3},  {7300001, 0},   {10136000, 0},  {14250000, 4},  {14350000, 4}, {18100000, 0},
      {21450000, 5}, {24915000, 0},  {28000000, 6},  {29700000, 6},  {29700001, 0}, {50125000, 7},
      {54000000, 7}, {144300000, 8}, {148000001, 0}, {432100000, 0}, {0, 0},        {-7030000, 0},
  };
  for (const auto& [hz, band] : cases) EXPECT_EQ(BandOfFrequency(hz), band) << hz;
}

// Only voice and CW modes have a counterpart in the log. The data modes give none rather than a
// guess, and the names must match in case: "cw" gives none.
TEST(RadioBands, TheRadiosModeGivesTheLogsModeOrNone) {
  const std::vector<std::pair<std::string, std::optional<std::string>>> cases = {
      {"CW", "CW"},          {"CWR", "CW"},      {"USB", "PH"},          {"LSB", "PH"},
      {"AM", "PH"},          {"FM", "PH"},       {"RTTY", std::nullopt}, {"PKTUSB", std::nullopt},
      {"WFM", std::nullopt}, {"", std::nullopt}, {"cw", std::nullopt},
  };
  for (const auto& [radio, log] : cases) EXPECT_EQ(LogModeOfRadio(radio), log) << radio;
}

// The band must be in its stored form of three columns. "20" without its leading blank names no
// band, so even 14250000 is not kept for it.
TEST(RadioBands, TheLogKeepsTheFrequencyOnlyInsideTheQsosBand) {
  struct Case {
    std::int64_t hz;
    const char* band;
    std::optional<std::int64_t> stored;
  };
  const std::vector<Case> cases = {
      {14250000, " 20", 14250000}, {14250000, " 15", std::nullopt}, {50125000, "  6", 50125000},
      {1800000, "160", 1800000},   {10136000, " 20", std::nullopt}, {14250000, "20", std::nullopt},
  };
  for (const Case& c : cases) EXPECT_EQ(FrequencyInBand(c.hz, c.band), c.stored) << c.hz << " [" << c.band << "]";
}

// The same rule on reading a QSO back: a stored frequency that is missing, negative or outside the
// QSO's band counts as none, and a QSO on Band::Other never has one.
TEST(RadioBands, AStoredFrequencyCountsOnlyInsideTheQsosBand) {
  const std::vector<std::tuple<std::optional<std::int64_t>, Band, std::optional<std::int64_t>>> cases = {
      {14250000, Band::B20, 14250000},      {std::nullopt, Band::B20, std::nullopt},
      {14250000, Band::B40, std::nullopt},  {14250000, Band::Other, std::nullopt},
      {-14250000, Band::B20, std::nullopt},
  };
  for (const auto& [freq, band, hz] : cases) {
    Qso qso;
    qso.frequencyHz = freq;
    qso.band = band;
    EXPECT_EQ(QsoFrequencyInBand(qso), hz) << freq.value_or(0) << " " << static_cast<int>(band);
  }
}

}  // namespace
}  // namespace kvl
