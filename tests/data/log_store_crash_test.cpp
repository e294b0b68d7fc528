// A logger killed at any moment: every QSO whose insert had returned is in the log afterwards,
// and the log opens cleanly. The power lost at any write of a county line's two QSOs: the log
// holds both or neither.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <chrono>
#include <cstdint>
#include <random>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "data/log_store.h"
#include "data/sqlite_handles.h"
#include "log_records.h"
#include "support/power_cut.h"
#include "support/power_cut_vfs.h"
#include "support/temp_dir.h"

namespace kvl::test {
namespace {

kvl::Qso CrashQso(int seq) { return Qso(seq, seq % 2 ? "CW" : "PH", " 20", "K" + std::to_string(seq) + "ABC", "SCLA"); }

// Inserts QSOs from `firstSeq` on and reports each one whose insert returned; never returns.
[[noreturn]] void InsertUntilKilled(const std::filesystem::path& file, int firstSeq, int reportFd) {
  LogStore log;
  if (!log.open(file).ok()) _exit(2);
  for (int seq = firstSeq;; ++seq) {
    if (!log.insert(CrashQso(seq)).ok()) _exit(3);
    if (write(reportFd, &seq, sizeof seq) != sizeof seq) _exit(4);
  }
}

// Reads reports until `wanted` have come, then kills the child after a short random wait,
// and collects whatever it reported before it died.
std::vector<int> KillAfter(pid_t child, int reportFd, int wanted, std::chrono::microseconds wait, int& status) {
  std::vector<int> reported;
  std::string pending;
  auto readSome = [&] {
    char buffer[256];
    const ssize_t got = read(reportFd, buffer, sizeof buffer);
    if (got <= 0) return false;
    pending.append(buffer, static_cast<std::size_t>(got));
    while (pending.size() >= sizeof(int)) {
      int seq;
      pending.copy(reinterpret_cast<char*>(&seq), sizeof seq);
      pending.erase(0, sizeof seq);
      reported.push_back(seq);
    }
    return true;
  };
  while (static_cast<int>(reported.size()) < wanted && readSome()) {
  }
  std::this_thread::sleep_for(wait);
  kill(child, SIGKILL);
  waitpid(child, &status, 0);
  while (readSome()) {
  }
  return reported;
}

std::string IntegrityCheck(const std::filesystem::path& file) {
  SqliteConnection db;
  if (db.open(file, SQLITE_OPEN_READWRITE) != SQLITE_OK) return db.errorText();
  SqliteStatement check;
  if (check.prepare(db, "PRAGMA integrity_check") != SQLITE_OK) return db.errorText();
  auto use = check.use();
  return check.step() == SQLITE_ROW ? check.columnText(0) : db.errorText();
}

TEST(LogStoreCrash, EveryInsertThatReturnedSurvivesAKillAtARandomPoint) {
  const unsigned seed = std::random_device{}();
  SCOPED_TRACE("seed " + std::to_string(seed));
  std::mt19937 random(seed);
  TempDir dir;
  const std::filesystem::path file = dir / "KVL.MDB";
  {
    LogStore log;
    ASSERT_TRUE(log.create(file).ok());
  }
  std::set<int> acknowledged;
  int nextSeq = 1;
  for (int round = 0; round < 8; ++round) {
    int fds[2];
    ASSERT_EQ(pipe(fds), 0);
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      close(fds[0]);
      InsertUntilKilled(file, nextSeq, fds[1]);
    }
    close(fds[1]);
    int status = 0;
    const std::vector<int> reported =
        KillAfter(child, fds[0], std::uniform_int_distribution<int>(1, 40)(random),
                  std::chrono::microseconds(std::uniform_int_distribution<int>(0, 3000)(random)), status);
    close(fds[0]);
    ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) << "the child stopped by itself, status " << status;
    acknowledged.insert(reported.begin(), reported.end());

    LogStore log;
    ASSERT_TRUE(log.open(file).ok()) << "round " << round;
    std::set<int> stored;
    kvl::Qso record;
    for (LogStore::QsoCursor at = log.walk(LogOrder::Seq); !at.atEnd(); log.next(at)) {
      record = at.qso();
      const int seq = record.seq;
      EXPECT_EQ(record, CrashQso(seq)) << "a stored record is whole";
      stored.insert(seq);
    }
    for (int seq : acknowledged) EXPECT_TRUE(stored.count(seq)) << "QSO " << seq << " was lost in round " << round;
    // At most the one insert that was committed but not yet reported may be extra per round.
    EXPECT_LE(stored.size(), acknowledged.size() + static_cast<std::size_t>(round + 1));
    nextSeq = log.highestSeq().value() + 1;
    acknowledged.insert(stored.begin(), stored.end());
    log.close();
    EXPECT_EQ(IntegrityCheck(file), "ok");
  }
  EXPECT_GT(acknowledged.size(), 8u);
}

// "SCLA/SMAT" is two QSOs stored as one change: the power goes at the first write or sync of
// the store, then at the second, and so on until the pair is stored whole before it goes.
TEST(LogStoreCrash, APowerCutAtAnyWriteOfACountyLineLeavesBothQsosOrNeither) {
  const std::array pair{Qso(3, "CW", " 20", "N6MOB", "SCLA"), Qso(4, "CW", " 20", "N6MOB", "SMAT")};
  bool storedWhole = false;
  for (std::int64_t call = 1; !storedWhole; ++call) {
    SCOPED_TRACE("the power goes at write or sync " + std::to_string(call));
    ASSERT_LT(call, 200) << "the pair never went in";
    TempDir dir;
    const std::filesystem::path file = dir / "KVL.MDB";
    {
      LogStore log;
      ASSERT_TRUE(log.create(file).ok());
      ASSERT_TRUE(log.insert(CrashQso(1)).ok());
      ASSERT_TRUE(log.insert(CrashQso(2)).ok());
    }
    {
      PowerCut cut(call);
      PowerCutVfs vfs(cut);
      LogStore log;
      ASSERT_TRUE(log.open(file).ok());
      storedWhole = log.insertAll(pair).ok() && !cut.happened();
      cut.cutNow();
      log.close();
      vfs.loseUnsyncedWrites();
    }
    LogStore reopened;
    ASSERT_TRUE(reopened.open(file).ok());
    const std::optional<int> count = reopened.recordCount();
    ASSERT_TRUE(count.has_value());
    EXPECT_TRUE(*count == 2 || *count == 4) << *count << " QSOs: half of the county line is in the log";
    if (storedWhole) {
      EXPECT_EQ(*count, 4);
    }
  }
}

}  // namespace
}  // namespace kvl::test
