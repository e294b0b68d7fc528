// The main screen cell by cell: title row, the three boxes, the numbers and the recent QSOs.
#include "station/main_screen.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "platform/terminal_render.h"
#include "rules/contest_totals.h"
#include "rules/vocabulary.h"
#include "station/shared_log_feed.h"

namespace kvl::test {
namespace {

// None of the five is 7 or 0, the pair SetUp starts from, so a cell left in the starting colours
// can't pass for a drawn one.
constexpr int Fg = 14, MultBg = 1, ScoreBg = 2, LogBg = 3, Heading = 11;

// The 52 characters stand at columns 4 to 55: mode at 4, band at 9, Seq at 14, call at 20, time at
// 34, number at 39 and multiplier at 44. The tests below read fields at these columns.
const std::string Template = "__   ___  ____  ____________  ____ ____ ____________";

// The main screen of a fresh log, drawn from its parts alone (no log, no Program), in colours
// that are all different, so a wrong colour shows.
class MainScreenTest : public ::testing::Test {
 protected:
  // The frame goes first: drawing it can blank what is inside a box, as the test of the frame for
  // initialize shows, so contents drawn before it could be lost.
  void SetUp() override {
    screen().setColors(7, 0);
    DrawMainFrame(screen(), colors);
    DrawLogBox(screen(), colors, recent);
    DrawMultiplierBox(screen(), colors, multipliers, totals);
    DrawScoreBox(screen(), colors, totals);
  }

  // Looks at the colours alone, whatever the characters are, from `col` to `col + length - 1`; a
  // length of 0 checks nothing.
  void ExpectColors(int row, int col, int length, int fg, int bg) {
    for (int c = col; c < col + length; ++c) {
      EXPECT_EQ(screen().cell(row, c).fg, fg) << "row " << row << " col " << c;
      EXPECT_EQ(screen().cell(row, c).bg, bg) << "row " << row << " col " << c;
    }
  }

  // `width` is the inside of the box, but `height` counts the rows below the top edge, the bottom
  // edge included. So (2, 2, 10, 54) has its right edge at column 57 and its bottom edge at row
  // 12, with rows 3 to 11 and columns 3 to 56 inside.
  void ExpectFrame(int top, int left, int height, int width, const std::string& title, int fg, int bg) {
    const int right = left + width + 1, bottom = top + height;
    auto expectCode = [&](int row, int col, unsigned char code) {
      EXPECT_EQ(screen().cell(row, col).code, code) << "row " << row << " col " << col;
      EXPECT_EQ(screen().cell(row, col).fg, fg) << "row " << row << " col " << col;
      EXPECT_EQ(screen().cell(row, col).bg, bg) << "row " << row << " col " << col;
    };
    expectCode(top, left, 201);
    EXPECT_EQ(screen().text(top, left + 1, static_cast<int>(title.size())), title);
    // The title lies on the top edge straight after the corner, in reversed colours, and the edge
    // goes on behind it: " Score " takes columns 61 to 67, so the line is expected from 68 to 79.
    ExpectColors(top, left + 1, static_cast<int>(title.size()), 0, 7);
    for (int col = left + 1 + static_cast<int>(title.size()); col < right; ++col) expectCode(top, col, 205);
    expectCode(top, right, 187);
    for (int row = top + 1; row < bottom; ++row) {
      expectCode(row, left, 186);
      expectCode(row, right, 186);
    }
    expectCode(bottom, left, 200);
    for (int col = left + 1; col < right; ++col) expectCode(bottom, col, 205);
    expectCode(bottom, right, 188);
  }

  Screen& screen() { return screen_; }

