// The built kvl under tmux with a KVL.INI that names a backup directory: the copy follows the
// log while kvl still holds it open, and a directory that goes away is told on row 24.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "data/log_copy_facts.h"
#include "e2e/fault_support.h"
#include "e2e/tmux_session.h"
#include "support/temp_dir.h"

namespace kvl::test {
namespace {

namespace fs = std::filesystem;

void TypeFields(TmuxSession& session, const std::vector<std::string>& fields) {
  for (const std::string& field : fields) {
    session.sendText(field);
    session.sendKeys({"Enter"});
  }
}

TEST(BackupEndToEnd, TheCopyFollowsEveryQsoWhileKvlRunsAndAVanishedDirectoryIsTold) {
  if (!TmuxSession::Available()) GTEST_SKIP() << "tmux is not installed";
  const std::optional<std::string> binary = BuiltKvl();
  if (!binary) GTEST_SKIP() << "KVL_BINARY does not name the built kvl";
  TempDir dir;
  WriteStation(dir.path(), Station("N7XX", "NV"));
  fs::create_directory(dir / "usb");
  WriteFileBytes(dir / "KVL.INI", "[backup]\r\npath = usb\r\n");
  TmuxSession session(KvlLine(*binary, dir.path()), dir.path());
  ASSERT_TRUE(MainMenuShown(session)) << session.capture();

  session.sendKeys({"F1"});
  TypeFields(session, {"c", "20"});
  const std::vector<std::string> calls = {"w6abc", "k6xyz", "n6abc"};
  for (std::size_t i = 0; i < calls.size(); ++i) {
    TypeFields(session, {calls[i], std::to_string(i + 1), "scla"});
    ASSERT_TRUE(RowShows(session, 16, "CW    20     " + std::to_string(i + 2))) << session.capture();
  }
  const fs::path copy = dir / "usb" / "KVL.MDB";
  EXPECT_TRUE(session.waitUntil([&](const std::string&) { return ReadLogCopy(copy).qsos == 3; }))
      << "the copy holds " << ReadLogCopy(copy).qsos << " QSOs";
  EXPECT_EQ(ReadLogCopy(copy).integrity, "ok");

  // The notice comes at a field setup after the failed copy and stays until the next QSO;
  // it costs no typed key.
  fs::remove_all(dir / "usb");
  TypeFields(session, {"w1aw", "4", "scla"});
  ASSERT_TRUE(RowShows(session, 16, "CW    20     5")) << session.capture();
  TypeFields(session, {"k1abc", "5"});
  ASSERT_TRUE(RowShows(session, 24, "Backup not written: ")) << session.capture();
  TypeFields(session, {"scla"});
  ASSERT_TRUE(RowShows(session, 16, "CW    20     6")) << "the fifth QSO is logged: " << session.capture();

  session.sendKeys({"Escape"});
  ASSERT_TRUE(MainMenuShown(session)) << session.capture();
  session.sendKeys({"Escape"});
  ASSERT_TRUE(session.waitForEnd()) << session.capture();
  EXPECT_EQ(ReadLog(dir / "KVL.MDB").size(), 5u);
}

}  // namespace
}  // namespace kvl::test
