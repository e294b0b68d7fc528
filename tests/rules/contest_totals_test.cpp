// Counting QSOs and multipliers, the score, and loading the totals from the file's values.
#include <gtest/gtest.h>

#include <limits>
#include <string>
#include <vector>

#include "rules/contest_totals.h"

namespace kvl::test {
namespace {

// These values index the counter tables directly, as BandModeCount[band][mode]. Both start at 1,
// so 0 means no mode or no band, and B2 is the last band the tables hold.
constexpr int Cw = 1, Phone = 2;
constexpr int B160 = 1, B40 = 3, B20 = 4, B2 = 8;

struct Qso {
  int mode;
  int band;
  std::string multiplier;
};

struct ScoreCase {
  const char* name;
  // The operator's own location, which decides the multipliers that count: NV is one for a CA
  // station, while an NV station needs a county such as SCLA.
  const char* station;
  std::vector<Qso> qsos;
  // The expected answer of CountQso for each entry of qsos, in the same order; it needs one entry
  // per QSO because the loop reads both lists with one index.
  std::vector<bool> newMultipliers;
  int multCount;
  float score;
};

// A CW QSO is worth 3 points and a phone QSO 2, and the score is the points times the distinct
// multipliers. Two CW QSOs with SCLA and one phone QSO with ALA give (3 + 3 + 2) x 2 = 16.
TEST(ContestTotals, CountQsoAndTheScore) {
  const std::vector<ScoreCase> cases = {
      {"no QSOs", "CA", {}, {}, 0, 0},
      {"one CW QSO with a new multiplier", "CA", {{Cw, B20, "NV"}}, {true}, 1, 3},
      {"then phone, same multiplier, another band", "CA", {{Cw, B20, "NV"}, {Phone, B40, "NV"}}, {true, false}, 1, 5},
      {"a multiplier outside the list adds points times the count",
       "CA",
       {{Cw, B20, "NV"}, {Phone, B20, "DX"}},
       {true, false},
       1,
       5},
      {"only DX: points but no multiplier", "CA", {{Cw, B20, "DX"}, {Cw, B40, "DX"}}, {false, false}, 0, 0},
      {"the same station on two bands counts twice",
       "NV",
       {{Cw, B20, "SCLA"}, {Cw, B40, "SCLA"}, {Phone, B2, "ALA"}},
       {true, false, true},
       2,
       16},
      {"trailing blanks of the stored text are removed", "NV", {{Phone, B160, "SF   "}}, {true}, 1, 2},
      {"a state counts nothing for an out-of-state station", "NV", {{Cw, B20, "CA"}}, {false}, 0, 0},
  };
  for (const ScoreCase& c : cases) {
    SCOPED_TRACE(c.name);
    const MultiplierChoice choice = DetermineHomeLocation(c.station);
    ContestTotals t;
    // The QSOs go into the same totals one after another, so whether a multiplier is new depends
    // on the entries before it.
    for (std::size_t i = 0; i < c.qsos.size(); ++i) {
      EXPECT_EQ(t.CountQso(c.qsos[i].mode, c.qsos[i].band, c.qsos[i].multiplier, choice), c.newMultipliers[i]) << i;
    }
    t.ComputeScore();
    EXPECT_EQ(t.MultCount, c.multCount);
    EXPECT_EQ(t.Score, c.score);
    EXPECT_EQ(t.TotalQsos, static_cast<int>(c.qsos.size()));
    EXPECT_EQ(t.QsoCount, 0) << "the caller counts the QSO count";
  }
}

// MultWorked counts the QSOs with a multiplier and MultCount the distinct multipliers: NV three
// times and AZ once leave MultCount at 2. BandTotal adds both modes of a band, here 2 CW and 1
// phone on B20.
TEST(ContestTotals, CountQsoFillsEveryCounterOfItsBandAndMode) {
  const MultiplierChoice choice = DetermineHomeLocation("CA");
  ContestTotals t;
  t.CountQso(Cw, B20, "NV", choice);
  t.CountQso(Cw, B20, "NV", choice);
  t.CountQso(Phone, B20, "AZ", choice);
  t.CountQso(Phone, B2, "NV", choice);
  EXPECT_EQ(t.BandModeCount[B20][Cw], 2);
  EXPECT_EQ(t.BandModeCount[B20][Phone], 1);
  EXPECT_EQ(t.BandModeCount[B2][Phone], 1);
  EXPECT_EQ(t.BandTotal[B20], 3);
  EXPECT_EQ(t.BandTotal[B2], 1);
  EXPECT_EQ(t.TotalQsos, 4);
  EXPECT_EQ(t.CwQsos, 2);
  EXPECT_EQ(t.PhoneQsos, 2);
  EXPECT_EQ(t.MultWorked[33], 3);  // NV
  EXPECT_EQ(t.MultWorked[4], 1);   // AZ
  EXPECT_EQ(t.MultCount, 2);
}

TEST(ContestTotals, AModeOrBandOutsideTheTablesCountsNothing) {
  const MultiplierChoice choice = DetermineHomeLocation("CA");
  // One step below and one step above each range, then both values negative; used as an index,
  // such a value would reach outside the tables or into their 0 entries.
  const std::vector<std::pair<int, int>> foreign = {{0, B20}, {Cw, 0}, {3, B20}, {Cw, 9}, {-1, -1}};
  for (const auto& [mode, band] : foreign) {
    // Fresh totals for each pair, so a stray count is reported with the pair that caused it.
    ContestTotals t;
    EXPECT_FALSE(t.CountQso(mode, band, "NV", choice));
    t.CountBandMode(mode, band);
    t.ComputeScore();
    EXPECT_EQ(t.snapshot(), TotalsSnapshot{}) << mode << "/" << band;
    EXPECT_EQ(t.TotalQsos, 0);
    EXPECT_EQ(t.MultCount, 0);
    EXPECT_EQ(t.CwQsos + t.PhoneQsos, 0);
  }
}

// Multiplier numbers run from 1 to 58. A repeat still raises MultWorked but returns false and
// leaves MultCount alone; 0, 59 and -3 change neither.
TEST(ContestTotals, CountMultiplierMarksOnlyTheFirstQso) {
  ContestTotals t;
  EXPECT_TRUE(t.CountMultiplier(58));
  EXPECT_FALSE(t.CountMultiplier(58));
  EXPECT_TRUE(t.CountMultiplier(1));
  for (int outside : {0, 59, -3}) EXPECT_FALSE(t.CountMultiplier(outside)) << outside;
  EXPECT_EQ(t.MultWorked[58], 2);
  EXPECT_EQ(t.MultWorked[1], 1);
  EXPECT_EQ(t.MultCount, 2);
}

// A station's shared log of ten positions passes 16 bits; nothing passes 32 bits.
TEST(ContestTotals, CountersGoPast16BitsAndStopAtTheirLimitInsteadOfWrapping) {
  // The first start is the largest 16-bit value, 32767, so one more QSO must give 32768; the
  // second goes from 99989 to 99990.
  for (const std::int32_t start : {std::int32_t{std::numeric_limits<std::int16_t>::max()}, std::int32_t{99989}}) {
    ContestTotals t;
    t.BandModeCount[B20][Cw] = start;
    t.BandTotal[B20] = start;
    t.TotalQsos = start;
    t.MultWorked[7] = start;
    t.CountBandMode(Cw, B20);
    t.CountMultiplier(7);
    EXPECT_EQ(t.BandModeCount[B20][Cw], start + 1);
    EXPECT_EQ(t.BandTotal[B20], start + 1);
    EXPECT_EQ(t.TotalQsos, start + 1);
    EXPECT_EQ(t.MultWorked[7], start + 1);
  }
  // At the 32-bit maximum a further count must leave the value as it is. A plain increment would
  // overflow a signed integer, which C++ leaves undefined.
  ContestTotals t;
  constexpr std::int32_t Max = std::numeric_limits<std::int32_t>::max();
  t.BandModeCount[B20][Cw] = Max;
  t.BandTotal[B20] = Max;
  t.TotalQsos = Max;
  t.MultWorked[7] = Max;
  t.CountBandMode(Cw, B20);
  t.CountMultiplier(7);
  EXPECT_EQ(t.BandModeCount[B20][Cw], Max);
  EXPECT_EQ(t.BandTotal[B20], Max);
  EXPECT_EQ(t.TotalQsos, Max);
  EXPECT_EQ(t.MultWorked[7], Max);
}

TEST(ContestTotals, AStationsFullLogScoresExactly) {
  ContestTotals t;
  t.CwQsos = 99989;
  t.PhoneQsos = 1;
  t.MultCount = 57;
  t.ComputeScore();
  // Floats step by 2 above 2^24 = 16,777,216, so this odd result shows whether the score keeps
  // more precision than that.
  EXPECT_EQ(t.Score, 17098233.0);  // (99,989 x 3 + 2) x 57, beyond what a float holds exactly
}

TEST(ContestTotals, AFullLogScoresExactly) {
  ContestTotals t;
  t.CwQsos = 9999;
  t.PhoneQsos = 9999;
  t.MultCount = 58;
  t.ComputeScore();
  // (9,999 x 3 + 9,999 x 2) x 58 = 49,995 x 58, still small enough for the float literal to be
  // exact.
  EXPECT_EQ(t.Score, 2899710.0f);
}

// The values a file might hold, with none of the derived counters. The multiplier counts add up to
// 6 and the band and mode counts to 12, so a total taken from the wrong table shows.
TotalsSnapshot SampleFile() {
  TotalsSnapshot file;
  file.multWorked[1] = 3;
  file.multWorked[20] = 1;
  file.multWorked[58] = 2;
  file.bandModeCount[B160][Cw] = 4;
  file.bandModeCount[B20][Cw] = 1;
  file.bandModeCount[B20][Phone] = 5;
  file.bandModeCount[B2][Phone] = 2;
  file.lastSeq = 14;
  return file;
}

TEST(ContestTotals, LoadTotalsDerivesEveryCounterFromTheFile) {
  ContestTotals t;
  // This QSO is on a band and with a multiplier that SampleFile leaves at zero, so BandTotal[B40]
  // and MultWorked[33] would show a count left over.
  t.CountQso(Cw, B40, "NV", DetermineHomeLocation("CA"));  // earlier counts are reset first
  t.Score = 99;
  t.LoadTotals(SampleFile());
  EXPECT_EQ(t.MultCount, 3);
  EXPECT_EQ(t.MultWorked[20], 1);
  EXPECT_EQ(t.MultWorked[33], 0);
  EXPECT_EQ(t.BandTotal[B160], 4);
  EXPECT_EQ(t.BandTotal[B20], 6);
  EXPECT_EQ(t.BandTotal[B40], 0);
  EXPECT_EQ(t.BandTotal[B2], 2);
  EXPECT_EQ(t.TotalQsos, 12);
  EXPECT_EQ(t.QsoCount, 12);
  EXPECT_EQ(t.CwQsos, 5);
  EXPECT_EQ(t.PhoneQsos, 7);
  EXPECT_EQ(t.LastSeq, 14);
  // 5 CW and 7 phone QSOs give 29 points, times 3 multipliers is 87; the stale 99 set above must
  // be gone.
  EXPECT_EQ(t.Score, (5 * 3 + 7 * 2) * 3);
  EXPECT_EQ(t.snapshot(), SampleFile());
}

// The log mixes in a multiplier outside the list, which still counts as a QSO, and a record with
// mode 0, which CountQso leaves out. Both ways of reaching the totals must agree on score and
// counters, QsoCount excepted.
TEST(ContestTotals, ARebuildAndALoadOfItsSnapshotAgree) {
  const MultiplierChoice choice = DetermineHomeLocation("NV");
  ContestTotals rebuilt;
  const std::vector<Qso> log = {{Cw, B20, "SCLA"},    {Phone, B20, "SCLA"}, {Cw, B2, "ALA"},
                                {Phone, B160, "XYZ"}, {0, B20, "SF"},       {Cw, B160, "YUBA"}};
  for (const Qso& q : log) {
    ++rebuilt.QsoCount;
    rebuilt.CountQso(q.mode, q.band, q.multiplier, choice);
  }
  rebuilt.LastSeq = 6;
  rebuilt.ComputeScore();
  ContestTotals loaded;
  loaded.LoadTotals(rebuilt.snapshot());
  EXPECT_EQ(loaded.snapshot(), rebuilt.snapshot());
  EXPECT_EQ(loaded.Score, rebuilt.Score);
  EXPECT_EQ(loaded.MultCount, rebuilt.MultCount);
  EXPECT_EQ(loaded.TotalQsos, rebuilt.TotalQsos);
  // The record with no mode is in the log, so the rebuild counts it among the QSOs read.
  EXPECT_EQ(rebuilt.QsoCount, 6);
  // Loading derives QsoCount from the band and mode counts, where the record without a mode left
  // no trace.
  EXPECT_EQ(loaded.QsoCount, 5);
}

// Negative counts and a negative sequence number load as 0. They must not lower a sum either: with
// -100 CW QSOs on B20, its band total is still the 32767 phone QSOs.
TEST(ContestTotals, LoadTotalsTakesDamagedValuesSafely) {
  TotalsSnapshot file;
  constexpr std::int16_t Max = std::numeric_limits<std::int16_t>::max();
  file.multWorked[5] = -4;
  file.multWorked[6] = Max;
  file.bandModeCount[B20][Cw] = -100;
  for (int b = 1; b <= 8; ++b) file.bandModeCount[b][Phone] = Max;
  file.lastSeq = -7;
  ContestTotals t;
  t.LoadTotals(file);
  EXPECT_EQ(t.MultWorked[5], 0);
  EXPECT_EQ(t.MultCount, 1);
  EXPECT_EQ(t.BandModeCount[B20][Cw], 0);
  EXPECT_EQ(t.BandTotal[B20], Max);
  // 8 x 32767 = 262,136, so the sums need wider counters than the values they are added from.
  EXPECT_EQ(t.TotalQsos, 8 * Max) << "eight full bands count past 16 bits";
  EXPECT_EQ(t.QsoCount, 8 * Max);
  EXPECT_EQ(t.PhoneQsos, 8.0f * Max);
  EXPECT_EQ(t.LastSeq, 0);
}

TEST(ContestTotals, ResetTotalsClearsEverything) {
  ContestTotals t;
  // Loading first makes the counters checked below nonzero, so one that ResetTotals forgot would
  // show.
  t.LoadTotals(SampleFile());
  t.ResetTotals();
  EXPECT_EQ(t.snapshot(), TotalsSnapshot{});
  EXPECT_EQ(t.TotalQsos, 0);
  EXPECT_EQ(t.QsoCount, 0);
  EXPECT_EQ(t.MultCount, 0);
  EXPECT_EQ(t.CwQsos, 0);
  EXPECT_EQ(t.PhoneQsos, 0);
  EXPECT_EQ(t.Score, 0);
  // Nine entries, because the bands 1 to 8 are used as indexes without a shift.
  EXPECT_EQ(t.BandTotal, (std::array<std::int32_t, 9>{}));
}

}  // namespace
}  // namespace kvl::test
