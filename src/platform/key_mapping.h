// Keys as the terminal reports them, turned into the one or two characters of a PC key.
#pragma once

#include <cstdint>
#include <optional>

#include "platform/keyboard.h"

namespace kvl {

// One input from the terminal library: one of its own key codes (function and cursor keys)
// or a typed character (a Unicode code point).
struct TerminalInput {
  bool isKeyCode = false;
  std::uint32_t value = 0;
};

// The PC key, or nothing for input the program has no key for (it is ignored).
std::optional<Key> KeyFromTerminal(TerminalInput input);

}  // namespace kvl
