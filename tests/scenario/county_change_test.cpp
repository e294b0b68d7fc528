// F4 at the main menu moves an in-state station to another county: checked against the list,
// saved in KVL.SYS, in force for the next QSO without a restart.
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "data/setup_file.h"
#include "harness/program_fixture.h"
#include "platform/keyboard.h"
#include "platform/log_lock.h"
#include "ui/message_line.h"

namespace kvl::test {
namespace {

std::string SavedLocation(ProgramFixture& f) {
  SetupFile file;
  EXPECT_TRUE(file.open(f.file("KVL.SYS")).ok());
  return DeriveSettings(file.readRecord()).location;
}

TEST(CountyChange, F4TakesACountyOfTheListAndSendsTheOthersToTheSetup) {
  struct Case {
    const char* name;
    std::string location;
    std::vector<Key> keys;  // after F4
    std::string saved;
    std::string message;  // row 24 at the first read after F4's answer
  };
  const std::vector<Case> cases = {
      {"a county of the list", "SCLA", {"smat\r", "\r"}, "SMAT", "Station location now SMAT"},
      {"from the state itself to a county", "CA", {"scruz\r", "\r"}, "SCRUZ", "Station location now SCRUZ"},
      {"no county is named beside the field, which asks again",
       "SCLA",
       {"xyz\r", Keys::Esc},
       "SCLA",
       "New county: _____  XYZ is not a county"},
      {"the state is no county", "SCLA", {"ca\r", "smat\r"}, "SMAT", "New county: _____  CA is a state, not a county"},
      {"a state leaves the state: the setup's work",
       "SCLA",
       {"nv\r", "\r"},
       "SCLA",
       "NV is out of state: F3 Setup changes it"},
      {"Esc keeps the county", "SCLA", {"smat", Keys::Esc}, "SCLA", ""},
      {"an empty answer keeps it", "SCLA", {"\r"}, "SCLA", ""},
      {"an out-of-state station is not asked",
       "NV",
       {"\r"},
       "NV",
       "F4 is for in-state stations: F3 Setup changes a state"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ProgramFixture f;
    f.writeSetup("N6ZZ", c.location);
    std::map<int, std::string> messageRows;
    f.keyboard.beforeRead = [&](int read) { messageRows[read] = f.screen.rowText(24); };
    f.keyboard.press(Keys::Function(4));
    for (const Key& key : c.keys) {
      if (!key.empty() && key[0] == '\0') {
        f.keyboard.press(key);
      } else {
        f.keyboard.type(key);
      }
    }
    f.keyboard.press(Keys::Esc);
    f.run();
    EXPECT_FALSE(f.exhausted);
    EXPECT_EQ(SavedLocation(f), c.saved);
    if (!c.message.empty()) {
      // The message alone before its prompt: nothing of the typed answer is left beside it.
      std::string expected = c.message;
      expected.resize(MessageRowWidth, ' ');
      bool shown = false;
      for (const auto& [read, row] : messageRows) shown = shown || row.substr(0, MessageRowWidth) == expected;
      EXPECT_TRUE(shown) << c.message;
    }
  }
}

// The answer waits for no key: it stands on row 24 while the menu waits, and the next key is
// the menu's own.
TEST(CountyChange, TheAnswerIsANoticeAndTheNextKeyIsACommand) {
  ProgramFixture f;
  f.writeSetup("N6ZZ", "SCLA");
  std::map<int, std::string> messageRows;
  std::map<int, int> cursorRows;
  f.keyboard.beforeRead = [&](int read) {
    messageRows[read] = f.screen.rowText(24);
    cursorRows[read] = f.screen.cursorRow();
  };
  f.keyboard.press(Keys::Function(4)).type("smat\r").press(Keys::Function(1)).press(Keys::Esc).press(Keys::Esc);
  f.run();
  EXPECT_FALSE(f.exhausted);
  EXPECT_EQ(SavedLocation(f), "SMAT");
  const int afterAnswer = 7;  // F4, five keys of the answer, then the menu waits
  EXPECT_TRUE(messageRows[afterAnswer].starts_with("Station location now SMAT ")) << messageRows[afterAnswer];
  EXPECT_EQ(cursorRows[afterAnswer], 24) << "the menu waits";
  EXPECT_EQ(cursorRows[afterAnswer + 1], 16) << "F1 opened the entry line at once";
}

// A command key at the prompt, typed over a refusal or a half-typed code, keeps the county
// and is the menu's, as if F4 had not been pressed.
TEST(CountyChange, ACommandKeyAtThePromptKeepsTheCountyAndIsTheMenus) {
  for (const char* typed : {"", "sm", "ca\r"}) {
    SCOPED_TRACE(typed);
    ProgramFixture f;
    f.writeSetup("N6ZZ", "SCLA");
    std::vector<int> cursorRows;
    std::vector<std::string> messageRows;
    f.keyboard.beforeRead = [&](int) {
      cursorRows.push_back(f.screen.cursorRow());
      messageRows.push_back(f.screen.rowText(24));
    };
    f.keyboard.press(Keys::Function(4)).type(typed).press(Keys::Function(1)).press(Keys::Esc).press(Keys::Esc);
    f.run();
    EXPECT_FALSE(f.exhausted);
    EXPECT_EQ(SavedLocation(f), "SCLA");
    ASSERT_GE(cursorRows.size(), 2u);
    const std::size_t entryLine = cursorRows.size() - 2;
    EXPECT_EQ(cursorRows[entryLine], 16) << "F1 opened the entry line, whose Esc went back to the menu";
    EXPECT_EQ(messageRows[entryLine], std::string(80, ' ')) << "the prompt went with F4";
  }
}

// KVL.SYS goes with the log: a second KVL in the directory leaves the first one's setup alone.
TEST(CountyChange, AKvlThatDoesNotHoldTheLogChangesNothing) {
  ProgramFixture f;
  f.writeSetup("N6ZZ", "SCLA");
  const std::string setup = ReadFileBytes(f.file("KVL.SYS"));
  LogLock otherKvl;
  ASSERT_TRUE(otherKvl.acquire(f.file("KVL.LCK")).ok());
  bool told = false;
  f.keyboard.beforeRead = [&](int) {
    told = told || f.screen.rowText(24).starts_with("County not changed: another KVL holds the log");
  };
  // The start says the log is in use; then F4 with a county of the list.
  f.keyboard.press(Keys::Enter).press(Keys::Function(4)).type("smat\r").press(Keys::Enter).press(Keys::Esc);
  f.run();
  EXPECT_FALSE(f.exhausted);
  EXPECT_TRUE(told);
  EXPECT_EQ(ReadFileBytes(f.file("KVL.SYS")), setup);
}

}  // namespace
}  // namespace kvl::test
