// Function keys become the single codes the program set up for them, cursor and editing
// keys a 0 and the PC scan code; typed characters their PC character set code.
#include "platform/key_mapping.h"

#include "platform/cp437.h"

namespace kvl {
namespace {

Key FromTerminalKey(TerminalKey key) {
  switch (key) {
    case TerminalKey::Home: return Keys::Home;
    case TerminalKey::Up: return Keys::Up;
    case TerminalKey::PgUp: return Keys::PgUp;
    case TerminalKey::Left: return Keys::Left;
    case TerminalKey::Right: return Keys::Right;
    case TerminalKey::End: return Keys::End;
    case TerminalKey::Down: return Keys::Down;
    case TerminalKey::PgDn: return Keys::PgDn;
    case TerminalKey::Ins: return Keys::Ins;
    case TerminalKey::Del: return Keys::Del;
    case TerminalKey::Unknown: return Keys::Unknown;
    default: return Keys::Function(static_cast<int>(key) - static_cast<int>(TerminalKey::F1) + 1);
  }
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
