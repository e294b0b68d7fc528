// Keys as the terminal reports them, turned into the PC keys the program reads.
#include <gtest/gtest.h>

#include <curses.h>

#include "platform/key_mapping.h"

namespace kvl {
namespace {

struct KeyCase {
  TerminalInput input;
  std::optional<Key> key;
  const char* what;
};

TerminalInput Code(int keyCode) { return {true, static_cast<std::uint32_t>(keyCode)}; }
TerminalInput Char(char32_t character) { return {false, static_cast<std::uint32_t>(character)}; }

TEST(KeyMappingTest, GivesEachKeyItsPcCharacters) {
  const std::vector<KeyCase> cases = {
      {Code(KEY_F(1)), Key("\x81"), "F1"},
      {Code(KEY_F(10)), Key("\x8a"), "F10"},
      {Code(KEY_F(11)), Key("\x9e"), "F11"},
      {Code(KEY_F(12)), Key("\x9f"), "F12"},
      {Code(KEY_HOME), Keys::Scan(71), "Home"},
      {Code(KEY_UP), Keys::Scan(72), "Up"},
      {Code(KEY_PPAGE), Keys::Scan(73), "PgUp"},
      {Code(KEY_LEFT), Keys::Scan(75), "Left"},
      {Code(KEY_RIGHT), Keys::Scan(77), "Right"},
      {Code(KEY_END), Keys::Scan(79), "End"},
      {Code(KEY_DOWN), Keys::Scan(80), "Down"},
      {Code(KEY_NPAGE), Keys::Scan(81), "PgDn"},
      {Code(KEY_IC), Keys::Scan(82), "Ins"},
      {Code(KEY_DC), Keys::Scan(83), "Del"},
      {Code(KEY_A1), Keys::Home, "keypad Home"},
      {Code(KEY_C3), Keys::PgDn, "keypad PgDn"},
      {Code(KEY_BACKSPACE), Key("\b"), "Backspace key"},
      {Char(127), Key("\b"), "Backspace as DEL"},
      {Char(8), Key("\b"), "Backspace as Ctrl-H"},
      {Code(KEY_ENTER), Key("\r"), "keypad Enter"},
      {Char('\r'), Key("\r"), "Enter"},
      {Char('\n'), Key("\r"), "Enter as line feed"},
      {Char('\t'), Key("\t"), "Tab"},
      {Char(27), Key("\x1b"), "Esc"},
      {Char('a'), Key("a"), "a letter as typed"},
      {Char(' '), Key(" "), "blank"},
      {Char(3), Key("\x03"), "Ctrl-C is a character in raw mode"},
      {Code(KEY_RESIZE), std::nullopt, "a resize is no key"},
      {Code(KEY_F(13)), std::nullopt, "shifted F1"},
      {Code(KEY_BTAB), std::nullopt, "back tab"},
      {Char(0), std::nullopt, "NUL would start a cursor key"},
  };
  for (const KeyCase& c : cases) EXPECT_EQ(KeyFromTerminal(c.input), c.key) << c.what;
}

TEST(KeyMappingTest, TypedNonAsciiCharactersBecomeTheirPcCodes) {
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
