// F4 at the main menu moves an in-state station to another county: checked against the list,
// saved in KVL.SYS, in force for the next QSO without a restart.
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "console/message_line.h"
#include "data/setup_file.h"
#include "harness/program_fixture.h"
#include "platform/log_lock.h"
#include "platform/keyboard.h"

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
      {"no county is asked again", "SCLA", {"xyz\r", "\r", Keys::Esc}, "SCLA", "Invalid County"},
      {"a state leaves the state: the setup's work", "SCLA", {"nv\r", "\r"}, "SCLA",
       "NV is out of state: F3 Setup changes it"},
      {"Esc keeps the county", "SCLA", {"smat", Keys::Esc}, "SCLA", ""},
      {"an empty answer keeps it", "SCLA", {"\r"}, "SCLA", ""},
      {"an out-of-state station is not asked", "NV", {"\r"}, "NV",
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
