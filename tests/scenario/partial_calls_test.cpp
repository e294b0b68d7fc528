// The entry line with check files named in KVL.INI: the panel follows the call as it is typed,
// the call history offers a location, and a refused location is told with the closest codes.
#include <gtest/gtest.h>

#include <chrono>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "data/log_store.h"
#include "data/qso.h"
#include "data/qso_text.h"
#include "data/text.h"
#include "harness/entry_line.h"
#include "harness/program_fixture.h"
#include "harness/run.h"
#include "platform/keyboard.h"

namespace kvl::test {
namespace {

using KeyList = std::vector<Key>;

// Given to the side panel before the second start, so the expected rows below are laid out for
// this width.
constexpr int PanelCols = 40;
constexpr int CallCol = 20, LocationCol = 44;

// A panel row as it reads, the gutter and the blanks after it dropped, with its colour.
struct Row {
  std::string text;
  int fg;
  bool operator==(const Row&) const = default;
};

// Lets a failed comparison print the text and colour of the rows.
std::ostream& operator<<(std::ostream& out, const Row& row) { return out << '"' << row.text << "\" fg " << row.fg; }

// The rows are taken by value, so one list of found calls can be put under several headings.
std::vector<Row> Heading(const std::string& heading, std::vector<Row> rows) {
  rows.insert(rows.begin(), Row{heading, 7});
  return rows;
}

// Station N7XX in Nevada with a log that holds K6XX and the check files beside KVL.INI.
class CheckFileStation {
 public:
  explicit CheckFileStation(int cwSpeed = 0) {
    f.writeSetup("N7XX", "NV", cwSpeed, cwSpeed > 0 ? 1 : 0);
    WriteFileBytes(f.file("KVL.INI"), "[check]\nscp = MASTER.SCP\nhistory = CQP.TXT\n");
    WriteFileBytes(f.file("MASTER.SCP"), "# the check list\nAA6XX\nK6XX\nW6XX\n");
    WriteFileBytes(f.file("CQP.TXT"), "!!Order!!,Call,Name,Exch1\nN6XX,Bob,smat\nK6XX,Al,SMAB\nW6XX,Cy,OR\n");
    {
      std::unique_ptr<Program> seed = f.startProgram();
      kvl::Qso logged;
      logged.seq = 1;
      logged.mode = ModeOfText("PH");
      logged.band = BandOfText(" 40");
      logged.time = TimeOfText("1500");
      logged.call = "K6XX";
      logged.number = NumberOfText("0007");
      logged.location = "SCLA";
      EXPECT_TRUE(seed->log.insert(logged).ok());
    }
    std::filesystem::remove(f.file("KVL.DAT"));
    f.sidePanel.resize(PanelCols, 25);
    p = f.startProgram();
    // The files are read on a thread of their own; the test types once they are in.
    const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (p->checkFiles.lists() == nullptr && std::chrono::steady_clock::now() < giveUp) {
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    EXPECT_NE(p->checkFiles.lists(), nullptr);
    f.keyboard.escapesAfterScript = 0;
  }

  void type(const KeyList& keys) {
    for (const Key& key : keys) f.keyboard.type(key);
  }
  void run() { EXPECT_THROW(DriveEntryLine(*p), ScriptExhausted); }

  // The text typed so far into the entry line's field at `col` while it waits for a key,
  // read off the grid (the cursor stands after the text); nothing while another field waits.
  std::optional<std::string> readingAt(int col) const {
    const Screen& s = f.screen;
    const int typed = s.cursorCol() - col;
    if (s.cursorRow() != 16 || typed < 0 || typed > 12) return std::nullopt;
    return s.text(16, col, typed);
  }

  // The panel's partial-call section: its heading and the rows under it.
  std::vector<Row> partialRows() const {
    // Skips the panel down to the partial-call heading, then collects until the first blank row.
    // Dropping the gutter with substr(1) puts the first character at column 2, where the row's
    // colour is read. A panel without such a heading gives an empty list.
    std::vector<Row> rows;
    for (int row = 1; row <= f.sidePanel.rows(); ++row) {
      const std::string text = TrimRight(f.sidePanel.rowText(row).substr(1));
      // The heading is looked for only while nothing has been collected; after that every row up
      // to the blank one belongs to the section.
      if (rows.empty() && !text.starts_with("Calls with") && !text.starts_with("No call with")) continue;
      if (text.empty()) break;
      rows.push_back({text, f.sidePanel.cell(row, 2).fg});
    }
    return rows;
  }

  std::vector<std::string> storedLocations() {
    std::vector<std::string> locations;
    for (LogStore::QsoCursor at = p->log.walk(LogOrder::Seq); !at.atEnd(); p->log.next(at)) {
      kvl::Qso r;
      r = at.qso();
      locations.push_back(r.call + " " + r.location);
    }
    return locations;
  }

  ProgramFixture f;
  std::unique_ptr<Program> p;
};

TEST(PartialCalls, ThePanelFollowsTheCallAsItIsTypedTheLogsCallsFirst) {
  CheckFileStation s;
  // What the panel shows while the call field waits with a text, the last time it did.
  std::map<std::string, std::vector<Row>> shownWith;
  s.f.keyboard.beforeRead = [&](int) {
    if (const std::optional<std::string> text = s.readingAt(CallCol)) shownWith[*text] = s.partialRows();
  };
  s.type({"c\r", "20\r", "6xx", "\x08\x08\x08", "w6xx\r", "1\r", "sf\r", "w6"});
  s.run();
  const std::vector<Row> sixXFound = {{"K6XX", 14}, {"AA6XX        W6XX         N6XX", 15}};
  EXPECT_EQ(shownWith["6"], Heading("Calls with 6", sixXFound));
  EXPECT_EQ(shownWith["6xx"], Heading("Calls with 6XX", sixXFound));
  EXPECT_EQ(shownWith[""], (std::vector<Row>{})) << "an emptied field and a new QSO show nothing";
  EXPECT_EQ(shownWith["w6x"], (std::vector<Row>{{"Calls with W6X", 7}, {"W6XX", 15}}));
  EXPECT_EQ(shownWith["w6"], (std::vector<Row>{{"Calls with W6", 7}, {"W6XX", 14}})) << "W6XX is in the log now";
}

// A mobile's /M or a prefix before a "/" is no part of the calls in the lists: the search is
// for the station's own call.
TEST(PartialCalls, ACallWithAStrokeIsSearchedByItsOwnPart) {
  CheckFileStation s;
  std::map<std::string, std::vector<Row>> shownWith;
  s.f.keyboard.beforeRead = [&](int) {
    if (const std::optional<std::string> text = s.readingAt(CallCol)) shownWith[*text] = s.partialRows();
  };
  s.type({"c\r", "20\r", "k6xx/m", "\x08\x08\x08\x08\x08\x08", "w6/n6xx"});
  s.run();
  EXPECT_EQ(shownWith["k6xx/m"], (std::vector<Row>{{"Calls with K6XX", 7}, {"K6XX", 14}}));
  EXPECT_EQ(shownWith["k6xx/"], (std::vector<Row>{{"Calls with K6XX", 7}, {"K6XX", 14}}));
  EXPECT_EQ(shownWith["w6/n6xx"], (std::vector<Row>{{"Calls with N6XX", 7}, {"N6XX", 15}}));
}

TEST(PartialCalls, ATextNoListHoldsSaysSo) {
  CheckFileStation s;
  std::vector<Row> shown;
  s.f.keyboard.beforeRead = [&](int) { shown = s.partialRows(); };
  s.type({"c\r", "20\r", "zz9"});
  s.run();
  EXPECT_EQ(shown, (std::vector<Row>{{"No call with ZZ9", 7}}));
}

TEST(PartialCalls, LeavingTheEntryLineTakesTheCallsOffThePanel) {
  CheckFileStation s;
  std::vector<Row> whileTyping;
  s.f.keyboard.beforeRead = [&](int) {
    if (s.readingAt(CallCol) == "k6") whileTyping = s.partialRows();
  };
  s.type({"c\r", "20\r", "k6"});
  s.f.keyboard.press(Keys::Esc);
  EXPECT_EQ(DriveEntryLine(*s.p), NextStep::MainMenuEntry);
  EXPECT_EQ(whileTyping, (std::vector<Row>{{"Calls with K6", 7}, {"K6XX", 14}}));
  EXPECT_EQ(s.partialRows(), (std::vector<Row>{}));
}

// The last Enter falls on an empty location field and so takes the offered location. The first
// stored entry in each result is the seeded QSO.
TEST(PartialCalls, TheCallHistoryOffersALocationALoggedOneWins) {
  struct Case {
    const char* call;
    std::string stored;  // after Enter on the empty location field
  };
  const std::vector<Case> cases = {
      {"n6xx", "N6XX SMAT"},  // the history's, in upper case
      {"k6xx", "K6XX SCLA"},  // the log's SCLA over the history's SMAB
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.call);
    CheckFileStation s;
    s.type({"c\r", "20\r", std::string(c.call) + "\r", "1\r", "\r"});
    s.run();
    EXPECT_EQ(s.storedLocations(), (std::vector<std::string>{"K6XX SCLA", c.stored}));
  }
}

// The Enter finds no offer to take, so the field stays open and the log still holds only the
// seeded QSO.
TEST(PartialCalls, AHistoryLocationTheListRefusesIsNotOffered) {
  CheckFileStation s;
  s.type({"c\r", "20\r", "w6xx\r", "1\r", "\r"});
  s.run();
  EXPECT_EQ(s.f.screen.text(16, 44, 4), "____") << "OR is no county: nothing to take";
  EXPECT_EQ(s.storedLocations(), (std::vector<std::string>{"K6XX SCLA"}));
}

TEST(PartialCalls, ACheckFileThatCannotBeUsedIsToldOnRowTwentyFour) {
  ProgramFixture f;
  f.writeSetup("N7XX", "NV");
  WriteFileBytes(f.file("KVL.INI"), "[check]\nhistory = CQP.TXT\n");
  WriteFileBytes(f.file("CQP.TXT"), "N6XX,Bob,SMAT\n");
  std::unique_ptr<Program> p = f.startProgram();
  const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  while (p->checkFiles.lists() == nullptr && std::chrono::steady_clock::now() < giveUp) {
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  std::string row24;
  f.keyboard.beforeRead = [&](int) { row24 = TrimRight(f.screen.rowText(24)); };
  f.keyboard.escapesAfterScript = 0;
  EXPECT_THROW(DriveEntryLine(*p), ScriptExhausted);
  EXPECT_EQ(row24, "Check file not read: CQP.TXT: no !!Order!! line names the columns");
}

TEST(LocationRefusal, RowTwentyFourSaysWhyAndOffersTheClosestCodes) {
  CheckFileStation s;
  // Row 24 as each empty location field and the next call field wait for their first key.
  std::vector<std::string> atLocation;
  std::string atNextCall;
  s.f.keyboard.beforeRead = [&](int) {
    if (s.readingAt(LocationCol) == "") atLocation.push_back(TrimRight(s.f.screen.rowText(24)));
    if (s.readingAt(CallCol) == "") atNextCall = TrimRight(s.f.screen.rowText(24));
  };
  s.type({"c\r", "20\r", "w1aw\r", "1\r", "scl\r", "santa\r", "qqqqq\r", "scla\r", "k"});
  s.run();
  EXPECT_EQ(atLocation,
            (std::vector<std::string>{"", "SCL is not a county; closest: SCLA SOL",
                                      "SANTA is not a county; closest: SMAB SCLA SCRUZ", "QQQQQ is not a county"}));
  EXPECT_EQ(atNextCall, "") << "the next QSO starts with row 24 blank";
  EXPECT_EQ(s.storedLocations(), (std::vector<std::string>{"K6XX SCLA", "W1AW SCLA"}));
}

TEST(LocationRefusal, InCwTheRefusedTextGoesOutAndTheHintShowsAllTheSame) {
  CheckFileStation s(20);
  std::optional<std::string> goingOut;
  std::string row24;
  s.f.keyboard.beforeRead = [&](int) {
    if (s.readingAt(LocationCol) != "" || goingOut) return;
    goingOut = s.p->keyer.textGoingOut();
    row24 = TrimRight(s.f.screen.rowText(24));
  };
  s.type({"c\r", "20\r", "w1aw\r", "1\r", "scl\r", "scla\r"});
  s.run();
  EXPECT_EQ(goingOut, "SCL");
  EXPECT_EQ(row24, "SCL is not a county; closest: SCLA SOL");
}

}  // namespace
}  // namespace kvl::test
