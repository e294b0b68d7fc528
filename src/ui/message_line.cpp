// The message line's two services: a message the operator acknowledges, and a blank line.
#include "ui/message_line.h"

#include <string>

namespace kvl {
namespace {

// Printed from column 1; the prompt then covers the last of these characters.
constexpr std::size_t MessageTextLength = 60;

}  // namespace

void ShowMessage(Screen& screen, Keyboard& keyboard, std::string_view text, MessageKind kind) {
  if (kind != MessageKind::Note) screen.bell();
  screen.moveTo(MessageLineRow, 1);
  if (kind == MessageKind::Note || kind == MessageKind::Problem)
    screen.print(text.substr(0, MessageTextLength));
  else if (kind == MessageKind::InvalidEntry)
    screen.print("INVALID ENTRY");
  const char* prompt = kind == MessageKind::Problem ? "Return to recover " : "Return to continue ";
  screen.printAt(MessageLineRow, MessagePromptCol, prompt);
  keyboard.read();
  screen.printAt(MessageLineRow, 1, std::string(Screen::Cols, ' '));
}

void ClearMessageLine(Screen& screen) { screen.printAt(MessageLineRow, 1, std::string(MessageLineWidth, ' ')); }

}  // namespace kvl
