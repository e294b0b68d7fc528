// The 80 x 25 text screen as a grid of cells; all drawing goes through it and tests read it back.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <utility>

namespace kvl {

// The sixteen colours of the PC text palette by their numbers; a background is one of the first eight.
namespace Colour {
inline constexpr int Black = 0;
inline constexpr int Blue = 1;
inline constexpr int Green = 2;
inline constexpr int Cyan = 3;
inline constexpr int Red = 4;
inline constexpr int Magenta = 5;
inline constexpr int Brown = 6;
inline constexpr int LightGray = 7;
inline constexpr int DarkGray = 8;
inline constexpr int LightBlue = 9;
inline constexpr int LightGreen = 10;
inline constexpr int LightCyan = 11;
inline constexpr int LightRed = 12;
inline constexpr int LightMagenta = 13;
inline constexpr int Yellow = 14;
inline constexpr int White = 15;
}  // namespace Colour

struct Cell {
  unsigned char code = ' ';             // character code of the PC character set (CP437)
  std::uint8_t fg = Colour::LightGray;  // 0..15
  std::uint8_t bg = Colour::Black;      // 0..7
  bool bold = false;                    // drawn bold whatever the terminal's colours
  bool operator==(const Cell&) const = default;
};

enum class CursorShape { Underline, Block };

class Screen {
 public:
  static constexpr int Rows = 25;
  static constexpr int Cols = 80;

  Screen();

  // Fills every cell with a blank in the current colours and homes the cursor.
  void clear();

  // The colours of what is printed from now on, in normal weight.
  void setColors(int fg, int bg);
  // What is printed from now on is bold too, until the next setColors.
  void setBold(bool bold) { bold_ = bold; }
  int fg() const { return fg_; }
  int bg() const { return bg_; }
  bool bold() const { return bold_; }

  // Rows and columns count from 1. A position off the grid is clamped onto it and
  // counted, so tests can prove that nothing is ever drawn outside 80 x 25.
  void moveTo(int row, int col);
  int cursorRow() const { return row_; }
  int cursorCol() const { return col_; }

  // Writes bytes at the cursor in the current colours and moves the cursor on; text
  // past column 80 is dropped (no wrap, no scroll). Byte 7 rings the bell instead.
  void print(std::string_view text);
  // print, then the cursor goes to column 1 of the next row (it stays on row 25).
  void printLine(std::string_view text);
  void printAt(int row, int col, std::string_view text);
  void printRepeated(char code, int count);

  void showCursor(bool visible, CursorShape shape = CursorShape::Block);
  bool cursorVisible() const { return cursorVisible_; }
  CursorShape cursorShape() const { return cursorShape_; }

  void bell() {
    ++bells_;
    changed();
  }
  int bellCount() const { return bells_; }

  const Cell& cell(int row, int col) const;
  // The character codes of `length` cells from (row, col), cut at column 80.
  std::string text(int row, int col, int length) const;
  std::string rowText(int row) const { return text(row, 1, Cols); }

  // Grows on every change: a renderer redraws only when it moved.
  std::uint64_t changeCount() const { return changes_; }
  int outOfRangeCount() const { return outOfRange_; }
  // Runs after every change of the cells, so that a long step that never waits for a key
  // still reaches the terminal; the one who draws the grid sets it. A move of the cursor
  // alone does not run it: the text written there comes next and is shown with it.
  void onChange(std::function<void()> observer) { onChange_ = std::move(observer); }

 private:
  std::array<std::array<Cell, Cols>, Rows> cells_{};
  int fg_ = Colour::LightGray;
  int bg_ = Colour::Black;
  bool bold_ = false;
  int row_ = 1;
  int col_ = 1;  // may be Cols + 1 after printing into the last column
  bool cursorVisible_ = true;
  CursorShape cursorShape_ = CursorShape::Underline;
  int bells_ = 0;
  int outOfRange_ = 0;
  std::uint64_t changes_ = 0;
  std::function<void()> onChange_;

  void changed();
  // A cell of `code` in the colours and weight in effect.
  Cell styled(unsigned char code) const;
};

}  // namespace kvl
