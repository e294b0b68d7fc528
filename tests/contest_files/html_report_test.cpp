// CALL.HTML as F7 writes it: its parts, every text of the log escaped, and nothing on it that
// would run or reach out of the file.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <string>
#include <vector>

#include "entry_fixture.h"

namespace kvl::test {
namespace {

// Runs the contest entry over small logs and searches N6XX.HTML for the fragments each log must
// produce. The searches are for exact markup, so a changed class, id or attribute order in the
// report breaks them even if the page looks the same. Occurrences checks how many times a fragment
// appears, and Lowered lets the search for forbidden text ignore case.
std::string Lowered(std::string text) {
  // The parameter is unsigned char because tolower is undefined for negative values, which a plain
  // char above 0x7f can be.
  std::transform(text.begin(), text.end(), text.begin(), [](unsigned char ch) { return std::tolower(ch); });
  return text;
}

int Occurrences(const std::string& text, const std::string& part) {
  int count = 0;
  // Moves on by one character, so overlapping matches count too: "aa" is found twice in "aaa".
  for (std::size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++count;
  return count;
}

// An out-of-state station from 1600 on 10/03/26: a double entry, a call that would be markup,
// and an hour and fifty minutes off before the best hour.
std::vector<Qso> ReportLog() {
  // The hour from 1600 holds three QSOs and the one from 1800 four, which settles the best hour.
  // K6ABC, W6XYZ and N6QQ are each logged twice, leaving the markup call as the one worked once.
  return {MakeQso(1, "CW", " 20", "K6ABC", "SCLA", "1600"),   MakeQso(2, "CW", " 20", "K6ABC", "SCLA", "1602"),
          MakeQso(3, "PH", " 40", "<SCRIPT>&", "SF", "1610"), MakeQso(4, "CW", " 40", "W6XYZ", "LAX", "1800"),
          MakeQso(5, "CW", " 15", "W6XYZ", "LAX", "1801"),    MakeQso(6, "CW", " 40", "N6QQ", "ORG", "1802"),
          MakeQso(7, "PH", " 20", "N6QQ", "ORG", "1803")};
}

TEST(HtmlReport, FSevenWritesTheReportWithEachPartAndEveryLogTextEscaped) {
  ProgramFixture f;
  f.writeSetup("N6XX", "NV");
  std::unique_ptr<Program> p = StartWithLog(f, ReportLog());
  RunEntry(*p, f.keyboard);
  const std::string page = ReadFileBytes(f.file("N6XX.HTML"));

  for (const char* part : {"id=\"score\"", "id=\"bands\"", "id=\"rate\"", "<svg class=\"chart rate\"", "id=\"map\"",
                           "id=\"off-times\"", "id=\"best-hour\"", "id=\"log-check\""}) {
    EXPECT_NE(page.find(part), std::string::npos) << part;
  }
  // Counts worked and unworked counties alike, since "county worked " begins with the same text;
  // the 4 below are among these 58.
  EXPECT_EQ(Occurrences(page, "<path class=\"county "), 58);
  EXPECT_EQ(Occurrences(page, "<path class=\"county worked "), 4) << "SCLA, SF, LAX and ORG";
  EXPECT_NE(page.find("<tr><td>40</td><td>2</td><td>2</td><td>1</td><td>1</td></tr>"), std::string::npos)
      << "40 m: LAX and ORG on CW, SF on phone";
  // The double entry of K6ABC is still counted: without it CW would have 4 QSOs and the score
  // would be (4 x 3 + 2 x 2) x 4 = 64.
  EXPECT_NE(page.find("<td id=\"claimed-score\">76</td>"), std::string::npos) << "(5 x 3 + 2 x 2) x 4 multipliers";
  EXPECT_NE(page.find("<li class=\"off-time\">2026-10-03 1610 to 2026-10-03 1800, 110 min</li>"), std::string::npos);
  EXPECT_NE(page.find("2026-10-03 1800 to 2026-10-03 1900: <span id=\"best-hour-qsos\">4</span> QSOs"),
            std::string::npos);
  EXPECT_NE(page.find("<td>0002</td><td>Double entry</td><td>K6ABC again 2 min after Seq 1</td>"), std::string::npos);
  EXPECT_NE(page.find("<td>0003</td><td>Unique</td><td>&lt;SCRIPT&gt;&amp; worked once, in no check file</td>"),
            std::string::npos);

  // Lowered first, so a tag in any mix of case is caught. The escaped call passes, because
  // &lt;script does not contain "<script".
  const std::string lowered = Lowered(page);
  EXPECT_EQ(lowered.find("<script"), std::string::npos);
  // This also rules out an xmlns attribute on the chart or map, as its value is a web address; SVG
  // inside an HTML page works without one.
  EXPECT_EQ(lowered.find("http"), std::string::npos) << "nothing to load from elsewhere";
  EXPECT_EQ(page.find("<SCRIPT>&"), std::string::npos);
}

// The station's own section picks the map: SCLA gives states and no county paths, where NV in the
// test above gives counties. ON counts as worked in the list and must not add a second worked
// state.
TEST(HtmlReport, AnInStationsMapIsTheStatesWithTheProvincesAsAList) {
  ProgramFixture f;
  f.writeSetup("N6XX", "SCLA");
  std::unique_ptr<Program> p =
      StartWithLog(f, {MakeQso(1, "CW", " 20", "W7ABC", "NV", "1600"), MakeQso(2, "CW", " 20", "VE3AB", "ON", "1601")});
  RunEntry(*p, f.keyboard);
  const std::string page = ReadFileBytes(f.file("N6XX.HTML"));
  EXPECT_EQ(Occurrences(page, "<path class=\"county "), 0);
  EXPECT_EQ(Occurrences(page, "<path class=\"state worked "), 1);
  EXPECT_NE(page.find("<path class=\"state worked NV\""), std::string::npos);
  EXPECT_NE(page.find("<li class=\"province worked\">ON"), std::string::npos);
  EXPECT_NE(page.find("<li class=\"province missing\">BC"), std::string::npos);
}

// The setup starts the contest at 1600 on 10/03/26; KVL.INI makes it 24 hours long. A QSO
// stored without a date takes the day the listing gives it.
TEST(HtmlReport, TheLogCheckJudgesTimesFromTheSetupsStartForTheContestHours) {
  ProgramFixture f;
  f.writeSetup("N6XX", "NV");
  WriteFileBytes(f.file("KVL.INI"), "[cabrillo]\ncontest-hours = 24\n");
  // One minute inside the end: 24 hours from 1600 on 10/03 run to 1600 on 10/04. The next QSO, at
  // exactly 1600, is already outside, while one at 1600 on the first day is inside.
  Qso lastMinute = MakeQso(3, "CW", " 40", "W6XYZ", "LAX", "1559");
  lastMinute.date = CivilDate{2026, 10, 4};
  Qso over = MakeQso(4, "CW", " 15", "W6XYZ", "LAX", "1600");
  over.date = CivilDate{2026, 10, 4};
  std::unique_ptr<Program> p = StartWithLog(f, {MakeQso(1, "CW", " 20", "W6XYZ", "LAX", "1559"),
                                                MakeQso(2, "PH", " 20", "W6XYZ", "LAX", "1600"), lastMinute, over});
  RunEntry(*p, f.keyboard);
  const std::string page = ReadFileBytes(f.file("N6XX.HTML"));
  // The four QSOs are with one station, so none is unique, and each has its own band and mode, so
  // none is a double entry. That leaves just the two time findings.
  EXPECT_EQ(Occurrences(page, "<tr class=\"finding\">"), 2);
  // QSO 1 stays on 10-03 although 1559 is earlier than the start; it is not moved on to the next
  // day.
  EXPECT_NE(page.find("<td>0001</td><td>Outside time</td><td>W6XYZ at 1559 on 2026-10-03, before the start</td>"),
            std::string::npos);
  EXPECT_NE(page.find("<td>0004</td><td>Outside time</td><td>W6XYZ at 1600 on 2026-10-04, after the end</td>"),
            std::string::npos);
}

TEST(HtmlReport, AnEmptyLogGivesAReportWithNothingToFind) {
  ProgramFixture f;
  f.writeSetup("N6XX", "NV");
  std::unique_ptr<Program> p = StartWithLog(f, {});
  RunEntry(*p, f.keyboard);
  const std::string page = ReadFileBytes(f.file("N6XX.HTML"));
  EXPECT_NE(page.find("<p>No QSO with a time and a date.</p>"), std::string::npos);
  EXPECT_NE(page.find("<p>No findings.</p>"), std::string::npos);
  // The closing tag shows that the page was written to its end and did not stop at a part with no
  // data.
  EXPECT_NE(page.find("</html>"), std::string::npos);
}

}  // namespace
}  // namespace kvl::test
