// The entry line as the loop sees it: a screen object handed one key at a time through its
// key method. No event loop runs here, so what the line shows and stores comes from the keys
// alone.
#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "data/qso.h"
#include "data/qso_text.h"
#include "harness/program_fixture.h"
#include "harness/screen_contexts.h"
#include "screens/log_fixture.h"
#include "screens/qso_entry.h"
#include "ui/task_screen.h"

namespace kvl::test {
namespace {

constexpr int EntryRow = 16, ModeCol = 4, BandCol = 9, SeqCol = 14, CallCol = 20, NumberCol = 39;

struct StoredCall {
  std::string call, number, multiplier;
};

struct KeysCase {
  const char* name;
  std::vector<Key> keys;        // text is typed key by key, a cursor key is one key
  int waitingAt;                // the column of row 16 the cursor waits in; 0 once the line ended
  std::string modeCells;        // row 16's mode field
  std::string seq;              // row 16's sequence number while it waits
  std::string callCells;        // row 16's call field
  std::optional<NextStep> end;  // where the line went, once it ended
  std::optional<StoredCall> stored;
};

TEST(EntryLineKeys, KeysHandedToTheScreenOneByOneMoveTheLineAndStoreTheQso) {
  const std::vector<KeysCase> cases = {
      {"a whole QSO is stored and the line waits at the next call",
       {"c\r", "20\r", "w6abc\r", "12\r", "scla\r"},
       CallCol,
       "CW",
       "   2",
       "____________",
       std::nullopt,
       StoredCall{"W6ABC", "0012", "SCLA"}},
      {"Left in the band field goes back to the mode",
       {"c\r", Keys::Left},
       ModeCol,
       "__",
       "",
       "",
       std::nullopt,
       std::nullopt},
      {"Home in the number field blanks the call and asks for it again",
       {"c\r", "20\r", "w6abc\r", "12", Keys::Home},
       CallCol,
       "CW",
       "   1",
       "____________",
       std::nullopt,
       std::nullopt},
      {"Left in an empty location field goes back to the number",
       {"c\r", "20\r", "w6abc\r", "12\r", Keys::Left},
       NumberCol,
       "CW",
       "   1",
       "W6ABC       ",
       std::nullopt,
       std::nullopt},
      {"Esc in the call field leaves the line for the menu",
       {"c\r", "20\r", "w6a", Keys::Esc},
       0,
       "",
       "",
       "",
       NextStep::MainMenuEntry,
       std::nullopt},
  };
  for (const KeysCase& c : cases) {
    SCOPED_TRACE(c.name);
    ProgramFixture f;
    f.writeSetup("N7XX", "NV");
    std::unique_ptr<Program> p = f.startProgram();
    TaskScreen line(p->screen, p->keys, RunQsoEntry(QsoEntryContextOf(*p)));
    line.start();
    for (const Key& key : c.keys) {
      if (!key.empty() && key[0] == '\0') {
        line.key(key);
      } else {
        for (char ch : key) line.key(Key(1, ch));
      }
    }
    EXPECT_EQ(line.end(), c.end);
    if (!c.end) {
      EXPECT_EQ(f.screen.cursorRow(), EntryRow);
      EXPECT_EQ(f.screen.cursorCol(), c.waitingAt);
      if (!c.seq.empty()) {
        EXPECT_EQ(f.screen.text(EntryRow, SeqCol, 4), c.seq);
      }
      if (!c.callCells.empty()) {
        EXPECT_EQ(f.screen.text(EntryRow, CallCol, 12), c.callCells);
      }
      EXPECT_EQ(f.screen.text(EntryRow, ModeCol, 2), c.modeCells);
    }
    const std::optional<Qso> first = StoredQso(*p, 1);
    ASSERT_EQ(first.has_value(), c.stored.has_value());
    if (c.stored) {
      EXPECT_EQ(first->call, c.stored->call);
      EXPECT_EQ(NumberText(first->number), c.stored->number);
      EXPECT_EQ(first->location, c.stored->multiplier);
      EXPECT_EQ(f.screen.text(17, CallCol, 5), "W6ABC") << "the log box shows the QSO";
    }
  }
}

// The band cells keep what was typed until the field asks again.
TEST(EntryLineKeys, ABandTheLogHasNotIsRefusedAndTheFieldAsksAgain) {
  ProgramFixture f;
  f.writeSetup("N7XX", "NV");
  std::unique_ptr<Program> p = f.startProgram();
  TaskScreen line(p->screen, p->keys, RunQsoEntry(QsoEntryContextOf(*p)));
  line.start();
  for (char ch : std::string("c\r21\r")) line.key(Key(1, ch));
  EXPECT_FALSE(line.end());
  EXPECT_EQ(f.screen.cursorCol(), BandCol);
  EXPECT_EQ(f.screen.text(EntryRow, BandCol, 3), "___");
  EXPECT_NE(TrimRight(f.screen.rowText(24)), "") << "row 24 says why";
  EXPECT_FALSE(StoredQso(*p, 1));
}

}  // namespace
}  // namespace kvl::test
