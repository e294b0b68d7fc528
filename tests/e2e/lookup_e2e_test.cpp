// The built kvl under tmux: a dupe on the entry line, PgUp to the earlier QSO of the call,
// and back to the line with the QSO being entered and its dupe warning.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <thread>

#include "e2e/fault_support.h"
#include "e2e/tmux_session.h"
#include "support/temp_dir.h"

namespace kvl::test {
namespace {

const std::string DupeTail = ", Seq 0001, His nbr 0005). PgUp to see log entry.";

TEST(LookupEndToEnd, PgUpListsTheEarlierQsoAndRestoresTheEntryLineAndTheDupeMessage) {
  if (!TmuxSession::Available()) GTEST_SKIP() << "tmux is not installed";
  const char* binary = std::getenv("KVL_BINARY");
  if (binary == nullptr || !std::filesystem::exists(binary)) GTEST_SKIP() << "KVL_BINARY does not name the built kvl";
  TempDir dir;
  WriteStation(dir.path(), Station("N6XX", "CA"));
  TmuxSession session("env LC_ALL=C.UTF-8 " + ShellQuoted(binary), dir.path());
  ASSERT_TRUE(session.waitFor("F1=Log")) << session.capture();

  // The first QSO with W6ABC, then the same call again on the same band and mode.
  session.sendKeys({"F1"});
  for (const char* field : {"cw", "20", "W6ABC", "5", "NV"}) {
    session.sendText(field);
    session.sendKeys({"Enter"});
  }
  ASSERT_TRUE(RowShows(session, 17, "W6ABC")) << session.capture();
  session.sendText("W6ABC");
  session.sendKeys({"Enter"});
  ASSERT_TRUE(RowShows(session, 24, DupeTail)) << session.capture();

  // PgUp in the number field lists the earlier QSO.
  session.sendKeys({"PPage"});
  ASSERT_TRUE(session.waitFor("Search completed. Press CR to continue...")) << session.capture();
  EXPECT_NE(session.row(3).find(" Search Log "), std::string::npos) << session.capture();
  EXPECT_NE(session.row(4).find("Mode Band Seq   Time  Callsign      Nbr   Mult"), std::string::npos);
  const std::string line = session.row(5);
  EXPECT_NE(line.find("CW   20  0001  "), std::string::npos) << line;
  EXPECT_NE(line.find("  W6ABC"), std::string::npos) << line;
  EXPECT_NE(line.find("0005  NV *"), std::string::npos) << line;
  EXPECT_EQ(session.row(6).find("W6ABC"), std::string::npos) << "only the one earlier QSO";

  // Leaving the listing puts the entry line and the warning back.
  session.sendKeys({"Enter"});
  ASSERT_TRUE(RowShows(session, 16, "CW    20     2  W6ABC")) << session.capture();
  EXPECT_TRUE(RowShows(session, 24, "Dupe! (worked at ")) << session.capture();
  EXPECT_NE(session.row(24).find(DupeTail), std::string::npos) << session.capture();
  EXPECT_EQ(session.capture().find("Search Log"), std::string::npos) << "the main screen is whole again";

  // Input goes on at the number field: the dupe is logged as QSO 2.
  session.sendText("7");
  session.sendKeys({"Enter"});
  session.sendText("NV");
  session.sendKeys({"Enter"});
  ASSERT_TRUE(RowShows(session, 17, "0007")) << session.capture();
  EXPECT_NE(session.row(17).find("   2  W6ABC"), std::string::npos) << session.capture();

  session.sendKeys({"Escape"});
  // A pause after Esc, so the next Esc is not read as Alt with a key.
  std::this_thread::sleep_for(std::chrono::milliseconds(100));
  ASSERT_TRUE(session.waitFor("F1=Log")) << session.capture();
  session.sendKeys({"Escape"});
  EXPECT_TRUE(session.waitForEnd()) << session.capture();
}

}  // namespace
}  // namespace kvl::test
