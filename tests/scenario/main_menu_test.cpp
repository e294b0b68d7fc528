// The main menu as an operator meets it on a first start in an empty directory.
#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "harness/program_fixture.h"
#include "platform/keyboard.h"
#include "support/temp_dir.h"
#include "ui/message_line.h"

namespace kvl::test {
namespace {

// Each test builds a fresh ProgramFixture, scripts the keys, lets run() take the program from
// start to exit and then checks what is left. The screen is blank by the time run() returns, so
// the tests that look at the menu attach a ScreenLog first, which copies all rows at each wait for
// a key. Reads count from 1: read 1 is the screen before any key has been taken, and read n + 1
// shows what the first n keys did. Setup files have to be written before run().
const std::string MainKeyBar = "F1=Log   F2=Edit  F3=Setup          F5=Init  F6=List  F7=Print          ESC=Exit";

// The screen's rows as seen at every wait for a key.
class ScreenLog {
 public:
  // The hook keeps a pointer to this object, so the log has to stay in place and outlive the run.
  explicit ScreenLog(ProgramFixture& f) : f_(f) {
    f.keyboard.beforeRead = [this](int read) {
      for (int row = 1; row <= Screen::Rows; ++row) rows_[read][row] = f_.screen.rowText(row);
      keyBarCell_[read] = f_.screen.cell(25, 1);
    };
  }
  // A read that never came gives an empty string here, which matches no full row a test expects.
  const std::string& row(int read, int row) { return rows_[read][row]; }
  Cell keyBarCell(int read) { return keyBarCell_[read]; }

