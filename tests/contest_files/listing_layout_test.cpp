// The log listing's body: off lines for an hour or more off the air, the date on the first
// line of a page and where the day changes, pages of 51 body lines, and the page heads.
#include "contest_files/listing_layout.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "contest_files/log_listing.h"
#include "screens/log_fixture.h"

namespace kvl::test {
namespace {

// Log times go in as plain text and come out as expected listing lines, so a case needs to state
// just times, dates and gaps. QsosAt builds the QSOs, LayOutListing turns them into pages, and
// QsoLine and OffLine spell out what those pages should hold. The gap rule is tested alone first,
// then within the lines, then for its effect on page length; page heads and export lines follow.
// This constant is the blank date column, as wide as a date.
const std::string NoDate(8, ' ');

std::vector<ListedQso> QsosAt(const std::vector<std::string>& gmts) {
  std::vector<ListedQso> qsos;
  int seq = 0;
  for (const std::string& gmt : gmts) qsos.push_back({MakeQso(++seq, "CW", " 20", "W6OAK", "NV", gmt), " "});
  return qsos;
}

// A QSO line of QsosAt: Seq, the date column and the time; the rest is the same for all.
std::string QsoLine(const std::string& seq, const std::string& date, const std::string& gmt) {
  // Four characters of Seq and three spaces put the date at offset 7, where the page test below
  // reads it with substr(7, 8).
  return seq + "   " + date + "  " + gmt + "   CW    20    W6OAK         0001       NV          ";
}

std::string OffLine(const std::string& date, const std::string& gmt) {
  // Seven spaces stand in for Seq and its gap, so date and time keep the columns of a QSO line.
  return "       " + date + "  " + gmt + "               *** OFF ***" + std::string(26, ' ');
}

TEST(OffTimeCheck, AGapOfMoreThan59MinutesGivesTheTimeBeforeIt) {
  struct Case {
    const char* name;
    std::vector<std::string> gmts;
    std::vector<std::optional<std::string>> gaps;
  };
  // Times carry no date, so a lower one is taken as the next day: 2330 to 0030 is 1410 to 30 +
  // 1440 = 1470 minutes, a gap of 60. By the same rule 1500 to 1455 is 1435 minutes.
  const std::vector<Case> cases = {
      {"across midnight, 20 minutes", {"2350", "0010"}, {std::nullopt, std::nullopt}},
      {"59 minutes", {"1200", "1259"}, {std::nullopt, std::nullopt}},
      {"60 minutes", {"1200", "1300"}, {std::nullopt, "1200"}},
      {"an earlier time counts as the next day", {"1500", "1455"}, {std::nullopt, "1500"}},
      {"59 minutes across midnight", {"2330", "0029"}, {std::nullopt, std::nullopt}},
      {"60 minutes across midnight", {"2330", "0030"}, {std::nullopt, "2330"}},
      {"the same time", {"1200", "1200", "1330"}, {std::nullopt, std::nullopt, "1200"}},
      {"times without digits count as 0", {"    ", "0030", "0130"}, {std::nullopt, std::nullopt, "0030"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The check remembers the time before, so each case needs a new one and must feed its times in
    // order; the first time has nothing before it and gives no gap.
    OffTimeCheck check;
    for (std::size_t i = 0; i < c.gmts.size(); ++i) EXPECT_EQ(check.gapBefore(c.gmts[i]), c.gaps[i]) << "QSO " << i + 1;
  }
}

TEST(LogListing, LinesShowTheDateFirstAndWhereTheDayChangesWithOffLinesForTheGaps) {
  struct Case {
    const char* name;
    std::vector<std::string> gmts;
    std::vector<std::string> lines;
  };
  // An off line shows the time of the last QSO before the gap. It leaves the date blank even when
  // the day changes, as in the last case, where the new date waits for the QSO line.
  const std::vector<Case> cases = {
      {"past midnight with no gap",
       {"2350", "0010"},
       {QsoLine("0001", "10/04/92", "2350"), QsoLine("0002", "10/05/92", "0010")}},
      {"59 minutes", {"1200", "1259"}, {QsoLine("0001", "10/04/92", "1200"), QsoLine("0002", NoDate, "1259")}},
      {"an hour off",
       {"1200", "1300"},
       {QsoLine("0001", "10/04/92", "1200"), OffLine(NoDate, "1200"), QsoLine("0002", NoDate, "1300")}},
      {"a time earlier than the one before",
       {"1500", "1455"},
       {QsoLine("0001", "10/04/92", "1500"), OffLine(NoDate, "1500"), QsoLine("0002", "10/05/92", "1455")}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::vector<ListingPage> pages = LayOutListing(QsosAt(c.gmts), "10/04/92");
    // The next line reads pages[0], so a wrong page count must stop the test here.
    ASSERT_EQ(pages.size(), 1u);
    EXPECT_EQ(pages[0], c.lines);
  }
}

TEST(LogListing, APageEndsAfterTheQsoLineThatFillsIt) {
  struct Case {
    const char* name;
    std::vector<std::string> gmts;
    std::vector<std::size_t> pageLengths;
  };
  std::vector<std::string> steady;  // one a minute from 1200: never an off line
  // Minutes carry into hours by hand: i = 61 gives 1200 + 100 + 1 = 1301, and the last, i = 102,
  // gives 1342.
  for (int i = 0; i < 103; ++i) steady.push_back(FourDigits(1200 + i / 60 * 100 + i % 60));
  std::vector<std::string> gapAt51(steady.begin(), steady.begin() + 52);
  gapAt51[50] = "1500";  // the 51st QSO comes after a gap: its off line is line 51
  // One minute after 1500; the steady 1251 would count as the next day and add a second off line.
  gapAt51[51] = "1501";
  const std::vector<Case> cases = {
      {"51 QSOs fit on one page", {steady.begin(), steady.begin() + 51}, {51}},
      {"the 52nd begins a page", {steady.begin(), steady.begin() + 52}, {51, 1}},
      {"103 QSOs", steady, {51, 51, 1}},
      {"an off line on line 51 makes a page of 52", gapAt51, {52, 1}},
      {"no QSOs, no pages", {}, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::vector<ListingPage> pages = LayOutListing(QsosAt(c.gmts), "10/04/92");
    std::vector<std::size_t> lengths;
    for (const ListingPage& page : pages) lengths.push_back(page.size());
    EXPECT_EQ(lengths, c.pageLengths);
    // Later pages repeat the date though the day has not changed; the second line is blank again,
    // which shows that the repeat belongs to the top of the page.
    for (std::size_t i = 1; i < pages.size(); ++i) {
      EXPECT_EQ(pages[i][0].substr(7, 8), "10/04/92") << "the first line of page " << i + 1 << " shows the date";
      if (pages[i].size() > 1) {
        EXPECT_EQ(pages[i][1].substr(7, 8), NoDate);
      }
    }
  }
}

TEST(LogListing, ThePageHeadGivesThePageOfTheTotalAndTheYearByThePivot90) {
  StationSettings station;
  station.stationCall = "N0CALL/M";
  station.location = "NV";
  struct Case {
    std::string date, year;
  };
  // Years below 90 fall in the 2000s, so 89 gives 2089 and 90 gives 1990.
  for (const Case& c : std::vector<Case>{{"10/04/89", "2089"},
                                         {"10/04/90", "1990"},
                                         {"10/04/91", "1991"},
                                         {"10/04/92", "1992"},
                                         {"10/04/05", "2005"}}) {
    station.startDate = c.date;
    EXPECT_EQ(ListingPageHead(station, 1, 1)[1], std::string(38, ' ') + c.year) << c.date;
  }
  const std::vector<std::string> head = ListingPageHead(station, 3, 12);
  ASSERT_EQ(head.size(), 7u);
  EXPECT_EQ(head[0], std::string(29, ' ') + "MAROVEL" + std::string(25, ' ') + "Page  3  of  12 ");
  EXPECT_EQ(head[3], "Contest Log for Station: N0CALL/M       State/County: NV");
  EXPECT_EQ(head[5], "QSO #    Date    Time  Mode  Band   Callsign     Number      Multiplier New Mult");
  // A blank head line holds one space and is not empty.
  for (std::size_t blank : {2u, 4u, 6u}) EXPECT_EQ(head[blank], " ");
}

TEST(LogListing, TheExportLineHoldsTheStoredColumnsAndTheComputedMark) {
  // The stored mark and the computed one differ in both calls, in opposite ways, so the line can
  // match only if it prints the computed mark.
  const ListedQso qso{MakeQso(42, "PH", "160", "AB1CDEFGHIJK", "BUTTE", "0959", "1234", " "), "*"};
  EXPECT_EQ(ExportLine(qso), "0042 0959 PH 160 AB1CDEFGHIJK 1234 BUTTE *");
  EXPECT_EQ(ExportLine({MakeQso(7, "CW", "  2", "K6AB", "DX", "0001", "0005", "*"), " "}),
            "0007 0001 CW   2 K6AB         0005 DX     ");
}

}  // namespace
}  // namespace kvl::test
