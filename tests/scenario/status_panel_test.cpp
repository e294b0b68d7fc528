// The panel beside a wide screen follows the log: a QSO logged on the entry line counts at
// once, and the next run of the program finds the times in the log; each QSO's age is that of
// its own date and time, whatever was logged before it.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "harness/entry_line.h"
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
    for (const char* key : {"c\r", "20\r", "w6abc\r", "12\r", "scla\r", "k6xyz\r", "345\r", "lax\r"})
      f.keyboard.type(key);
    f.keyboard.escapesAfterScript = 0;
    EXPECT_THROW(DriveEntryLine(*p), ScriptExhausted);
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

// 30 QSOs in 20 minutes, the 25th typed in ten minutes late with its own time: the time typed
// is earlier than the one before it, and still every QSO is of the last 20 minutes.
TEST(StatusPanelOfTheLog, ATypedEarlierTimeKeepsEveryQsoInTheRate) {
  ProgramFixture f;
  f.writeSetup("N7XX", "NV");
  f.sidePanel.resize(40, 25);
  f.clock.set(16, 0);
  const std::string lastHourWithTen = "30", lastTenRate = "77/h";  // the newest ten span 16:12 to 16:19
  {
    std::unique_ptr<Program> p = f.startProgram();
    // Two QSOs every three minutes, on the clock of the QSOs already stored.
    f.keyboard.beforeRead = [&](int) { f.clock.set(16, p->totals.QsoCount * 2 / 3); };
    f.keyboard.type("c\r").type("20\r");
    for (int n = 1; n <= 30; ++n) {
      f.keyboard.type("k" + std::to_string(n) + "ab\r");
      if (n == 25) f.keyboard.press(Keys::Left).type("1606\r");
      f.keyboard.type(std::to_string(n) + "\r").type("scla\r");
    }
    f.keyboard.escapesAfterScript = 0;
    EXPECT_THROW(DriveEntryLine(*p), ScriptExhausted);
    ASSERT_EQ(p->totals.QsoCount, 30);
    f.keyboard.beforeRead = nullptr;
    f.clock.set(16, 20);
    f.timer.advance(std::chrono::seconds(1));
    f.loop.runDueTimers();
    EXPECT_EQ(PanelFigure(f.sidePanel, "Last 60 min"), lastHourWithTen);
    EXPECT_EQ(PanelFigure(f.sidePanel, "Last 10 QSOs"), lastTenRate);
  }
  std::unique_ptr<Program> restarted = f.startProgram();
  EXPECT_EQ(PanelFigure(f.sidePanel, "Last 60 min"), lastHourWithTen) << "read back from the log";
  EXPECT_EQ(PanelFigure(f.sidePanel, "Last 10 QSOs"), lastTenRate);
  EXPECT_EQ(PanelFigure(f.sidePanel, "QSOs per hour, peak"), "30");
}

}  // namespace
}  // namespace kvl::test
