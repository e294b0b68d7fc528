// The side panel grid: a panel drawn again as it was is no change, so a tick that alters
// nothing sends the terminal nothing; what falls outside the grid is dropped.
#include "platform/side_panel.h"

#include <gtest/gtest.h>

namespace kvl {
namespace {

TEST(SidePanelTest, CountsOnlyCellsThatChange) {
  SidePanel panel;
  int redraws = 0;
  panel.onResize([&redraws] { ++redraws; });
  panel.resize(5, 2);
  EXPECT_EQ(redraws, 1);

  const std::uint64_t sized = panel.changeCount();
  panel.printAt(1, 4, "1602:07", 15);
  EXPECT_EQ(panel.rowText(1), "   16");
  const std::uint64_t drawn = panel.changeCount();
  EXPECT_GT(drawn, sized);
  panel.printAt(1, 4, "16", 15);
  panel.printAt(3, 1, "off the grid", 15);
  EXPECT_EQ(panel.changeCount(), drawn);
  panel.printAt(1, 4, "16", 14);  // a colour alone is a change too
  EXPECT_GT(panel.changeCount(), drawn);

  panel.resize(0, 25);
  EXPECT_EQ(panel.rows(), 0) << "no columns, no rows";
}

}  // namespace
}  // namespace kvl
