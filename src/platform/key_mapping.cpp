// Function keys become the single codes the program set up for them, cursor and editing
// keys a 0 and the PC scan code; typed characters their PC character set code.
#include "platform/key_mapping.h"

#include <array>
#include <cstddef>

#include "platform/cp437.h"

namespace kvl {
namespace {

Key FromTerminalKey(TerminalKey key) {
  if (key <= TerminalKey::F12) return Keys::Function(static_cast<int>(key) - static_cast<int>(TerminalKey::F1) + 1);
  static const std::array<const Key*, 10> editingKeys = {
      &Keys::Home, &Keys::Up, &Keys::PgUp, &Keys::Left, &Keys::Right,
      &Keys::End, &Keys::Down, &Keys::PgDn, &Keys::Ins, &Keys::Del,
  };
  const auto index = static_cast<std::size_t>(static_cast<int>(key) - static_cast<int>(TerminalKey::Home));
  return index < editingKeys.size() ? *editingKeys[index] : Keys::Unknown;
}

// These codes are the function keys' own; a letter with the same code (ü is 129) cannot
// be told from F1, so it is not taken.
bool IsFunctionKeyCode(unsigned char code) { return (code >= 129 && code <= 138) || code == 158 || code == 159; }

std::optional<Key> FromCharacter(char32_t character) {
  switch (character) {
    case 0: return std::nullopt;  // would read as the first half of a cursor key
    case '\n':
    case '\r': return Keys::Enter;
    case '\b':
    case 127: return Keys::Backspace;
    default: break;
  }
  if (character < 128) return Key(1, static_cast<char>(character));
  const std::optional<unsigned char> code = Cp437FromUnicode(character);
  if (!code || IsFunctionKeyCode(*code)) return std::nullopt;
  return Key(1, static_cast<char>(*code));
}

}  // namespace

std::optional<Key> KeyFromTerminal(TerminalInput input) {
  if (const TerminalKey* key = std::get_if<TerminalKey>(&input)) return FromTerminalKey(*key);
  return FromCharacter(std::get<char32_t>(input));
}

}  // namespace kvl
