// Terminal bytes read as PC keys: every encoding of a key the program knows, sequences no key
// has, a sequence cut by the lone-Esc delay, UTF-8 characters and control characters.
#include "platform/key_sequence_parser.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace kvl {
namespace {

using KeyList = std::vector<Key>;

// One row is one run of a fresh parser: the bytes go in together and the keys must come out in
// exactly this order. An empty list means that the bytes give no key.
struct ParseCase {
  const char* name;
  std::string bytes;
  KeyList keys;
  bool expireAfter = false;  // the lone-Esc delay runs out after the bytes
};

Key F(int n) { return Keys::Function(n); }

// The keys from expire() go behind those from feed(), in the order a program would get them.
// Without expireAfter, whatever the parser still holds back stays out of the result, which is how
// a row shows that it is waiting.
KeyList Parse(const ParseCase& c) {
  KeySequenceParser parser;
  KeyList keys = parser.feed(c.bytes);
  if (c.expireAfter) {
    const KeyList late = parser.expire();
    keys.insert(keys.end(), late.begin(), late.end());
  }
  return keys;
}

void ExpectParses(const std::vector<ParseCase>& cases) {
  for (const ParseCase& c : cases) EXPECT_EQ(Parse(c), c.keys) << c.name;
}

// One key has several encodings: F1 comes as Esc O P, Esc [ P, Esc [ 11 ~ and Esc [ [ A. The tilde
// numbers have gaps, 15 for F5 but 17 for F6, and 21 for F10 but 23 for F11, so no single offset
// gives the key. A second parameter carries the modifier and is ignored: 15;2 is still F5.
TEST(KeySequenceParserTest, KnowsTheFunctionKeysOfEveryCommonTerminal) {
  ExpectParses({
      {"xterm F1-F4", "\x1bOP\x1bOQ\x1bOR\x1bOS", {F(1), F(2), F(3), F(4)}},
      {"xterm F1-F4 in CSI form", "\x1b[P\x1b[Q\x1b[R\x1b[S", {F(1), F(2), F(3), F(4)}},
      {"VT220 and PuTTY F1-F5", "\x1b[11~\x1b[12~\x1b[13~\x1b[14~\x1b[15~", {F(1), F(2), F(3), F(4), F(5)}},
      {"F6-F10", "\x1b[17~\x1b[18~\x1b[19~\x1b[20~\x1b[21~", {F(6), F(7), F(8), F(9), F(10)}},
      {"F11 and F12", "\x1b[23~\x1b[24~", {F(11), F(12)}},
      {"Linux console F1-F5", "\x1b[[A\x1b[[B\x1b[[C\x1b[[D\x1b[[E", {F(1), F(2), F(3), F(4), F(5)}},
      {"modified keys are the plain key", "\x1b[1;5P\x1b[15;2~\x1bO5Q", {F(1), F(5), F(2)}},
  });
}

// Home alone arrives with the letter H or the numbers 1 and 7, and End with F, 4 and 8. A letter
// may have the parameter 1 in front of a modifier, as in 1;5A for Up.
TEST(KeySequenceParserTest, KnowsTheCursorAndEditingKeysOfEveryCommonTerminal) {
  ExpectParses({
      {"cursor keys", "\x1b[A\x1b[B\x1b[C\x1b[D", {Keys::Up, Keys::Down, Keys::Right, Keys::Left}},
      {"cursor keys in application mode", "\x1bOA\x1bOB\x1bOC\x1bOD", {Keys::Up, Keys::Down, Keys::Right, Keys::Left}},
      {"xterm Home and End", "\x1b[H\x1b[F\x1bOH\x1bOF", {Keys::Home, Keys::End, Keys::Home, Keys::End}},
      {"VT220 editing keypad",
       "\x1b[1~\x1b[2~\x1b[3~\x1b[4~\x1b[5~\x1b[6~",
       {Keys::Home, Keys::Ins, Keys::Del, Keys::End, Keys::PgUp, Keys::PgDn}},
      {"rxvt Home and End", "\x1b[7~\x1b[8~", {Keys::Home, Keys::End}},
      {"Ctrl-Up in xterm's form", "\x1b[1;5A", {Keys::Up}},
  });
}

// An unknown sequence is swallowed up to its end; otherwise its tail would reach the program as
// typed characters. A space is passed over on the way to the final q, but $ and ^ end the
// sequence, so the "a" after them is a key. A control character or another Esc cuts a sequence
// short and still counts itself. The number 4666666666 does not fit in 32 bits and must not turn
// into some key's number.
TEST(KeySequenceParserTest, AnyOtherSequenceIsOneUnknownKeyNeverEsc) {
  ExpectParses({
      {"an unused tilde number", "\x1b[99~", {Keys::Unknown}},
      {"a tilde without a number", "\x1b[~", {Keys::Unknown}},
      {"a private parameter", "\x1b[?1;2c", {Keys::Unknown}},
      {"an intermediate byte", "\x1b[2 q", {Keys::Unknown}},
      {"three parameters", "\x1b[1;2;3A", {Keys::Unknown}},
      {"a letter with a key number", "\x1b[2A", {Keys::Unknown}},
      {"back tab", "\x1b[Z", {Keys::Unknown}},
      {"rxvt's shifted Ins ends at its $", "\x1b[2$a", {Keys::Unknown, Key("a")}},
      {"rxvt's Ctrl-F1 ends at its ^", "\x1b[11^a", {Keys::Unknown, Key("a")}},
      {"an unknown SS3 key", "\x1bOz", {Keys::Unknown}},
      {"an unknown Linux console key", "\x1b[[F", {Keys::Unknown}},
      {"a sequence longer than any key's", "\x1b[1;2;3;4;5;6;7;8;9;10~", {Keys::Unknown}},
      {"a key number longer than any key's", "\x1b[4666666666~", {Keys::Unknown}},
      {"the key after an unknown one", "\x1b[99~a", {Keys::Unknown, Key("a")}},
      {"cut by the lone-Esc delay", "\x1b[1", {Keys::Unknown}, true},
      {"SS3 cut by the delay", "\x1bO", {Keys::Unknown}, true},
      {"cut by a control character", "\x1b[1\r", {Keys::Unknown, Keys::Enter}},
      {"cut by the next Esc", "\x1b[1\x1b[A", {Keys::Unknown, Keys::Up}},
  });
}

// A single Esc may be the start of a sequence, so feed() holds it back and only expire() releases
// it. A following byte that cannot continue a sequence settles it without the delay: Esc and x
// give both keys at once.
TEST(KeySequenceParserTest, EscAloneIsEscOnceTheDelayRunsOut) {
  ExpectParses({
      {"Esc waits for the delay", "\x1b", {}},
      {"then is Esc", "\x1b", {Keys::Esc}, true},
      {"Esc Esc", "\x1b\x1b", {Keys::Esc, Keys::Esc}, true},
      {"Alt and a letter", "\x1bx", {Keys::Esc, Key("x")}},
      {"Esc before a key", "\x1b\x1b[A", {Keys::Esc, Keys::Up}},
  });
}

// A character is decoded and then looked up in the PC set: C3 84 is U+00C4, whose code there is
// 8E. Characters the set lacks and malformed bytes give no key, but a good byte behind them is
// kept. The overlong E0 80 AF would otherwise decode to a slash. Some literals are split before a
// letter because a hex escape takes in every hex digit that follows, so "\xbba" would be one
// escape.
TEST(KeySequenceParserTest, DecodesUtf8AndPassesControlCharacters) {
  ExpectParses({
      {"ASCII", "aZ 9", {Key("a"), Key("Z"), Key(" "), Key("9")}},
      {"two bytes", "\xc3\x84", {Key("\x8e")}},
      {"three bytes", "\xe2\x94\x80", {Key("\xc4")}},
      {"three bytes the set lacks", "\xe2\x82\xac", {}},
      {"four bytes, none of which the set has", "\xf0\x9f\x93\xbb", {}},
      {"and the key after them",
       "\xf0\x9f\x93\xbb"
       "a",
       {Key("a")}},
      {"control characters",
       "\x03\x13\x11\x1a\r\t\b\x7f",
       {Key("\x03"), Key("\x13"), Key("\x11"), Key("\x1a"), Keys::Enter, Keys::Tab, Keys::Backspace, Keys::Backspace}},
      {"a character cut short waits", "\xc3", {}},
      {"and is dropped by the delay", "\xc3", {}, true},
      {"a broken character drops, the next byte stays", "\xc3x", {Key("x")}},
      {"a stray continuation byte",
       "\x84"
       "a",
       {Key("a")}},
      {"an overlong encoding", "\xe0\x80\xaf", {}},
      {"a surrogate", "\xed\xa0\x80", {}},
      {"a byte no UTF-8 has",
       "\xff"
       "b",
       {Key("b")}},
  });
}

// Keys are compared here with their raw codes, which pins the values behind the named constants.
// F1 to F10 run from 81 to 8A in hex, but F11 and F12 are 9E and 9F. The NUL row builds its string
// by length, since a plain literal would convert to an empty string and test nothing.
TEST(KeySequenceParserTest, GivesEachKeyItsPcCharacters) {
  ExpectParses({
      {"F1", "\x1bOP", {Key("\x81")}},
      {"F5", "\x1b[15~", {Key("\x85")}},
      {"F10", "\x1b[21~", {Key("\x8a")}},
      {"F11", "\x1b[23~", {Key("\x9e")}},
      {"F12", "\x1b[24~", {Key("\x9f")}},
      {"Home", "\x1b[H", {Keys::Scan(71)}},
      {"Up", "\x1b[A", {Keys::Scan(72)}},
      {"PgUp", "\x1b[5~", {Keys::Scan(73)}},
      {"Left", "\x1b[D", {Keys::Scan(75)}},
      {"Right", "\x1b[C", {Keys::Scan(77)}},
      {"End", "\x1b[F", {Keys::Scan(79)}},
      {"Down", "\x1b[B", {Keys::Scan(80)}},
      {"PgDn", "\x1b[6~", {Keys::Scan(81)}},
      {"Ins", "\x1b[2~", {Keys::Scan(82)}},
      {"Del", "\x1b[3~", {Keys::Scan(83)}},
      {"a sequence no PC key has", "\x1b[99~", {Keys::Scan(0xFF)}},
      {"Backspace as DEL", "\x7f", {Key("\b")}},
      {"Backspace as Ctrl-H", "\b", {Key("\b")}},
      {"Enter", "\r", {Key("\r")}},
      {"Enter as line feed", "\n", {Key("\r")}},
      {"Tab", "\t", {Key("\t")}},
      {"Esc", "\x1b", {Key("\x1b")}, true},
      {"a letter as typed", "a", {Key("a")}},
      {"blank", " ", {Key(" ")}},
      {"Ctrl-C is a character in raw mode", "\x03", {Key("\x03")}},
      {"NUL would start a cursor key", std::string(1, '\0'), {}},
  });
}

// The function keys take 129 to 138, 158 and 159, so a letter with one of these codes gives no
// key; 139 is the first code past F10 and passes. The left arrow is dropped likewise, because its
// code, 27, is that of Esc.
TEST(KeySequenceParserTest, TypedNonAsciiCharactersBecomeTheirPcCodes) {
  ExpectParses({
      {"C cedilla is 128", "\xc3\x87", {Key("\x80")}},
      {"n tilde is 164", "\xc3\xb1", {Key("\xa4")}},
      {"degree is 248", "\xc2\xb0", {Key("\xf8")}},
      {"sharp s is 225", "\xc3\x9f", {Key("\xe1")}},
      {"pound is 156", "\xc2\xa3", {Key("\x9c")}},
      {"the euro is not in the set", "\xe2\x82\xac", {}},
      {"nor are CJK characters", "\xe4\xb8\xad", {}},
      {"an arrow glyph would be Esc", "\xe2\x86\x90", {}},
      // Codes the function keys own: the letter cannot be told from the key, so it is dropped.
      {"u umlaut is 129, F1's code", "\xc3\xbc", {}},
      {"e grave is 138, F10's code", "\xc3\xa8", {}},
      {"peseta is 158, F11's code", "\xe2\x82\xa7", {}},
      {"florin is 159, F12's code", "\xc6\x92", {}},
      {"i diaeresis is 139, past the function keys", "\xc3\xaf", {Key("\x8b")}},
  });
}

// The parser keeps its state between calls: "1" and then "1~" make the number 11, which is F1. A
// UTF-8 character split between its bytes is completed in the same way.
TEST(KeySequenceParserTest, ASequenceSplitAcrossReadsIsOneKey) {
  KeySequenceParser parser;
  EXPECT_TRUE(parser.feed("\x1b[1").empty());
  EXPECT_TRUE(parser.waiting());
  EXPECT_EQ(parser.feed("1~"), KeyList{F(1)});
  EXPECT_FALSE(parser.waiting());
  EXPECT_TRUE(parser.feed("\xe2\x94").empty());
  EXPECT_EQ(parser.feed("\x80"), KeyList{Key("\xc4")});
}

// Whatever a terminal or a line noise sends, the delay leaves the parser ready for the next key.
TEST(KeySequenceParserTest, AnyBytesAfterAnEscLeaveNothingOpenOnceTheDelayRunsOut) {
  // Runs all 65,536 pairs of bytes, each with a new parser so that no pair depends on the one
  // before.
  for (int first = 0; first < 256; ++first) {
    for (int second = 0; second < 256; ++second) {
      KeySequenceParser parser;
      // The braces give a string of exactly three bytes, even where one of them is NUL.
      const std::string bytes = {'\x1b', static_cast<char>(first), static_cast<char>(second)};
      const std::size_t fed = parser.feed(bytes).size();
      const std::size_t late = parser.expire().size();
      ASSERT_FALSE(parser.waiting()) << first << " " << second;
      // Three bytes may give at most three keys, counting those that only the delay releases.
      ASSERT_LE(fed + late, 3u) << first << " " << second;
    }
  }
}

}  // namespace
}  // namespace kvl
