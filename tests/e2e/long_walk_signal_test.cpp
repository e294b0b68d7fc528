// The built kvl ended by a signal in the middle of a long run over a large log whose calls
// another program stored as blobs: it ends within a second, and the log is closed properly.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "data/log_store.h"
#include "data/sqlite_handles.h"
#include "data/text.h"
#include "e2e/fault_support.h"
#include "support/temp_dir.h"

namespace kvl::test {
namespace {

// Enough QSOs that counting them keeps kvl busy for more than a second.
constexpr int LargeLog = 300000;
// A fifth of a second of the processor (at 100 ticks a second): well into the rebuild.
constexpr long RebuildingTicks = 20;

// A log made by the program's own store, filled in one transaction by another program.
void WriteLargeLogOfBlobCalls(const std::filesystem::path& file) {
  {
    LogStore store;
    ASSERT_TRUE(store.create(file).ok());
  }
  SqliteConnection db;
  ASSERT_EQ(db.open(file, SQLITE_OPEN_READWRITE), SQLITE_OK);
  ASSERT_EQ(db.execute("BEGIN"), SQLITE_OK);
  SqliteStatement insert;
  ASSERT_EQ(insert.prepare(db,
                           "INSERT INTO QSOS (Seq, Band, Mode, Gmt, Callsign, Number, Multiplier, NewMult) "
                           "VALUES (?1, ' 20', 'CW', '1602', ?2, '0001', 'SCLA ', ' ')"),
            SQLITE_OK);
  for (int i = 1; i <= LargeLog; ++i) {
    auto use = insert.use();
    ASSERT_TRUE(insert.bindText(1, FourDigits(i % 10000)));
    ASSERT_TRUE(insert.bindBlob(2, "K6A" + std::to_string(i)));
    ASSERT_EQ(insert.step(), SQLITE_DONE) << db.errorText();
  }
  ASSERT_EQ(db.execute("COMMIT"), SQLITE_OK);
}

// On the disk before kvl starts: its first sync would otherwise wait for the whole log to
// be written back, and the signal with it.
void WriteBack(const std::filesystem::path& file) {
  const int fd = ::open(file.c_str(), O_RDONLY);
  ASSERT_GE(fd, 0);
  EXPECT_EQ(::fsync(fd), 0);
  ::close(fd);
}

// The fields of /proc/<pid>/stat after the command name (which ends with the last ')'):
// the state first, utime and stime 12th and 13th; nothing once the process is gone.
std::vector<std::string> ProcessFields(pid_t pid) {
  std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
  std::string line;
  if (!std::getline(stat, line) || line.rfind(')') == std::string::npos) return {};
  std::istringstream in(line.substr(line.rfind(')') + 1));
  std::vector<std::string> fields;
  for (std::string field; in >> field;) fields.push_back(field);
  return fields;
}

// The processor time a process has used, user and system, in clock ticks.
long ProcessorTicks(pid_t pid) {
  const std::vector<std::string> fields = ProcessFields(pid);
  return fields.size() < 13 ? 0 : std::stol(fields[11]) + std::stol(fields[12]);
}

// Ended, whether or not its parent (tmux, busy with our captures) has reaped it yet.
bool EndsWithin(pid_t pid, std::chrono::milliseconds timeout) {
  const auto giveUp = std::chrono::steady_clock::now() + timeout;
  for (;;) {
    const std::vector<std::string> fields = ProcessFields(pid);
    if (fields.empty() || fields[0] == "Z") return true;
    if (std::chrono::steady_clock::now() >= giveUp) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
}

TEST(LongWalkSignal, SigtermEndsTheRebuildOfALargeLogWithinASecond) {
  if (!TmuxSession::Available()) GTEST_SKIP() << "tmux is not installed";
  const std::optional<std::string> kvl = BuiltKvl();
  if (!kvl) GTEST_SKIP() << "KVL_BINARY does not name the built kvl";
  TempDir dir;
  WriteStation(dir.path(), Station("W1AW", "NV"));
  ASSERT_NO_FATAL_FAILURE(WriteLargeLogOfBlobCalls(dir / "KVL.MDB"));
  ASSERT_NO_FATAL_FAILURE(WriteBack(dir / "KVL.MDB"));

  TmuxSession session(KvlLine(*kvl, dir.path()), dir.path());
  const std::optional<pid_t> pid = KvlPid(dir.path());
  ASSERT_TRUE(pid.has_value());
  // KVL.DAT is opened, empty, just before the rebuild starts, and the rebuild is the first
  // step that keeps the processor busy; the screen is drawn only when it is over.
  ASSERT_TRUE(session.waitUntil([&](const std::string&) {
    return std::filesystem::exists(dir / "KVL.DAT") && ProcessorTicks(*pid) >= RebuildingTicks;
  })) << session.capture();

  ASSERT_EQ(::kill(*pid, SIGTERM), 0);

  EXPECT_TRUE(EndsWithin(*pid, std::chrono::seconds(1))) << "kvl runs on after SIGTERM\n" << session.capture();
  ASSERT_TRUE(WaitForExit(*pid));
  EXPECT_FALSE(std::filesystem::exists(dir / "KVL.MDB-wal")) << "the log was not closed";
  EXPECT_EQ(std::filesystem::file_size(dir / "KVL.DAT"), 0u) << "the rebuild ran on to its end";
}

}  // namespace
}  // namespace kvl::test
