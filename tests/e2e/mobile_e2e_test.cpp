// The built kvl under tmux, worked as an operator outside the host state works its mobiles: a
// county-line QSO typed once, and a mobile met in two counties and then in the first again.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <optional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "data/log_store.h"
#include "data/qso.h"
#include "data/qso_text.h"
#include "data/text.h"
#include "e2e/fault_support.h"
#include "e2e/tmux_session.h"
#include "support/temp_dir.h"

namespace kvl::test {
namespace {

// Each text is followed by Enter at once, with no look at the screen between fields, so a caller
// checks the screen afterwards before relying on the result. Mode and band are typed only before
// the first QSO; later calls start at the call field, or at whichever field the cursor was left
// in.
void TypeFields(TmuxSession& session, const std::vector<std::string>& fields) {
  for (const std::string& field : fields) {
    session.sendText(field);
    session.sendKeys({"Enter"});
  }
}

// Esc from the entry line, with the pause that keeps the next key from being read as Alt.
void LeaveEntryLine(TmuxSession& session) {
  session.sendKeys({"Escape"});
  std::this_thread::sleep_for(std::chrono::milliseconds(100));
}

// Seq, call and Multiplier of every QSO in KVL.MDB, in Seq order, read once kvl has ended.
std::vector<std::string> LoggedQsos(const std::filesystem::path& dir) {
  LogStore store;
  std::vector<std::string> qsos;
  // A log that fails to open comes back as a single text, so the callers' checks for two or three
  // QSOs fail on it.
  if (!store.open(dir / "KVL.MDB").ok()) return {"KVL.MDB does not open"};
  for (LogStore::QsoCursor at = store.walk(LogOrder::Seq); !at.atEnd(); store.next(at)) {
    kvl::Qso r;
    r = at.qso();
    // One QSO becomes Seq, call, time, number and location with a blank between them. The time
    // depends on when the test runs, so the tests compare only the beginning and the end of the
    // text, as in "0001 W6ABC " and " 0012 SCLA".
    qsos.push_back(SeqText(r.seq) + " " + r.call + " " + TimeText(r.time) + " " + NumberText(r.number) + " " +
                   r.location);
  }
  return qsos;
}

// Header and closing lines are dropped and the file's order is kept. Only the line feed is
// stripped, so a carriage return would stay at the end of a line; the tests therefore search
// within it.
std::vector<std::string> QsoLines(const std::filesystem::path& file) {
  std::istringstream lines(ReadFileBytes(file));
  std::vector<std::string> qsos;
  for (std::string line; std::getline(lines, line);) {
    if (line.starts_with("QSO:")) qsos.push_back(line);
  }
  return qsos;
}

TEST(MobileEndToEnd, ACountyLineQsoIsTwoQsosInTheLogAndInTheCabrilloFile) {
  const std::optional<std::string> binary = BuiltKvl();
  if (!TmuxSession::Available()) GTEST_SKIP() << "tmux is not installed";
  if (!binary) GTEST_SKIP() << "KVL_BINARY does not name the built kvl";
  TempDir dir;
  WriteStation(dir.path(), Station("N7XX", "NV"));
  TmuxSession session("env LC_ALL=C.UTF-8 " + ShellQuoted(*binary), dir.path());
  ASSERT_TRUE(MainMenuShown(session)) << session.capture();

  session.sendKeys({"F1"});
  // The slash joins two counties in one location field, and this single Enter has to store both
  // QSOs.
  TypeFields(session, {"c", "20", "w6abc", "12", "scla/smat"});
  // The log box puts the newest QSO on top: SMAT, the second county typed, is Seq 2 on row 17, and
  // SCLA is Seq 1 on row 18. Once Seq 2 is seen, the rows below can be read directly.
  ASSERT_TRUE(RowShows(session, 17, "CW    20     2  W6ABC")) << session.capture();
  EXPECT_NE(session.row(17).find(" 0012 SMAT"), std::string::npos) << session.row(17);
  EXPECT_NE(session.row(18).find("CW    20     1  W6ABC"), std::string::npos) << session.row(18);
  EXPECT_NE(session.row(18).find(" 0012 SCLA"), std::string::npos) << session.row(18);
  // Columns 34 to 37 hold the time and 39 to 42 the number.
  EXPECT_EQ(PaneColumns(session.row(17), 34, 4), PaneColumns(session.row(18), 34, 4)) << "one time for both";
  EXPECT_EQ(PaneColumns(session.row(17), 39, 4), "0012");
  // One typed line counts two multipliers, since each county is new.
  EXPECT_TRUE(RowShows(session, 15, "Multipliers       2")) << session.capture();
  LeaveEntryLine(session);
  ASSERT_TRUE(MainMenuShown(session)) << session.capture();

  session.sendKeys({"F7"});
  ASSERT_TRUE(session.waitFor("Print Contest Log Entry? Y-N:")) << session.capture();
  TypeFields(session, {"y"});
  ASSERT_TRUE(session.waitFor("Finished generating your Contest Log Entry.")) << session.capture();
  session.sendKeys({"Enter"});
  ASSERT_TRUE(MainMenuShown(session)) << session.capture();
  session.sendKeys({"Escape"});
  // The log is read from disk only after kvl has ended.
  ASSERT_TRUE(session.waitForEnd()) << session.capture();

  const std::vector<std::string> logged = LoggedQsos(dir.path());
  ASSERT_EQ(logged.size(), 2u);
  EXPECT_TRUE(logged[0].starts_with("0001 W6ABC ") && logged[0].ends_with(" 0012 SCLA")) << logged[0];
  EXPECT_TRUE(logged[1].starts_with("0002 W6ABC ") && logged[1].ends_with(" 0012 SMAT")) << logged[1];
  // The Cabrillo file carries the station's own call as its name, and its lines are expected in
  // Seq order, SCLA before SMAT.
  const std::vector<std::string> cabrillo = QsoLines(dir / "N7XX.CBR");
  ASSERT_EQ(cabrillo.size(), 2u) << ReadFileBytes(dir / "N7XX.CBR");
  EXPECT_NE(cabrillo[0].find("W6ABC"), std::string::npos) << cabrillo[0];
  EXPECT_NE(cabrillo[0].find("SCLA"), std::string::npos) << cabrillo[0];
  EXPECT_NE(cabrillo[1].find("W6ABC"), std::string::npos) << cabrillo[1];
  EXPECT_NE(cabrillo[1].find("SMAT"), std::string::npos) << cabrillo[1];
}

// On one band and mode the location decides: the same call from a new county is stored at once,
// while a county already worked for that call needs a second Enter.
TEST(MobileEndToEnd, AMobileInTwoCountiesIsNoDupeAndBackInTheFirstIsOne) {
  const std::optional<std::string> binary = BuiltKvl();
  if (!TmuxSession::Available()) GTEST_SKIP() << "tmux is not installed";
  if (!binary) GTEST_SKIP() << "KVL_BINARY does not name the built kvl";
  TempDir dir;
  WriteStation(dir.path(), Station("N7XX", "NV"));
  // Wide enough for the panel beside the screen.
  TmuxSession session("env LC_ALL=C.UTF-8 " + ShellQuoted(*binary), dir.path(), 110, 25);
  ASSERT_TRUE(session.waitFor("F1=Log")) << session.capture();

  session.sendKeys({"F1"});
  TypeFields(session, {"c", "20", "n6xyz", "1", "scla"});
  ASSERT_TRUE(RowShows(session, 17, "CW    20     1  N6XYZ")) << session.capture();

  // Only the call is known at this point, so the warning has to leave open that the station has
  // moved.
  TypeFields(session, {"n6xyz"});
  ASSERT_TRUE(RowShows(session, 24, "*** Warning - this is a dupe (unless N6XYZ has changed location)!"))
      << session.capture();
  // LAX differs from the SCLA of QSO 1, so the earlier warning does not hold the QSO back.
  TypeFields(session, {"2", "lax"});
  ASSERT_TRUE(RowShows(session, 17, "CW    20     2  N6XYZ")) << "a new county is stored at once\n"
                                                              << session.capture();
  EXPECT_TRUE(session.waitFor("New county LAX")) << session.capture();

  // Call and county now both match Seq 0001, so this Enter must not store anything.
  TypeFields(session, {"n6xyz", "3", "scla"});
  ASSERT_TRUE(RowShows(session, 24, "Dupe of Seq 0001 (")) << session.capture();
  EXPECT_NE(session.row(24).find(") in SCLA. Enter it again to log it all the same."), std::string::npos)
      << session.row(24);
  EXPECT_TRUE(session.waitFor("Worked in SCLA LAX")) << session.capture();
  // This check means something only after the dupe message has appeared: by then the Enter has
  // been handled, and QSO 2 is still the newest.
  EXPECT_NE(session.row(17).find("CW    20     2  N6XYZ"), std::string::npos) << "not stored\n" << session.capture();
  EXPECT_NE(session.row(16).find("0003 ____________"), std::string::npos) << "the location is asked again\n"
                                                                          << session.row(16);

  // Call and number 3 were kept on the line, so only the location is typed again.
  TypeFields(session, {"scla"});
  ASSERT_TRUE(RowShows(session, 17, "CW    20     3  N6XYZ")) << "the operator's second Enter logs it\n"
                                                              << session.capture();
  LeaveEntryLine(session);
  ASSERT_TRUE(session.waitFor("F1=Log")) << session.capture();
  session.sendKeys({"Escape"});
  ASSERT_TRUE(session.waitForEnd()) << session.capture();

  // Three QSOs prove that the refused Enter left no record and the repeated one left exactly one.
  const std::vector<std::string> logged = LoggedQsos(dir.path());
  ASSERT_EQ(logged.size(), 3u);
  EXPECT_TRUE(logged[0].ends_with(" 0001 SCLA")) << logged[0];
  EXPECT_TRUE(logged[1].ends_with(" 0002 LAX")) << logged[1];
  EXPECT_TRUE(logged[2].ends_with(" 0003 SCLA")) << logged[2];
}

}  // namespace
}  // namespace kvl::test
