// Row 24, the message line: problems the operator acknowledges, progress texts and notices.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "platform/screen.h"
#include "ui/key_inbox.h"
#include "ui/task.h"

namespace kvl {

constexpr int MessageLineRow = 24;
// A cleared message line keeps column 80 as it is.
constexpr std::size_t MessageLineWidth = 79;
// Where ShowMessage prints "Return to continue" or "Return to recover".
constexpr int MessagePromptCol = 60;
// The columns before that prompt: a message wider than this runs into it.
constexpr std::size_t MessageRowWidth = 59;

// What ShowMessage tells; a value outside these shows only the bell and "Return to continue".
enum class MessageKind : std::int8_t {
  Note = 0,          // the text, no bell
  InvalidEntry = 1,  // "INVALID ENTRY" and the bell; the text is not shown
  Problem = 2,       // the text, the bell and "Return to recover"
};

// The message, its prompt and one key to acknowledge it, then row 24 blank in full.
Task<> ShowMessage(Screen& screen, KeyInbox& keys, std::string text, MessageKind kind);

// Blanks the message line in the colours in effect.
void ClearMessageLine(Screen& screen);

}  // namespace kvl
