// A small state machine over the bytes: ground (typed characters), after Esc, inside a CSI
// (ESC [) or SS3 (ESC O) sequence, after the Linux console's ESC [ [, inside a UTF-8 character.
#include "platform/key_sequence_parser.h"

#include <array>
#include <cctype>
#include <optional>
#include <utility>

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
std::optional<TerminalKey> LetterKey(unsigned char final) {
  switch (final) {
    case 'A': return TerminalKey::Up;
    case 'B': return TerminalKey::Down;
    case 'C': return TerminalKey::Right;
    case 'D': return TerminalKey::Left;
    case 'H': return TerminalKey::Home;
    case 'F': return TerminalKey::End;
    case 'P': return TerminalKey::F1;
    case 'Q': return TerminalKey::F2;
    case 'R': return TerminalKey::F3;
    case 'S': return TerminalKey::F4;
    default: return std::nullopt;
  }
}

// The number of ESC [ n ~ as VT220, PuTTY, rxvt and the Linux console give it.
TerminalKey TildeKey(int number) {
  static const std::array<std::pair<int, TerminalKey>, 20> keys = {{
      {1, TerminalKey::Home},  {2, TerminalKey::Ins},   {3, TerminalKey::Del},   {4, TerminalKey::End},
      {5, TerminalKey::PgUp},  {6, TerminalKey::PgDn},  {7, TerminalKey::Home},  {8, TerminalKey::End},
      {11, TerminalKey::F1},   {12, TerminalKey::F2},   {13, TerminalKey::F3},   {14, TerminalKey::F4},
      {15, TerminalKey::F5},   {17, TerminalKey::F6},   {18, TerminalKey::F7},   {19, TerminalKey::F8},
      {20, TerminalKey::F9},   {21, TerminalKey::F10},  {23, TerminalKey::F11},  {24, TerminalKey::F12},
  }};
  for (const auto& [code, key] : keys) {
    if (code == number) return key;
  }
  return TerminalKey::Unknown;
}

TerminalKey CsiKey(std::string_view parameters, unsigned char final) {
  const std::optional<int> number = KeyNumber(parameters);
  if (!number) return TerminalKey::Unknown;
  if (final == '~') return parameters.empty() ? TerminalKey::Unknown : TildeKey(*number);
  const std::optional<TerminalKey> key = LetterKey(final);
  return key && *number == 1 ? *key : TerminalKey::Unknown;
}

// Some terminals put the modifiers straight after the O (ESC O 5 P); they too are the plain key.
TerminalKey Ss3Key(std::string_view parameters, unsigned char final) {
  const std::optional<TerminalKey> key = LetterKey(final);
  return key && KeyNumber(parameters) ? *key : TerminalKey::Unknown;
}

TerminalKey LinuxConsoleKey(unsigned char final) {
  if (final >= 'A' && final <= 'E') return static_cast<TerminalKey>(static_cast<int>(TerminalKey::F1) + (final - 'A'));
  return TerminalKey::Unknown;
}

}  // namespace

std::vector<TerminalInput> KeySequenceParser::feed(std::string_view bytes) {
  std::vector<TerminalInput> inputs;
  for (char byte : bytes) take(static_cast<unsigned char>(byte), inputs);
  return inputs;
}

std::vector<TerminalInput> KeySequenceParser::expire() {
  std::vector<TerminalInput> inputs;
  switch (state_) {
    case State::Escape: inputs.emplace_back(char32_t{EscByte}); break;
    case State::Csi:
    case State::LinuxConsole:
    case State::Ss3: inputs.emplace_back(TerminalKey::Unknown); break;
    case State::Ground:
    case State::Utf8: break;
  }
  state_ = State::Ground;
  return inputs;
}

void KeySequenceParser::begin(State state) {
  state_ = state;
  parameters_.clear();
  overlong_ = false;
}

void KeySequenceParser::take(unsigned char byte, std::vector<TerminalInput>& inputs) {
  switch (state_) {
    case State::Ground:
      takeInGround(byte, inputs);
      break;
    case State::Escape:
      if (byte == '[') {
        begin(State::Csi);
      } else if (byte == 'O') {
        begin(State::Ss3);
      } else {
        // Alt and a key arrive as Esc and the key.
        inputs.emplace_back(char32_t{EscByte});
        state_ = State::Ground;
        takeInGround(byte, inputs);
      }
      break;
    case State::Csi:
    case State::LinuxConsole:
    case State::Ss3:
      takeInSequence(byte, inputs);
      break;
    case State::Utf8:
      takeContinuation(byte, inputs);
      break;
  }
}

void KeySequenceParser::takeInGround(unsigned char byte, std::vector<TerminalInput>& inputs) {
  if (byte == EscByte) begin(State::Escape);
  else if (byte < 0x80) inputs.emplace_back(char32_t{byte});
  else startCharacter(byte);
}

void KeySequenceParser::takeInSequence(unsigned char byte, std::vector<TerminalInput>& inputs) {
  if (state_ == State::Csi && byte == '[' && parameters_.empty()) {
    state_ = State::LinuxConsole;
    return;
  }
  if (endsSequence(byte)) {
    inputs.emplace_back(overlong_ ? TerminalKey::Unknown : sequenceKey(byte));
    state_ = State::Ground;
    return;
  }
  if (state_ != State::LinuxConsole && IsParameterOrIntermediate(byte)) {
    if (parameters_.size() < LongestParameters) parameters_ += static_cast<char>(byte);
    else overlong_ = true;
    return;
  }
  // A byte no sequence holds cuts it short; the byte itself is typed as it stands.
  inputs.emplace_back(TerminalKey::Unknown);
  state_ = State::Ground;
  takeInGround(byte, inputs);
}

bool KeySequenceParser::endsSequence(unsigned char byte) const {
  return IsFinal(byte) || (state_ == State::Csi && byte == RxvtShiftFinal);
}

TerminalKey KeySequenceParser::sequenceKey(unsigned char final) const {
  switch (state_) {
    case State::Csi: return CsiKey(parameters_, final);
    case State::Ss3: return Ss3Key(parameters_, final);
    case State::LinuxConsole: return LinuxConsoleKey(final);
    default: return TerminalKey::Unknown;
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

void KeySequenceParser::takeContinuation(unsigned char byte, std::vector<TerminalInput>& inputs) {
  if ((byte & 0xc0u) != 0x80) {
    // The character broke off; what follows it still counts.
    state_ = State::Ground;
    takeInGround(byte, inputs);
    return;
  }
  character_ = (character_ << 6) | (byte & 0x3fu);
  if (--continuationsLeft_ > 0) return;
  state_ = State::Ground;
  const bool surrogate = character_ >= 0xd800 && character_ <= 0xdfff;
  if (character_ >= smallestCharacter_ && character_ <= 0x10ffff && !surrogate) inputs.emplace_back(character_);
}

}  // namespace kvl