 private:
  ProgramFixture& f_;
  std::map<int, std::map<int, std::string>> rows_;
  std::map<int, Cell> keyBarCell_;
};

TEST(MainMenu, FirstStartCreatesTheSetupAndShowsTheMainKeyBar) {
  ProgramFixture f;
  ScreenLog log(f);
  f.keyboard.press(Keys::Esc);
  RunResult result = f.run();

  EXPECT_EQ(result.exitCode, 0);
  EXPECT_FALSE(f.exhausted);
  ASSERT_TRUE(std::filesystem::exists(f.file("KVL.SYS")));
  EXPECT_EQ(std::filesystem::file_size(f.file("KVL.SYS")), 0u) << "created empty, read as zeros";
  EXPECT_EQ(log.row(1, 25), MainKeyBar);
  EXPECT_EQ(log.keyBarCell(1).fg, 0) << "the key bar is in reverse video";
  EXPECT_EQ(log.keyBarCell(1).bg, 7);
  // Offset 20 in the string is screen column 21, and the title is 30 characters long.
  EXPECT_EQ(log.row(1, 1).substr(20, 30), "Marovel Contest Logging System");
}

TEST(MainMenu, KeysWithoutACommandOnlyTouchTheMessageLine) {
  struct Case {
    const char* name;
    Key key;
  };
  const std::vector<Case> cases = {
      {"Enter", Keys::Enter}, {"F8", Keys::Function(8)}, {"Up", Keys::Up},
      {"PgDn", Keys::PgDn},   {"Tab", Keys::Tab},        {"F12", Keys::Function(12)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ProgramFixture f;
    ScreenLog log(f);
    // Read 1 shows the menu before the key and read 2 shows it after, while the program waits for
    // Esc, so any difference between the two comes from the key.
    f.keyboard.press(c.key).press(Keys::Esc);
    f.run();
    for (int row = 1; row <= Screen::Rows; ++row) {
      if (row == 24) continue;
      EXPECT_EQ(log.row(2, row), log.row(1, row)) << "row " << row;
    }
    EXPECT_EQ(log.row(2, 24), std::string(Screen::Cols, ' '));
  }
}

TEST(MainMenu, TypedLettersEchoOnTheMessageLineUntilTheNextPass) {
  ProgramFixture f;
  ScreenLog log(f);
  // Each letter is a key of its own: read 4 follows a, b and c, and read 5 follows Enter.
  f.keyboard.type("abc").press(Keys::Enter).press(Keys::Esc);
  f.run();
  EXPECT_EQ(log.row(4, 24).substr(0, 3), "abc");
  EXPECT_EQ(log.row(5, 24), std::string(Screen::Cols, ' '));
}

// Row 24 is cleared up to column 79 on every later screen, so an echo in column 80 would stay.
TEST(MainMenu, EightyTypedLettersLeaveNothingInColumn80OfTheScreensAfter) {
  ProgramFixture f;
  ScreenLog log(f);
  // The 80 letters use up reads 1 to 80, so read 81 shows the whole echo. Reads 82 to 84 follow
  // Enter, F1 and the first Esc, and the last Esc ends the program.
  f.keyboard.type(std::string(Screen::Cols, 'x')).press(Keys::Enter).press(Keys::Function(1)).press(Keys::Esc);
  f.keyboard.press(Keys::Esc);
  f.run();
  const int typed = Screen::Cols + 1;
  EXPECT_EQ(log.row(typed, 24), std::string(MessageLineWidth, 'x') + " ")
      << "the echo stops at the row's last cleared column";
  for (int read = typed + 1; read <= typed + 3; ++read)
    EXPECT_EQ(log.row(read, 24), std::string(Screen::Cols, ' ')) << "read " << read;
}

// The first letter typed over a notice takes the row, so the echo never reads as part of it.
TEST(MainMenu, LettersTypedOverANoticeEchoAlone) {
  ProgramFixture f;
  WriteFileBytes(f.file("KVL.INI"), "[backups]\n");
  ScreenLog log(f);
  f.keyboard.type("ab").press(Keys::Esc);
  f.run();
  EXPECT_TRUE(log.row(1, 24).starts_with("KVL.INI line 1: unknown section [backups]")) << log.row(1, 24);
  // The whole row is compared, so any remainder of the longer notice would fail the test.
  EXPECT_EQ(log.row(2, 24), "a" + std::string(Screen::Cols - 1, ' '));
  EXPECT_EQ(log.row(3, 24), "ab" + std::string(Screen::Cols - 2, ' '));
}

TEST(MainMenu, ACwMessageNamingAnUnknownFieldIsNamedAtStartWithItsLine) {
  ProgramFixture f;
  // %mycall% in the first line is accepted, so the notice has to come from the second line and
  // give its number.
  WriteFileBytes(f.file("CWKEYS.INI"), "F5:CQ %mycall%\r\nTU:TU %name%\r\n");
  ScreenLog log(f);
  f.keyboard.press(Keys::Esc);
  f.run();
  EXPECT_TRUE(log.row(1, 24).starts_with("CWKEYS.INI line 2: TU names the unknown field %name%")) << log.row(1, 24);
}

TEST(MainMenu, EscEndsTheProgramWithAClearedScreen) {
  ProgramFixture f;
  f.keyboard.press(Keys::Esc);
  RunResult result = f.run();
  EXPECT_EQ(result.exitCode, 0);
  EXPECT_EQ(f.keyboard.readCount(), 1);
  for (int row = 1; row <= Screen::Rows; ++row) EXPECT_EQ(f.screen.rowText(row), std::string(Screen::Cols, ' '));
}

TEST(MainMenu, EscAsksFirstWhenKvlIniSaysSo) {
  struct Case {
    const char* name;
    std::string ini;
    std::vector<Key> keys;
    int reads;  // the keys read before the program ended
  };
  const std::vector<Case> cases = {
      {"yes, then Y", "[operating]\nconfirm-exit = yes\n", {Keys::Esc, "y"}, 2},
      {"yes, then N and Esc, Y", "[operating]\nconfirm-exit = yes\n", {Keys::Esc, "n", Keys::Esc, "Y"}, 4},
      {"yes, then Esc and Esc, Y", "[operating]\nconfirm-exit = yes\n", {Keys::Esc, Keys::Esc, Keys::Esc, "y"}, 4},
      {"no", "[operating]\nconfirm-exit = no\n", {Keys::Esc}, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ProgramFixture f;
    WriteFileBytes(f.file("KVL.INI"), c.ini);
    ScreenLog log(f);
    for (const Key& key : c.keys) f.keyboard.press(key);
    // With no Esc supplied after the script, a program that wants one more key shows up as
    // exhausted instead of being helped to its end.
    f.keyboard.escapesAfterScript = 0;
    const RunResult result = f.run();
    EXPECT_FALSE(f.exhausted);
    EXPECT_EQ(result.exitCode, 0);
    EXPECT_EQ(f.keyboard.readCount(), c.reads);
    if (c.reads > 1) {
      // The question is 38 characters long, and 42 blanks fill the row to 80.
      EXPECT_EQ(log.row(2, 24), "Leave KVL? Y = yes, any other key = no" + std::string(42, ' '));
      EXPECT_EQ(log.row(2, 25), MainKeyBar) << "the menu stays under the question";
    }
    // A third read happens only where the first answer was no and the menu waits again.
    if (c.reads > 2) {
      EXPECT_EQ(log.row(3, 24), std::string(Screen::Cols, ' ')) << "the question goes with its answer";
    }
  }
}

}  // namespace
}  // namespace kvl::test
