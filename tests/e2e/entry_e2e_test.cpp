// The built kvl under tmux: three QSOs logged, F7 and "y", the closing screen naming the
// entry files, and the files beside the log.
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

// The file's lines ended with CR LF, counted.
std::size_t CrLfLines(const std::filesystem::path& file) {
  const std::string bytes = ReadFileBytes(file);
  std::size_t lines = 0;
  // The search resumes two bytes on, behind the pair just found. A bare line feed does not count,
  // nor does a last line without its CR LF.
  for (std::size_t at = bytes.find("\r\n"); at != std::string::npos; at = bytes.find("\r\n", at + 2)) ++lines;
  return lines;
}

TEST(EntryEndToEnd, F7WritesTheEntryFilesAndNamesThemOnTheClosingScreen) {
  if (!TmuxSession::Available()) GTEST_SKIP() << "tmux is not installed";
  const char* binary = std::getenv("KVL_BINARY");
  if (binary == nullptr || !std::filesystem::exists(binary)) GTEST_SKIP() << "KVL_BINARY does not name the built kvl";
  TempDir dir;
  WriteStation(dir.path(), Station("N6XX", "SCLA"));
  TmuxSession session("env LC_ALL=C.UTF-8 " + ShellQuoted(binary), dir.path());
  ASSERT_TRUE(session.waitFor("F1=Log")) << session.capture();

  session.sendKeys({"F1"});
  for (const char* field : {"cw", "20", "W6ABC", "5", "NV", "K7RAT", "3", "AZ", "K6ABC/M", "12", "NV"}) {
    session.sendText(field);
    session.sendKeys({"Enter"});
  }
  ASSERT_TRUE(RowShows(session, 17, "K6ABC/M")) << session.capture();
  session.sendKeys({"Escape"});
  // A pause after Esc, so the next key is not read as Alt with a key.
  std::this_thread::sleep_for(std::chrono::milliseconds(100));
  ASSERT_TRUE(session.waitFor("F1=Log")) << session.capture();

  session.sendKeys({"F7"});
  ASSERT_TRUE(session.waitFor("Print Contest Log Entry? Y-N:")) << session.capture();
  EXPECT_NE(session.row(9).find("Station Location: SCLA (CA)"), std::string::npos) << session.capture();
  session.sendText("y");
  session.sendKeys({"Enter"});
  ASSERT_TRUE(session.waitFor("Finished generating your Contest Log Entry.")) << session.capture();
  EXPECT_NE(session.row(18).find("Your Contest Log Entry files have"), std::string::npos) << session.capture();
  EXPECT_NE(session.row(19).find("been generated.  The file names are:"), std::string::npos);
  EXPECT_NE(session.row(20).find("N6XX.SUM,  N6XX.DUP,  N6XX.LOG,"), std::string::npos) << session.capture();
  EXPECT_NE(session.row(21).find("N6XX.DAT"), std::string::npos) << session.capture();
  EXPECT_NE(session.row(24).find("Return to continue"), std::string::npos);

  EXPECT_EQ(CrLfLines(dir / "N6XX.SUM"), 65u);
  EXPECT_EQ(CrLfLines(dir / "N6XX.DUP"), 59u) << "one page for 20 m CW";
  EXPECT_EQ(CrLfLines(dir / "N6XX.LOG"), 7u + 3u);
  EXPECT_EQ(CrLfLines(dir / "N6XX.DAT"), 3u);
  EXPECT_NE(ReadFileBytes(dir / "N6XX.DUP").find("K6ABC/M       "), std::string::npos);

  session.sendKeys({"Enter"});
  // The menu's key bar stays on row 25 under F7's box, so the wait is for the box to go too.
  ASSERT_TRUE(session.waitUntil([](const std::string& screen) {
    return screen.find("F1=Log") != std::string::npos && screen.find("Generate Contest Log Entry") == std::string::npos;
  })) << session.capture();
  EXPECT_EQ(session.capture().find("Generate Contest Log Entry"), std::string::npos) << "the main screen is back";
  session.sendKeys({"Escape"});
  EXPECT_TRUE(session.waitForEnd()) << session.capture();
}

}  // namespace
}  // namespace kvl::test
