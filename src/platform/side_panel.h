// The grid right of the 80 x 25 screen on a wider terminal: as many columns as the terminal
// has beyond 80 and all of its rows, none on a terminal of 80 columns or fewer.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/screen.h"

namespace kvl {

class SidePanel {
 public:
  SidePanel() = default;
  SidePanel(const SidePanel&) = delete;
  SidePanel& operator=(const SidePanel&) = delete;

  int cols() const { return cols_; }
  int rows() const { return rows_; }

  // A new size leaves every cell blank and asks for the panel to be drawn again.
  void resize(int cols, int rows);
  // Run after every resize, so the panel is drawn for its new size at once; empty to stop.
  void onResize(std::function<void()> redraw) { redraw_ = std::move(redraw); }

  // Rows and columns count from 1; what falls outside the grid is dropped. Only cells that
  // change count as a change, so drawing the same panel again flushes nothing.
  void printAt(int row, int col, std::string_view text, int fg, int bg = 0);
  void clear();

  // A blank cell for a position outside the grid.
  Cell cell(int row, int col) const;
  // The character codes of `length` cells from (row, col), cut at the last column.
  std::string text(int row, int col, int length) const;
  std::string rowText(int row) const { return text(row, 1, cols_); }

  std::uint64_t changeCount() const { return changes_; }

 private:
  void put(int row, int col, const Cell& cell);

  int cols_ = 0;
  int rows_ = 0;
  std::vector<Cell> cells_;
  std::function<void()> redraw_;
  std::uint64_t changes_ = 0;
};

}  // namespace kvl
