// Keys as the terminal reports them, turned into the one or two characters of a PC key.
#pragma once

#include <optional>
#include <variant>

#include "platform/keyboard.h"

namespace kvl {

// The keys a terminal sends as escape sequences; Unknown is any sequence that is none of them.
enum class TerminalKey {
  F1, F2, F3, F4, F5, F6, F7, F8, F9, F10, F11, F12,
  Home, Up, PgUp, Left, Right, End, Down, PgDn, Ins, Del,
  Unknown,
};

// One input from the terminal: a key it sent as a sequence, or a typed character (a Unicode
// code point, control characters included).
using TerminalInput = std::variant<TerminalKey, char32_t>;

// The PC key, or nothing for input the program has no key for (it is ignored).
std::optional<Key> KeyFromTerminal(TerminalInput input);

}  // namespace kvl
