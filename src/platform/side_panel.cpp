// The side panel's cells; a blank cell is grey on black, as the terminal shows beyond the screen.
#include "platform/side_panel.h"

#include <algorithm>

namespace kvl {

void SidePanel::resize(int cols, int rows) {
  cols_ = std::max(cols, 0);
  // Without columns the rows are zero too, so an absent panel is 0 x 0 and every put is dropped.
  rows_ = cols_ > 0 ? std::max(rows, 0) : 0;
  cells_.assign(static_cast<std::size_t>(cols_ * rows_), Cell{});
  ++changes_;
  // The cells already have their new size here, so the callback can print at once.
  if (redraw_) redraw_();
}

void SidePanel::put(int row, int col, const Cell& cell) {
  if (row < 1 || row > rows_ || col < 1 || col > cols_) return;
  Cell& target = cells_[static_cast<std::size_t>((row - 1) * cols_ + (col - 1))];
  if (target == cell) return;
  target = cell;
  ++changes_;
}

void SidePanel::printAt(int row, int col, std::string_view text, int fg, int bg) {
  for (char ch : text) {
    // The column advances even when put drops the character: text starting at column -1 shows from
    // its third character, at column 1.
    put(row, col++,
        Cell{static_cast<unsigned char>(ch), static_cast<std::uint8_t>(fg & 15), static_cast<std::uint8_t>(bg & 7)});
  }
}

void SidePanel::clear() {
  for (int row = 1; row <= rows_; ++row) {
    // Going through put leaves the change count alone where a cell is already blank.
    for (int col = 1; col <= cols_; ++col) put(row, col, Cell{});
  }
}

Cell SidePanel::cell(int row, int col) const {
  if (row < 1 || row > rows_ || col < 1 || col > cols_) return Cell{};
  // Rows lie one after another: with 40 columns, row 2, column 3 is index 42.
  return cells_[static_cast<std::size_t>((row - 1) * cols_ + (col - 1))];
}

std::string SidePanel::text(int row, int col, int length) const {
  std::string out;
  for (int c = col; c < col + length && c <= cols_; ++c) out += static_cast<char>(cell(row, c).code);
  return out;
}

}  // namespace kvl
