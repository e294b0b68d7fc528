// The built kvl on a 120 x 30 terminal with a MASTER.SCP and a call history named in KVL.INI:
// the panel shows the calls that contain what is typed, the history's location is the default, and
// a refused location is told on row 24 with the closest codes.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "data/text.h"
#include "e2e/fault_support.h"
#include "platform/screen.h"
#include "support/temp_dir.h"

namespace kvl::test {
namespace {

constexpr int WideCols = 120, WideRows = 30;
constexpr int PanelWidth = WideCols - Screen::Cols - 1;

// The panel's rows, past the blank first column, with the blanks after them dropped.
std::vector<std::string> PanelRows(const TmuxSession& session) {
  std::vector<std::string> rows;
  for (int row = 1; row <= WideRows; ++row)
    rows.push_back(TrimRight(PaneColumns(session.row(row), Screen::Cols + 2, PanelWidth)));
  return rows;
}

// Waits for `lines` to stand one under the other on the panel.
bool PanelShows(const TmuxSession& session, const std::vector<std::string>& lines) {
  return session.waitUntil([&](const std::string&) {
    const std::vector<std::string> rows = PanelRows(session);
    for (std::size_t first = 0; first + lines.size() <= rows.size(); ++first) {
      if (std::equal(lines.begin(), lines.end(), rows.begin() + static_cast<long>(first))) return true;
    }
    return false;
  });
}

TEST(PartialCallsEndToEnd, ThePanelFindsTheCallsAndTheHistoryGivesTheLocation) {
  if (!TmuxSession::Available()) GTEST_SKIP() << "tmux is not installed";
  const std::optional<std::string> binary = BuiltKvl();
  if (!binary) GTEST_SKIP() << "KVL_BINARY does not name the built kvl";
  TempDir dir;
  WriteStation(dir.path(), Station("W1AW", "NV"));
  WriteFileBytes(dir / "KVL.INI", "[check]\r\nscp = MASTER.SCP\r\nhistory = CQP.TXT\r\n");
  WriteFileBytes(dir / "MASTER.SCP", "# test list\r\nAA6XX\r\nK6XX\r\nW6XX\r\nW6YX\r\n");
  WriteFileBytes(dir / "CQP.TXT", "!!Order!!,Call,Name,Exch1,\r\nN6XX,Bob,SMAT,\r\n");
  TmuxSession session(KvlLine(*binary, dir.path()), dir.path(), WideCols, WideRows);
  ASSERT_TRUE(session.waitFor(MainKeyBar)) << session.capture();

  session.sendKeys({"F1"});
  for (const char* field : {"c", "20"}) {
    session.sendText(field);
    session.sendKeys({"Enter"});
  }
  session.sendText("6x");
  EXPECT_TRUE(PanelShows(session, {"Calls with 6X", "AA6XX        K6XX         W6XX", "N6XX"})) << session.capture();
  session.sendKeys({"BSpace", "BSpace"});
  session.sendText("n6xx");
  EXPECT_TRUE(PanelShows(session, {"Calls with N6XX", "N6XX"})) << session.capture();
  session.sendKeys({"Enter"});
  EXPECT_TRUE(RowShows(session, 16, "SMAT")) << "the history's location offered\n" << session.capture();
  session.sendText("12");
  session.sendKeys({"Enter"});

  session.sendText("scl");
  session.sendKeys({"Enter"});
  EXPECT_TRUE(RowShows(session, 24, "SCL is not a county; closest: SCLA SOL")) << session.capture();
  session.sendKeys({"Enter"});  // an empty field takes the offered SMAT
  EXPECT_TRUE(session.waitUntil([&](const std::string&) { return ReadLog(dir / "KVL.MDB").size() == 1; }))
      << session.capture();
  const std::vector<kvl::Qso> logged = ReadLog(dir / "KVL.MDB");
  ASSERT_EQ(logged.size(), 1u);
  EXPECT_EQ(logged[0].call, "N6XX");
  EXPECT_EQ(logged[0].location, "SMAT");
}

}  // namespace
}  // namespace kvl::test
