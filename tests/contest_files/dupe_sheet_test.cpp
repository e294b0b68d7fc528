// The dupe sheet: repeat marks by base call, pages of 250 calls down five columns, one
// group per band and mode in the log, CW first.
#include "contest_files/dupe_sheet.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "contest_files/entry_file.h"
#include "contest_files/entry_fixture.h"
#include "harness/screen_contexts.h"

namespace kvl::test {
namespace {

// Pins the text of the dupe sheet at three levels: the ** marks on a list of calls, the page lines
// made from one group, and N6XX.DUP as written from a running program's log. The first two work on
// plain values; the third goes through WrittenSheet, which writes the file, puts it in place and
// reads it back. A page is 59 lines: 8 of heading (indexes 0 to 7), 50 rows of calls (8 to 57) and
// a form feed (58), so page 2 starts at index PageLines.
constexpr std::size_t PageLines = 59;
// Four columns of 14 characters plus a gap of 2, then a last one of 14, make 4 x 16 + 14 = 78.
// Rows without calls keep that width.
const std::string BlankRow(78, ' ');

// K6ABC/P is marked although the call before it is K6ABC/M, so the parts before the slash are
// compared, and in full: K6AB does not match K6ABC. The first call has nothing before it and stays
// unmarked even when its base call is empty, as with /M.
TEST(DupeSheet, ACallWhoseBaseCallEqualsThatOfTheCallBeforeIsMarked) {
  struct Case {
    const char* name;
    std::vector<std::string> calls, marked;
  };
  const std::vector<Case> cases = {
      {"a mobile after the station", {"K6ABC", "K6ABC/M"}, {"K6ABC", "K6ABC/M**"}},
      {"a longer call is another station", {"K6AB", "K6ABC"}, {"K6AB", "K6ABC"}},
      {"the same call twice", {"W6XYZ", "W6XYZ"}, {"W6XYZ", "W6XYZ**"}},
      {"a run of one station", {"K6ABC", "K6ABC/M", "K6ABC/P"}, {"K6ABC", "K6ABC/M**", "K6ABC/P**"}},
      {"the run ends at another station",
       {"K6ABC", "K6ABC/M", "K6ABD", "K6ABD"},
       {"K6ABC", "K6ABC/M**", "K6ABD", "K6ABD**"}},
      {"calls that begin with a slash have an empty base call", {"/M", "/P"}, {"/M", "/P**"}},
      {"one call", {"K6ABC"}, {"K6ABC"}},
      {"no calls", {}, {}},
  };
  for (const Case& c : cases) EXPECT_EQ(MarkRepeats(c.calls), c.marked) << c.name;
}

TEST(DupeSheet, APageHeadNamesTheStationTheBandTheModeAndThePage) {
  // The mode comes first, then the band's index, not its wavelength: 2 prints as Phone and 8 as
  // band 2.
  const DupeGroup group{2, 8, {"K6ABC"}};
  const std::vector<std::string> lines = DupeGroupLines("N0CALL/M", "1992", group);
  ASSERT_EQ(lines.size(), PageLines);
  EXPECT_EQ(lines[0], std::string(29, ' ') + "MAROVEL");
  EXPECT_EQ(lines[1], std::string(38, ' ') + "1992");
  EXPECT_EQ(lines[3], std::string(35, ' ') + "DUPE SHEET");
  EXPECT_EQ(lines[5], "Callsign:  N0CALL/M       Band:   2   Mode: Phone" + std::string(15, ' ') + "Page  1  of  1 ");
  EXPECT_EQ(lines[8], "K6ABC" + std::string(73, ' '));
  EXPECT_EQ(lines[58], "\f");
}

TEST(DupeSheet, ATallyOf251GivesTwoPagesTheSecondHoldingOnlyCall251) {
  std::vector<std::string> calls;
  for (int i = 1; i <= 251; ++i) calls.push_back("C" + std::to_string(i));
  const std::vector<std::string> lines = DupeGroupLines("N6XX", "2026", DupeGroup{1, 4, calls});
  ASSERT_EQ(lines.size(), 2 * PageLines);
  EXPECT_TRUE(lines[5].ends_with("Page  1  of  2 ")) << lines[5];
  EXPECT_TRUE(lines[PageLines + 5].ends_with("Page  2  of  2 ")) << lines[PageLines + 5];
  // Down the columns: row 1 of page 1 holds calls 1, 51, 101, 151 and 201; row 50 calls 50 ... 250.
  EXPECT_EQ(lines[8], "C1              C51             C101            C151            C201          ");
  EXPECT_EQ(lines[57], "C50             C100            C150            C200            C250          ");
  EXPECT_EQ(lines[PageLines + 8], "C251" + std::string(74, ' '));
  // Call 251 takes row 0 of page 2; the other 49 rows are still printed, as blanks, so the form
  // feed stays at index 58.
  for (std::size_t row = 1; row < 50; ++row) EXPECT_EQ(lines[PageLines + 8 + row], BlankRow) << row;
}

TEST(DupeSheet, ATwelveCharacterCallWithItsMarkFillsItsFourteenColumns) {
  std::vector<std::string> calls = MarkRepeats({"AB1CDEFGHIJK", "AB1CDEFGHIJK"});
  ASSERT_EQ(calls[1], "AB1CDEFGHIJK**");
  // Filler added after the marking, so it carries no marks. It completes the first column at 50
  // calls, which puts call 2 and call 52 side by side on row 2, at lines[9].
  calls.resize(50, "K6AAA");
  calls.insert(calls.end(), {"W1AW", "W6OAK"});  // calls 51 and 52 head the second column
  const std::vector<std::string> lines = DupeGroupLines("N6XX", "2026", DupeGroup{1, 4, calls});
  EXPECT_EQ(lines[9], "AB1CDEFGHIJK**  W6OAK" + std::string(57, ' '));
  EXPECT_EQ(lines[9].size(), 78u);
}

// The sheet written over a real log, as the entry run writes it.
std::vector<std::string> WrittenSheet(Program& p) {
  EntryFiles files(p.settings.FileStem);
  Status written = WriteDupeSheet(EntryContextOf(p), files);
  EXPECT_TRUE(written.ok()) << written.message();
  // The expected name ties this helper to programs set up with the call N6XX.
  EXPECT_EQ(files.written(), std::vector<std::string>{"N6XX.DUP"});
  // The sheet has to be put in place before it can be read under its final name on the next line.
  EXPECT_TRUE(PutEntryFilesInPlace(p.dataLocation(), files).ok());
  return FileLines(p.dataFile("N6XX.DUP"));
}

// The log opens with a phone QSO and alternates the modes, so CW first cannot come from log order.
// It also splits K6ABC's calls over two groups, which shows that marking starts afresh in each.
TEST(DupeSheet, OnlyTheGroupsWithQsosArePrintedCwFirst) {
  ProgramFixture f;
  f.writeSetup("N6XX", "NV");
  std::unique_ptr<Program> p =
      StartWithLog(f, {MakeQso(1, "PH", " 40", "K6ABC", "SCLA"), MakeQso(2, "CW", " 20", "K6ABC/M", "SCLA"),
                       MakeQso(3, "PH", " 40", "K6ABC/P", "LAX"), MakeQso(4, "CW", " 20", "W6OAK", "ALA")});
  const std::vector<std::string> lines = WrittenSheet(*p);
  ASSERT_EQ(lines.size(), 2 * PageLines);
  // Seven blanks follow the call whatever its length, so the band moves with it; CW is padded to
  // the width of Phone.
  EXPECT_TRUE(lines[5].starts_with("Callsign:  N6XX       Band:  20   Mode: CW   ")) << lines[5];
  EXPECT_EQ(lines[8], "K6ABC/M" + std::string(71, ' ')) << "the first call of its group has no mark";
  EXPECT_EQ(lines[9], "W6OAK" + std::string(73, ' '));
  EXPECT_TRUE(lines[PageLines + 5].starts_with("Callsign:  N6XX       Band:  40   Mode: Phone"))
      << lines[PageLines + 5];
  EXPECT_EQ(lines[PageLines + 8], "K6ABC" + std::string(73, ' '));
  EXPECT_EQ(lines[PageLines + 9], "K6ABC/P**" + std::string(69, ' '));
  EXPECT_EQ(lines.back(), "\f");
}

TEST(DupeSheet, EveryCallOfAGroupIsPrintedWhenTheTallyFallsShortOfTheLog) {
  ProgramFixture f;
  f.writeSetup("N6XX", "NV");
  std::unique_ptr<Program> p = StartWithLog(f, OneGroupLog(301));
  // Totals that lag the log by more than a page's worth of calls.
  p->totals.BandModeCount[4][1] = 10;
  // A page count taken from the tally of 10 would be 1; the 301 calls in the log need 2.
  const std::vector<std::string> lines = WrittenSheet(*p);
  ASSERT_EQ(lines.size(), 2 * PageLines);
  EXPECT_TRUE(lines[5].ends_with("Page  1  of  2 "));
  // OneGroupLog counts from 0, so call 251 has i = 250: 250 / 26 = 9 gives J and 250 % 26 = 16
  // gives Q.
  EXPECT_EQ(lines[PageLines + 8].substr(0, 16), "K0AJQ           ") << "call 251 opens page 2";
  EXPECT_EQ(lines[PageLines + 57].substr(0, 5), "K0ALN") << "call 300 ends the first column";
  EXPECT_EQ(lines[PageLines + 8].substr(16, 5), "K0ALO") << "and call 301 heads the second";
}

TEST(DupeSheet, AnEmptyLogWritesAnEmptySheet) {
  ProgramFixture f;
  f.writeSetup("N6XX", "NV");
  std::unique_ptr<Program> p = f.startProgram();
  EXPECT_TRUE(WrittenSheet(*p).empty());
  // file_size throws if the file is missing, so this also proves that an empty log still leaves a
  // file, with no page heading in it.
  EXPECT_EQ(std::filesystem::file_size(f.file("N6XX.DUP")), 0u);
}

}  // namespace
}  // namespace kvl::test
