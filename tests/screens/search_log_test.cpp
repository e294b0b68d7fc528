// The log search driven key by key: which QSOs each set of parameters lists and in what
// order, where the listing stops, and its pages.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "data/qso_text.h"
#include "harness/screen_contexts.h"
#include "log_fixture.h"
#include "platform/keyboard.h"
#include "screens/search_log.h"
#include "screens/search_query.h"

namespace kvl::test {
namespace {

const Key Esc = Keys::Esc;
const Key F1 = Keys::Function(1);
const Key F6 = Keys::Function(6);

// Stored in this order, so records with equal keys come out by sequence number.
std::vector<Qso> TenQsos() {
  // W6AAA is worked on three bands (1, 4, 9) and W6AAA/7 once (5), so a call taken as a prefix
  // lists four QSOs and a call looked up whole lists three. K6BBB is on phone twice (2, 8). QSO 1
  // alone has its own time, number and new-multiplier mark; the others share MakeQso's defaults,
  // so a value printed from the wrong QSO shows.
  return {
      MakeQso(1, "CW", " 20", "W6AAA", "SBEN", "1605", "0012", "*"),
      MakeQso(2, "PH", " 40", "K6BBB", "SBER"),
      MakeQso(3, "CW", " 40", "K6CCC", "LAX"),
      MakeQso(4, "CW", " 80", "W6AAA", "SBEN"),
      MakeQso(5, "PH", " 20", "W6AAA/7", "SCLA"),
      MakeQso(6, "CW", " 20", "N6DDD", "ALA"),
      MakeQso(7, "CW", " 80", "KA6EEE", "SBER"),
      MakeQso(8, "PH", " 80", "K6BBB", "SBER"),
      MakeQso(9, "CW", "160", "W6AAA", "SBEN"),
      MakeQso(10, "CW", " 10", "W7XYZ", "ALA"),
  };
}

// QSOs 1..count, all alike but for the sequence number.
std::vector<Qso> NumberedQsos(int count) {
  std::vector<Qso> qsos;
  // With every search key equal, the count alone decides how the listing falls into pages: 20 QSOs
  // make a page of 14 and one of 6.
  for (int seq = 1; seq <= count; ++seq) qsos.push_back(MakeQso(seq, "CW", " 20", "W6AAA", "SBEN"));
  return qsos;
}

std::unique_ptr<Program> StartSearch(ProgramFixture& f, const std::vector<Qso>& qsos) {
  // The setup has to be on disk first, because StartWithLog starts a Program twice: once to fill
  // the store and once to return.
  f.writeSetup("N7XX", "NV");
  return StartWithLog(f, qsos);
}

// The sequence numbers of the listing lines from row 5 down to the first empty row.
std::vector<int> ListedSeqs(const Screen& screen, int lastRow = 18) {
  // Sequence numbers stand in columns 22 to 25. The default last row is 18, as a normal page fills
  // rows 5 to 18; the prompt on row 20 must stay out of the range, since std::stoi throws on text
  // that is no number.
  std::vector<int> seqs;
  for (int row = 5; row <= lastRow; ++row) {
    std::string seq = screen.text(row, 22, 4);
    if (seq == "    ") break;
    seqs.push_back(std::stoi(seq));
  }
  return seqs;
}

// Each case starts a new Program over the same ten QSOs, feeds its whole script and stops at the
// first wait after it. For a finished search that wait is the completion prompt, so the listing is
// still on the screen.
TEST(SearchLog, EachSetOfParametersListsItsQsosInTheOrderOfItsIndex) {
  struct Case {
    const char* name;
    std::optional<std::string> lookUp;  // the entry line's PgUp with this call
    std::vector<Key> keys;              // otherwise the parameter fields from F6
    std::vector<int> listed;
  };
  // The expected order tells which index was used. CW on 20 gives 6 before 1, because N6DDD sorts
  // before W6AAA; multiplier SB gives the SBEN QSOs 1, 4, 9 and then the SBER ones 2, 7, 8. In the
  // case with two F1s the mode is emptied by Enter while band 40 stays, so both QSOs on 40 are
  // listed, 2 on phone and 3 on CW.
  const std::vector<Case> cases = {
      {"no parameters: sequence order", {}, {"\r", "\r", "\r", "\r"}, {1, 2, 3, 4, 5, 6, 7, 8, 9, 10}},
      {"call W6: call order, ends at the first other call", {}, {"\r", "\r", "w6\r", "\r"}, {1, 4, 9, 5}},
      {"mode CW and call K: all bands, ends at the first phone QSO", {}, {"cw\r", "\r", "k\r", "\r"}, {3, 7}},
      {"band 80 is searched as \" 80\"", {}, {"\r", "80\r", "\r", "\r"}, {4, 7, 8}},
      {"multiplier SB: every multiplier beginning with SB", {}, {"\r", "\r", "\r", "sb\r"}, {1, 4, 9, 2, 7, 8}},
      {"mode and band: call order within the band, other bands skipped", {}, {"cw\r", "20\r", "\r", "\r"}, {6, 1}},
      {"mode, band and call", {}, {"ph\r", "40\r", "k6\r", "\r"}, {2}},
      {"band and multiplier: another multiplier is skipped", {}, {"\r", "20\r", "\r", "s\r"}, {1, 5}},
      {"a one-letter mode finds nothing", {}, {"c\r", "\r", "\r", "\r"}, {}},
      {"an empty result", {}, {"\r", "\r", "q\r", "\r"}, {}},
      {"lookup of a call worked on three bands stops at the next call", "W6AAA", {}, {1, 4, 9}},
      {"F6 takes the parameters as they stand: a band without Enter is not one", {}, {"ph\r", "40", F6}, {2, 5, 8}},
      {"F1 goes back from the band to the mode", {}, {"ph\r", F1, "cw\r", "20\r", F6}, {6, 1}},
      {"F1 in the mode field asks for the mode again", {}, {F1, "ph\r", F6}, {2, 5, 8}},
      {"F1 goes back from the multiplier to the call", {}, {"\r", "\r", "k6\r", F1, "w6\r", "\r"}, {1, 4, 9, 5}},
      {"Enter on an empty field clears its parameter, F1 keeps it", {}, {"ph\r", "40\r", F1, F1, "\r", F6}, {2, 3}},
      {"another key asks for the same field", {}, {"ph\r", Keys::Up, "40\r", F6}, {2}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ProgramFixture f;
    std::unique_ptr<Program> p = StartSearch(f, TenQsos());
    Feed(f.keyboard, c.keys);
    if (c.lookUp) {
      // A lookup has no parameter fields and its case no keys, so the run stops at the completion
      // prompt itself.
      RunUntilKeysRunOut(f, [&] { Drive(*p, LookUpCall(SearchContextOf(*p), *c.lookUp)); });
    } else {
      RunUntilKeysRunOut(f, [&] { Drive(*p, SearchLog(SearchContextOf(*p))); });
    }

    // The header and the completion message are checked for the empty results too: a search that
    // finds nothing still draws its listing page.
    EXPECT_EQ(ListedSeqs(f.screen), c.listed);
    EXPECT_EQ(f.screen.text(4, 12, 46), "Mode Band Seq   Time  Callsign      Nbr   Mult");
    EXPECT_EQ(f.screen.text(20, 12, 41), "Search completed. Press CR to continue...");
    EXPECT_EQ(f.screen.cursorRow(), 20);
    // The message is 41 characters long and starts in column 12, so the cursor waits right behind
    // it in column 53.
    EXPECT_EQ(f.screen.cursorCol(), 53);
  }
}

// The walk behind the listing: each set of parameters takes its index's order from its seek
// keys, and the first QSO that fails the scan key ends it, with no QSO read after that one.
TEST(SearchLog, EachSetOfParametersWalksItsIndexAndStopsAtItsScanKey) {
  struct Case {
    const char* name;
    SearchParameters parameters;
    LogOrder order;
    int lastRead;  // the last QSO the walk read: where it stopped
  };
  // The last QSO read shows what the scan key covers. CW on 20 reads on past the CW QSOs of other
  // bands and ends at 5, the first phone QSO in that order. A mode of "C" or a call of "Q" lands
  // on QSO 1, which fails at once. The fifth parameter, true for a lookup, makes W6AAA end at
  // W6AAA/7, where the prefix W6 goes on to W7XYZ.
  const std::vector<Case> cases = {
      {"no parameters: sequence order", {}, LogOrder::Seq, 10},
      {"call W6 ends at the first other call", {"", "", "W6", ""}, LogOrder::Call, 10},
      {"mode CW and call K end at the first phone QSO", {"CW", "", "K", ""}, LogOrder::Mode, 2},
      {"band 80", {"", " 80", "", ""}, LogOrder::Band, 9},
      {"multiplier SB", {"", "", "", "SB"}, LogOrder::Multiplier, 5},
      {"mode and band", {"CW", " 20", "", ""}, LogOrder::ModeBandCall, 5},
      {"mode, band and call", {"PH", " 40", "K6", ""}, LogOrder::ModeBandCall, 8},
      {"band and multiplier", {"", " 20", "", "S"}, LogOrder::Band, 2},
      {"a one-letter mode", {"C", "", "", ""}, LogOrder::Mode, 1},
      {"an empty result", {"", "", "Q", ""}, LogOrder::Call, 1},
      {"lookup of a call stops at the next call", {"", "", "W6AAA", "", true}, LogOrder::Call, 5},
      {"the last mode runs to the end of the log", {"PH", "", "", ""}, LogOrder::Mode, 8},
      {"a band alone", {"", " 40", "", ""}, LogOrder::Band, 4},
  };
  ProgramFixture f;
  // One Program serves all the cases, since the loop walks the log and changes nothing in it.
  std::unique_ptr<Program> p = StartSearch(f, TenQsos());
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const SearchPlan plan = ChooseSearchPlan(c.parameters);
    EXPECT_EQ(plan.order, c.order);
    std::string lastRead;
    for (LogStore::QsoCursor walk = p->log.walk(plan.order, plan.seekKeys); !walk.atEnd(); p->log.next(walk)) {
      // Noted before the match is tested, so the QSO that ends the walk counts as read. If the
      // seek found nothing at all, the text would stay empty and the comparison below would fail.
      lastRead = SeqText(walk.qso().seq);
      if (MatchRecord(c.parameters, plan.scanKey, walk.qso()) == Match::End) break;
    }
    EXPECT_EQ(lastRead, FourDigits(c.lastRead));
  }
}

TEST(SearchLog, AListingLineShowsTheQsoInItsColumns) {
  ProgramFixture f;
  std::unique_ptr<Program> p = StartSearch(f, TenQsos());
  // The call is given in lower case and must still find the upper-case W6AAA. QSO 1 comes on row 5
  // and QSO 4 on row 6.
  RunUntilKeysRunOut(f, [&] { Drive(*p, LookUpCall(SearchContextOf(*p), "w6aaa")); });
  EXPECT_EQ(f.screen.text(5, 12, 35), " CW   20  0001  1605  W6AAA        ");
  EXPECT_EQ(f.screen.text(5, 48, 12), "0012  SBEN *");
  // QSO 4 is no new multiplier, so the column that holds the star of QSO 1 must be blank here.
  EXPECT_EQ(f.screen.text(6, 48, 12), "0001  SBEN  ");
  EXPECT_EQ(f.screen.cell(5, 13).fg, 15);
  EXPECT_EQ(f.screen.cell(4, 12).fg, 7) << "the header";
  // The cells at row 3, column 10 and row 21, column 64 are opposite corners of the box, so the
  // two together fix its size.
  EXPECT_EQ(f.screen.cell(3, 10).code, 201);
  EXPECT_EQ(f.screen.text(3, 11, 12), " Search Log ");
  EXPECT_EQ(f.screen.cell(21, 64).code, 188);
}

TEST(SearchLog, TheParameterScreenShowsItsFieldsAndOnlyF6OnTheKeyBar) {
  ProgramFixture f;
  std::unique_ptr<Program> p = StartSearch(f, TenQsos());
  // No keys are fed, so the screen stops at its first wait, in the empty mode field.
  RunUntilKeysRunOut(f, [&] { Drive(*p, SearchLog(SearchContextOf(*p))); });
  const Screen& s = f.screen;
  EXPECT_EQ(s.rowText(25), std::string(45, ' ') + "F6=Start" + std::string(19, ' ') + "ESC=Exit");
  EXPECT_EQ(s.cell(25, 46).bg, 7) << "reverse video";
  EXPECT_EQ(s.text(5, 12, 37), "Enter search parameters.  Press F6 to");
  EXPECT_EQ(s.text(6, 12, 16), "begin searching.");
  EXPECT_EQ(s.text(8, 12, 8), "Mode: __");
  EXPECT_EQ(s.text(9, 12, 5), "Band:");
  EXPECT_EQ(s.text(10, 12, 5), "Call:");
  EXPECT_EQ(s.text(11, 12, 5), "Mult:");
  EXPECT_EQ(s.cursorRow(), 8);
  // "Mode: " takes columns 12 to 17, which puts the cursor on the first place of the field.
  EXPECT_EQ(s.cursorCol(), 18);
}

TEST(SearchLog, EscInAParameterFieldLeavesWithoutAListing) {
  ProgramFixture f;
  std::unique_ptr<Program> p = StartSearch(f, TenQsos());
  // With no spare Escs, a screen that asks for one more key throws ScriptExhausted instead of
  // being helped out.
  f.keyboard.escapesAfterScript = 0;
  Feed(f.keyboard, {"cw\r", "20\r", Esc});
  EXPECT_EQ(Drive(*p, SearchLog(SearchContextOf(*p))), NextStep::MainScreenEntry);
  EXPECT_TRUE(f.keyboard.empty());
  // Row 4 would hold the listing's header if a search had been started with the two parameters
  // already entered.
  EXPECT_NE(f.screen.text(4, 12, 4), "Mode");
}

TEST(SearchLog, ListsFourteenLinesAPage) {
  struct Case {
    const char* name;
    std::vector<Key> atPagePrompt;
    std::vector<int> listed;
    std::string row20;
  };
  // Rows 5 to 18 hold QSOs 1 to 14 and the prompt waits on row 20. The next page starts at row 5
  // again with 15 to 20; the old lines below it must be gone, or ListedSeqs would read on into
  // them.
  const std::vector<Case> cases = {
      {"the first page waits",
       {},
       {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14},
       "Press CR to continue or ESC to exit..."},
      {"Enter starts the next page", {"\r"}, {15, 16, 17, 18, 19, 20}, "Search completed. Press CR to continue..."},
      {"a function key starts the next page too",
       {Keys::Function(2)},
       {15, 16, 17, 18, 19, 20},
       "Search completed. Press CR to continue..."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ProgramFixture f;
    std::unique_ptr<Program> p = StartSearch(f, NumberedQsos(20));
    // Four empty answers leave every parameter blank, which gives sequence order. The keys for the
    // page prompt are queued behind them.
    Feed(f.keyboard, {"\r", "\r", "\r", "\r"});
    Feed(f.keyboard, c.atPagePrompt);
    RunUntilKeysRunOut(f, [&] { Drive(*p, SearchLog(SearchContextOf(*p))); });
    EXPECT_EQ(ListedSeqs(f.screen), c.listed);
    EXPECT_EQ(f.screen.text(20, 12, static_cast<int>(c.row20.size())), c.row20);
    EXPECT_EQ(f.screen.text(19, 12, 40), std::string(40, ' '));
  }
}

TEST(SearchLog, EscAtThePagePromptEndsTheListingWithoutTheCompletionMessage) {
  ProgramFixture f;
  std::unique_ptr<Program> p = StartSearch(f, NumberedQsos(20));
  f.keyboard.escapesAfterScript = 0;
  // The first four keys pass the parameter fields, so the Esc is read at the page prompt, with
  // QSOs 15 to 20 still unlisted.
  Feed(f.keyboard, {"\r", "\r", "\r", "\r", Esc});
  EXPECT_EQ(Drive(*p, SearchLog(SearchContextOf(*p))), NextStep::MainScreenEntry);
  EXPECT_TRUE(f.keyboard.empty());
  EXPECT_EQ(f.screen.text(20, 12, 38), "Press CR to continue or ESC to exit...");
}

// Text typed at the page prompt keeps the page going below row 18; the line that would
// fall below the box starts a new page instead.
TEST(SearchLog, TextTypedAtThePagePromptKeepsThePageGoingUntilTheBoxIsFull) {
  ProgramFixture f;
  std::unique_ptr<Program> p = StartSearch(f, NumberedQsos(30));
  // Each "x" lets one more line through and the prompt comes back: 15 goes on row 19, 16 on row 20
  // and 17 on row 21. The prompt is drawn on row 20 again, so QSO 16 can't be looked for there.
  Feed(f.keyboard, {"\r", "\r", "\r", "\r", "x\r", "x\r", "x\r"});
  RunUntilKeysRunOut(f, [&] { Drive(*p, SearchLog(SearchContextOf(*p))); });
  EXPECT_EQ(f.screen.text(5, 22, 4), "0001") << "the first page stays";
  EXPECT_EQ(f.screen.text(19, 22, 4), "0015");
  EXPECT_EQ(f.screen.text(21, 22, 4), "0017") << "the bottom row of the box";
  EXPECT_EQ(f.screen.text(20, 12, 38), "Press CR to continue or ESC to exit...");

  ProgramFixture g;
  std::unique_ptr<Program> q = StartSearch(g, NumberedQsos(30));
  // Taken before the search draws anything, as the measure for the row just below the box.
  const std::string mainScreenRow22 = g.screen.rowText(22);
  Feed(g.keyboard, {"\r", "\r", "\r", "\r", "x\r", "x\r", "x\r", "x\r"});
  RunUntilKeysRunOut(g, [&] { Drive(*q, SearchLog(SearchContextOf(*q))); });
  EXPECT_EQ(g.screen.text(4, 12, 4), "Mode") << "a new page with its header";
  // The fourth "x" would put QSO 18 on row 22, so it opens a page instead. QSOs 18 to 30 are 13
  // lines, rows 5 to 17, and the listing completes without another page prompt.
  EXPECT_EQ(ListedSeqs(g.screen), (std::vector<int>{18, 19, 20, 21, 22, 23, 24, 25, 26, 27, 28, 29, 30}));
  EXPECT_EQ(g.screen.cell(21, 10).code, 200) << "the box is whole again";
  EXPECT_EQ(g.screen.text(20, 12, 41), "Search completed. Press CR to continue...");
  EXPECT_EQ(g.screen.rowText(22), mainScreenRow22) << "no line below the box";
  EXPECT_EQ(g.screen.outOfRangeCount(), 0);
}

}  // namespace
}  // namespace kvl::test
