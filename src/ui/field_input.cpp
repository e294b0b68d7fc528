// GetField, the one line editor every screen reads through, and the shared screen services:
// the titled frame, the row-25 key bar and the two colour settings.
#include "ui/field_input.h"

#include <algorithm>
#include <optional>
#include <utility>

namespace kvl {

namespace {

// Edits a line of text in place on the character grid and paints the frames and bars around it.
// GetField draws the field, then feeds keys from the inbox to EditWithKey, which changes the text
// and the screen together until a key ends the input. The FieldCall carries the request in and the
// result out: its text and key hold the answer. GetField, DrawBox and ShowKeyBar leave the normal
// colours set, so a caller wanting others sets them again afterwards.
constexpr int KeyBarRow = 25;
// One more than the longest label, so a blank stays between neighbours; eight slots fill columns 1
// to 72, just short of the exit label.
constexpr int KeyBarSlot = 9;
constexpr std::size_t KeyBarLabelLength = 8;
constexpr int KeyBarExitCol = 73;

constexpr unsigned char Backspace = 8, Tab = 9, Enter = 13, Esc = 27;
constexpr unsigned char FirstFunctionKey = 129, LastFunctionKey = 138, F11Key = 158, F12Key = 159;
constexpr char RightTriangle = 16, LeftTriangle = 17;

// Prints what falls on the grid: a field or frame that touches column 0 or row 0 loses
// that cell instead of being pushed onto its neighbour.
void PrintClipped(Screen& screen, int row, int col, std::string_view text) {
  if (row < 1 || row > Screen::Rows || col > Screen::Cols) return;
  if (col < 1) {
    const auto cut = static_cast<std::size_t>(1 - col);
    // Text wholly left of the grid is dropped here, as remove_prefix may not cut more than there
    // is. With col 0, "[___]" loses its bracket and the rest starts in column 1.
    if (cut >= text.size()) return;
    text.remove_prefix(cut);
    col = 1;
  }
  screen.printAt(row, col, text);
}

// A negative count gives an empty string; cast unclamped to size_t it would ask for an enormous
// one. DrawBox relies on this when a title is wider than the box.
std::string Repeated(char code, int count) { return std::string(static_cast<std::size_t>(std::max(count, 0)), code); }

bool TypesInFieldColours(FieldStyle style) { return style >= FieldStyle::Plain && style <= FieldStyle::Angled; }
bool UsesReverseColours(FieldStyle style) {
  return style == FieldStyle::Reverse || style == FieldStyle::ReverseBlankNoKey;
}
// Backspace puts this character back in the freed cell, so it has to match what DrawDecoration
// laid down for the style.
char FillCharacter(FieldStyle style) {
  return style == FieldStyle::Plain || style == FieldStyle::Triangles ? ' ' : '_';
}
// Styles that draw a character left of the field need a column for it.
bool MovesOffColumnOne(FieldStyle style) { return style >= FieldStyle::UnderscoredTriangles; }

// Marks beside the field lie outside its width: at column 10 with width 5 the brackets stand in
// columns 9 and 15. Plain has no case of its own and draws nothing.
void DrawDecoration(Screen& screen, const FieldCall& f) {
  const std::string fill = Repeated('_', f.width);
  const std::string blanks = Repeated(' ', f.width);
  switch (f.style) {
    case FieldStyle::Underscored:
      PrintClipped(screen, f.row, f.col, fill);
      break;
    case FieldStyle::Triangles:
      PrintClipped(screen, f.row, f.col - 1, std::string(1, RightTriangle));
      PrintClipped(screen, f.row, f.col + f.width, std::string(1, LeftTriangle));
      break;
    case FieldStyle::UnderscoredTriangles:
      PrintClipped(screen, f.row, f.col - 1, RightTriangle + fill + LeftTriangle);
      break;
    case FieldStyle::Bracketed:
      PrintClipped(screen, f.row, f.col - 1, "[" + fill + "]");
      break;
    case FieldStyle::Angled:
      PrintClipped(screen, f.row, f.col - 1, "<" + fill + ">");
      break;
    case FieldStyle::Reverse:
      PrintClipped(screen, f.row, f.col - 1, " " + fill + " ");
      break;
    case FieldStyle::ReverseBlankNoKey:
      PrintClipped(screen, f.row, f.col - 1, " " + blanks + " ");
      break;
    default:
      break;
  }
}

// The cursor sits after the text; past column 80 it waits in the last column.
int CursorColumn(const FieldCall& f) { return std::min(f.col + static_cast<int>(f.text.size()), Screen::Cols); }

// A width of 0 or less sets no limit on the text.
bool FieldFull(const FieldCall& f) { return f.width > 0 && static_cast<int>(f.text.size()) >= f.width; }

// The character is taken unsigned, so codes from 128 up compare as large numbers and not as
// negative ones.
bool FieldTakes(const FieldCall& f, unsigned char ch) {
  return f.characters == FieldCharacters::Any || (ch >= 32 && ch <= 126);
}

// The second byte of a key whose first byte is NUL, as PC keyboards report the cursor and editing
// keys.
std::optional<KeyCode> ScanCodeKey(unsigned char scanCode) {
  switch (scanCode) {
    case 71:
      return KeyCode::Home;
    case 72:
      return KeyCode::Up;
    case 73:
      return KeyCode::PgUp;
    case 75:
      return KeyCode::Left;
    case 77:
      return KeyCode::Right;
    case 79:
      return KeyCode::End;
    case 80:
      return KeyCode::Down;
    case 81:
      return KeyCode::PgDn;
    case 82:
      return KeyCode::Ins;
    case 83:
      return KeyCode::Del;
    default:
      return std::nullopt;
  }
}

std::optional<KeyCode> FunctionKey(unsigned char code) {
  // F1 to F10 have the KeyCode values 1 to 10, which FunctionKeyNumber relies on too: 131 gives 3,
  // F3.
  if (code >= FirstFunctionKey && code <= LastFunctionKey) return static_cast<KeyCode>(code - 128);
  if (code == F11Key) return KeyCode::F11;
  if (code == F12Key) return KeyCode::F12;
  return std::nullopt;
}

// One key of the editing loop; gives the KeyCode when the key ends the input.
std::optional<KeyCode> EditWithKey(Screen& screen, FieldCall& f, const Key& key) {
  if (key.empty()) return std::nullopt;
  if (key.size() >= 2) {
    if (key[0] == '\0') {
      if (std::optional<KeyCode> code = ScanCodeKey(static_cast<unsigned char>(key[1]))) return code;
    }
    // A key the field has no use for: treated as a character with nothing to add.
    if (FieldFull(f)) screen.bell();
    return std::nullopt;
  }
  const auto ch = static_cast<unsigned char>(key[0]);
  if (ch == Backspace) {
    if (!f.text.empty()) f.text.pop_back();
    // The length is already the shortened one, so this is the erased character's cell: "AB" at
    // column 10 becomes "A" and column 11 is refilled.
    PrintClipped(screen, f.row, f.col + static_cast<int>(f.text.size()), std::string(1, FillCharacter(f.style)));
    return std::nullopt;
  }
  // Comes before the character check, which would refuse these codes or, in a field that takes
  // anything, add them to the text.
  if (std::optional<KeyCode> code = FunctionKey(ch)) return code;
  if (ch == Esc) return KeyCode::Esc;
  if (ch == Enter || ch == Tab) {
    // The minimum length holds back only Enter and Tab; Esc, function and cursor keys end the
    // input with a text of any length.
    if (f.minLength <= 0 || static_cast<int>(f.text.size()) >= f.minLength) return KeyCode::Enter;
    screen.bell();
    return std::nullopt;
  }
  if (!FieldTakes(f, ch)) {
    screen.bell();
    return std::nullopt;
  }
  if (FieldFull(f)) {
    screen.bell();
    // The text stays as it is; the callback gets the character that found no room, and only one
    // the field would have taken.
    if (f.onFull) f.onFull(static_cast<char>(ch));
    return std::nullopt;
  }
  // Printed before it is appended, because the column comes from the length of the text so far.
  PrintClipped(screen, f.row, f.col + static_cast<int>(f.text.size()), std::string(1, static_cast<char>(ch)));
  f.text += static_cast<char>(ch);
  return std::nullopt;
}

// The field's fill characters go; brackets and the cells beside the field stay.
void RedrawTypedText(Screen& screen, const FieldCall& f) {
  PrintClipped(screen, f.row, f.col, Repeated(' ', f.width));
  PrintClipped(screen, f.row, f.col, f.text);
  NormalColors(screen);
}

}  // namespace

// Gives 0 for a key that is not a function key.
int FunctionKeyNumber(KeyCode key) {
  const int code = static_cast<int>(key);
  if (code >= 1 && code <= 10) return code;
  if (key == KeyCode::F11) return 11;
  if (key == KeyCode::F12) return 12;
  return 0;
}

// A coroutine that keeps references to the screen, the inbox and the call while it waits, so all
// three must outlive the task.
Task<> GetField(Screen& screen, KeyInbox& keys, FieldCall& f) {
  if (f.fg == Colour::Black && f.bg == Colour::Black) f.fg = Colour::White;
  NormalColors(screen);
  // The start text is moved out, so using the same FieldCall again does not bring it back.
  f.text = std::exchange(f.startText, {});
  if (MovesOffColumnOne(f.style) && f.col == 1) f.col = 2;

  if (TypesInFieldColours(f.style))
    screen.setColors(f.fg, f.bg);
  else if (UsesReverseColours(f.style))
    ReverseColors(screen);
  DrawDecoration(screen, f);
  if (!f.text.empty()) PrintClipped(screen, f.row, f.col, f.text);
  // This style only shows its text: no key is read and f.key keeps the value it had.
  if (f.style == FieldStyle::ReverseBlankNoKey) {
    RedrawTypedText(screen, f);
    co_return;
  }

  auto placeCursor = [&screen, &f] {
    // Set again before each key, since a callback may have drawn in other colours.
    if (TypesInFieldColours(f.style)) screen.setColors(f.fg, f.bg);
    screen.moveTo(f.row, CursorColumn(f));
    screen.showCursor(true, CursorShape::Block);
  };
  const NewsWatch onNews = [&screen, &f, placeCursor] {
    if (!f.onNews) return;
    // News can arrive in the middle of an edit, so the colours and then the cursor are put back
    // after the callback has drawn.
    const int fg = screen.fg(), bg = screen.bg();
    f.onNews(f.text);
    screen.setColors(fg, bg);
    placeCursor();
  };
  for (;;) {
    placeCursor();
    const Key key = co_await keys.next(&onNews);
    if (std::optional<KeyCode> ending = EditWithKey(screen, f, key)) {
      f.key = *ending;
      break;
    }
    // Runs after every key that does not end the input, also one that left the text unchanged.
    if (f.onEdit) f.onEdit(f.text);
  }
  RedrawTypedText(screen, f);
}

// The width counts the cells between the sides, while the height is the distance from top to
// bottom row: top 5, left 10, height 4, width 20 puts the corners in columns 10 and 31 and rows 5
// and 9, with three rows inside. The frame is drawn in the colours the caller has set.
void DrawBox(Screen& screen, int top, int left, int height, int width, int style, std::string_view title) {
  struct Frame {
    char topLeft, topRight, bottomLeft, bottomRight, horizontal, vertical;
  };
  static constexpr Frame Single{'\xDA', '\xBF', '\xC0', '\xD9', '\xC4', '\xB3'};
  static constexpr Frame Double{'\xC9', '\xBB', '\xC8', '\xBC', '\xCD', '\xBA'};
  const Frame& frame = style <= 2 ? Single : Double;
  const int bottom = top + height;
  const int right = left + width + 1;

  if (style == 2 || style == 3 || style == 5 || style == 6) {
    // Clears one column left of the frame as well, through to its right side.
    for (int row = top; row <= bottom; ++row) PrintClipped(screen, row, left - 1, Repeated(' ', width + 3));
  }
  const int titleLength = static_cast<int>(title.size());
  PrintClipped(screen, top, left, std::string(1, frame.topLeft));
  // The line starts after the space left for the title, which is printed last, in reverse colours.
  PrintClipped(screen, top, left + titleLength + 1, Repeated(frame.horizontal, width - titleLength));
  PrintClipped(screen, top, right, std::string(1, frame.topRight));
  for (int row = top + 1; row < bottom; ++row) {
    PrintClipped(screen, row, left, std::string(1, frame.vertical));
    PrintClipped(screen, row, right, std::string(1, frame.vertical));
  }
  PrintClipped(screen, bottom, left, frame.bottomLeft + Repeated(frame.horizontal, width) + frame.bottomRight);

  ReverseColors(screen);
  PrintClipped(screen, top, left + 1, title);
  NormalColors(screen);
}

void ShowKeyBar(Screen& screen, const KeyBar& labels, int show) {
  // A full row of blanks, so the print below also wipes the previous bar; with show at 0 an empty
  // reverse bar remains.
  std::string line(Screen::Cols, ' ');
  if (show != 0) {
    for (std::size_t i = 0; i < labels.size(); ++i) {
      const std::string_view label =
          std::string_view(labels[i]).substr(0, std::min(labels[i].size(), KeyBarLabelLength));
      // Replaces as many characters as it inserts, which keeps the line one row long; the third
      // label starts at index 18, column 19.
      line.replace(i * KeyBarSlot, label.size(), label);
    }
    line.replace(KeyBarExitCol - 1, 8, "ESC=Exit");
  }
  ReverseColors(screen);
  screen.printAt(KeyBarRow, 1, line);
  NormalColors(screen);
}

void NormalColors(Screen& screen) { screen.setColors(Colour::LightGray, Colour::Black); }
void ReverseColors(Screen& screen) { screen.setColors(Colour::Black, Colour::White); }

// The place and callbacks come by value, so they live as long as the coroutine. The start text is
// not touched: the caller sets it in the field beforehand.
Task<> GetFieldAt(Screen& screen, KeyInbox& keys, FieldCall& field, FieldPlace place, FieldEditWatch onEdit,
                  FieldFullWatch onFull, FieldNewsWatch onNews) {
  field.row = place.row;
  field.col = place.col;
  field.width = place.width;
  field.minLength = 0;
  field.style = place.style;
  field.fg = place.fg;
  field.bg = place.bg;
  field.characters = place.characters;
  field.onEdit = std::move(onEdit);
  field.onFull = std::move(onFull);
  field.onNews = std::move(onNews);
  co_await GetField(screen, keys, field);
}

}  // namespace kvl
