// F9's list of findings: each on its line, the selected one in reverse, Enter opening its QSO
// in F2 and Esc there coming back to the list.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "harness/screen_contexts.h"
#include "log_fixture.h"
#include "platform/keyboard.h"
#include "screens/log_check_screen.h"

namespace kvl::test {
namespace {

// No check file: the log's own calls are the known ones.
std::vector<Qso> FourQsos() {
  return {MakeQso(1, "CW", " 20", "K6XYZ", "SBEN", "1600"), MakeQso(2, "CW", " 20", "K6XYZ", "SBEN", "1603"),
          MakeQso(3, "CW", " 40", "K6XYA", "LAX", "1700"), MakeQso(4, "CW", " 40", "N6QQ", "LAX", "1710")};
}

std::string Line(const std::string& text) {
  std::string line = text;
  line.resize(76, ' ');
  return line;
}

TEST(LogCheckScreen, ListsTheFindingsAndOpensTheChosenQsoInEdit) {
  ProgramFixture f;
  f.writeSetup("N7XX", "NV");
  std::unique_ptr<Program> p = StartWithLog(f, FourQsos());
  RunUntilKeysRunOut(f, [&] { Drive(*p, CheckLogScreen(LogCheckContextOf(*p))); });
  const Screen& s = f.screen;
  EXPECT_EQ(s.text(2, 2, 24), " Log check: 3 findings \xCD");
  EXPECT_EQ(s.text(3, 3, 76), Line("Seq 0002  Double entry K6XYZ again 3 min after Seq 1"));
  EXPECT_EQ(s.text(4, 3, 76), Line("Seq 0003  Busted?      K6XYA is one edit from K6XYZ"));
  EXPECT_EQ(s.text(5, 3, 76), Line("Seq 0004  Unique       N6QQ worked once, in no check file"));
  EXPECT_EQ(s.text(6, 3, 76), Line(""));
  EXPECT_EQ(s.cell(3, 3).bg, Colour::LightGray) << "the first finding is the one chosen";
  EXPECT_EQ(s.cell(4, 3).bg, Colour::Black);

  Feed(f.keyboard, {Keys::Down, Keys::Enter});
  RunUntilKeysRunOut(f, [&] { Drive(*p, CheckLogScreen(LogCheckContextOf(*p))); });
  EXPECT_EQ(s.text(8, 12, 15), "Edit Seq # 0003");
  EXPECT_EQ(s.text(13, 12, 23), "4. Callsign...... K6XYA");
  EXPECT_EQ(s.cursorRow(), 18) << "waiting for the item number";

  // Esc leaves F2 for the list, on the finding it came from; Esc there leaves the list.
  Feed(f.keyboard, {Keys::End, Keys::Up, Keys::Enter, Keys::Esc});
  RunUntilKeysRunOut(f, [&] { Drive(*p, CheckLogScreen(LogCheckContextOf(*p))); });
  EXPECT_EQ(s.text(4, 3, 20), "Seq 0003  Busted?   ");
  EXPECT_EQ(s.cell(4, 3).bg, Colour::LightGray);
  Feed(f.keyboard, {Keys::Esc});
  EXPECT_EQ(Drive(*p, CheckLogScreen(LogCheckContextOf(*p))), NextStep::MainScreenEntry);
}

TEST(LogCheckScreen, AMendedQsoLeavesTheListAndEnterOnNoFindingDoesNothing) {
  ProgramFixture f;
  f.writeSetup("N7XX", "NV");
  std::unique_ptr<Program> p = StartWithLog(
      f, {MakeQso(1, "CW", " 20", "K6XYZ", "SBEN", "1600"), MakeQso(2, "CW", " 20", "K6XYZ", "SBEN", "1603")});
  // The double entry's time is changed to an hour later; back in the list it is gone.
  Feed(f.keyboard, {Keys::Enter, "3", Keys::Enter, "1703", Keys::Enter, Keys::Esc, Keys::Enter});
  RunUntilKeysRunOut(f, [&] { Drive(*p, CheckLogScreen(LogCheckContextOf(*p))); });
  const Screen& s = f.screen;
  EXPECT_EQ(s.text(2, 2, 24), " Log check: 0 findings \xCD");
  EXPECT_EQ(s.text(3, 3, 12), "No findings:");
  EXPECT_EQ(StoredQso(*p, 2)->time, 1703);
}

}  // namespace
}  // namespace kvl::test