  Screen screen_;
  const MainScreenColors colors{Fg, MultBg, ScoreBg, LogBg, Heading};
  // Expected names are read from this list by number, so the tests hold to the layout and not to
  // the wording of a name.
  const MultiplierChoice multipliers = DetermineHomeLocation("");
  ContestTotals totals;
  RecentQsos recent;
};

TEST_F(MainScreenTest, TitleRowAndTheThreeFrames) {
  // 20 blanks, the 30 characters of the title and 30 blanks make the full 80 columns, so any stray
  // character on the row fails the test.
  EXPECT_EQ(screen().rowText(1), std::string(20, ' ') + "Marovel Contest Logging System" + std::string(30, ' '));
  ExpectColors(1, 1, 80, 15, 0);
  ExpectFrame(2, 2, 10, 54, " Multipliers ", Fg, MultBg);
  ExpectFrame(2, 60, 20, 19, " Score ", Fg, ScoreBg);
  ExpectFrame(14, 2, 8, 54, " Log ", Fg, LogBg);
  // The upper box ends on row 12 and the lower one starts on row 14. 59 columns stop just short of
  // the score box, whose left edge crosses this row at column 60.
  EXPECT_EQ(screen().text(13, 1, 59), std::string(59, ' ')) << "the gap between the two left boxes";
}

TEST_F(MainScreenTest, FreshScoreBoxShowsLabelsDashesAndTheVersion) {
  // 16 characters that follow a three-character label to fill the 19 inside columns: phone in 65
  // to 68, CW in 70 to 73 and the total in 76 to 79, each number right-aligned in four.
  const std::string counts = " " + std::string("   -") + " " + "   -" + "  " + "   -";
  const std::vector<std::pair<int, std::string>> rows = {
      {3, "Band  Ph   Cw   Tot"},
      {4, "160" + counts},
      {5, " 80" + counts},
      {6, " 40" + counts},
      {7, " 20" + counts},
      {8, " 15" + counts},
      {9, " 10" + counts},
      {10, "  6" + counts},
      {11, "  2" + counts},
      {12, std::string(19, ' ')},
      {13, "Tot" + counts},
      {14, std::string(19, ' ')},
      {15, "Multipliers" + std::string(4, ' ') + "   -"},
      {16, std::string(19, ' ')},
      {17, "Score    " + std::string("         -")},
      {18, std::string(19, ' ')},
      {19, "  KVL version 2.5  "},
      {20, std::string(19, ' ')},
      {21, std::string(19, ' ')},
  };
  for (const auto& [row, text] : rows) EXPECT_EQ(screen().text(row, 61, 19), text) << "row " << row;
  // A zero's dash is as dim as the labels, so colour Fg in this box marks a number that counts.
  // The blank rows are left out, as only their text is checked.
  for (int row : {3, 4, 5, 6, 7, 8, 9, 10, 11, 13, 15, 17}) ExpectColors(row, 61, 19, 7, ScoreBg);
  ExpectColors(19, 63, 15, 15, ScoreBg);
}

TEST_F(MainScreenTest, FreshLogBoxShowsTheHeaderAndSixTemplates) {
  EXPECT_EQ(screen().text(15, 3, 54), "Mode  Band  Seq     Call       Time Nbr  Multiplier   ");
  ExpectColors(15, 3, 54, Heading, LogBg);
  // Row 16 is the entry line and rows 17 to 21 are the five recent QSOs; with an empty list they
  // look the same.
  for (int row = 16; row <= 21; ++row) {
    EXPECT_EQ(screen().text(row, 3, 54), " " + Template + " ") << "row " << row;
    ExpectColors(row, 4, 53, Fg, LogBg);
  }
}

TEST_F(MainScreenTest, FiftyEightNamesInNineColumnsWithTheLastTwoAlone) {
  for (int n = 1; n <= 58; ++n) {
    // Names run down in columns of seven, six columns apart. Entry 8 starts the second column at
    // row 4, column 10; entry 58 gives 57 % 7 = 1 and 57 / 7 = 8, so row 5, column 52.
    const int row = 4 + (n - 1) % 7, col = 4 + 6 * ((n - 1) / 7);
    const std::string name(multipliers.entry(n));
    EXPECT_EQ(MultiplierCell(n).row, row) << "entry " << n;
    EXPECT_EQ(MultiplierCell(n).col, col) << "entry " << n;
    EXPECT_EQ(screen().text(row, col, static_cast<int>(name.size())), name) << "entry " << n;
    ExpectColors(row, col, static_cast<int>(name.size()), Fg, MultBg);
  }
  EXPECT_EQ(MultiplierCell(57).col, 52);
  EXPECT_EQ(MultiplierCell(58).col, 52);
  // The ninth column holds entries 57 and 58 on rows 4 and 5, and the five places under them stay
  // blank.
  for (int row = 6; row <= 10; ++row) EXPECT_EQ(screen().text(row, 52, 5), "     ") << "row " << row;
  EXPECT_EQ(screen().text(11, 3, 54), std::string(54, ' ')) << "no eighth row of names";
}

TEST_F(MainScreenTest, AWorkedMultiplierIsDimmed) {
  // Changes the one name on the screen and leaves `totals` as it was, which is why the full redraw
  // further down brings entry 12 back to Fg.
  MarkMultiplierWorked(screen(), colors, multipliers, 12);
  const std::string name(multipliers.entry(12));
  ExpectColors(MultiplierCell(12).row, MultiplierCell(12).col, static_cast<int>(name.size()), 7, MultBg);
  const ScreenCell unworked = MultiplierCell(13);
  ExpectColors(unworked.row, unworked.col, static_cast<int>(multipliers.entry(13).size()), Fg, MultBg);
  EXPECT_EQ(screen().fg(), 7);
  EXPECT_EQ(screen().bg(), 0);

  // The whole box drawn again keeps the mark for a counted multiplier only.
  totals.MultWorked[58] = 2;
  // Entry 58 has a count of 2 and entry 12 has none, so the redraw dims the first and brightens
  // the second: the box follows the totals, not what was on the screen before.
  DrawMultiplierBox(screen(), colors, multipliers, totals);
  const ScreenCell counted = MultiplierCell(58);
  ExpectColors(counted.row, counted.col, static_cast<int>(multipliers.entry(58).size()), 7, MultBg);
  ExpectColors(MultiplierCell(12).row, MultiplierCell(12).col, static_cast<int>(name.size()), Fg, MultBg);
}

// On a palette where colour 15 looks like colour 7, bold is what still tells a multiplier to
// work from one worked: every bright colour of the box is drawn bold, whatever the terminal.
TEST_F(MainScreenTest, TheMultipliersBoxDrawsItsBrightColoursBold) {
  // Renders the cell as a terminal with this many colours would get it and looks at the bold
  // alone.
  auto boldOn = [&](int row, int col, TerminalColors terminal) {
    return RenderCell(screen().cell(row, col), terminal).bold;
  };
  MarkMultiplierWorked(screen(), colors, multipliers, 12);
  // Text printed once the box is done shows whether the box's bold leaks into later output.
  screen().printAt(25, 1, "after");
  const ScreenCell worked = MultiplierCell(12), unworked = MultiplierCell(13);
  for (TerminalColors terminal : {TerminalColors::Sixteen, TerminalColors::Eight, TerminalColors::None}) {
    SCOPED_TRACE(static_cast<int>(terminal));
    EXPECT_TRUE(boldOn(unworked.row, unworked.col, terminal)) << "an unworked multiplier, colour " << Fg;
    EXPECT_FALSE(boldOn(worked.row, worked.col, terminal)) << "a worked one, colour 7";
    EXPECT_TRUE(boldOn(2, 2, terminal)) << "the box's frame";
    // The last inside cell of the box, a blank: the bold belongs to the whole box and not just to
    // its letters.
    EXPECT_TRUE(boldOn(11, 56, terminal));
  }
  // Sixteen colours show the other bright texts without bold, as before.
  EXPECT_FALSE(boldOn(2, 60, TerminalColors::Sixteen)) << "the score box's frame is not the multipliers box";
  EXPECT_FALSE(boldOn(14, 2, TerminalColors::Sixteen)) << "nor is the log box's";
  EXPECT_FALSE(boldOn(25, 1, TerminalColors::Sixteen)) << "what is printed after the box";
  // The terminal numbers its colours with the red and blue bits exchanged, so 14 (1110) comes out
  // as 11 (1011). Bold is added to that colour and doesn't replace it.
  EXPECT_EQ(RenderCell(screen().cell(unworked.row, unworked.col), TerminalColors::Sixteen).fg, 11)
      << "its colour stays";
  ExpectColors(unworked.row, unworked.col, static_cast<int>(multipliers.entry(13).size()), Fg, MultBg);

  // A dim foreground has no bright colour to make bold.
  const MainScreenColors dim{6, MultBg, ScoreBg, LogBg, Heading};
  // Both routines have to run again with the dim colours: cell (2, 2) belongs to the frame and the
  // name to the box's contents.
  DrawMainFrame(screen(), dim);
  DrawMultiplierBox(screen(), dim, multipliers, totals);
  EXPECT_FALSE(boldOn(unworked.row, unworked.col, TerminalColors::Sixteen));
  EXPECT_FALSE(boldOn(2, 2, TerminalColors::Sixteen));
}

TEST_F(MainScreenTest, ScoreBoxNumbers) {
  struct Case {
    const char* name;
    std::function<void(ContestTotals&)> set;
    int row, col;
    std::string text;
  };
  // The first index of BandModeCount is the band and gives row 3 + band, so band 4 is row 7; the
  // second is 1 for CW and 2 for phone. In the last case "%10000" would fill columns 65 to 70, and
  // the CW column, drawn from 70, takes its last digit.
  const std::vector<Case> cases = {
      {"phone on 20", [](ContestTotals& t) { t.BandModeCount[4][2] = 12; }, 7, 65, "  12"},
      {"CW on 20", [](ContestTotals& t) { t.BandModeCount[4][1] = 3; }, 7, 70, "   3"},
      {"total on 2", [](ContestTotals& t) { t.BandTotal[8] = 999; }, 11, 76, " 999"},
      {"all phone", [](ContestTotals& t) { t.PhoneQsos = 1234; }, 13, 65, "1234"},
      {"all CW", [](ContestTotals& t) { t.CwQsos = 7; }, 13, 70, "   7"},
      {"all QSOs", [](ContestTotals& t) { t.TotalQsos = 41; }, 13, 76, "  41"},
      {"multipliers", [](ContestTotals& t) { t.MultCount = 58; }, 15, 76, "  58"},
      {"score", [](ContestTotals& t) { t.Score = 1234567; }, 17, 70, " 1,234,567"},
      {"score of three", [](ContestTotals& t) { t.Score = 3; }, 17, 70, "         3"},
      // Too wide for its column: the percent sign and the whole number, until the next column overwrites it.
      {"10000 on 80 phone", [](ContestTotals& t) { t.BandModeCount[2][2] = 10000; }, 5, 65, "%1000"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Each case starts from zero, so a counter set by the one before can't supply the expected
    // text.
    totals = ContestTotals{};
    c.set(totals);
    DrawScoreBox(screen(), colors, totals);
    EXPECT_EQ(screen().text(c.row, c.col, static_cast<int>(c.text.size())), c.text);
    ExpectColors(c.row, c.col, static_cast<int>(c.text.size()), Fg, ScoreBg);
    // Unlike the other boxes, this one leaves its own colours set for whatever is printed next.
    EXPECT_EQ(screen().fg(), Fg);
    EXPECT_EQ(screen().bg(), ScoreBg);
  }
  // The box still shows the 10000 of the last case here, so the dash has to replace a number and
  // go back to the dim colour.
  totals = ContestTotals{};
  DrawScoreBox(screen(), colors, totals);
  EXPECT_EQ(screen().text(5, 65, 4), "   -") << "a zero goes back to a dash";
  ExpectColors(5, 65, 4, 7, ScoreBg);
}

// A station's shared log counts up to ten positions' QSOs: a count above 9,999 is given in
// thousands in the same four columns, so the frame and every other cell stay.
TEST_F(MainScreenTest, AStationsCountsAboveNineThousandStayInTheirFourColumns) {
  struct Case {
    const char* name;
    std::function<void(ContestTotals&)> set;
    int row, col;
    std::string text;
  };
  // Thousands are cut, not rounded: 39996 gives 39k and 10999 gives 10k. 9999 is the last number
  // shown in full, and ten positions with 9999 each make 99990, which still fits as 99k.
  const std::vector<Case> cases = {
      {"9,999 as it is", [](ContestTotals& t) { t.TotalQsos = 9999; }, 13, 76, "9999"},
      {"10,000", [](ContestTotals& t) { t.TotalQsos = 10000; }, 13, 76, " 10k"},
      {"10,999 is not yet 11k", [](ContestTotals& t) { t.PhoneQsos = 10999; }, 13, 65, " 10k"},
      {"a band's CW", [](ContestTotals& t) { t.BandModeCount[4][1] = 39996; }, 7, 70, " 39k"},
      {"a band's total", [](ContestTotals& t) { t.BandTotal[4] = 45123; }, 7, 76, " 45k"},
      {"ten full positions", [](ContestTotals& t) { t.TotalQsos = 99990; }, 13, 76, " 99k"},
  };
  Screen positionScreen;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    totals = ContestTotals{};
    c.set(totals);
    DrawScoreBox(screen(), colors, totals, ScoreCounts::Station);
    EXPECT_EQ(screen().text(c.row, c.col, 4), c.text);
    ExpectColors(c.row, c.col, 4, Fg, ScoreBg);
    ExpectFrame(2, 60, 20, 19, " Score ", Fg, ScoreBg);
    // Every other cell of the box is that of a single position's count of 1 in its place.
    ContestTotals one;
    // Setting the same counter and then bringing it down to 1 gives a reference screen with a
    // number in the same place. A new case that sets another counter needs it added to the lines
    // below, or the reference would show the large number and its overflow.
    c.set(one);
    for (auto* count : {&one.TotalQsos, &one.BandModeCount[4][1], &one.BandTotal[4]}) *count = *count ? 1 : 0;
    one.PhoneQsos = one.PhoneQsos != 0 ? 1 : 0;
    positionScreen.setColors(7, 0);
    DrawMainFrame(positionScreen, colors);
    DrawScoreBox(positionScreen, colors, one);
    for (int row = 1; row <= Screen::Rows; ++row) {
      // Starts at 59, one column before the frame, and runs to the screen's edge, so text that
      // spills out on either side is found too.
      for (int col = 59; col <= Screen::Cols; ++col) {
        // Skips the four columns of the number itself, the one place where the two screens are
        // meant to differ.
        if (row == c.row && col >= c.col && col < c.col + 4) continue;
        EXPECT_EQ(screen().cell(row, col).code, positionScreen.cell(row, col).code) << row << "," << col;
      }
    }
  }
}

TEST_F(MainScreenTest, ASinglePositionsCountAboveNineThousandKeepsTheOverflowMark) {
  totals.TotalQsos = 10000;
  DrawScoreBox(screen(), colors, totals, ScoreCounts::Position);
  // A single position's total is not shortened. The five columns from 76 reach column 80, so the
  // mark runs over the frame's right edge on this row.
  EXPECT_EQ(screen().text(13, 76, 5), "%1000");
}

TEST(LinkState, TheEndOfRowOneTellsTheLinkInAFewCharacters) {
  struct Case {
    ServerState state;
    int waiting;
    std::string text;
    int colour;
  };
  // The waiting count appears only while connected: 3 gives "Net 3>". Connecting with 2 waiting
  // and unreachable with 5 leave it out, and an unreachable and a refusing server look alike.
  const std::vector<Case> cases = {
      {ServerState::Connected, 0, "Net ok", 10},     {ServerState::Connected, 3, "Net 3>", 14},
      {ServerState::Connected, 120, "Net 120>", 14}, {ServerState::Connecting, 2, "Net ..", 7},
      {ServerState::Unreachable, 5, "Net --", 12},   {ServerState::Refused, 0, "Net --", 12},
  };
  for (const Case& c : cases) {
    SharedLogFeed feed;
    feed.state = c.state;
    feed.waiting = c.waiting;
    const LinkStateMark mark = LinkState(feed);
    EXPECT_EQ(mark.text, c.text);
    EXPECT_EQ(mark.colour, c.colour) << c.text;
  }
}

// The Seq is left at 0 because PushRecentQso fills it in from the last number it is given.
RecentQso Qso(const std::string& call) { return RecentQso{"CW", " 20", 0, call, "1602", "0005", "SCLA"}; }

TEST_F(MainScreenTest, TheSixthQsoPushesOutTheOldest) {
  const std::vector<std::string> calls = {"K1AAA", "K2BBB", "K3CCC", "K4DDD", "K5EEE", "W6FFF/7"};
  for (const std::string& call : calls) {
    // The push takes the last number before it is raised: the first call gets 0 and becomes Seq 1,
    // the sixth gets 5 and becomes Seq 6.
    PushRecentQso(recent, Qso(call), totals.LastSeq);
    ++totals.LastSeq;
  }
  DrawLogBox(screen(), colors, recent);
  // Index 0 is the newest. At k = 4 the entry is calls[1], K2BBB with Seq 2, so K1AAA has dropped
  // out.
  for (int k = 0; k < 5; ++k) {
    const RecentQso& entry = recent[static_cast<std::size_t>(k)];
    EXPECT_EQ(entry.callsign, calls[static_cast<std::size_t>(5 - k)]);
    EXPECT_EQ(entry.seq, 6 - k) << "Seq is the last sequence number plus 1 at the time of the push";
  }
  // The string starts at screen column 4, so each field goes in at its column less 4: the Seq of
  // column 14 at index 10.
  std::string newest(53, ' ');
  for (const auto& [col, text] : std::vector<std::pair<int, std::string>>{
           {4, "CW"}, {9, " 20"}, {14, "   6"}, {20, "W6FFF/7"}, {34, "1602"}, {39, "0005"}, {44, "SCLA"}})
    newest.replace(static_cast<std::size_t>(col - 4), text.size(), text);
  EXPECT_EQ(screen().text(17, 4, 53), newest);
  ExpectColors(17, 4, 53, Fg, LogBg);
  EXPECT_EQ(screen().text(21, 20, 5), "K2BBB");
  EXPECT_EQ(screen().text(16, 4, 52), Template) << "the entry line keeps its template";
  EXPECT_EQ(screen().fg(), 7);
  EXPECT_EQ(screen().bg(), 0);
}

TEST_F(MainScreenTest, EmptiedRecentQsosShowTemplatesAgain) {
  PushRecentQso(recent, Qso("K1AAA"), totals.LastSeq);
  DrawLogBox(screen(), colors, recent);
  // Makes sure a QSO was on the row, so that the templates below are drawn by the second call and
  // not left from SetUp.
  ASSERT_EQ(screen().text(17, 20, 5), "K1AAA");
  recent = RecentQsos{};
  DrawLogBox(screen(), colors, recent);
  EXPECT_EQ(screen().text(17, 4, 53), Template + " ");
}

TEST_F(MainScreenTest, EntryLineDefaultsAreDimmedAndLeaveTheEntryColours) {
  ShowDefaultNumber(screen(), colors, "0042");
  // The pen must be back in the entry colours after each of the two calls, so that what the
  // operator types next isn't dim like the default.
  EXPECT_EQ(screen().fg(), Fg);
  EXPECT_EQ(screen().bg(), LogBg);
  ShowDefaultMultiplier(screen(), colors, "SCLA");
  EXPECT_EQ(screen().text(16, 39, 4), "0042");
  EXPECT_EQ(screen().text(16, 44, 4), "SCLA");
  ExpectColors(16, 39, 4, 7, LogBg);
  ExpectColors(16, 44, 4, 7, LogBg);
  EXPECT_EQ(screen().fg(), Fg);
  EXPECT_EQ(screen().bg(), LogBg);
}

TEST_F(MainScreenTest, BlankEntryLinePrintsInTheColoursItFindsAndSkipsTheGaps) {
  // Colours that no part of the main screen uses here, and a row other than the entry line's: the
  // routine has to take both from the screen as it finds it.
  screen().setColors(9, 5);
  screen().printAt(18, 1, std::string(60, 'x'));
  screen().moveTo(18, 4);
  PrintBlankEntryLine(screen());
  std::string expected = "xxx" + Template + "xxxxx";
  // Where the template has a gap, the x printed before must still be there, so the gaps are jumped
  // over and not filled with blanks.
  for (std::size_t i = 0; i < Template.size(); ++i)
    if (Template[i] == ' ') expected[3 + i] = 'x';
  EXPECT_EQ(screen().text(18, 1, 60), expected);
  ExpectColors(18, 4, 2, 9, 5);
}

TEST_F(MainScreenTest, RoutinesEndInTheirColours) {
  struct Case {
    const char* name;
    std::function<void()> draw;
    int fg, bg;
  };
  const std::vector<Case> cases = {
      {"frame", [&] { DrawMainFrame(screen(), colors); }, 7, 0},
      {"frame for initialize", [&] { DrawMainFrame(screen(), colors, FrameKind::ForInitialize); }, 7, 0},
      {"multipliers", [&] { DrawMultiplierBox(screen(), colors, multipliers, totals); }, 7, 0},
      {"score", [&] { DrawScoreBox(screen(), colors, totals); }, Fg, ScoreBg},
      {"log", [&] { DrawLogBox(screen(), colors, recent); }, 7, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // 12 on 4 is the final pair of none of the routines, so one that left the colours alone would
    // fail.
    screen().setColors(12, 4);
    c.draw();
    EXPECT_EQ(screen().fg(), c.fg);
    EXPECT_EQ(screen().bg(), c.bg);
  }
}

TEST_F(MainScreenTest, TheFrameForInitializeLeavesTitleAndLogBoxAlone) {
  screen().setColors(7, 0);
  screen().printAt(1, 1, "title stays");
  screen().printAt(16, 4, "entry stays");
  // Row 9, column 20 is inside the multipliers box, which this kind of frame clears; the two texts
  // above are on the title row and inside the log box, which it keeps.
  screen().printAt(9, 20, "dialog goes");
  DrawMainFrame(screen(), colors, FrameKind::ForInitialize);
  EXPECT_EQ(screen().text(1, 1, 11), "title stays");
  EXPECT_EQ(screen().text(16, 4, 11), "entry stays");
  EXPECT_EQ(screen().text(9, 20, 11), std::string(11, ' '));
  ExpectFrame(2, 2, 10, 54, " Multipliers ", Fg, MultBg);
  ExpectFrame(2, 60, 20, 19, " Score ", Fg, ScoreBg);
}

}  // namespace
}  // namespace kvl::test
