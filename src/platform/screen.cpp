// The text grid: clipping, colours and the cursor rules every screen relies on.
#include "platform/screen.h"

#include <algorithm>

namespace kvl {

Screen::Screen() { clear(); }

void Screen::clear() {
  for (auto& row : cells_) row.fill(styled(' '));
  row_ = 1;
  col_ = 1;
  changed();
}

void Screen::setColors(int fg, int bg) {
  // Masking wraps a number out of range rather than clamping it: background 9 becomes 1.
  fg_ = fg & 15;
  bg_ = bg & 7;
  bold_ = false;
}

void Screen::moveTo(int row, int col) {
  // One call adds at most one to the count, even when both row and column are off the grid.
  if (row < 1 || row > Rows || col < 1 || col > Cols) ++outOfRange_;
  row_ = std::clamp(row, 1, Rows);
  col_ = std::clamp(col, 1, Cols);
  ++changes_;
}

void Screen::print(std::string_view text) {
  for (char ch : text) {
    if (ch == '\a') {
      bell();
      continue;
    }
    // Once column 80 is filled, col_ is 81 and further characters are skipped; the loop still runs
    // to the end so that a later byte 7 rings.
    if (col_ > Cols) continue;
    cells_[row_ - 1][col_ - 1] = styled(static_cast<unsigned char>(ch));
    ++col_;
  }
  // The observer runs once for the whole text, not per character, apart from a run for each bell.
  changed();
}

void Screen::printLine(std::string_view text) {
  print(text);
  row_ = std::min(row_ + 1, Rows);
  col_ = 1;
}

void Screen::printAt(int row, int col, std::string_view text) {
  moveTo(row, col);
  print(text);
}

void Screen::printRepeated(char code, int count) {
  // A negative count would turn into a huge size_t, so it is raised to 0 and prints nothing.
  print(std::string(static_cast<std::size_t>(std::max(count, 0)), code));
}

void Screen::showCursor(bool visible, CursorShape shape) {
  cursorVisible_ = visible;
  cursorShape_ = shape;
  ++changes_;
}

Cell Screen::styled(unsigned char code) const {
  return Cell{code, static_cast<std::uint8_t>(fg_), static_cast<std::uint8_t>(bg_), bold_};
}

void Screen::changed() {
  ++changes_;
  if (onChange_) onChange_();
}

const Cell& Screen::cell(int row, int col) const {
  return cells_[std::clamp(row, 1, Rows) - 1][std::clamp(col, 1, Cols) - 1];
}

std::string Screen::text(int row, int col, int length) const {
  std::string out;
  // Asking for 10 cells from column 78 gives 3.
  for (int c = col; c < col + length && c <= Cols; ++c) out += static_cast<char>(cell(row, c).code);
  return out;
}

}  // namespace kvl
