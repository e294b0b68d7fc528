// Function keys become the single codes the program set up for them, cursor and editing
// keys a 0 and the PC scan code; typed characters their PC character set code.
#include "platform/key_mapping.h"

#include <curses.h>

#include <array>
#include <utility>

#include "platform/cp437.h"

namespace kvl {
namespace {

std::optional<Key> FromKeyCode(std::uint32_t code) {
  for (int n = 1; n <= 12; ++n) {
    if (code == static_cast<std::uint32_t>(KEY_F(n))) return Keys::Function(n);
  }
  // The keypad's corner keys and the editing keypad's Find and Select are Home, PgUp, End
  // and PgDn on the terminals that send them.
  static const std::array<std::pair<int, const Key*>, 19> keys = {{
      {KEY_HOME, &Keys::Home},   {KEY_A1, &Keys::Home},      {KEY_FIND, &Keys::Home},
      {KEY_UP, &Keys::Up},       {KEY_PPAGE, &Keys::PgUp},   {KEY_A3, &Keys::PgUp},
      {KEY_LEFT, &Keys::Left},   {KEY_RIGHT, &Keys::Right},  {KEY_END, &Keys::End},
      {KEY_C1, &Keys::End},      {KEY_SELECT, &Keys::End},   {KEY_DOWN, &Keys::Down},
      {KEY_NPAGE, &Keys::PgDn},  {KEY_C3, &Keys::PgDn},      {KEY_IC, &Keys::Ins},
      {KEY_DC, &Keys::Del},      {KEY_BACKSPACE, &Keys::Backspace}, {KEY_ENTER, &Keys::Enter},
      {KEY_EOL, &Keys::Enter},
  }};
  for (const auto& [keyCode, key] : keys) {
    if (code == static_cast<std::uint32_t>(keyCode)) return *key;
  }
  return std::nullopt;
}

// These codes are the function keys' own; a letter with the same code (ü is 129) cannot
// be told from F1, so it is not taken.
bool IsFunctionKeyCode(unsigned char code) { return (code >= 129 && code <= 138) || code == 158 || code == 159; }

std::optional<Key> FromCharacter(std::uint32_t character) {
  switch (character) {
    case 0: return std::nullopt;  // would read as the first half of a cursor key
    case '\n':
    case '\r': return Keys::Enter;
    case '\b':
    case 127: return Keys::Backspace;
    default: break;
  }
  if (character < 128) return Key(1, static_cast<char>(character));
  const std::optional<unsigned char> code = Cp437FromUnicode(static_cast<char32_t>(character));
  if (!code || IsFunctionKeyCode(*code)) return std::nullopt;
  return Key(1, static_cast<char>(*code));
}

}  // namespace

std::optional<Key> KeyFromTerminal(TerminalInput input) {
  return input.isKeyCode ? FromKeyCode(input.value) : FromCharacter(input.value);
}

}  // namespace kvl
