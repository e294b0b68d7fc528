// The built kvl under tmux: the setup typed in on a first start, and read back on the next.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "e2e/tmux_session.h"
#include "support/temp_dir.h"

namespace kvl::test {
namespace {

const std::string MainKeyBar = "F1=Log   F2=Edit  F3=Setup          F5=Init  F6=List  F7=Print          ESC=Exit";
const std::string MenuPrompt = "Enter item number to change or press ESC to exit...";
// Row 4 of the multipliers box: the first name of each of its columns.
const std::string CountyRow = "ALA   DELN";
const std::string StateRow = "AK    DE";

class SetupE2eTest : public testing::Test {
 protected:
  void SetUp() override {
    if (!TmuxSession::Available()) GTEST_SKIP() << "tmux is not installed";
    const char* binary = std::getenv("KVL_BINARY");
    if (binary == nullptr || !std::filesystem::exists(binary)) GTEST_SKIP() << "KVL_BINARY does not name the built kvl";
    command_ = "env LC_ALL=C.UTF-8 " + ShellQuoted(binary);
  }

  static bool RowShows(const TmuxSession& s, int row, const std::string& text) {
    return s.waitUntil([&](const std::string&) { return s.row(row).find(text) != std::string::npos; });
  }

  static bool MainScreenWith(const TmuxSession& s, const std::string& multiplierRow) {
    return s.waitUntil([&](const std::string&) {
      return s.row(25) == MainKeyBar && s.row(4).find(multiplierRow) != std::string::npos;
    });
  }

  // Opens an item from the menu, waits for its empty field, types the value and Enter, and
  // waits for the menu to come back with the value shown on the item's row.
  static void EditItem(TmuxSession& s, const std::string& number, int row, const std::string& value,
                       const std::string& shown) {
    SCOPED_TRACE("item " + number);
    s.sendText(number);
    s.sendKeys({"Enter"});
    ASSERT_TRUE(RowShows(s, row, "_")) << s.capture();
    s.sendText(value);
    s.sendKeys({"Enter"});
    ASSERT_TRUE(s.waitUntil([&](const std::string&) {
      return s.row(row).find(shown) != std::string::npos && s.row(row).find('_') == std::string::npos;
    })) << s.capture();
  }

  TempDir dir_;
  std::string command_;
};

TEST_F(SetupE2eTest, TheSetupTypedOnAFirstStartIsSavedAndReadOnTheNext) {
  {
    TmuxSession session(command_, dir_.path());
    ASSERT_TRUE(MainScreenWith(session, CountyRow)) << "a first start counts the counties\n" << session.capture();
    session.sendKeys({"F3"});
    ASSERT_TRUE(RowShows(session, 21, MenuPrompt)) << session.capture();
    ASSERT_TRUE(RowShows(session, 3, " Setup Information ")) << session.capture();

    ASSERT_NO_FATAL_FAILURE(EditItem(session, "1", 5, "w6abc", "W6ABC"));
    ASSERT_NO_FATAL_FAILURE(EditItem(session, "2", 6, "scla", "SCLA  (CA)"));
    ASSERT_NO_FATAL_FAILURE(EditItem(session, "3", 7, "so", "SO (Single Op)"));
    ASSERT_NO_FATAL_FAILURE(EditItem(session, "4", 8, "10/03/26", "10/03/26"));
    ASSERT_NO_FATAL_FAILURE(EditItem(session, "5", 9, "1600", "1600"));
    session.sendKeys({"F3"});
    // A new location restarts the program: a county station counts the states.
    ASSERT_TRUE(MainScreenWith(session, StateRow)) << session.capture();
    session.sendKeys({"Escape"});
    ASSERT_TRUE(session.waitForEnd()) << session.capture();
  }
  const std::string saved = ReadFileBytes(dir_ / "KVL.SYS");
  ASSERT_EQ(saved.size(), 512u);
  EXPECT_EQ(saved.substr(0, 36), "W6ABC       SCLA SO10/03/261600 10  ");

  TmuxSession session(command_, dir_.path());
  ASSERT_TRUE(MainScreenWith(session, StateRow)) << "the saved location is read\n" << session.capture();
  session.sendKeys({"F3"});
  ASSERT_TRUE(RowShows(session, 21, MenuPrompt)) << session.capture();
  EXPECT_TRUE(RowShows(session, 5, "W6ABC")) << session.capture();
  EXPECT_TRUE(RowShows(session, 6, "SCLA  (CA)")) << session.capture();
  EXPECT_TRUE(RowShows(session, 7, "SO (Single Op)")) << session.capture();
  EXPECT_TRUE(RowShows(session, 8, "10/03/26")) << session.capture();
  session.sendKeys({"Escape"});
  // The main screen must be back before the next Esc, or the two would read as Alt+Esc.
  ASSERT_TRUE(MainScreenWith(session, StateRow)) << session.capture();
  session.sendKeys({"Escape"});
  EXPECT_TRUE(session.waitForEnd()) << session.capture();
}

}  // namespace
}  // namespace kvl::test
