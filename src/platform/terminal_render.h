// What the terminal should show for the grid and the side panel, worked out without a
// terminal: the glyph and colours of every cell, the cells that changed, the cursor and the
// too-small notice.
#pragma once

#include <array>
#include <optional>
#include <string>
#include <vector>

#include "platform/screen.h"
#include "platform/side_panel.h"

namespace kvl {

// What the terminal can do with colour: 16 foregrounds, 8 (bright ones drawn bold), or none.
enum class TerminalColors { Sixteen, Eight, None };

// One cell as the terminal draws it. Colours are the terminal's numbers (red is 1, blue 4),
// 0..15 for the foreground with Sixteen, 0..7 otherwise.
struct TerminalCell {
  char32_t glyph = U' ';
  int fg = 7;
  int bg = 0;
  bool bold = false;
  bool reverse = false;
  bool operator==(const TerminalCell&) const = default;
};

using TerminalImage = std::array<TerminalCell, Screen::Rows * Screen::Cols>;

struct TerminalCellUpdate {
  int row;  // 1..25 on the screen, 1.. on the side panel
  int col;  // 1..80 on the screen, 81.. on the side panel
  TerminalCell cell;
  bool operator==(const TerminalCellUpdate&) const = default;
};

// Visibility as curses counts it: 0 hidden, 1 normal (an underline), 2 very visible (a block).
struct TerminalCursor {
  int row;  // 1..25
  int col;  // 1..80
  int visibility;
  bool operator==(const TerminalCursor&) const = default;
};

TerminalCell RenderCell(const Cell& cell, TerminalColors colors);
TerminalImage RenderImage(const Screen& screen, TerminalColors colors);

// The cells to draw so that a terminal showing `shown` shows `wanted`; every cell when what
// it shows is not known (the first frame, after a resize).
std::vector<TerminalCellUpdate> ChangedCells(const std::optional<TerminalImage>& shown, const TerminalImage& wanted);

TerminalCursor CursorFor(const Screen& screen);

// The side panel as the terminal's cells, row by row.
struct TerminalPanelImage {
  int cols = 0;
  std::vector<TerminalCell> cells;
  bool operator==(const TerminalPanelImage&) const = default;
};

struct SidePanelSize {
  int cols;
  int rows;
  bool operator==(const SidePanelSize&) const = default;
};
// The panel of a terminal of cols x rows: the columns right of the screen, from the top row to
// the bottom one; none when the terminal is no wider than the screen or cannot show it.
SidePanelSize SidePanelSizeFor(int cols, int rows);

TerminalPanelImage RenderPanel(const SidePanel& panel, TerminalColors colors);
// As ChangedCells, in the terminal's rows and columns: the panel's first column is 81.
std::vector<TerminalCellUpdate> ChangedPanelCells(const std::optional<TerminalPanelImage>& shown,
                                                  const TerminalPanelImage& wanted);

bool TerminalFitsGrid(int cols, int rows);
// The notice shown instead of the grid on a terminal that is too small, wrapped into lines
// of at most `cols` characters, no more lines than `rows`.
std::vector<std::string> SizeNotice(int cols, int rows);

}  // namespace kvl
