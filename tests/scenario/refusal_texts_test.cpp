// Every value a field refuses is named on row 24 with the rule it broke, on the entry line, in
// Edit and at F4, while the field asks again.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "data/text.h"
#include "harness/entry_line.h"
#include "harness/program_fixture.h"
#include "harness/screen_contexts.h"
#include "platform/keyboard.h"
#include "screens/county_change.h"
#include "screens/edit_qso.h"
#include "screens/log_fixture.h"
#include "ui/message_line.h"

namespace kvl::test {
namespace {

// Each case starts a fresh program, queues keys that end in a refused value, and runs one of three
// screens until the keys are used up. The screen is then still waiting in the field that refused,
// so row 24 holds the text under test. A case gives the screen, keys, expected row and, where the
// rule depends on them, the station's location and last sequence number.
enum class Where { EntryLine, Edit, CountyChange };

struct Refusal {
  Where where;
  std::vector<Key> keys;  // on the entry line from its mode; in Edit after QSO 1 is shown
  std::string row24;      // while the field asks again, blanks at its end removed
  // Written to the setup as the station's location. With NV the location field asks for a county,
  // with CA for a state or province, and the county-change cases start from SCLA.
  std::string station = "NV";
  // Last sequence number already issued: 9998 leaves only 9999, so SCLA/SMAT, which needs two, is
  // refused.
  int lastSeq = 0;
};

std::string Row24After(const Refusal& c) {
  ProgramFixture f;
  f.writeSetup("N7XX", c.station);
  std::unique_ptr<Program> p =
      c.where == Where::Edit ? StartWithLog(f, {MakeQso(1, "CW", " 20", "W6ABC", "SBEN")}) : f.startProgram();
  // Set after the start and in every case, so an Edit case runs with 0 here although its log holds
  // QSO 1.
  p->totals.LastSeq = c.lastSeq;
  f.screen.printAt(MessageLineRow, 1, std::string(Screen::Cols, ' '));  // as the main menu leaves it
  // Answers the Seq prompt, so a case's own keys begin at the item choice: "2\r", "90\r" picks the
  // band and enters 90. A case that opens with Esc goes back to the Seq prompt.
  if (c.where == Where::Edit) f.keyboard.type("1\r");
  Feed(f.keyboard, c.keys);
  switch (c.where) {
    case Where::EntryLine:
      RunUntilKeysRunOut(f, [&] { DriveEntryLine(*p); });
      break;
    case Where::Edit:
      RunUntilKeysRunOut(f, [&] { Drive(*p, EditQso(EditContextOf(*p))); });
      break;
    case Where::CountyChange:
      RunUntilKeysRunOut(f, [&] { Drive(*p, ChangeCounty(CountyContextOf(*p))); });
      break;
  }
  return f.screen.rowText(MessageLineRow);
}

TEST(RefusalTexts, EachRefusedValueIsNamedWithItsRuleOnRow24) {
  // Most keys end in Enter, but "12345" does not: the fifth digit is refused as it is typed.
  const std::vector<Refusal> cases = {
      {Where::EntryLine, {"x\r"}, "Mode X: C for CW, P for phone"},
      {Where::EntryLine, {"c\r", "600\r"}, "Band 600: 160, 80, 40, 20, 15, 10, 6 or 2"},
      {Where::EntryLine, {"c\r", "20\r", "w6abc\r", Keys::Left, "2460\r"}, "Time 2460: hours 00-23, minutes 00-59"},
      {Where::EntryLine, {"c\r", "20\r", "w6abc\r", Keys::Left, "9999\r"}, "Time 9999: hours 00-23, minutes 00-59"},
      {Where::EntryLine, {"c\r", "20\r", "w6abc\r", Keys::Left, "960\r"}, "Time 960: hours 00-23, minutes 00-59"},
      {Where::EntryLine, {"c\r", "20\r", "w6abc\r", Keys::Left, "12a\r"}, "Time 12A: hours 00-23, minutes 00-59"},
      {Where::EntryLine, {"c\r", "20\r", "w6abc\r", "1a\r"}, "Number 1A: digits only"},
      {Where::EntryLine, {"c\r", "20\r", "w6abc\r", "12345"}, "Number: four digits at most, the 5 is not taken"},
      {Where::EntryLine, {"c\r", "20\r", "w6abc\r", "1\r", "scl\r"}, "SCL is not a county; closest: SCLA SOL"},
      {Where::EntryLine,
       {"c\r", "20\r", "w6abc\r", "1\r", "scla / smat\r"},
       "SCLA / SMAT: a county line takes no blanks, as in SCLA/SMAT"},
      {Where::EntryLine,
       {"c\r", "20\r", "w6abc\r", "1\r", "scla/smat\r"},
       "Log full: SCLA/SMAT is two QSOs, and only Seq 9999 is left",
       "NV",
       9998},
      {Where::Edit, {"1\r", "p\r"}, "Mode P: CW or PH"},
      {Where::Edit, {"2\r", "90\r"}, "Band 90: 160, 80, 40, 20, 15, 10, 6 or 2"},
      {Where::Edit, {"3\r", "2400\r"}, "Time 2400: four digits, hours 00-23, minutes 00-59"},
      {Where::Edit, {"3\r", "123\r"}, "Time 123: four digits, hours 00-23, minutes 00-59"},
      {Where::Edit, {"5\r", "5A\r"}, "Number 5A: digits only"},
      {Where::Edit, {"5\r", "0\r"}, "Number 0: digits, not zero"},
      {Where::Edit, {"6\r", "scl\r"}, "SCL is not a county; closest: SCLA SOL"},
      {Where::Edit, {"6\r", "nt\r"}, "NT is not a state or province; closest: CT MT NC ND NE NH NJ NM NV NY", "CA"},
      {Where::Edit, {"7\r"}, "Item 7: 1 to 6"},
      {Where::Edit, {Keys::Esc, "0\r"}, "Seq 0: a number 1-9999, or L for the last"},
      {Where::Edit, {Keys::Del, "ok\r"}, "Delete OK: YES or NO"},
      {Where::CountyChange, {"ca\r"}, "New county: _____  CA is a state, not a county", "SCLA"},
      {Where::CountyChange, {"scl\r"}, "New county: _____  SCL is not a county; closest: SCLA SOL", "SCLA"},
  };
  for (const Refusal& c : cases) {
    const std::string row = Row24After(c);
    EXPECT_EQ(TrimRight(row), c.row24);
    // Checked on the untrimmed row, since a text filling all 80 columns could still match after
    // TrimRight.
    EXPECT_EQ(row.back(), ' ') << c.row24 << ": column 80 stays blank";
  }
}

}  // namespace
}  // namespace kvl::test
