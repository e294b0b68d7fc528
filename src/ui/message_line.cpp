// The message line's two services: a message the operator acknowledges, and a blank line.
#include "ui/message_line.h"

#include <string>

namespace kvl {
namespace {

// Printed from column 1; the prompt then covers the last of these characters.
constexpr std::size_t MessageTextLength = 60;

}  // namespace

Task<> ShowMessage(Screen& screen, KeyInbox& keys, std::string text, MessageKind kind) {
  if (kind != MessageKind::Note) screen.bell();
  screen.moveTo(MessageLineRow, 1);
  if (kind == MessageKind::Note || kind == MessageKind::Problem)
    screen.print(std::string_view(text).substr(0, MessageTextLength));
  else if (kind == MessageKind::InvalidEntry)
    screen.print("INVALID ENTRY");
  const char* prompt = kind == MessageKind::Problem ? "Return to recover " : "Return to continue ";
  screen.printAt(MessageLineRow, MessagePromptCol, prompt);
  (void)co_await keys.next();
  screen.printAt(MessageLineRow, 1, std::string(Screen::Cols, ' '));
}

void ClearMessageLine(Screen& screen) { screen.printAt(MessageLineRow, 1, std::string(MessageLineWidth, ' ')); }

}  // namespace kvl
