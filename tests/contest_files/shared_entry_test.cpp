// F7 at a position of a shared log: the station's files at every position, its new-multiplier
// marks computed in the station's order without a write to another position's QSO, and the
// same marks and counts as one position's log of the same QSOs in the same order.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "contest_files/cabrillo_fixture_log.h"
#include "contest_files/shared_station.h"

namespace kvl::test {
namespace {

kvl::Qso DatedQso(int seq, const std::string& call, const std::string& multiplier, const std::string& gmt) {
  kvl::Qso qso = MakeQso(seq, "CW", " 20", call, multiplier, gmt);
  qso.date = CivilDate{2026, 10, 3};
  return qso;
}

// The listing's multiplier and mark of each QSO line, in the listing's order.
std::vector<std::string> ListingMarks(const std::filesystem::path& listing) {
  std::vector<std::string> marks;
  for (const std::string& line : FileLines(listing)) {
    if (line.size() < 73 || line.substr(0, 4) == "QSO " || line.find_first_not_of("0123456789") != 4) continue;
    marks.push_back(line.substr(36, 10) + "|" + line.substr(61, 5) + "|" + line.substr(72, 1));
  }
  return marks;
}

struct EntryOutcome {
  std::string messageRow;
  std::vector<std::string> marks;
  std::string summary;
  bool electronicFiles = false;
};

EntryOutcome RunEntryIn(ProgramFixture& f, std::unique_ptr<Program> p) {
  EntryOutcome seen;
  f.keyboard.beforeRead = [&](int) { seen.messageRow = f.screen.rowText(24); };
  RunEntry(*p, f.keyboard);
  f.keyboard.beforeRead = nullptr;
  seen.marks = ListingMarks(f.file("N6ZZ.LOG"));
  seen.summary = ReadFileBytes(f.file("N6ZZ.SUM"));
  seen.electronicFiles = std::filesystem::exists(f.file("N6ZZ.CBR")) && std::filesystem::exists(f.file("N6ZZ.ADI"));
  return seen;
}

TEST(SharedEntry, EveryPositionOfATwoPositionStationWritesTheStationsFilesWithTheMarksOfOneLog) {
  if (std::optional<std::string> why = PostgresServer::Unavailable()) GTEST_SKIP() << *why;
  PostgresServer server;
  ProgramFixture first, second;
  const std::vector<kvl::Qso> firstQsos = {DatedQso(1, "W1CT", "CT", "1600"), DatedQso(2, "W2NY", "NY", "1601"),
                                           DatedQso(3, "W1MA", "MA", "1602")};
  const std::vector<kvl::Qso> secondQsos = {DatedQso(1, "K1MA", "MA", "1603")};
  LoadStation(server, {{1, firstQsos, first.file("KVL.MDB")}, {2, secondQsos, second.file("KVL.MDB")}},
              std::chrono::seconds(60));

  // The same QSOs in the station's order, logged at one position.
  ProgramFixture single;
  WriteEntrySetup(single, EntryStation());
  std::vector<kvl::Qso> station = firstQsos;
  station.push_back(secondQsos.front());
  station.back().seq = 4;
  const EntryOutcome alone = RunEntryIn(single, StartWithLog(single, station));
  ASSERT_EQ(alone.marks, (std::vector<std::string>{"W1CT      |CT   |*", "W2NY      |NY   |*", "W1MA      |MA   |*",
                                                   "K1MA      |MA   | "}));

  int position = 1;
  for (ProgramFixture* f : {&first, &second}) {
    SCOPED_TRACE("position " + std::to_string(position));
    WriteEntrySetup(*f, EntryStation());
    WriteFileBytes(f->file("KVL.INI"), SharedLogIni(server, position++));
    const EntryOutcome shared = RunEntryIn(*f, f->startProgram());
    EXPECT_EQ(shared.messageRow.find("Cannot"), std::string::npos) << shared.messageRow;
    EXPECT_TRUE(shared.electronicFiles);
    EXPECT_EQ(shared.marks, alone.marks);
    EXPECT_EQ(shared.summary, alone.summary);
  }
}

}  // namespace
}  // namespace kvl::test
