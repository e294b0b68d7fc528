// The summary sheet's lines that vary: the year, the class, the counts, points and score.
#include "contest_files/summary_sheet.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace kvl::test {
namespace {

// Only the date and the class vary between the tests; the other fields keep what StationSettings
// starts with. Both defaults are valid, so a test of the counts can call it without arguments.
StationSettings Station(const std::string& startDate = "10/03/26", const std::string& entryClass = "SO") {
  StationSettings s;
  s.stationCall = "N6XX";
  s.location = "SCLA";
  s.entryClass = entryClass;
  s.startDate = startDate;
  return s;
}

// Line n of the sheet, counted from 1.
std::string Line(const std::vector<std::string>& lines, int n) { return lines.at(static_cast<std::size_t>(n - 1)); }

TEST(SummarySheet, TheYearLineUsesThePivot92) {
  struct Case {
    std::string date, year;
  };
  // Two-digit years from 92 up belong to the 1900s and those below to the 2000s: 91 gives 2091 and
  // 92 gives 1992. These two sit on either side of the pivot.
  const std::vector<Case> cases = {{"06/14/91", "2091"}, {"06/14/92", "1992"}, {"06/14/05", "2005"},
                                   {"06/14/89", "2089"}, {"06/14/90", "2090"}, {"06/14/99", "1999"}};
  for (const Case& c : cases) {
    EXPECT_EQ(Line(SummarySheetLines(Station(c.date), ContestTotals{}), 2), std::string(38, ' ') + c.year) << c.date;
  }
}

TEST(SummarySheet, TheClassLineNamesTheThreeClassesAndLeavesABlankForAnyOther) {
  struct Case {
    std::string entryClass, line;
  };
  // The codes match by exact case, so "so" gets the blank of underscores like an unknown code. The
  // two NUL characters need the counted constructor, because a literal would end at the first one
  // and repeat the empty case.
  const std::vector<Case> cases = {
      {"SO", "  Entry class:  Single Operator "},
      {"MS", "  Entry class:  Multi-Single "},
      {"MM", "  Entry class:  Multi-Multi "},
      {"so", "  Entry class:  ____________________ "},
      {"QR", "  Entry class:  ____________________ "},
      {"", "  Entry class:  ____________________ "},
      {std::string(2, '\0'), "  Entry class:  ____________________ "},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Line(SummarySheetLines(Station("10/03/26", c.entryClass), ContestTotals{}), 13), c.line) << c.entryClass;
  }
}

TEST(SummarySheet, WithNoQsosEveryNumberIsAZero) {
  const std::vector<std::string> lines = SummarySheetLines(Station(), ContestTotals{});
  // A shorter sheet has to end the test here, since Line would throw from at() for a line that is
  // missing.
  ASSERT_EQ(lines.size(), 65u);
  const std::string table(49, ' ');  // the score table starts in column 50
  struct Row {
    int line;
    std::string label;
  };
  const std::vector<Row> bandRows = {{19, "   2"}, {21, "   6"}, {23, "  10"}, {25, "  15"},
                                     {27, "  20"}, {29, "  40"}, {31, "  80"}, {33, " 160"}};
  for (const Row& r : bandRows)
    EXPECT_EQ(Line(lines, r.line).substr(49), r.label + "       0        0       0") << r.line;
  // The loop above skips the first 49 columns, which may hold other text. Here the whole line is
  // compared, so the left half beside 160 m must be blank.
  EXPECT_EQ(Line(lines, 33), table + " 160       0        0       0");
  EXPECT_EQ(Line(lines, 36), table + "QSOs       0        0       0");
  EXPECT_EQ(Line(lines, 38), table + "Points     0        0       0");
  EXPECT_EQ(Line(lines, 40), table + "Multipliers         0");
  EXPECT_EQ(Line(lines, 42), table + "Final Score         0  Points");
}

TEST(SummarySheet, TheScoreIsPrintedAsTheTotalsKeepItAndTheBandsRunFrom2mDownTo160m) {
  ContestTotals totals;
  totals.BandModeCount[1][1] = 3;     // 160 m CW
  totals.BandModeCount[8][2] = 1234;  // 2 m phone
  totals.BandTotal[1] = 3;
  totals.BandTotal[8] = 1234;
  totals.CwQsos = 3;
  totals.PhoneQsos = 1234;
  totals.MultCount = 58;
  // The product would be 2477 x 58 = 143,666, so a sheet that worked out the score for itself
  // would show up.
  totals.Score = 1234567;  // not (3 x 3 + 1234 x 2) x 58: as stored
  const std::vector<std::string> lines = SummarySheetLines(Station(), totals);
  EXPECT_EQ(Line(lines, 19),
            "  _____ Mobile" + std::string(35, ' ') + "   2" + "    " + "   0" + "     " + "1234" + "    " + "1234");
  EXPECT_EQ(Line(lines, 33).substr(49), " 160       3        0       3");
  EXPECT_EQ(Line(lines, 36).substr(49), "QSOs       3     1234    1237");
  // No points are set in the totals, so they follow from the counts: 3 x 3 = 9 for CW, 1234 x 2 =
  // 2468 for phone, 2477 together.
  EXPECT_EQ(Line(lines, 38).substr(49), "Points     9     2468    2477");
  EXPECT_EQ(Line(lines, 40).substr(49), "Multipliers        58");
  EXPECT_EQ(Line(lines, 42).substr(49), "Final Score 1,234,567  Points");
}

TEST(SummarySheet, ACountTooWideForItsColumnIsPrintedWholeAfterAPercentSign) {
  ContestTotals totals;
  totals.CwQsos = 12345;
  // The CW column is four wide and starts after eight characters. The percent sign and five digits
  // take six, two past its end, so the comparison stops after 14 characters and leaves the columns
  // behind it out.
  EXPECT_EQ(Line(SummarySheetLines(Station(), totals), 36).substr(49, 14), "QSOs    %12345");
}

}  // namespace
}  // namespace kvl::test
