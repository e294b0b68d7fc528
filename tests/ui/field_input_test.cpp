// GetField key by key on the screen grid, and the shared services: the row-24 message, the
// titled frame and the row-25 key bar.
#include "ui/field_input.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "harness/drive.h"
#include "support/fakes.h"

namespace kvl::test {
namespace {

using KeyList = std::vector<Key>;

// Every character of `text` as one key.
KeyList Typed(const std::string& text) {
  KeyList keys;
  for (char ch : text) keys.emplace_back(1, ch);
  return keys;
}

KeyList Join(std::initializer_list<KeyList> parts) {
  KeyList all;
  for (const KeyList& part : parts) all.insert(all.end(), part.begin(), part.end());
  return all;
}

FieldCall Field(int row, int col, int width, int minLength, FieldStyle style, int fg = 14, int bg = 1) {
  FieldCall f;
  f.row = static_cast<std::int16_t>(row);
  f.col = static_cast<std::int16_t>(col);
  f.width = static_cast<std::int16_t>(width);
  f.minLength = static_cast<std::int16_t>(minLength);
  f.style = style;
  f.fg = static_cast<std::int16_t>(fg);
  f.bg = static_cast<std::int16_t>(bg);
  return f;
}

FieldCall LogField(FieldCall f) {
  f.characters = FieldCharacters::PrintableAscii;
  return f;
}

// One GetField call over a script that must end the field; a field that asks for more keys
// than the script holds fails the test instead of being ended by a stray Esc.
struct FieldRun {
  explicit FieldRun(FieldCall call, const KeyList& script = {}) : field(std::move(call)) {
    keys.escapesAfterScript = 0;
    for (const Key& key : script) keys.press(key);
  }
  void run() { Drive(GetField(screen, inbox, field), inbox, keys); }

