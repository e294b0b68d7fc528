// The built kvl under tmux with a KVL.INI that names a backup directory: the copy follows the
// log while kvl still holds it open, a directory that goes away is told on row 24, and a
// directory that is another KVL's keeps its log byte for byte.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <string>
#include <utility>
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
  // it costs no typed key. The copy fails on the backup thread, which a loaded machine may
  // hold back past any of the next QSO's fields, so the notice is looked for at each of them.
  fs::remove_all(dir / "usb");
  TypeFields(session, {"w1aw", "4", "scla"});
  ASSERT_TRUE(RowShows(session, 16, "CW    20     5")) << session.capture();
  bool told = false;
  for (const char* field : {"k1abc", "5", "scla"}) {
    TypeFields(session, {field});
    told = told || RowShows(session, 24, "Backup not written: ");
  }
  EXPECT_TRUE(told) << session.capture();
  ASSERT_TRUE(RowShows(session, 16, "CW    20     6")) << "the fifth QSO is logged: " << session.capture();

  session.sendKeys({"Escape"});
  ASSERT_TRUE(MainMenuShown(session)) << session.capture();
  session.sendKeys({"Escape"});
  ASSERT_TRUE(session.waitForEnd()) << session.capture();
  const std::vector<kvl::Qso> qsos = ReadLog(dir / "KVL.MDB");
  ASSERT_EQ(qsos.size(), 5u);
  EXPECT_EQ(qsos[4].call + " " + qsos[4].location, "K1ABC SCLA") << "the QSO the notice came in lost no key";
}

// Another KVL's files as they lie on the disk, by name.
std::vector<std::pair<std::string, std::string>> FilesOf(const fs::path& dir) {
  std::vector<std::pair<std::string, std::string>> files;
  for (const fs::directory_entry& entry : fs::directory_iterator(dir)) {
    files.emplace_back(entry.path().filename(), ReadFileBytes(entry.path()));
  }
  std::sort(files.begin(), files.end());
  return files;
}

// One QSO on a fresh entry line, shown as stored (the next Seq on row 16).
void LogOneQso(TmuxSession& session, const std::string& call) {
  session.sendKeys({"F1"});
  TypeFields(session, {"c", "20", call, "1", "scla"});
}

// The start's own copy is refused at once, so the notice shows at the first field set up after
// it: the menu's, or else the entry line's first, which F1 opens.
bool ToldByF1AtTheLatest(TmuxSession& session, const std::string& notice) {
  const bool atTheMenu = RowShows(session, 24, notice, std::chrono::milliseconds(500));
  session.sendKeys({"F1"});
  return atTheMenu || RowShows(session, 24, notice);
}

TEST(BackupEndToEnd, ABackupPathNamingAnotherKvlsDirectoryLeavesItsLogByteForByteWhileItRunsAndAfter) {
  if (!TmuxSession::Available()) GTEST_SKIP() << "tmux is not installed";
  const std::optional<std::string> binary = BuiltKvl();
  if (!binary) GTEST_SKIP() << "KVL_BINARY does not name the built kvl";
  TempDir root;
  const fs::path other = root / "other-contest", ours = root / "ours";
  fs::create_directory(other);
  fs::create_directory(ours);
  WriteStation(other, Station("N6OTH", "NV"));
  WriteStation(ours, Station("N7XX", "NV"));
  WriteFileBytes(ours / "KVL.INI", "[backup]\r\npath = ../other-contest\r\n");
  const std::string refused = "Backup not written: " + (ours / ".." / "other-contest").string() + " holds KVL.SYS";

  TmuxSession otherKvl(KvlLine(*binary, other), other);
  ASSERT_TRUE(MainMenuShown(otherKvl)) << otherKvl.capture();
  LogOneQso(otherKvl, "w6oth");
  ASSERT_TRUE(RowShows(otherKvl, 16, "CW    20     2")) << otherKvl.capture();
  const auto whileRunning = FilesOf(other);

  {
    TmuxSession session(KvlLine(*binary, ours), ours);
    ASSERT_TRUE(MainMenuShown(session)) << session.capture();
    ASSERT_TRUE(ToldByF1AtTheLatest(session, refused)) << session.capture();
    TypeFields(session, {"c", "20", "k7abc", "1", "scla"});
    ASSERT_TRUE(RowShows(session, 16, "CW    20     2")) << session.capture();
    EXPECT_TRUE(FilesOf(other) == whileRunning) << "the running KVL's files changed";
    session.sendKeys({"Escape"});
    ASSERT_TRUE(MainMenuShown(session)) << session.capture();
    session.sendKeys({"Escape"});
    ASSERT_TRUE(session.waitForEnd()) << session.capture();
  }

  otherKvl.sendKeys({"Escape"});
  ASSERT_TRUE(MainMenuShown(otherKvl)) << otherKvl.capture();
  otherKvl.sendKeys({"Escape"});
  ASSERT_TRUE(otherKvl.waitForEnd()) << otherKvl.capture();
  const auto stopped = FilesOf(other);
  ASSERT_EQ(ReadLog(other / "KVL.MDB").size(), 1u);

  TmuxSession session(KvlLine(*binary, ours), ours);
  ASSERT_TRUE(MainMenuShown(session)) << session.capture();
  ASSERT_TRUE(ToldByF1AtTheLatest(session, refused)) << session.capture();
  TypeFields(session, {"c", "20", "k7def", "1", "scla"});
  ASSERT_TRUE(RowShows(session, 16, "CW    20     3")) << session.capture();
  EXPECT_TRUE(FilesOf(other) == stopped) << "the stopped KVL's files changed";
  EXPECT_EQ(ReadLog(other / "KVL.MDB").size(), 1u);
  session.sendKeys({"Escape"});
  ASSERT_TRUE(MainMenuShown(session)) << session.capture();
  session.sendKeys({"Escape"});
  ASSERT_TRUE(session.waitForEnd()) << session.capture();
  EXPECT_EQ(ReadLog(ours / "KVL.MDB").size(), 2u) << "the QSOs typed whole";
}

}  // namespace
}  // namespace kvl::test
