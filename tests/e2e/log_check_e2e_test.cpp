// The built kvl under tmux: F9 at the main menu lists the log check's findings, Enter opens the
// chosen QSO in Edit, and Esc comes back to the list and then to the menu, whose key bar stays.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <string>
#include <thread>

#include "data/setup_file.h"
#include "e2e/fault_support.h"
#include "e2e/tmux_session.h"
#include "support/temp_dir.h"

namespace kvl::test {
namespace {

// The contest as starting at 0000 UTC today, so a QSO logged now is within its 30 hours.
StationSettings StartingToday(StationSettings settings) {
  const std::time_t now = std::time(nullptr);
  std::tm utc{};
  gmtime_r(&now, &utc);
  char date[16];
  std::strftime(date, sizeof date, "%m/%d/%y", &utc);
  settings.startDate = date;
  settings.startTime = "0000";
  return settings;
}

void EscapeAndWait(TmuxSession& session, const std::string& text) {
  session.sendKeys({"Escape"});
  // A pause after Esc, so the next key is not read as Alt with a key.
  std::this_thread::sleep_for(std::chrono::milliseconds(100));
  ASSERT_TRUE(session.waitFor(text)) << session.capture();
}

TEST(LogCheckEndToEnd, F9ListsTheFindingsAndOpensTheChosenQsoInEdit) {
  if (!TmuxSession::Available()) GTEST_SKIP() << "tmux is not installed";
  const char* binary = std::getenv("KVL_BINARY");
  if (binary == nullptr || !std::filesystem::exists(binary)) GTEST_SKIP() << "KVL_BINARY does not name the built kvl";
  TempDir dir;
  WriteStation(dir.path(), StartingToday(Station("N6XX", "SCLA")));
  TmuxSession session("env LC_ALL=C.UTF-8 TZ=UTC " + ShellQuoted(binary), dir.path());
  ASSERT_TRUE(session.waitFor("F1=Log")) << session.capture();
  const std::string keyBar = session.row(25);

  // W6ABC and K6ABC are one letter apart, and K7RAT is known to nobody.
  session.sendKeys({"F1"});
  for (const char* field : {"cw", "20", "W6ABC", "5", "NV", "K6ABC", "12", "NV", "K7RAT", "3", "AZ"}) {
    session.sendText(field);
    session.sendKeys({"Enter"});
  }
  ASSERT_TRUE(RowShows(session, 17, "K7RAT")) << session.capture();
  EscapeAndWait(session, "F1=Log");

  session.sendKeys({"F9"});
  ASSERT_TRUE(session.waitFor("Log check: 3 findings")) << session.capture();
  EXPECT_NE(session.row(3).find("Seq 0001  Busted?      W6ABC is one edit from K6ABC"), std::string::npos)
      << session.capture();
  EXPECT_NE(session.row(4).find("Seq 0002  Busted?      K6ABC is one edit from W6ABC"), std::string::npos);
  EXPECT_NE(session.row(5).find("Seq 0003  Unique       K7RAT worked once, in no check file"), std::string::npos);

  session.sendKeys({"Down", "Down", "Enter"});
  ASSERT_TRUE(session.waitFor("Edit Seq # 0003")) << session.capture();
  EXPECT_NE(session.capture().find("K7RAT"), std::string::npos);
  EscapeAndWait(session, "Log check: 3 findings");
  EscapeAndWait(session, "F1=Log");
  EXPECT_EQ(session.row(25), keyBar) << "the menu's key bar as it was";
}

}  // namespace
}  // namespace kvl::test
