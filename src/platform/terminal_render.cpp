// The PC's 16 text colours in the terminal's numbering, and the grid as the terminal's cells.
#include "platform/terminal_render.h"

#include <algorithm>
#include <string>

#include "platform/cp437.h"

namespace kvl {
namespace {

// PC colour 0..7 (black, blue, green, cyan, red, magenta, brown, grey) to the terminal's
// (black, red, green, yellow, blue, magenta, cyan, white).
constexpr std::array<int, 8> TerminalColorOf = {0, 4, 2, 6, 1, 5, 3, 7};

std::string Size(int cols, int rows) { return std::to_string(cols) + " x " + std::to_string(rows); }

// Lines of whole pieces, each line at most `width` characters; a piece wider than a line
// is cut.
std::vector<std::string> WrapPieces(const std::vector<std::string>& pieces, int width) {
  std::vector<std::string> lines;
  std::string line;
  for (const std::string& piece : pieces) {
    if (!line.empty() && static_cast<int>(line.size() + 1 + piece.size()) > width) {
      lines.push_back(line);
      line.clear();
    }
    if (!line.empty()) line += ' ';
    line += piece;
  }
  if (!line.empty()) lines.push_back(line);
  for (auto& each : lines) each.resize(std::min<std::size_t>(each.size(), static_cast<std::size_t>(width)));
  return lines;
}

}  // namespace

TerminalCell RenderCell(const Cell& cell, TerminalColors colors) {
  const bool bright = cell.fg >= 8;
  const int fg = TerminalColorOf[cell.fg & 7];
  const int bg = TerminalColorOf[cell.bg & 7];
  const char32_t glyph = Cp437ToUnicode(cell.code);
  switch (colors) {
    case TerminalColors::Sixteen:
      return TerminalCell{glyph, bright ? fg + 8 : fg, bg, cell.bold, false};
    case TerminalColors::Eight:
      return TerminalCell{glyph, fg, bg, bright || cell.bold, false};
    case TerminalColors::None:
      break;
  }
  // Without colour the best stand-ins are bold for bright text and reverse for a light
  // background such as the key bar's.
  return TerminalCell{glyph, 7, 0, bright || cell.bold, cell.bg != 0};
}

TerminalImage RenderImage(const Screen& screen, TerminalColors colors) {
  TerminalImage image;
  for (int row = 1; row <= Screen::Rows; ++row) {
    for (int col = 1; col <= Screen::Cols; ++col) {
      image[(row - 1) * Screen::Cols + (col - 1)] = RenderCell(screen.cell(row, col), colors);
    }
  }
  return image;
}

std::vector<TerminalCellUpdate> ChangedCells(const std::optional<TerminalImage>& shown, const TerminalImage& wanted) {
  std::vector<TerminalCellUpdate> updates;
  for (std::size_t i = 0; i < wanted.size(); ++i) {
    if (shown && (*shown)[i] == wanted[i]) continue;
    const int row = static_cast<int>(i) / Screen::Cols + 1;
    const int col = static_cast<int>(i) % Screen::Cols + 1;
    updates.push_back({row, col, wanted[i]});
  }
  return updates;
}

TerminalCursor CursorFor(const Screen& screen) {
  // After printing into column 80 the grid's cursor stands just past the edge.
  const int col = std::min(screen.cursorCol(), static_cast<int>(Screen::Cols));
  int visibility = 0;
  if (screen.cursorVisible()) visibility = screen.cursorShape() == CursorShape::Block ? 2 : 1;
  return TerminalCursor{screen.cursorRow(), col, visibility};
}

SidePanelSize SidePanelSizeFor(int cols, int rows) {
  if (!TerminalFitsGrid(cols, rows) || cols == Screen::Cols) return {0, 0};
  return {cols - Screen::Cols, rows};
}

TerminalPanelImage RenderPanel(const SidePanel& panel, TerminalColors colors) {
  TerminalPanelImage image{panel.cols(), {}};
  image.cells.reserve(static_cast<std::size_t>(panel.cols() * panel.rows()));
  for (int row = 1; row <= panel.rows(); ++row) {
    for (int col = 1; col <= panel.cols(); ++col) image.cells.push_back(RenderCell(panel.cell(row, col), colors));
  }
  return image;
}

std::vector<TerminalCellUpdate> ChangedPanelCells(const std::optional<TerminalPanelImage>& shown,
                                                  const TerminalPanelImage& wanted) {
  // What a terminal of another size showed says nothing about this one's cells.
  const bool known = shown && shown->cols == wanted.cols && shown->cells.size() == wanted.cells.size();
  std::vector<TerminalCellUpdate> updates;
  for (std::size_t i = 0; i < wanted.cells.size(); ++i) {
    if (known && shown->cells[i] == wanted.cells[i]) continue;
    const int row = static_cast<int>(i) / wanted.cols + 1;
    const int col = static_cast<int>(i) % wanted.cols + 1;
    updates.push_back({row, Screen::Cols + col, wanted.cells[i]});
  }
  return updates;
}

bool TerminalFitsGrid(int cols, int rows) { return cols >= Screen::Cols && rows >= Screen::Rows; }

std::vector<std::string> SizeNotice(int cols, int rows) {
  // A size stays in one piece, so that "80 x 25" is never split over two lines.
  const std::vector<std::string> pieces = {"KVL",  "needs", "a",     "terminal",
                                           "of",   "at",    "least", Size(Screen::Cols, Screen::Rows) + ";",
                                           "this", "one",   "is",    Size(cols, rows) + "."};
  std::vector<std::string> lines = WrapPieces(pieces, std::max(cols, 1));
  if (static_cast<int>(lines.size()) > rows) lines.resize(static_cast<std::size_t>(std::max(rows, 0)));
  return lines;
}

}  // namespace kvl
