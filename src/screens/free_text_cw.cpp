// The "Enter text:" prompt on row 23: a line of free text for the keyer, Esc to give up.
#include "screens/free_text_cw.h"

#include <string>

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

Task<> FreeTextCw(Program& p) {
  ClearPromptLine(p.screen);
  ShowKeyBar(p.screen, KeyBar{}, 0);
  ShowProsignHelp(p.screen);
  p.screen.moveTo(PromptRow, 1);
  p.screen.printLine("Enter text:");

  p.keyer.cwText.clear();
  FieldCall field;
  co_await GetFieldAt(p.screen, p.keys, field,
                      {PromptRow, 12, 60, FieldStyle::Underscored, Colour::White, Colour::Black});
  if (field.key != KeyCode::Esc) p.keyer.cwText = field.text;

  ClearPromptLine(p.screen);
  ShowKeyBar(p.screen, KeyBar{}, 0);
}

}  // namespace kvl
