// The free-text prompt: what it shows while the operator types, what it leaves for the
// keyer, and the clean prompt line and key bar it leaves behind.
#include "screens/free_text_cw.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "harness/program_fixture.h"
#include "ui/field_input.h"

namespace kvl::test {
namespace {

const std::string HelpLine = R"(Enter   "#" for AR, "$" for KN, "&" for SK or "-" for BT)";

// Switches a scratch screen to reverse and reads its colours back, so the expected values follow
// ReverseColors instead of being repeated here as numbers.
Cell ReverseCell() {
  Screen scratch;
  ReverseColors(scratch);
  return Cell{' ', static_cast<std::uint8_t>(scratch.fg()), static_cast<std::uint8_t>(scratch.bg())};
}

// Both end columns are included and only colours are compared, so a blank cell and a lettered one
// can match.
bool RowInColors(const Screen& screen, int row, int from, int to, const Cell& colors) {
  for (int col = from; col <= to; ++col) {
    if (screen.cell(row, col).fg != colors.fg || screen.cell(row, col).bg != colors.bg) return false;
  }
  return true;
}

class FreeTextCwTest : public ::testing::Test {
 protected:
  void SetUp() override { p = f.startProgram(); }

  // Runs the prompt over the keys and keeps the screen as it was at the first key read.
  void prompt(const std::vector<Key>& keys) {
    // The whole list is queued before the prompt runs, so it has to include a key that ends the
    // field.
    for (const Key& key : keys) f.keyboard.press(key);
    f.keyboard.beforeRead = [this](int read) {
      if (read == 1) whileTyping = f.screen;
    };
    // Old contents go on row 23 and into the keyer first, so a blank row or an empty cwText
    // afterwards must come from the prompt. This also resets the keyer between cases that share
    // one program.
    p->screen.printAt(23, 1, "QSO ENTRY LEFTOVERS ON THE PROMPT LINE");
    p->keyer.cwText = "OLD TEXT";
    Drive(*p, FreeTextCw(p->screen, p->keys, p->keyer));
  }

  ProgramFixture f;
  std::unique_ptr<Program> p;
  // A copy, because the prompt has wiped its rows on f.screen by the time the test looks.
  Screen whileTyping;
};

TEST_F(FreeTextCwTest, ShowsThePromptTheFieldAndTheProsignHelp) {
  prompt({Keys::Enter});
  EXPECT_EQ(whileTyping.text(23, 1, 11), "Enter text:");
  // The field is 60 cells wide, columns 12 to 71, so the blanks checked next begin at column 72.
  EXPECT_EQ(whileTyping.text(23, 12, 60), std::string(60, '_'));
  EXPECT_EQ(whileTyping.text(23, 72, 8), std::string(8, ' '));
  EXPECT_EQ(whileTyping.cell(23, 12).fg, 15);
  EXPECT_EQ(whileTyping.cell(23, 12).bg, 0);
  EXPECT_EQ(whileTyping.rowText(25), HelpLine + std::string(80 - HelpLine.size(), ' '));
  EXPECT_TRUE(RowInColors(whileTyping, 25, 1, 80, ReverseCell()));
}

struct TypedCase {
  std::string name;
  std::vector<Key> keys;
  std::string cwText;
};

TEST_F(FreeTextCwTest, LeavesTheTypedTextUnlessEscWasPressed) {
  const std::vector<TypedCase> cases = {
      {"Enter keeps the text as typed", {"c", "q", " ", "#", Keys::Enter}, "cq #"},
      {"Esc leaves nothing to send", {"a", "g", "n", Keys::Esc}, ""},
      {"Enter on an empty field leaves nothing", {Keys::Enter}, ""},
      {"a function key ends the field with its text", {"t", "u", Keys::Function(1)}, "tu"},
  };
  for (const TypedCase& c : cases) {
    SCOPED_TRACE(c.name);
    prompt(c.keys);
    EXPECT_EQ(p->keyer.cwText, c.cwText);
    EXPECT_EQ(f.screen.text(23, 1, 79), std::string(79, ' '));
    // The key bar loses its text but keeps its reverse colours across all 80 columns.
    EXPECT_EQ(f.screen.rowText(25), std::string(80, ' '));
    EXPECT_TRUE(RowInColors(f.screen, 25, 1, 80, ReverseCell()));
    // No key is left over, so the prompt read up to the ending key.
    EXPECT_TRUE(f.keyboard.empty());
  }
}

TEST_F(FreeTextCwTest, SendsNothingItself) {
  p->settings.cwSpeed = 20;
  prompt({"e", Keys::Enter});
  EXPECT_EQ(p->keyer.cwText, "e");
  EXPECT_TRUE(f.keyLine.events.empty());
  EXPECT_TRUE(f.speaker.events.empty());
}

}  // namespace
}  // namespace kvl::test
