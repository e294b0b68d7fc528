// A log that holds a time no clock shows (stored by an earlier version): the entry run names
// those QSOs on its closing screen and still writes every file.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "contest_files/cabrillo_fixture_log.h"
#include "contest_files/impossible_times.h"
#include "rules/time_of_day.h"

namespace kvl::test {
namespace {

// Every row of the closing screen as the run waited for its last key.
std::string ClosingScreen(ProgramFixture& f, const std::vector<kvl::Qso>& qsos) {
  // The closing screen is caught through the keyboard: the hook runs before a key is read and
  // rebuilds the text from nothing, so what remains after RunEntry is the screen at the last read.
  std::unique_ptr<Program> p = StartWithLog(f, qsos);
  std::string seen;
  f.keyboard.beforeRead = [&](int) {
    seen.clear();
    // Rows count from 1, and the newline after each makes a full row 81 characters long, which the
    // offset check in the next test depends on.
    for (int row = 1; row <= Screen::Rows; ++row) seen += f.screen.rowText(row) + "\n";
  };
  RunEntry(*p, f.keyboard);
  // The hook holds a reference to the local text, so it must be gone before this function returns.
  f.keyboard.beforeRead = nullptr;
  return seen;
}

TEST(ImpossibleTimes, TheClosingScreenNamesEachQsoWithAnImpossibleTimeAndTheFilesAreWritten) {
  ProgramFixture f;
  WriteEntrySetup(f, EntryStation());
  // Seq 2, 4 and 5 are impossible in different ways: minute 60 in hour 24, both parts too large,
  // and minute 60 in a valid hour. Seq 3 is the last minute of a day and must not be named.
  const std::vector<kvl::Qso> qsos = {
      MakeQso(1, "CW", " 20", "K6AAA", "NV", "1400"), MakeQso(2, "CW", " 20", "K6BBB", "AZ", "2460"),
      MakeQso(3, "CW", " 20", "K6CCC", "OR", "2359"), MakeQso(4, "CW", " 20", "K6DDD", "WA", "9999"),
      MakeQso(5, "CW", " 20", "K6EEE", "ID", "1260"),
  };
  const std::string screen = ClosingScreen(f, qsos);
  const std::string row23 = std::string(19, ' ') + "Impossible times (F2): Seq 0002, 0004, 0005";
  // The text is 43 characters after 19 spaces, so 18 more fill the row to 80; the newlines on both
  // sides prove that nothing else stands on it.
  EXPECT_NE(screen.find("\n" + row23 + std::string(80 - row23.size(), ' ') + "\n"), std::string::npos) << screen;
  // Twenty-two full rows come before row 23, so it starts at offset 22 * 81 = 1782.
  EXPECT_EQ(screen.find(row23), std::size_t{22 * 81}) << "row 23, below the box: " << screen;
  EXPECT_EQ(screen.find("0003"), std::string::npos) << screen;
  for (const char* name : {"N6ZZ.SUM", "N6ZZ.DUP", "N6ZZ.LOG", "N6ZZ.DAT", "N6ZZ.CBR", "N6ZZ.ADI"}) {
    EXPECT_TRUE(std::filesystem::exists(f.file(name))) << name;
  }
  std::size_t qsoLines = 0;
  for (const std::string& line : FileLines(f.file("N6ZZ.CBR"))) qsoLines += line.starts_with("QSO: ") ? 1 : 0;
  // All five QSOs reach the Cabrillo file, those with impossible times included.
  EXPECT_EQ(qsoLines, qsos.size());
}

TEST(ImpossibleTimes, ALogOfPossibleTimesShowsNoSuchLine) {
  ProgramFixture f;
  WriteEntrySetup(f, EntryStation());
  const std::string screen = ClosingScreen(
      f, {MakeQso(1, "CW", " 20", "K6AAA", "NV", "0000"), MakeQso(2, "CW", " 20", "K6BBB", "AZ", "2359")});
  EXPECT_EQ(screen.find("Seq "), std::string::npos) << screen;
  // Finding the closing text shows that the screen searched above was the right one and not an
  // empty capture.
  EXPECT_NE(screen.find("Finished generating your Contest Log Entry."), std::string::npos) << screen;
}

TEST(ImpossibleTimes, TheTimesOfDayAndTheNamesThatFitTheRow) {
  for (const char* gmt : {"0000", "2359", "1200"}) EXPECT_TRUE(IsTimeOfDay(gmt)) << gmt;
  for (const char* gmt : {"2400", "2460", "9999", "1260", "12 0", "123", ""}) EXPECT_FALSE(IsTimeOfDay(gmt)) << gmt;
  kvl::Qso shared = MakeQso(37, "CW", " 20", "K6AAA", "NV");
  shared.position = 1;
  EXPECT_EQ(QsoName(shared), "1-0037");
  const std::vector<std::string> names = {"0001", "0002", "0003", "0004", "0005", "0006", "0007", "0008"};
  EXPECT_EQ(NamedQsos({"0001"}, 38), "Seq 0001");
  EXPECT_EQ(NamedQsos(names, 80), "Seq 0001, 0002, 0003, 0004, 0005, 0006, 0007, 0008");
  // Four names take 26 characters and " and 4 more" 11, which makes 37 of 38; a fifth name would
  // need 43.
  EXPECT_EQ(NamedQsos(names, 38), "Seq 0001, 0002, 0003, 0004 and 4 more");
}

}  // namespace
}  // namespace kvl::test
