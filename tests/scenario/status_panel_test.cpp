// The panel beside a wide screen follows the log: a QSO logged on the entry line counts at
// once, and the next run of the program finds the times in the log.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "console/qso_entry.h"
#include "harness/program_fixture.h"

namespace kvl::test {
namespace {

// The figure at the end of the panel row that starts with `label`.
std::string PanelFigure(const SidePanel& panel, const std::string& label) {
  for (int row = 1; row <= panel.rows(); ++row) {
    const std::string text = panel.rowText(row).substr(1);
    if (!text.starts_with(label)) continue;
    const std::size_t end = text.find_last_not_of(' ');
    return text.substr(text.find_last_of(' ', end) + 1, end - text.find_last_of(' ', end));
  }
  return "not shown";
}

TEST(StatusPanelOfTheLog, CountsAQsoAsItIsStoredAndAgainAfterARestart) {
  ProgramFixture f;
  f.writeSetup("N7XX", "NV");
  f.sidePanel.resize(40, 25);
  {
    std::unique_ptr<Program> p = f.startProgram();
    EXPECT_EQ(PanelFigure(f.sidePanel, "Last 60 min"), "0");
    for (const char* key : {"c\r", "20\r", "w6abc\r", "12\r", "scla\r", "k6xyz\r", "345\r", "lax\r"}) f.keyboard.type(key);
    f.keyboard.escapesAfterScript = 0;
    EXPECT_THROW(RunQsoEntry(*p), ScriptExhausted);
    EXPECT_EQ(PanelFigure(f.sidePanel, "Last 60 min"), "2");
  }
  f.clock.set(16, 50);
  std::unique_ptr<Program> restarted = f.startProgram();
  EXPECT_EQ(PanelFigure(f.sidePanel, "Last 60 min"), "2");
  f.clock.set(17, 2);
  f.timer.advance(std::chrono::seconds(1));
  f.loop.runDueTimers();
  EXPECT_EQ(PanelFigure(f.sidePanel, "Last 60 min"), "0");
}

}  // namespace
}  // namespace kvl::test
