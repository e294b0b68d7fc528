// The "Enter text:" prompt on row 23: a line of free text for the keyer, Esc to give up.
#include "screens/free_text_cw.h"

#include <string>

#include "cw/cw_keyer.h"
#include "ui/field_input.h"

namespace kvl {
namespace {

constexpr int PromptRow = 23;

void ClearPromptLine(Screen& screen) {
  screen.moveTo(PromptRow, 1);
  screen.printRepeated(' ', 79);
}

void ShowProsignHelp(Screen& screen) {
  ReverseColors(screen);
  screen.printAt(25, 1, R"(Enter   "#" for AR, "$" for KN, "&" for SK or "-" for BT)");
  NormalColors(screen);
}

}  // namespace

Task<> FreeTextCw(Screen& screen, KeyInbox& keys, CwKeyer& keyer) {
  ClearPromptLine(screen);
  ShowKeyBar(screen, KeyBar{}, 0);
  ShowProsignHelp(screen);
  screen.moveTo(PromptRow, 1);
  screen.printLine("Enter text:");

  keyer.cwText.clear();
  FieldCall field;
  co_await GetFieldAt(screen, keys, field, {PromptRow, 12, 60, FieldStyle::Underscored, Colour::White, Colour::Black});
  if (field.key != KeyCode::Esc) keyer.cwText = field.text;

  ClearPromptLine(screen);
  ShowKeyBar(screen, KeyBar{}, 0);
}

}  // namespace kvl
