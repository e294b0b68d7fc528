// Terminal bytes read as keys: every encoding of a key the program knows, sequences no key
// has, a sequence cut by the lone-Esc delay, UTF-8 characters and control characters.
#include "platform/key_sequence_parser.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace kvl {
namespace {

using Inputs = std::vector<TerminalInput>;
using K = TerminalKey;

struct ParseCase {
  const char* name;
  std::string bytes;
  Inputs inputs;
  bool expireAfter = false;  // the lone-Esc delay runs out after the bytes
};

TerminalInput Char(char32_t character) { return character; }

Inputs Parse(const ParseCase& c) {
  KeySequenceParser parser;
  Inputs inputs = parser.feed(c.bytes);
  if (c.expireAfter) {
    const Inputs late = parser.expire();
    inputs.insert(inputs.end(), late.begin(), late.end());
  }
  return inputs;
}

void ExpectParses(const std::vector<ParseCase>& cases) {
  for (const ParseCase& c : cases) EXPECT_EQ(Parse(c), c.inputs) << c.name;
}

TEST(KeySequenceParserTest, KnowsTheFunctionKeysOfEveryCommonTerminal) {
  ExpectParses({
      {"xterm F1-F4", "\x1bOP\x1bOQ\x1bOR\x1bOS", {K::F1, K::F2, K::F3, K::F4}},
      {"xterm F1-F4 in CSI form", "\x1b[P\x1b[Q\x1b[R\x1b[S", {K::F1, K::F2, K::F3, K::F4}},
      {"VT220 and PuTTY F1-F5", "\x1b[11~\x1b[12~\x1b[13~\x1b[14~\x1b[15~", {K::F1, K::F2, K::F3, K::F4, K::F5}},
      {"F6-F10", "\x1b[17~\x1b[18~\x1b[19~\x1b[20~\x1b[21~", {K::F6, K::F7, K::F8, K::F9, K::F10}},
      {"F11 and F12", "\x1b[23~\x1b[24~", {K::F11, K::F12}},
      {"Linux console F1-F5", "\x1b[[A\x1b[[B\x1b[[C\x1b[[D\x1b[[E", {K::F1, K::F2, K::F3, K::F4, K::F5}},
      {"modified keys are the plain key", "\x1b[1;5P\x1b[15;2~\x1bO5Q", {K::F1, K::F5, K::F2}},
  });
}

TEST(KeySequenceParserTest, KnowsTheCursorAndEditingKeysOfEveryCommonTerminal) {
  ExpectParses({
      {"cursor keys", "\x1b[A\x1b[B\x1b[C\x1b[D", {K::Up, K::Down, K::Right, K::Left}},
      {"cursor keys in application mode", "\x1bOA\x1bOB\x1bOC\x1bOD", {K::Up, K::Down, K::Right, K::Left}},
      {"xterm Home and End", "\x1b[H\x1b[F\x1bOH\x1bOF", {K::Home, K::End, K::Home, K::End}},
      {"VT220 editing keypad", "\x1b[1~\x1b[2~\x1b[3~\x1b[4~\x1b[5~\x1b[6~",
       {K::Home, K::Ins, K::Del, K::End, K::PgUp, K::PgDn}},
      {"rxvt Home and End", "\x1b[7~\x1b[8~", {K::Home, K::End}},
      {"Ctrl-Up in xterm's form", "\x1b[1;5A", {K::Up}},
  });
}

TEST(KeySequenceParserTest, AnyOtherSequenceIsOneUnknownKeyNeverEsc) {
  ExpectParses({
      {"an unused tilde number", "\x1b[99~", {K::Unknown}},
      {"a tilde without a number", "\x1b[~", {K::Unknown}},
      {"a private parameter", "\x1b[?1;2c", {K::Unknown}},
      {"an intermediate byte", "\x1b[2 q", {K::Unknown}},
      {"three parameters", "\x1b[1;2;3A", {K::Unknown}},
      {"a letter with a key number", "\x1b[2A", {K::Unknown}},
      {"back tab", "\x1b[Z", {K::Unknown}},
      {"rxvt's shifted Ins ends at its $", "\x1b[2$a", {K::Unknown, Char('a')}},
      {"rxvt's Ctrl-F1 ends at its ^", "\x1b[11^a", {K::Unknown, Char('a')}},
      {"an unknown SS3 key", "\x1bOz", {K::Unknown}},
      {"an unknown Linux console key", "\x1b[[F", {K::Unknown}},
      {"a sequence longer than any key's", "\x1b[1;2;3;4;5;6;7;8;9;10~", {K::Unknown}},
      {"a key number longer than any key's", "\x1b[4666666666~", {K::Unknown}},
      {"the key after an unknown one", "\x1b[99~a", {K::Unknown, Char('a')}},
      {"cut by the lone-Esc delay", "\x1b[1", {K::Unknown}, true},
      {"SS3 cut by the delay", "\x1bO", {K::Unknown}, true},
      {"cut by a control character", "\x1b[1\r", {K::Unknown, Char('\r')}},
      {"cut by the next Esc", "\x1b[1\x1b[A", {K::Unknown, K::Up}},
  });
}

TEST(KeySequenceParserTest, EscAloneIsEscOnceTheDelayRunsOut) {
  ExpectParses({
      {"Esc waits for the delay", "\x1b", {}},
      {"then is Esc", "\x1b", {Char(27)}, true},
      {"Esc Esc", "\x1b\x1b", {Char(27), Char(27)}, true},
      {"Alt and a letter", "\x1bx", {Char(27), Char('x')}},
      {"Esc before a key", "\x1b\x1b[A", {Char(27), K::Up}},
  });
}

TEST(KeySequenceParserTest, DecodesUtf8AndPassesControlCharacters) {
  ExpectParses({
      {"ASCII", "aZ 9", {Char('a'), Char('Z'), Char(' '), Char('9')}},
      {"two bytes", "\xc3\x84", {Char(U'\u00C4')}},
      {"three bytes", "\xe2\x82\xac", {Char(U'\u20AC')}},
      {"four bytes", "\xf0\x9f\x93\xbb", {Char(U'\U0001F4FB')}},
      {"control characters", "\x03\x13\x11\x1a\r\t\b\x7f",
       {Char(3), Char(19), Char(17), Char(26), Char('\r'), Char('\t'), Char('\b'), Char(127)}},
      {"a character cut short waits", "\xc3", {}},
      {"and is dropped by the delay", "\xc3", {}, true},
      {"a broken character drops, the next byte stays", "\xc3x", {Char('x')}},
      {"a stray continuation byte", "\x84" "a", {Char('a')}},
      {"an overlong encoding", "\xe0\x80\xaf", {}},
      {"a surrogate", "\xed\xa0\x80", {}},
      {"a byte no UTF-8 has", "\xff" "b", {Char('b')}},
  });
}

TEST(KeySequenceParserTest, ASequenceSplitAcrossReadsIsOneKey) {
  KeySequenceParser parser;
  EXPECT_TRUE(parser.feed("\x1b[1").empty());
  EXPECT_TRUE(parser.waiting());
  EXPECT_EQ(parser.feed("1~"), Inputs{K::F1});
  EXPECT_FALSE(parser.waiting());
  EXPECT_TRUE(parser.feed("\xe2\x82").empty());
  EXPECT_EQ(parser.feed("\xac"), Inputs{Char(U'\u20AC')});
}

// Whatever a terminal or a line noise sends, the delay leaves the parser ready for the next key.
TEST(KeySequenceParserTest, AnyBytesAfterAnEscLeaveNothingOpenOnceTheDelayRunsOut) {
  for (int first = 0; first < 256; ++first) {
    for (int second = 0; second < 256; ++second) {
      KeySequenceParser parser;
      const std::string bytes = {'\x1b', static_cast<char>(first), static_cast<char>(second)};
      const std::size_t fed = parser.feed(bytes).size();
      const std::size_t late = parser.expire().size();
      ASSERT_FALSE(parser.waiting()) << first << " " << second;
      ASSERT_LE(fed + late, 3u) << first << " " << second;
    }
  }
}

}  // namespace
}  // namespace kvl
