// A station's log at full size: ten positions of 9,999 QSOs each, loaded on a real server as
// the positions would send them, are counted, shown and written whole at a position.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "contest_files/adif_reader.h"
#include "contest_files/cabrillo_fixture_log.h"
#include "contest_files/shared_station.h"
#include "rules/vocabulary.h"

namespace kvl::test {
namespace {

constexpr int Positions = 10;
constexpr int QsosEach = 9999;
constexpr int StationQsos = Positions * QsosEach;
// Positions 0 to 3 work CW on 20 m only and Nevada only, so that one band's count, one
// multiplier's count and the totals all pass what 16 bits hold.
constexpr int OneGroupPositions = 4;
const std::vector<std::string> SpreadMultipliers = {"AZ", "OR", "WA", "ID", "UT", "TX", "NY", "OH"};

std::string Letters(int i) {
  return {static_cast<char>('A' + i / 676), static_cast<char>('A' + i / 26 % 26), static_cast<char>('A' + i % 26)};
}

std::vector<kvl::Qso> PositionQsos(int position) {
  std::vector<kvl::Qso> qsos;
  qsos.reserve(QsosEach);
  for (int i = 0; i < QsosEach; ++i) {
    const bool oneGroup = position < OneGroupPositions;
    const std::string mode = oneGroup || i % 2 == 0 ? "CW" : "PH";
    const std::string band(oneGroup ? BandTable[3] : BandTable[static_cast<std::size_t>(i % 8)]);
    const std::string multiplier = oneGroup ? "NV" : SpreadMultipliers[static_cast<std::size_t>(i % 8)];
    const int minute = i % 1440;
    kvl::Qso qso = MakeQso(i + 1, mode, band, "W" + std::to_string(position) + Letters(i), multiplier,
                           FourDigits(minute / 60 * 100 + minute % 60));
    qso.date = CivilDate{2026, 10, 3 + i / 1440};
    qsos.push_back(qso);
  }
  return qsos;
}

std::size_t LinesStartingWith(const std::vector<std::string>& lines, const std::string& start) {
  std::size_t count = 0;
  for (const std::string& line : lines) count += line.starts_with(start) ? 1 : 0;
  return count;
}

TEST(StationFull, TenPositionsOfQsosAreCountedShownAndWrittenWholeAtAPosition) {
  if (std::optional<std::string> why = PostgresServer::Unavailable()) GTEST_SKIP() << *why;
  PostgresServer server;
  ProgramFixture f;
  std::vector<PositionLoad> station;
  for (int position = 0; position < Positions; ++position) {
    station.push_back({position, PositionQsos(position), std::nullopt});
  }
  station[0].log = f.file("KVL.MDB");
  LoadStation(server, station, std::chrono::seconds(900));
  if (HasFatalFailure()) return;

  WriteEntrySetup(f, EntryStation());
  WriteFileBytes(f.file("KVL.INI"), SharedLogIni(server, 0));
  std::unique_ptr<Program> p = f.startProgram();
  const ContestTotals& t = p->totals;
  EXPECT_EQ(t.QsoCount, StationQsos);
  EXPECT_EQ(t.TotalQsos, StationQsos);
  EXPECT_EQ(t.CwQsos + t.PhoneQsos, StationQsos);
  const int twenty = BandIndex(BandTable[3]);
  // The other positions' 20 m QSOs have odd numbers, all of them phone.
  EXPECT_EQ(t.BandModeCount[twenty][1], OneGroupPositions * QsosEach);
  EXPECT_EQ(t.MultWorked[MultiplierNumber(p->multipliers, "NV")], OneGroupPositions * QsosEach);
  EXPECT_EQ(t.MultCount, 9);
  // 69,996 CW and 29,994 phone QSOs (the other positions' even numbers are CW) with 9
  // multipliers, beyond what a float holds exactly.
  EXPECT_EQ(t.CwQsos, 69996);
  constexpr long Score = (69996 * 3 + 29994 * 2) * 9;
  EXPECT_EQ(t.Score, Score);
  EXPECT_EQ(f.screen.text(17, 70, 10), " 2,429,784");
  // The score box gives each count above 9,999 in its four columns.
  EXPECT_EQ(f.screen.rowText(13).substr(75, 5), " 99k" + f.screen.rowText(12).substr(79, 1));

  RunEntry(*p, f.keyboard);
  const std::vector<std::string> cabrillo = FileLines(f.file("N6ZZ.CBR"));
  EXPECT_EQ(LinesStartingWith(cabrillo, "QSO: "), std::size_t{StationQsos});
  EXPECT_EQ(LinesStartingWith(cabrillo, "CLAIMED-SCORE: " + std::to_string(Score)), 1u);
  EXPECT_EQ(ReadAdif(ReadFileBytes(f.file("N6ZZ.ADI"))).records.size(), std::size_t{StationQsos});
  EXPECT_EQ(FileLines(f.file("N6ZZ.DAT")).size(), std::size_t{StationQsos});
  std::size_t listed = 0;
  for (const std::string& line : FileLines(f.file("N6ZZ.LOG"))) {
    listed += line.size() > 4 && line.find_first_not_of("0123456789") == 4 && line[4] == ' ' ? 1 : 0;
  }
  EXPECT_EQ(listed, std::size_t{StationQsos});
  EXPECT_NE(ReadFileBytes(f.file("N6ZZ.SUM")).find("99990"), std::string::npos);
}

}  // namespace
}  // namespace kvl::test
