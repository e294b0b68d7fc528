// A small state machine over the bytes: ground (typed characters), after Esc, inside a CSI
// (ESC [) or SS3 (ESC O) sequence, after the Linux console's ESC [ [, inside a UTF-8 character.
// Function keys become the single codes the program set up for them, cursor and editing keys
// a 0 and the PC scan code, typed characters their PC character set code.
#include "platform/key_sequence_parser.h"

#include <array>
#include <cctype>
#include <optional>
#include <utility>

#include "platform/cp437.h"

namespace kvl {
namespace {

constexpr unsigned char EscByte = 0x1b;
// The longest sequence of a key is ESC [ 2 4 ; 8 ~; anything much longer is none.
constexpr std::size_t LongestParameters = 16;

bool IsParameterOrIntermediate(unsigned char byte) { return byte >= 0x20 && byte <= 0x3f; }
bool IsFinal(unsigned char byte) { return byte >= 0x40 && byte <= 0x7e; }
// rxvt ends its shifted keys (ESC [ 2 $) with what is otherwise an intermediate byte; no key
// sequence has a real one, so waiting on for a final would swallow the next typed key.
constexpr unsigned char RxvtShiftFinal = '$';

// The key number of "", "n" or "n;m" (m the modifiers, which this program does not tell
// apart from the plain key); nothing for parameters no key sends.
std::optional<int> KeyNumber(std::string_view parameters) {
  if (parameters.empty()) return 1;
  int number = 0;
  std::size_t i = 0;
  // No key number has more than three digits, so a longer run is refused before it can overflow.
  for (; i < parameters.size() && std::isdigit(static_cast<unsigned char>(parameters[i])); ++i) {
    if (i == 3) return std::nullopt;
    number = number * 10 + (parameters[i] - '0');
  }
  if (i == 0) return std::nullopt;
  if (i == parameters.size()) return number;
  const std::string_view modifiers = parameters.substr(i + 1);
  if (parameters[i] != ';' || modifiers.empty() || modifiers.size() > 3) return std::nullopt;
  for (char ch : modifiers) {
    if (!std::isdigit(static_cast<unsigned char>(ch))) return std::nullopt;
  }
  return number;
}

// The letter that ends ESC [ 1 ; m x and ESC O x for the keys xterm sends that way.
std::optional<Key> LetterKey(unsigned char final) {
  switch (final) {
    case 'A':
      return Keys::Up;
    case 'B':
      return Keys::Down;
    case 'C':
      return Keys::Right;
    case 'D':
      return Keys::Left;
    case 'H':
      return Keys::Home;
    case 'F':
      return Keys::End;
    case 'P':
      return Keys::Function(1);
    case 'Q':
      return Keys::Function(2);
    case 'R':
      return Keys::Function(3);
    case 'S':
      return Keys::Function(4);
    default:
      return std::nullopt;
  }
}

// The number of ESC [ n ~ as VT220, PuTTY, rxvt and the Linux console give it.
Key TildeKey(int number) {
  static const std::array<std::pair<int, Key>, 20> keys = {{
      {1, Keys::Home},         {2, Keys::Ins},           {3, Keys::Del},           {4, Keys::End},
      {5, Keys::PgUp},         {6, Keys::PgDn},          {7, Keys::Home},          {8, Keys::End},
      {11, Keys::Function(1)}, {12, Keys::Function(2)},  {13, Keys::Function(3)},  {14, Keys::Function(4)},
      {15, Keys::Function(5)}, {17, Keys::Function(6)},  {18, Keys::Function(7)},  {19, Keys::Function(8)},
      {20, Keys::Function(9)}, {21, Keys::Function(10)}, {23, Keys::Function(11)}, {24, Keys::Function(12)},
  }};
  for (const auto& [code, key] : keys) {
    if (code == number) return key;
  }
  return Keys::Unknown;
}

Key CsiKey(std::string_view parameters, unsigned char final) {
  const std::optional<int> number = KeyNumber(parameters);
  if (!number) return Keys::Unknown;
  if (final == '~') return parameters.empty() ? Keys::Unknown : TildeKey(*number);
  const std::optional<Key> key = LetterKey(final);
  return key && *number == 1 ? *key : Keys::Unknown;
}

// Some terminals put the modifiers straight after the O (ESC O 5 P); they too are the plain key.
Key Ss3Key(std::string_view parameters, unsigned char final) {
  const std::optional<Key> key = LetterKey(final);
  return key && KeyNumber(parameters) ? *key : Keys::Unknown;
}

Key LinuxConsoleKey(unsigned char final) {
  if (final >= 'A' && final <= 'E') return Keys::Function(1 + (final - 'A'));
  return Keys::Unknown;
}

// These codes are the function keys' own; a letter with the same code (ü is 129) cannot
// be told from F1, so it is not taken.
bool IsFunctionKeyCode(unsigned char code) { return (code >= 129 && code <= 138) || code == 158 || code == 159; }

// The PC key of a typed character (a Unicode code point, control characters included), or
// nothing for a character the program has no key for.
std::optional<Key> CharacterKey(char32_t character) {
  switch (character) {
    case 0:
      return std::nullopt;  // would read as the first half of a cursor key
    case '\n':
    case '\r':
      return Keys::Enter;
    case '\b':
    case 127:
      return Keys::Backspace;
    default:
      break;
  }
  if (character < 128) return Key(1, static_cast<char>(character));
  const std::optional<unsigned char> code = Cp437FromUnicode(character);
  if (!code || IsFunctionKeyCode(*code)) return std::nullopt;
  return Key(1, static_cast<char>(*code));
}

void AddCharacter(char32_t character, std::vector<Key>& keys) {
  if (std::optional<Key> key = CharacterKey(character)) keys.push_back(std::move(*key));
}

}  // namespace

std::vector<Key> KeySequenceParser::feed(std::string_view bytes) {
  std::vector<Key> keys;
  for (char byte : bytes) take(static_cast<unsigned char>(byte), keys);
  return keys;
}

std::vector<Key> KeySequenceParser::expire() {
  std::vector<Key> keys;
  switch (state_) {
    case State::Escape:
      keys.push_back(Keys::Esc);
      break;
    case State::Csi:
    case State::LinuxConsole:
    case State::Ss3:
      keys.push_back(Keys::Unknown);
      break;
    case State::Ground:
    case State::Utf8:
      break;
  }
  state_ = State::Ground;
  return keys;
}

void KeySequenceParser::begin(State state) {
  state_ = state;
  parameters_.clear();
  overlong_ = false;
}

void KeySequenceParser::take(unsigned char byte, std::vector<Key>& keys) {
  switch (state_) {
    case State::Ground:
      takeInGround(byte, keys);
      break;
    case State::Escape:
      if (byte == '[') {
        begin(State::Csi);
      } else if (byte == 'O') {
        begin(State::Ss3);
      } else {
        // Alt and a key arrive as Esc and the key.
        keys.push_back(Keys::Esc);
        state_ = State::Ground;
        takeInGround(byte, keys);
      }
      break;
    case State::Csi:
    case State::LinuxConsole:
    case State::Ss3:
      takeInSequence(byte, keys);
      break;
    case State::Utf8:
      takeContinuation(byte, keys);
      break;
  }
}

void KeySequenceParser::takeInGround(unsigned char byte, std::vector<Key>& keys) {
  if (byte == EscByte)
    begin(State::Escape);
  else if (byte < 0x80)
    AddCharacter(byte, keys);
  else
    startCharacter(byte);
}

void KeySequenceParser::takeInSequence(unsigned char byte, std::vector<Key>& keys) {
  if (state_ == State::Csi && byte == '[' && parameters_.empty()) {
    state_ = State::LinuxConsole;
    return;
  }
  if (endsSequence(byte)) {
    keys.push_back(overlong_ ? Keys::Unknown : sequenceKey(byte));
    state_ = State::Ground;
    return;
  }
  if (state_ != State::LinuxConsole && IsParameterOrIntermediate(byte)) {
    if (parameters_.size() < LongestParameters)
      parameters_ += static_cast<char>(byte);
    else
      overlong_ = true;
    return;
  }
  // A byte no sequence holds cuts it short; the byte itself is typed as it stands.
  keys.push_back(Keys::Unknown);
  state_ = State::Ground;
  takeInGround(byte, keys);
}

bool KeySequenceParser::endsSequence(unsigned char byte) const {
  return IsFinal(byte) || (state_ == State::Csi && byte == RxvtShiftFinal);
}

Key KeySequenceParser::sequenceKey(unsigned char final) const {
  switch (state_) {
    case State::Csi:
      return CsiKey(parameters_, final);
    case State::Ss3:
      return Ss3Key(parameters_, final);
    case State::LinuxConsole:
      return LinuxConsoleKey(final);
    default:
      return Keys::Unknown;
  }
}

void KeySequenceParser::startCharacter(unsigned char lead) {
  if (lead >= 0xc2 && lead <= 0xdf) {
    character_ = lead & 0x1fu;
    continuationsLeft_ = 1;
    smallestCharacter_ = 0x80;
  } else if (lead >= 0xe0 && lead <= 0xef) {
    character_ = lead & 0x0fu;
    continuationsLeft_ = 2;
    smallestCharacter_ = 0x800;
  } else if (lead >= 0xf0 && lead <= 0xf4) {
    character_ = lead & 0x07u;
    continuationsLeft_ = 3;
    smallestCharacter_ = 0x10000;
  } else {
    return;  // a stray continuation byte or no UTF-8 lead at all: nothing was typed
  }
  state_ = State::Utf8;
}

void KeySequenceParser::takeContinuation(unsigned char byte, std::vector<Key>& keys) {
  if ((byte & 0xc0u) != 0x80) {
    // The character broke off; what follows it still counts.
    state_ = State::Ground;
    takeInGround(byte, keys);
    return;
  }
  character_ = (character_ << 6) | (byte & 0x3fu);
  if (--continuationsLeft_ > 0) return;
  state_ = State::Ground;
  const bool surrogate = character_ >= 0xd800 && character_ <= 0xdfff;
  if (character_ >= smallestCharacter_ && character_ <= 0x10ffff && !surrogate) AddCharacter(character_, keys);
}

}  // namespace kvl