  Screen screen;
  KeyInbox inbox;
  ScriptedKeyboard keys;
  FieldCall field;
};

struct KeyCase {
  const char* name;
  FieldCall field;
  KeyList keys;
  KeyCode key;
  std::string text;
  int bells;
};

TEST(GetField, KeysEndTheFieldWithTheirCodeAndText) {
  const FieldCall plain = Field(5, 10, 8, 0, FieldStyle::Underscored);
  const std::vector<KeyCase> cases = {
      {"Enter on an empty field", plain, {Keys::Enter}, KeyCode::Enter, "", 0},
      {"Tab accepts like Enter", plain, Join({Typed("ab"), {Keys::Tab}}), KeyCode::Enter, "ab", 0},
      {"lower case is returned as typed", plain, Join({Typed("w6Abc"), {Keys::Enter}}), KeyCode::Enter, "w6Abc", 0},
      {"blanks, punctuation and high characters are text", plain,
       Join({Typed(" a/\x01\x80\x8B\x9D\xFF"), {Keys::Enter}}), KeyCode::Enter, " a/\x01\x80\x8B\x9D\xFF", 0},
      {"minLength refuses Enter and Tab with the bell", Field(5, 10, 8, 3, FieldStyle::Underscored),
       Join({Typed("ab"), {Keys::Enter, Keys::Tab}, Typed("c"), {Keys::Enter}}), KeyCode::Enter, "abc", 2},
      {"minLength 1 refuses an empty field", Field(5, 10, 8, 1, FieldStyle::Plain),
       Join({{Keys::Enter}, Typed("x"), {Keys::Enter}}), KeyCode::Enter, "x", 1},
      {"a full field refuses more with the bell", Field(5, 10, 4, 0, FieldStyle::Underscored),
       Join({Typed("abcdef"), {Keys::Enter}}), KeyCode::Enter, "abcd", 2},
      {"width 0 has no limit", Field(5, 10, 0, 0, FieldStyle::Plain),
       Join({Typed(std::string(100, 'x')), {Keys::Enter}}), KeyCode::Enter, std::string(100, 'x'), 0},
      {"Backspace removes the last character", plain,
       Join({Typed("abc"), {Keys::Backspace}, Typed("d"), {Keys::Enter}}), KeyCode::Enter, "abd", 0},
      {"Backspace on an empty field changes nothing", plain, Join({{Keys::Backspace}, Typed("x"), {Keys::Enter}}),
       KeyCode::Enter, "x", 0},
      {"Esc keeps the text", plain, Join({Typed("ab"), {Keys::Esc}}), KeyCode::Esc, "ab", 0},
      {"Esc ends even below minLength", Field(5, 10, 8, 5, FieldStyle::Underscored), Join({Typed("ab"), {Keys::Esc}}),
       KeyCode::Esc, "ab", 0},
      {"Left keeps the text", plain, Join({Typed("ab"), {Keys::Left}}), KeyCode::Left, "ab", 0},
      {"Up", plain, {Keys::Up}, KeyCode::Up, "", 0},
      {"Right", plain, {Keys::Right}, KeyCode::Right, "", 0},
      {"Down", plain, {Keys::Down}, KeyCode::Down, "", 0},
      {"Ins", plain, {Keys::Ins}, KeyCode::Ins, "", 0},
      {"Del", plain, {Keys::Del}, KeyCode::Del, "", 0},
      {"Home", plain, {Keys::Home}, KeyCode::Home, "", 0},
      {"End", plain, {Keys::End}, KeyCode::End, "", 0},
      {"PgUp", plain, {Keys::PgUp}, KeyCode::PgUp, "", 0},
      {"PgDn", plain, {Keys::PgDn}, KeyCode::PgDn, "", 0},
      {"F1", plain, {Keys::Function(1)}, KeyCode::F1, "", 0},
      {"F10", plain, Join({Typed("q"), {Keys::Function(10)}}), KeyCode::F10, "q", 0},
      {"F11", plain, {Keys::Function(11)}, KeyCode::F11, "", 0},
      {"F12", plain, {Keys::Function(12)}, KeyCode::F12, "", 0},
      {"F1 ends even below minLength",
       Field(5, 10, 8, 5, FieldStyle::Underscored),
       {Keys::Function(1)},
       KeyCode::F1,
       "",
       0},
      {"another scan code is ignored", plain, Join({{Keys::Scan(59)}, Typed("a"), {Keys::Enter}}), KeyCode::Enter, "a",
       0},
      {"another scan code rings only when full", Field(5, 10, 2, 0, FieldStyle::Underscored),
       Join({{Keys::Scan(59)}, Typed("ab"), {Keys::Scan(59), Key("\xE0\x48"), Keys::Enter}}), KeyCode::Enter, "ab", 2},
      {"a key the terminal has and the PC has not is ignored", plain,
       Join({{Keys::Unknown}, Typed("a"), {Keys::Enter}}), KeyCode::Enter, "a", 0},
      {"a log field refuses Ctrl-C, Ctrl-S, Ctrl-Q, Ctrl-Z and A umlaut with the bell", LogField(plain),
       Join({Typed("W6\x03\x13\x11\x1a\x8e"
                   "ABC"),
             {Keys::Enter}}),
       KeyCode::Enter, "W6ABC", 5},
      {"a log field refuses every code outside printable ASCII", LogField(Field(5, 10, 0, 0, FieldStyle::Underscored)),
       Join({Typed("\x01\x1f\x7f\x80\xa0\xff"), {Keys::Enter}}), KeyCode::Enter, "", 6},
      {"a log field takes all of printable ASCII", LogField(Field(5, 10, 0, 0, FieldStyle::Underscored)),
       Join({Typed(" !/09:@AZ[`az{~"), {Keys::Enter}}), KeyCode::Enter, " !/09:@AZ[`az{~", 0},
  };
  for (const KeyCase& c : cases) {
    SCOPED_TRACE(c.name);
    FieldRun r(c.field, c.keys);
    r.field.text = "left over from the last call";
    r.field.key = KeyCode::PgDn;
    r.run();
    EXPECT_EQ(r.field.key, c.key);
    EXPECT_EQ(r.field.text, c.text);
    EXPECT_EQ(r.screen.bellCount(), c.bells);
    EXPECT_TRUE(r.keys.empty()) << "every key was read";
  }
}

TEST(GetField, WritesColumnAndColoursBackIntoTheCallersBlock) {
  struct Case {
    FieldStyle style;
    int col, fg, bg;
    int colAfter, fgAfter, bgAfter;
  };
  const std::vector<Case> cases = {
      {FieldStyle::Plain, 1, 7, 0, 1, 7, 0},
      {FieldStyle::Underscored, 1, 7, 0, 1, 7, 0},
      {FieldStyle::Triangles, 1, 7, 0, 1, 7, 0},
      {FieldStyle::UnderscoredTriangles, 1, 7, 0, 2, 7, 0},
      {FieldStyle::Bracketed, 1, 7, 0, 2, 7, 0},
      {FieldStyle::Angled, 1, 7, 0, 2, 7, 0},
      {FieldStyle::Reverse, 1, 7, 0, 2, 7, 0},
      {FieldStyle::NormalColours, 1, 7, 0, 2, 7, 0},
      {FieldStyle::ReverseBlankNoKey, 1, 7, 0, 2, 7, 0},
      {FieldStyle::Bracketed, 5, 7, 0, 5, 7, 0},
      {FieldStyle::Underscored, 5, 0, 0, 5, 15, 0},
      {FieldStyle::Underscored, 5, 0, 3, 5, 0, 3},
      {FieldStyle::Underscored, 5, 12, 0, 5, 12, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE("style " + std::to_string(static_cast<int>(c.style)) + " at column " + std::to_string(c.col));
    FieldRun r(Field(5, c.col, 4, 0, c.style, c.fg, c.bg), {Keys::Enter});
    r.run();
    EXPECT_EQ(r.field.col, c.colAfter);
    EXPECT_EQ(r.field.fg, c.fgAfter);
    EXPECT_EQ(r.field.bg, c.bgAfter);
  }
}

TEST(GetField, ABlackOnBlackFieldTypesInBrightWhite) {
  FieldRun r(Field(5, 10, 4, 0, FieldStyle::Underscored, 0, 0), Join({Typed("ab"), {Keys::Enter}}));
  r.run();
  EXPECT_EQ(r.screen.cell(5, 10).fg, 15);
  EXPECT_EQ(r.screen.cell(5, 10).bg, 0);
  // The block keeps 15 on 0, so the next call is bright white too.
  r.keys.type("c").press(Keys::Enter);
  r.run();
  EXPECT_EQ(r.screen.cell(5, 10).fg, 15);
}

struct StyleCase {
  FieldStyle style;
  std::string drawn;     // columns 9..13 while waiting for the first key
  std::string finished;  // the same columns after "ab" and Enter
  int fg, bg;            // colours of the field's first cell, while typing and after
};

// A width-3 field at column 10 on row 5, in 14 on 1 where the style uses the field's colours.
TEST(GetField, EveryStyleDrawsItsDecorationAndLeavesOnlyTheText) {
  const std::vector<StyleCase> cases = {
      {FieldStyle::Plain, "     ", " ab  ", 14, 1},
      {FieldStyle::Underscored, " ___ ", " ab  ", 14, 1},
      {FieldStyle::Triangles, "\x10   \x11",
       "\x10"
       "ab \x11",
       14, 1},
      {FieldStyle::UnderscoredTriangles, "\x10___\x11",
       "\x10"
       "ab \x11",
       14, 1},
      {FieldStyle::Bracketed, "[___]", "[ab ]", 14, 1},
      {FieldStyle::Angled, "<___>", "<ab >", 14, 1},
      {FieldStyle::Reverse, " ___ ", " ab  ", 0, 7},
      {FieldStyle::NormalColours, "     ", " ab  ", 7, 0},
      {FieldStyle::NormalColoursToo, "     ", " ab  ", 7, 0},
  };
  for (const StyleCase& c : cases) {
    SCOPED_TRACE("style " + std::to_string(static_cast<int>(c.style)));
    FieldRun r(Field(5, 10, 3, 0, c.style), Join({Typed("ab"), {Keys::Enter}}));
    std::string drawn;
    r.keys.beforeRead = [&](int read) {
      if (read == 1) drawn = r.screen.text(5, 9, 5);
      if (read == 2) {
        EXPECT_EQ(r.screen.cell(5, 10).code, 'a');
        EXPECT_EQ(r.screen.cell(5, 10).fg, c.fg);
        EXPECT_EQ(r.screen.cell(5, 10).bg, c.bg);
      }
    };
    r.run();
    EXPECT_EQ(drawn, c.drawn);
    EXPECT_EQ(r.screen.text(5, 9, 5), c.finished);
    for (int col = 10; col <= 12; ++col) {
      EXPECT_EQ(r.screen.cell(5, col).fg, c.fg) << col;
      EXPECT_EQ(r.screen.cell(5, col).bg, c.bg) << col;
    }
    EXPECT_EQ(r.screen.fg(), 7);
    EXPECT_EQ(r.screen.bg(), 0);
  }
}

TEST(GetField, DecorationsAroundTheFieldTakeItsColours) {
  for (FieldStyle style :
       {FieldStyle::Triangles, FieldStyle::UnderscoredTriangles, FieldStyle::Bracketed, FieldStyle::Angled}) {
    FieldRun r(Field(5, 10, 3, 0, style), {Keys::Enter});
    r.run();
    for (int col : {9, 13}) {
      EXPECT_EQ(r.screen.cell(5, col).fg, 14) << "style " << static_cast<int>(style) << " col " << col;
      EXPECT_EQ(r.screen.cell(5, col).bg, 1) << "style " << static_cast<int>(style) << " col " << col;
    }
  }
  FieldRun reverse(Field(5, 10, 3, 0, FieldStyle::Reverse), {Keys::Enter});
  reverse.run();
  EXPECT_EQ(reverse.screen.cell(5, 9).bg, 7);
  EXPECT_EQ(reverse.screen.cell(5, 13).bg, 7);
}

TEST(GetField, Style9DrawsABlankReverseFieldAndReadsNoKey) {
  FieldRun r(Field(5, 1, 3, 0, FieldStyle::ReverseBlankNoKey));
  r.field.key = KeyCode::F7;
  r.field.text = "old";
  r.screen.printAt(5, 1, "xxxxxx");
  r.run();
  EXPECT_EQ(r.keys.readCount(), 0);
  EXPECT_EQ(r.field.key, KeyCode::F7);
  EXPECT_EQ(r.field.text, "");
  EXPECT_EQ(r.field.col, 2);
  EXPECT_EQ(r.screen.text(5, 1, 6), "     x");
  for (int col = 1; col <= 5; ++col) {
    EXPECT_EQ(r.screen.cell(5, col).fg, 0) << col;
    EXPECT_EQ(r.screen.cell(5, col).bg, 7) << col;
  }
  EXPECT_EQ(r.screen.fg(), 7);
  EXPECT_EQ(r.screen.bg(), 0);
}

TEST(GetField, Style4AtColumn1MovesTheFieldToColumn2) {
  FieldRun r(Field(5, 1, 3, 0, FieldStyle::Bracketed), Join({Typed("ab"), {Keys::Enter}}));
  r.run();
  EXPECT_EQ(r.screen.text(5, 1, 5), "[ab ]");
  EXPECT_EQ(r.field.col, 2);
  // The block keeps column 2 for the next call that does not set it.
  r.field.style = FieldStyle::Underscored;
  r.keys.type("z").press(Keys::Enter);
  r.run();
  EXPECT_EQ(r.screen.text(5, 1, 3), "[z ");
}

TEST(GetField, BackspacePutsTheStylesFillCharacterBack) {
  struct Case {
    FieldStyle style;
    std::string afterBackspace;  // columns 10..13 ("xxxx" before) after "abc" and one Backspace
    int fg, bg;
  };
  const std::vector<Case> cases = {
      {FieldStyle::Plain, "ab x", 14, 1},     {FieldStyle::Underscored, "ab__", 14, 1},
      {FieldStyle::Triangles, "ab x", 14, 1}, {FieldStyle::Angled, "ab__", 14, 1},
      {FieldStyle::Reverse, "ab__", 0, 7},    {FieldStyle::NormalColours, "ab_x", 7, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE("style " + std::to_string(static_cast<int>(c.style)));
    FieldRun r(Field(5, 10, 4, 0, c.style), Join({Typed("abc"), {Keys::Backspace, Keys::Enter}}));
    std::string shown;
    r.keys.beforeRead = [&](int read) {
      if (read == 5) shown = r.screen.text(5, 10, 4);
    };
    r.screen.printAt(5, 10, "xxxx");
    r.run();
    EXPECT_EQ(shown, c.afterBackspace);
    EXPECT_EQ(r.screen.cell(5, 12).fg, c.fg);
    EXPECT_EQ(r.screen.cell(5, 12).bg, c.bg);
  }
}

TEST(GetField, BackspaceOnAnEmptyFieldReprintsTheFirstCell) {
  FieldRun r(Field(5, 10, 4, 0, FieldStyle::Plain), {Keys::Backspace, Keys::Enter});
  r.screen.printAt(5, 10, "xyz");
  std::string shown;
  r.keys.beforeRead = [&](int read) {
    if (read == 2) shown = r.screen.text(5, 10, 3);
  };
  r.run();
  EXPECT_EQ(shown, " yz");
  EXPECT_EQ(r.screen.bellCount(), 0);
}

TEST(GetField, TheUnderscoresAreGoneAfterTheCall) {
  FieldRun r(Field(16, 20, 12, 0, FieldStyle::Underscored), Join({Typed("N0CALL"), {Keys::Enter}}));
  r.run();
  EXPECT_EQ(r.screen.text(16, 20, 12), "N0CALL      ");
  FieldRun escaped(Field(16, 20, 12, 0, FieldStyle::Underscored), Join({Typed("K6"), {Keys::Esc}}));
  escaped.run();
  EXPECT_EQ(escaped.screen.text(16, 20, 12), "K6          ");
}

TEST(GetField, ABlockCursorFollowsTheText) {
  FieldRun r(Field(7, 30, 6, 0, FieldStyle::Underscored), Join({Typed("abc"), {Keys::Backspace, Keys::Enter}}));
  std::vector<int> columns;
  r.keys.beforeRead = [&](int) {
    EXPECT_TRUE(r.screen.cursorVisible());
    EXPECT_EQ(r.screen.cursorShape(), CursorShape::Block);
    EXPECT_EQ(r.screen.cursorRow(), 7);
    columns.push_back(r.screen.cursorCol());
  };
  r.run();
  EXPECT_EQ(columns, (std::vector<int>{30, 31, 32, 33, 32}));
  EXPECT_TRUE(r.screen.cursorVisible());
  EXPECT_EQ(r.screen.cursorCol(), 32);
}

TEST(GetField, AFieldRunningOffTheRowStaysOnTheGrid) {
  FieldRun r(Field(24, 78, 0, 0, FieldStyle::Plain), Join({Typed("abcdef"), {Keys::Backspace, Keys::Enter}}));
  r.run();
  EXPECT_EQ(r.field.text, "abcde");
  EXPECT_EQ(r.screen.text(24, 78, 3), "abc");
  EXPECT_EQ(r.screen.outOfRangeCount(), 0);
}

TEST(GetField, TheEditWatchSeesTheTextAfterEveryKeyThatDoesNotEndTheField) {
  struct WatchCase {
    const char* name;
    KeyList keys;
    std::vector<std::string> seen;
  };
  const std::vector<WatchCase> cases = {
      {"each character", Join({Typed("k6a"), {Keys::Enter}}), {"k", "k6", "k6a"}},
      {"Backspace, also on an empty field",
       Join({{Keys::Backspace}, Typed("ab"), {Keys::Backspace, Keys::Enter}}),
       {"", "a", "ab", "a"}},
      {"a refused key leaves the text as it was", Join({Typed("ab"), {Keys::Enter}}), {"a", "ab", "ab"}},
      {"the ending key is not seen", Join({Typed("w"), {Keys::Esc}}), {"w"}},
  };
  for (const WatchCase& c : cases) {
    SCOPED_TRACE(c.name);
    Screen screen;
    ScriptedKeyboard keys;
    keys.escapesAfterScript = 0;
    for (const Key& key : c.keys) keys.press(key);
    std::vector<std::string> seen;
    FieldCall field;
    KeyInbox inbox;
    Drive(
        GetFieldAt(screen, inbox, field, {16, 20, 12, FieldStyle::Underscored, 15, 0, FieldCharacters::PrintableAscii},
                   [&seen](const std::string& text) { seen.push_back(text); }),
        inbox, keys);
    EXPECT_EQ(seen, c.seen);
  }
}

TEST(GetField, AFieldReadWithoutAWatchDropsTheOneBeforeIt) {
  Screen screen;
  ScriptedKeyboard keys;
  keys.escapesAfterScript = 0;
  for (const Key& key : Join({Typed("a"), {Keys::Enter}, Typed("b"), {Keys::Enter}})) keys.press(key);
  int calls = 0;
  FieldCall shared;
  KeyInbox inbox;
  Drive(GetFieldAt(screen, inbox, shared, {16, 20, 12, FieldStyle::Underscored, 15, 0},
                   [&calls](const std::string&) { ++calls; }),
        inbox, keys);
  Drive(GetFieldAt(screen, inbox, shared, {16, 34, 4, FieldStyle::Underscored, 15, 0}), inbox, keys);
  EXPECT_EQ(calls, 1);
}

TEST(FunctionKeyNumber, NumbersTheTwelveFunctionKeysOnly) {
  const std::vector<std::pair<KeyCode, int>> cases = {
      {KeyCode::F1, 1},    {KeyCode::F5, 5}, {KeyCode::F10, 10}, {KeyCode::F11, 11}, {KeyCode::F12, 12},
      {KeyCode::Enter, 0}, {KeyCode::Up, 0}, {KeyCode::Esc, 0},  {KeyCode::PgDn, 0},
  };
  for (const auto& [key, number] : cases) EXPECT_EQ(FunctionKeyNumber(key), number) << static_cast<int>(key);
}

TEST(ShowMessage, EachKindShowsItsTextAndPromptUntilAKey) {
  struct Case {
    MessageKind kind;
    std::string text;
    std::string shown;  // row 24 while waiting
    int bells;
  };
  const std::string longText(80, 'm');
  auto row = [](const std::string& left, const std::string& prompt) {
    std::string line = left;
    line.resize(59, ' ');
    line += prompt;
    line.resize(80, ' ');
    return line;
  };
  const std::vector<Case> cases = {
      {MessageKind::Note, "Invalid State or County", row("Invalid State or County", "Return to continue "), 0},
      {MessageKind::InvalidEntry, "not shown", row("INVALID ENTRY", "Return to continue "), 1},
      {MessageKind::Problem, "Cannot write KVL.DAT", row("Cannot write KVL.DAT", "Return to recover "), 1},
      {static_cast<MessageKind>(3), "not shown", row("", "Return to continue "), 1},
      {static_cast<MessageKind>(-1), "not shown", row("", "Return to continue "), 1},
      // Only the first 60 characters are printed; the prompt covers the 60th.
      {MessageKind::Note, longText, row(std::string(59, 'm'), "Return to continue "), 0},
      {MessageKind::Problem, longText, row(std::string(59, 'm'), "Return to recover "), 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE("kind " + std::to_string(static_cast<int>(c.kind)) + ": " + c.text.substr(0, 20));
    Screen screen;
    ScriptedKeyboard keys;
    keys.escapesAfterScript = 0;
    keys.type("x");
    std::string shown;
    keys.beforeRead = [&](int) { shown = screen.rowText(24); };
    screen.setColors(15, 0);
    KeyInbox inbox;
    Drive(ShowMessage(screen, inbox, c.text, c.kind), inbox, keys);
    EXPECT_EQ(shown, c.shown);
    EXPECT_EQ(screen.bellCount(), c.bells);
    EXPECT_EQ(keys.readCount(), 1);
    EXPECT_EQ(screen.rowText(24), std::string(80, ' '));
    EXPECT_EQ(screen.cell(24, 1).fg, 15) << "printed in the caller's colours";
    EXPECT_EQ(screen.fg(), 15);
    EXPECT_EQ(screen.outOfRangeCount(), 0);
  }
}

constexpr unsigned char SingleFrame[] = {0xDA, 0xBF, 0xC0, 0xD9, 0xC4, 0xB3};
constexpr unsigned char DoubleFrame[] = {0xC9, 0xBB, 0xC8, 0xBC, 0xCD, 0xBA};

// A box at top 3, left 5, height 4, width 6 titled "Ab": frame on rows 3-7, columns 5-12.
TEST(DrawBox, EachStyleDrawsItsFrameAndTitle) {
  for (int style = 0; style <= 6; ++style) {
    SCOPED_TRACE("style " + std::to_string(style));
    const unsigned char* frame = style <= 2 ? SingleFrame : DoubleFrame;
    const bool blanks = style == 2 || style == 3 || style == 5 || style == 6;
    Screen screen;
    for (int row = 1; row <= 9; ++row) screen.printAt(row, 1, std::string(20, 'x'));
    screen.setColors(14, 1);
    DrawBox(screen, 3, 5, 4, 6, style, "Ab");

    const auto code = [&](int row, int col) { return screen.cell(row, col).code; };
    EXPECT_EQ(code(3, 5), frame[0]);
    EXPECT_EQ(screen.text(3, 6, 2), "Ab");
    for (int col = 8; col <= 11; ++col) EXPECT_EQ(code(3, col), frame[4]) << col;
    EXPECT_EQ(code(3, 12), frame[1]);
    for (int row = 4; row <= 6; ++row) {
      EXPECT_EQ(code(row, 5), frame[5]) << row;
      EXPECT_EQ(code(row, 12), frame[5]) << row;
      EXPECT_EQ(screen.text(row, 6, 6), blanks ? "      " : "xxxxxx") << row;
      EXPECT_EQ(code(row, 4), blanks ? ' ' : 'x') << row;
      EXPECT_EQ(code(row, 13), 'x') << "the blanking stops at the right edge";
    }
    EXPECT_EQ(code(7, 5), frame[2]);
    for (int col = 6; col <= 11; ++col) EXPECT_EQ(code(7, col), frame[4]) << col;
    EXPECT_EQ(code(7, 12), frame[3]);
    EXPECT_EQ(code(2, 5), 'x');
    EXPECT_EQ(code(8, 5), 'x');

    EXPECT_EQ(screen.cell(3, 5).fg, 14);
    EXPECT_EQ(screen.cell(7, 12).bg, 1);
    EXPECT_EQ(screen.cell(3, 6).fg, 0) << "the title is in reverse";
    EXPECT_EQ(screen.cell(3, 6).bg, 7);
    EXPECT_EQ(screen.fg(), 7);
    EXPECT_EQ(screen.bg(), 0);
  }
}

TEST(DrawBox, ATitleLongerThanTheWidthLeavesNoTopLine) {
  Screen screen;
  DrawBox(screen, 3, 5, 2, 3, 5, " Long title ");
  EXPECT_EQ(screen.text(3, 5, 13), "\xC9 Long title ");
  EXPECT_EQ(screen.text(5, 5, 5), "\xC8\xCD\xCD\xCD\xBC");
  EXPECT_EQ(screen.cell(4, 9).code, 0xBA);
}

TEST(DrawBox, AnEmptyTitleLeavesAFullTopLine) {
  Screen screen;
  DrawBox(screen, 7, 15, 4, 37, 5, "");
  EXPECT_EQ(screen.text(7, 15, 39), "\xC9" + std::string(37, '\xCD') + "\xBB");
}

TEST(DrawBox, ABoxAtTheLeftEdgeStaysOnTheGrid) {
  Screen screen;
  DrawBox(screen, 1, 1, 3, 10, 5, " T ");
  EXPECT_EQ(screen.cell(1, 1).code, 0xC9);
  EXPECT_EQ(screen.cell(4, 12).code, 0xBC);
  EXPECT_EQ(screen.outOfRangeCount(), 0);
}

TEST(ShowKeyBar, LabelsStandInNineColumnSlotsBeforeEscExit) {
  struct Case {
    const char* name;
    KeyBar labels;
    int show;
    std::string row;
  };
  const std::vector<Case> cases = {
      {"the main menu",
       {"F1=Log", "F2=Edit", "F3=Setup", "", "F5=Init", "F6=List", "F7=Print", ""},
       1,
       "F1=Log   F2=Edit  F3=Setup          F5=Init  F6=List  F7=Print          ESC=Exit"},
      {"nine characters show eight",
       {"123456789", "", "", "", "", "", "", "ABCDEFGHIJ"},
       1,
       "12345678" + std::string(55, ' ') + "ABCDEFGH " + "ESC=Exit"},
      {"only F3",
       {"", "", "F3=Save", "", "", "", "", ""},
       1,
       std::string(18, ' ') + "F3=Save" + std::string(47, ' ') + "ESC=Exit"},
      {"show 0 is an empty bar", {"F1=Log", "F2=Edit", "", "", "", "", "", ""}, 0, std::string(80, ' ')},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Screen screen;
    ShowKeyBar(screen, c.labels, c.show);
    EXPECT_EQ(screen.rowText(25), c.row);
    for (int col = 1; col <= 80; ++col) {
      EXPECT_EQ(screen.cell(25, col).fg, 0) << col;
      EXPECT_EQ(screen.cell(25, col).bg, 7) << col;
    }
    EXPECT_EQ(screen.fg(), 7);
    EXPECT_EQ(screen.bg(), 0);
  }
}

TEST(Colors, NormalIsWhiteOnBlackAndReverseBlackOnLightGrey) {
  Screen screen;
  ReverseColors(screen);
  EXPECT_EQ(screen.fg(), 0);
  EXPECT_EQ(screen.bg(), 7) << "background 15 is shown as light grey";
  NormalColors(screen);
  EXPECT_EQ(screen.fg(), 7);
  EXPECT_EQ(screen.bg(), 0);
}

}  // namespace
}  // namespace kvl::test
