// The grid as the terminal shows it: colours by terminal, the cells to redraw, the cursor
// and the notice on a terminal too small for the grid.
#include <gtest/gtest.h>

#include <string>

#include "platform/terminal_render.h"

namespace kvl {
namespace {

struct ColourCase {
  int fg, bg;
  TerminalColors colors;
  int terminalFg, terminalBg;
  bool bold, reverse;
};

TEST(TerminalRenderTest, MapsThePcColoursToTheTerminals) {
  using enum TerminalColors;
  const std::vector<ColourCase> cases = {
      {7, 0, Sixteen, 7, 0, false, false},    // normal colours
      {15, 0, Sixteen, 15, 0, false, false},  // bright white
      {0, 7, Sixteen, 0, 7, false, false},    // the key bar's reverse colours
      {1, 4, Sixteen, 4, 1, false, false},    // PC blue is the terminal's 4, PC red its 1
      {14, 3, Sixteen, 11, 6, false, false},  // yellow (bright brown) on cyan
      {6, 5, Sixteen, 3, 5, false, false},    // brown on magenta
      {15, 0, Eight, 7, 0, true, false},      // bright as bold with only eight colours
      {9, 2, Eight, 4, 2, true, false},      {8, 0, Eight, 0, 0, true, false}, {7, 1, Eight, 7, 4, false, false},
      {15, 0, None, 7, 0, true, false},      {0, 7, None, 7, 0, false, true},  // a light background shows reversed
      {7, 0, None, 7, 0, false, false},
  };
  for (const ColourCase& c : cases) {
    const TerminalCell cell =
        RenderCell(Cell{'X', static_cast<std::uint8_t>(c.fg), static_cast<std::uint8_t>(c.bg)}, c.colors);
    EXPECT_EQ(cell, (TerminalCell{U'X', c.terminalFg, c.terminalBg, c.bold, c.reverse}))
        << c.fg << " on " << c.bg << " with colours " << static_cast<int>(c.colors);
  }
}

// Bold goes with the cell to every terminal and leaves its colours as they are.
TEST(TerminalRenderTest, ABoldCellIsBoldOnEveryTerminal) {
  using enum TerminalColors;
  const std::vector<ColourCase> cases = {
      {15, 1, Sixteen, 15, 4, true, false}, {7, 1, Sixteen, 7, 4, true, false}, {15, 1, Eight, 7, 4, true, false},
      {7, 1, Eight, 7, 4, true, false},     {15, 0, None, 7, 0, true, false},   {7, 7, None, 7, 0, true, true},
  };
  for (const ColourCase& c : cases) {
    const Cell bold{'X', static_cast<std::uint8_t>(c.fg), static_cast<std::uint8_t>(c.bg), true};
    EXPECT_EQ(RenderCell(bold, c.colors), (TerminalCell{U'X', c.terminalFg, c.terminalBg, c.bold, c.reverse}))
        << c.fg << " on " << c.bg << " with colours " << static_cast<int>(c.colors);
  }
}

// The grid's bold lasts from setBold to the next setColors.
TEST(TerminalRenderTest, TheGridPrintsBoldUntilTheColoursAreSetAgain) {
  Screen screen;
  screen.setColors(15, 1);
  screen.setBold(true);
  screen.printAt(1, 1, "AB");
  screen.setColors(15, 1);
  screen.print("C");
  const TerminalImage image = RenderImage(screen, TerminalColors::Sixteen);
  EXPECT_EQ(image[0], (TerminalCell{U'A', 15, 4, true, false}));
  EXPECT_EQ(image[1], (TerminalCell{U'B', 15, 4, true, false}));
  EXPECT_EQ(image[2], (TerminalCell{U'C', 15, 4, false, false}));
  EXPECT_FALSE(screen.bold());
}

TEST(TerminalRenderTest, RendersEveryCellWithItsGlyph) {
  Screen screen;
  screen.setColors(15, 1);
  screen.printAt(1, 1, "\xC9\xCD");
  screen.printAt(25, 80, "\x10");
  const TerminalImage image = RenderImage(screen, TerminalColors::Sixteen);
  EXPECT_EQ(image[0], (TerminalCell{U'\u2554', 15, 4, false, false}));
  EXPECT_EQ(image[1].glyph, U'\u2550');
  EXPECT_EQ(image[2], (TerminalCell{U' ', 7, 0, false, false}));
  EXPECT_EQ(image[24 * 80 + 79], (TerminalCell{U'\u25BA', 15, 4, false, false}));
}

TEST(TerminalRenderTest, RedrawsOnlyWhatChangedOnceTheTerminalIsKnown) {
  Screen screen;
  const TerminalImage before = RenderImage(screen, TerminalColors::Eight);
  EXPECT_EQ(ChangedCells(std::nullopt, before).size(), 80u * 25u);
  EXPECT_TRUE(ChangedCells(before, before).empty());

  screen.printAt(25, 80, "Z");
  screen.setColors(0, 7);
  screen.printAt(3, 5, " ");  // same glyph as before, other colours
  const std::vector<TerminalCellUpdate> updates = ChangedCells(before, RenderImage(screen, TerminalColors::Eight));
  ASSERT_EQ(updates.size(), 2u);
  EXPECT_EQ(updates[0], (TerminalCellUpdate{3, 5, TerminalCell{U' ', 0, 7, false, false}}));
  EXPECT_EQ(updates[1], (TerminalCellUpdate{25, 80, TerminalCell{U'Z', 7, 0, false, false}}));
}

TEST(TerminalRenderTest, TakesTheCursorFromTheGrid) {
  Screen screen;
  screen.moveTo(16, 4);
  screen.showCursor(true, CursorShape::Block);
  EXPECT_EQ(CursorFor(screen), (TerminalCursor{16, 4, 2}));
  screen.showCursor(true, CursorShape::Underline);
  EXPECT_EQ(CursorFor(screen).visibility, 1);
  screen.showCursor(false);
  EXPECT_EQ(CursorFor(screen).visibility, 0);
  // Printing into column 80 leaves the grid's cursor past the edge; the terminal's stays on it.
  screen.printAt(24, 79, "ab");
  EXPECT_EQ(CursorFor(screen), (TerminalCursor{24, 80, 0}));
}

TEST(TerminalRenderTest, NeedsEightyByTwentyFive) {
  EXPECT_TRUE(TerminalFitsGrid(80, 25));
  EXPECT_TRUE(TerminalFitsGrid(200, 60));
  EXPECT_FALSE(TerminalFitsGrid(79, 25));
  EXPECT_FALSE(TerminalFitsGrid(80, 24));
}

TEST(TerminalRenderTest, TheSizeNoticeFitsTheTerminalItIsShownOn) {
  const std::string sentence = "KVL needs a terminal of at least 80 x 25; this one is 79 x 40.";
  EXPECT_EQ(SizeNotice(79, 40), std::vector<std::string>{sentence});

  const std::vector<std::string> narrow = SizeNotice(60, 20);
  ASSERT_EQ(narrow.size(), 2u);
  EXPECT_EQ(narrow[0], "KVL needs a terminal of at least 80 x 25; this one is");
  EXPECT_EQ(narrow[1], "60 x 20.");

  // On any width the notice reads the same, and a size is never split over two lines.
  for (int cols = 8; cols < 80; ++cols) {
    const std::vector<std::string> lines = SizeNotice(cols, 25);
    std::string joined;
    for (const std::string& line : lines) {
      EXPECT_LE(line.size(), static_cast<std::size_t>(cols)) << line;
      EXPECT_NE(line.front(), 'x') << cols << " columns: " << line;
      EXPECT_NE(line.back(), 'x') << cols << " columns: " << line;
      joined += (joined.empty() ? "" : " ") + line;
    }
    EXPECT_EQ(joined, "KVL needs a terminal of at least 80 x 25; this one is " + std::to_string(cols) + " x 25.");
  }
  // A terminal with too few rows for all of it gets what fits.
  EXPECT_EQ(SizeNotice(20, 2).size(), 2u);
  EXPECT_TRUE(SizeNotice(30, 0).empty());
}

TEST(TerminalRenderTest, ThePanelTakesTheColumnsRightOfTheScreenAndEveryRow) {
  struct Case {
    int cols, rows;
    SidePanelSize panel;
  };
  const std::vector<Case> cases = {
      {80, 25, {0, 0}},  {80, 40, {0, 0}},                                          // no columns beyond the screen
      {81, 25, {1, 25}}, {120, 30, {40, 30}}, {120, 24, {0, 0}}, {79, 30, {0, 0}},  // too small: the notice alone
  };
  for (const Case& c : cases) EXPECT_EQ(SidePanelSizeFor(c.cols, c.rows), c.panel) << c.cols << " x " << c.rows;
}

TEST(TerminalRenderTest, DrawsThePanelFromColumn81AndAgainOnlyWhereItChanged) {
  SidePanel panel;
  panel.resize(3, 2);
  panel.printAt(2, 2, "\xDB", 10);
  const TerminalPanelImage first = RenderPanel(panel, TerminalColors::Sixteen);
  const std::vector<TerminalCellUpdate> all = ChangedPanelCells(std::nullopt, first);
  ASSERT_EQ(all.size(), 6u);
  EXPECT_EQ(all.front(), (TerminalCellUpdate{1, 81, TerminalCell{}}));
  EXPECT_EQ(all[4], (TerminalCellUpdate{2, 82, TerminalCell{U'\u2588', 10, 0, false, false}}));
  EXPECT_TRUE(ChangedPanelCells(first, first).empty());

  panel.printAt(1, 3, "9", 15);
  EXPECT_EQ(ChangedPanelCells(first, RenderPanel(panel, TerminalColors::Sixteen)),
            (std::vector<TerminalCellUpdate>{{1, 83, TerminalCell{U'9', 15, 0, false, false}}}));

  panel.resize(2, 2);  // what a wider terminal showed says nothing of this one
  EXPECT_EQ(ChangedPanelCells(first, RenderPanel(panel, TerminalColors::Sixteen)).size(), 4u);
}

}  // namespace
}  // namespace kvl
