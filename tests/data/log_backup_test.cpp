// The copy of the log on another disk, made from a real log store into a real directory:
// complete after every request, told once while it cannot be written, kept aside on demand.
#include <gtest/gtest.h>

#include <filesystem>
#include <mutex>
#include <string>
#include <vector>

#include "data/log_backup.h"
#include "data/log_copy_facts.h"
#include "data/log_records.h"
#include "data/log_store.h"
#include "support/temp_dir.h"

namespace kvl::test {
namespace {

namespace fs = std::filesystem;

std::vector<std::string> Names(const fs::path& dir) {
  std::vector<std::string> names;
  for (const fs::directory_entry& entry : fs::directory_iterator(dir)) names.push_back(entry.path().filename());
  return names;
}

class BackedUpLog {
 public:
  BackedUpLog() {
    fs::create_directory(dir / "usb");
    EXPECT_TRUE(log.create(logFile()).ok());
    backup.start(dir / "usb", [this](std::string text) {
      std::lock_guard lock(mutex_);
      told_.push_back(std::move(text));
    });
  }

  fs::path logFile() const { return dir / "KVL.MDB"; }
  void store(int seq) {
    ASSERT_TRUE(log.insert(Qso(seq, "CW", " 20", "K" + std::to_string(seq) + "AB")).ok());
    backup.requestCopy(logFile());
  }
  std::vector<std::string> told() {
    std::lock_guard lock(mutex_);
    return told_;
  }

  TempDir dir;
  LogStore log;
  LogBackup backup;

 private:
  std::mutex mutex_;
  std::vector<std::string> told_;
};

TEST(LogBackup, AfterStoredQsosTheCopyHoldsEveryOneAndIsAWholeDatabase) {
  BackedUpLog b;
  for (int seq = 1; seq <= 200; ++seq) b.store(seq);  // most are asked for while a copy runs
  b.backup.waitUntilIdle();

  const LogCopyFacts copy = ReadLogCopy(b.dir / "usb" / "KVL.MDB");
  EXPECT_EQ(copy.qsos, 200);
  EXPECT_EQ(copy.integrity, "ok");
  EXPECT_EQ(copy.journalMode, "delete") << "one file that opens even from a read-only medium";
  EXPECT_EQ(Names(b.dir / "usb"), std::vector<std::string>{"KVL.MDB"}) << "nothing of the unfinished copy is left";
  EXPECT_TRUE(b.told().empty());
}

// The directory vanishes with the disk; it comes back when the disk is plugged in again.
TEST(LogBackup, ADirectoryThatCannotBeWrittenIsToldOnceUntilACopyIsWrittenAgain) {
  BackedUpLog b;
  fs::remove(b.dir / "usb");
  for (int seq = 1; seq <= 3; ++seq) {
    b.store(seq);
    b.backup.waitUntilIdle();
  }
  ASSERT_EQ(b.told().size(), 1u);
  EXPECT_EQ(b.told()[0].rfind("Backup not written: " + (b.dir / "usb").string(), 0), 0u) << b.told()[0];

  fs::create_directory(b.dir / "usb");
  b.store(4);
  b.backup.waitUntilIdle();
  EXPECT_EQ(ReadLogCopy(b.dir / "usb" / "KVL.MDB").qsos, 4);
  EXPECT_EQ(b.told().size(), 1u);

  fs::remove_all(b.dir / "usb");
  b.store(5);
  b.backup.waitUntilIdle();
  EXPECT_EQ(b.told().size(), 2u) << "told again once it had worked in between";
}

TEST(LogBackup, KeepingTheLastCopyBringsItUpToDateAndMovesItAsideUnderTheNextFreeNumber) {
  BackedUpLog b;
  b.store(1);
  b.store(2);
  ASSERT_TRUE(b.log.insert(Qso(3, "PH", " 40", "W1AW")).ok());  // edited after the last copy
  ASSERT_TRUE(b.backup.keepLastCopy(b.logFile()).ok());
  EXPECT_FALSE(fs::exists(b.dir / "usb" / "KVL.MDB"));
  EXPECT_EQ(ReadLogCopy(b.dir / "usb" / "KVL.MDB.1").qsos, 3);

  b.store(4);
  ASSERT_TRUE(b.backup.keepLastCopy(b.logFile()).ok());
  EXPECT_EQ(ReadLogCopy(b.dir / "usb" / "KVL.MDB.1").qsos, 3) << "an older kept copy is never overwritten";
  EXPECT_EQ(ReadLogCopy(b.dir / "usb" / "KVL.MDB.2").qsos, 4);
}

// The copy's name is the log's own: a backup path that names the data directory would put
// each copy in the place of the live log.
TEST(LogBackup, TheLogsOwnDirectoryIsRefusedAndTheLogKeepsEveryQso) {
  TempDir dir;
  LogStore log;
  ASSERT_TRUE(log.create(dir / "KVL.MDB").ok());
  std::vector<std::string> told;
  LogBackup backup;
  backup.start(dir / "." / "", [&told](std::string text) { told.push_back(std::move(text)); });
  for (int seq = 1; seq <= 3; ++seq) {
    ASSERT_TRUE(log.insert(Qso(seq, "CW", " 20", "K6ABC")).ok());
    backup.requestCopy(dir / "KVL.MDB");
    backup.waitUntilIdle();
  }
  EXPECT_EQ(log.recordCount(), 3);
  EXPECT_TRUE(backup.keepLastCopy(dir / "KVL.MDB").ok());
  EXPECT_FALSE(fs::exists(dir / "KVL.MDB.1")) << "the live log is no copy to move aside";
  log.close();
  EXPECT_EQ(ReadLogCopy(dir / "KVL.MDB").qsos, 3);
  EXPECT_EQ(ReadLogCopy(dir / "KVL.MDB").integrity, "ok");
  ASSERT_EQ(told.size(), 1u);
  EXPECT_NE(told[0].find("the log's own directory"), std::string::npos) << told[0];
}

TEST(LogBackup, WithoutADirectoryNothingIsWritten) {
  TempDir dir;
  LogStore log;
  ASSERT_TRUE(log.create(dir / "KVL.MDB").ok());
  LogBackup backup;
  backup.requestCopy(dir / "KVL.MDB");
  backup.waitUntilIdle();
  EXPECT_TRUE(backup.keepLastCopy(dir / "KVL.MDB").ok());
  EXPECT_EQ(Names(dir.path()).size(), 3u) << "KVL.MDB with its -wal and -shm only";
}

}  // namespace
}  // namespace kvl::test
