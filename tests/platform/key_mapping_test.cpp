// Keys as the terminal reports them, turned into the PC keys the program reads.
#include <gtest/gtest.h>

#include "platform/key_mapping.h"

namespace kvl {
namespace {

// One row of a table: what the terminal reported and the key it must become. An empty key means
// that the input is dropped, which differs from Keys::Unknown, a key the program does get to see.
struct KeyCase {
  TerminalInput input;
  std::optional<Key> key;
  const char* what;
};

using K = TerminalKey;
// Turns the tables' plain numbers and char literals into char32_t, so that 127 or '\r' enters as a
// typed character and not as a TerminalKey.
TerminalInput Char(char32_t character) { return character; }

TEST(KeyMappingTest, GivesEachKeyItsPcCharacters) {
  // F1 to F10 run from 0x81 to 0x8a, that is 0x80 plus the key's number. F11 and F12 do not carry
  // on at 0x8b but sit at 0x9e and 0x9f, which leaves 0x8b to a letter in the next test.
  const std::vector<KeyCase> cases = {
      {K::F1, Key("\x81"), "F1"},
      {K::F5, Key("\x85"), "F5"},
      {K::F10, Key("\x8a"), "F10"},
      {K::F11, Key("\x9e"), "F11"},
      {K::F12, Key("\x9f"), "F12"},
      {K::Home, Keys::Scan(71), "Home"},
      {K::Up, Keys::Scan(72), "Up"},
      {K::PgUp, Keys::Scan(73), "PgUp"},
      {K::Left, Keys::Scan(75), "Left"},
      {K::Right, Keys::Scan(77), "Right"},
      {K::End, Keys::Scan(79), "End"},
      {K::Down, Keys::Scan(80), "Down"},
      {K::PgDn, Keys::Scan(81), "PgDn"},
      {K::Ins, Keys::Scan(82), "Ins"},
      {K::Del, Keys::Scan(83), "Del"},
      {K::Unknown, Keys::Unknown, "a sequence no PC key has"},
      {Char(127), Key("\b"), "Backspace as DEL"},
      {Char(8), Key("\b"), "Backspace as Ctrl-H"},
      {Char('\r'), Key("\r"), "Enter"},
      {Char('\n'), Key("\r"), "Enter as line feed"},
      {Char('\t'), Key("\t"), "Tab"},
      {Char(27), Key("\x1b"), "Esc"},
      {Char('a'), Key("a"), "a letter as typed"},
      {Char(' '), Key(" "), "blank"},
      {Char(3), Key("\x03"), "Ctrl-C is a character in raw mode"},
      {Char(0), std::nullopt, "NUL would start a cursor key"},
  };
  for (const KeyCase& c : cases) EXPECT_EQ(KeyFromTerminal(c.input), c.key) << c.what;
}

TEST(KeyMappingTest, TypedNonAsciiCharactersBecomeTheirPcCodes) {
  // A character passes when the PC set has it and no function key owns its code. U+00C7 has code
  // 128, just below F1's 129, and passes; U+00FC has 129 itself and is dropped; U+00EF has 139,
  // one past F10's 138, and passes again.
  const std::vector<KeyCase> cases = {
      {Char(U'\u00C7'), Key("\x80"), "C cedilla is 128"},
      {Char(U'\u00F1'), Key("\xa4"), "n tilde is 164"},
      {Char(U'\u00B0'), Key("\xf8"), "degree is 248"},
      {Char(U'\u00DF'), Key("\xe1"), "sharp s is 225"},
      {Char(U'\u00A3'), Key("\x9c"), "pound is 156"},
      {Char(U'\u20AC'), std::nullopt, "the euro is not in the set"},
      {Char(U'\u4E2D'), std::nullopt, "nor are CJK characters"},
      {Char(U'\u2190'), std::nullopt, "an arrow glyph would be Esc"},
      // Codes the function keys own: the letter cannot be told from the key, so it is dropped.
      {Char(U'\u00FC'), std::nullopt, "u umlaut is 129, F1's code"},
      {Char(U'\u00E8'), std::nullopt, "e grave is 138, F10's code"},
      {Char(U'\u20A7'), std::nullopt, "peseta is 158, F11's code"},
      {Char(U'\u0192'), std::nullopt, "florin is 159, F12's code"},
      {Char(U'\u00EF'), Key("\x8b"), "i diaeresis is 139, past the function keys"},
  };
  for (const KeyCase& c : cases) EXPECT_EQ(KeyFromTerminal(c.input), c.key) << c.what;
}

}  // namespace
}  // namespace kvl
