// The built kvl under tmux: an in-state mobile moves to the next county with F4 at the main
// menu and logs on without a restart; the QSOs carry the county each was sent from.
#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include "e2e/fault_support.h"
#include "e2e/tmux_session.h"
#include "support/temp_dir.h"

namespace kvl::test {
namespace {

constexpr int WideCols = 110;

void TypeFields(TmuxSession& session, const std::vector<std::string>& fields) {
  for (const std::string& field : fields) {
    session.sendText(field);
    session.sendKeys({"Enter"});
  }
}

void LeaveTheEntryLine(TmuxSession& session) {
  session.sendKeys({"Escape"});
  // A pause after Esc, so the next key is not read as Alt with it.
  std::this_thread::sleep_for(std::chrono::milliseconds(100));
}

TEST(CountyChangeEndToEnd, F4MovesTheStationToAnotherCountyWithoutARestart) {
  const std::optional<std::string> binary = BuiltKvl();
  if (!TmuxSession::Available()) GTEST_SKIP() << "tmux is not installed";
  if (!binary) GTEST_SKIP() << "KVL_BINARY does not name the built kvl";
  TempDir dir;
  WriteStation(dir.path(), Station("N6ZZ", "SCLA"));
  TmuxSession session("env LC_ALL=C.UTF-8 " + ShellQuoted(*binary), dir.path(), WideCols, 25);
  ASSERT_TRUE(MainMenuShown(session)) << session.capture();
  // The key bar keeps its blank F4 slot; the panel names the county and the key.
  EXPECT_EQ(session.row(25).substr(0, 80), MainKeyBar);
  ASSERT_TRUE(session.waitFor("County SCLA  F4=Move")) << session.capture();

  session.sendKeys({"F1"});
  TypeFields(session, {"c", "20", "w7abc", "1", "nv"});
  ASSERT_TRUE(RowShows(session, 17, "W7ABC")) << session.capture();
  LeaveTheEntryLine(session);
  ASSERT_TRUE(MainMenuShown(session)) << session.capture();

  session.sendKeys({"F4"});
  ASSERT_TRUE(RowShows(session, 24, "New county: _____")) << session.capture();
  TypeFields(session, {"smat"});
  ASSERT_TRUE(RowShows(session, 24, "Station location now SMAT")) << session.capture();
  session.sendKeys({"Enter"});
  ASSERT_TRUE(session.waitFor("County SMAT  F4=Move")) << session.capture();
  // No restart: the QSO of this run is still in the log box, and the next one follows it.
  EXPECT_NE(session.row(17).find("W7ABC"), std::string::npos) << session.capture();

  session.sendKeys({"F1"});
  TypeFields(session, {"c", "20", "k7xyz", "2", "az"});
  ASSERT_TRUE(RowShows(session, 17, "K7XYZ")) << session.capture();
  EXPECT_NE(session.row(18).find("W7ABC"), std::string::npos) << session.capture();
  LeaveTheEntryLine(session);
  ASSERT_TRUE(MainMenuShown(session)) << session.capture();
  session.sendKeys({"Escape"});
  ASSERT_TRUE(session.waitForEnd()) << session.capture();

  const std::vector<kvl::Qso> qsos = ReadLog(dir.path() / "KVL.MDB");
  ASSERT_EQ(qsos.size(), 2u);
  EXPECT_EQ(qsos[0].sentLocation, "SCLA");
  EXPECT_EQ(qsos[1].sentLocation, "SMAT");
  const std::string saved = ReadFileBytes(dir.path() / "KVL.SYS");
  ASSERT_GE(saved.size(), 17u);
  EXPECT_EQ(saved.substr(12, 5), "SMAT ");
}

}  // namespace
}  // namespace kvl::test
