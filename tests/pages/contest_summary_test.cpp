// The contest summed for the page: by band and mode, by hour, by position, and the newest QSOs.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "pages/contest_summary.h"

namespace kvl::test {
namespace {

// Sums small hand-made logs and compares the summary with counts worked out by hand and with
// ContestTotals fed the same QSOs. Make builds each QSO with a call taken from its number, so a
// test states only what it varies: band, mode, time, location, position or day. The first test
// checks every split on one log, the second the cut to the newest QSOs.
Qso Make(int seq, Band band, Mode mode, int time, std::string location, std::optional<int> position = {},
         std::optional<CivilDate> date = CivilDate{2027, 1, 2}) {
  Qso qso;
  qso.seq = seq;
  qso.band = band;
  qso.mode = mode;
  qso.time = time;
  qso.call = "K" + std::to_string(seq);
  qso.location = std::move(location);
  qso.position = position;
  qso.date = date;
  return qso;
}

TEST(SummariseContest, CountsAsTheTotalsDoAndSplitsByBandModeHourAndPosition) {
  const MultiplierChoice outOfState = DetermineHomeLocation("NV");
  const std::vector<Qso> qsos = {
      Make(1, Band::B20, Mode::Cw, 1602, "SCLA", 0),
      Make(2, Band::B20, Mode::Cw, 1655, "SCLA", 1),
      Make(3, Band::B20, Mode::Phone, 1701, "SCLA", 1),
      Make(4, Band::B40, Mode::Cw, 1730, "LAX", 0),
      Make(5, Band::Other, Mode::Cw, 1731, "SF", 0),
      Make(6, Band::B40, Mode::Cw, 1700, "ALA", 0, CivilDate{2027, 1, 3}),
      Make(7, Band::B40, Mode::Cw, 2300, "ALA", 0, std::nullopt),
  };
  const ContestSummary summary = SummariseContest(qsos, outOfState);

  ContestTotals expected;
  for (const Qso& qso : qsos) expected.CountQso(ModeIndex(qso.mode), BandIndex(qso.band), qso.location, outOfState);
  expected.ComputeScore();
  // Seven QSOs less number 5, which is on Band::Other. Its SF is lost with it, leaving SCLA, LAX
  // and ALA as the three multipliers.
  EXPECT_EQ(summary.totals.TotalQsos, 6);
  EXPECT_EQ(summary.totals.MultCount, 3);
  EXPECT_DOUBLE_EQ(summary.totals.Score, expected.Score);

  EXPECT_EQ(summary.bandModeMultipliers[BandIndex(Band::B20)][1], 1);  // SCLA twice on 20 CW
  EXPECT_EQ(summary.bandModeMultipliers[BandIndex(Band::B20)][2], 1);
  // Three QSOs, but ALA was worked twice.
  EXPECT_EQ(summary.bandModeMultipliers[BandIndex(Band::B40)][1], 2);  // LAX, ALA

  // The undated hour first, then by day and hour; a QSO of no band counts in no hour.
  ASSERT_EQ(summary.hours.size(), 4u);
  EXPECT_FALSE(summary.hours[0].date);
  EXPECT_EQ(summary.hours[0].hour, 23);
  EXPECT_EQ(summary.hours[1].hour, 16);
  EXPECT_EQ(summary.hours[1].qsos, 2);
  EXPECT_EQ(summary.hours[2].hour, 17);
  // 1701 and 1730; the 1731 QSO has no band.
  EXPECT_EQ(summary.hours[2].qsos, 2);
  // QSO 6 also falls in hour 17, but on the next day, so it gets an entry of its own.
  EXPECT_EQ(summary.hours[3].date, (CivilDate{2027, 1, 3}));

  ASSERT_EQ(summary.positions.size(), 2u);
  EXPECT_EQ(summary.positions[0].position, 0);
  // QSOs 1, 4, 6 and 7; position 1 has 2 and 3, both SCLA.
  EXPECT_EQ(summary.positions[0].totals.TotalQsos, 4);
  EXPECT_EQ(summary.positions[1].totals.TotalQsos, 2);
  EXPECT_EQ(summary.positions[1].totals.MultCount, 1);

  EXPECT_TRUE(MultiplierWorked(summary, MultiplierNumber(outOfState, "LAX")));
  // SF is in the log, but only on Band::Other, so it does not count as worked.
  EXPECT_FALSE(MultiplierWorked(summary, MultiplierNumber(outOfState, "SF")));
  EXPECT_FALSE(MultiplierWorked(summary, 0));
}

TEST(SummariseContest, KeepsOnlyTheNewestQsos) {
  std::vector<Qso> qsos;
  for (int seq = 1; seq <= 25; ++seq) qsos.push_back(Make(seq, Band::B20, Mode::Cw, 1200, "SF"));
  const ContestSummary summary = SummariseContest(qsos, DetermineHomeLocation("NV"));
  ASSERT_EQ(summary.lastQsos.size(), LastQsoCount);
  // Of 25 QSOs, 16 to 25 remain, oldest first.
  EXPECT_EQ(summary.lastQsos.front().seq, 16);
  EXPECT_EQ(summary.lastQsos.back().seq, 25);
}

}  // namespace
}  // namespace kvl::test
