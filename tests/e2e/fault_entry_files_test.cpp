// The built kvl's F7 run cut short: killed with SIGKILL in the middle of a 9,999-QSO entry,
// and stopped by a full disk. Each entry file is afterwards the earlier run's or a whole new
// one, and the next run puts a complete entry in place with nothing else beside it.
#include <gtest/gtest.h>

#include <poll.h>
#include <signal.h>
#include <sys/inotify.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "data/log_store.h"
#include "e2e/fault_support.h"
#include "support/sample_log.h"
#include "support/small_disk.h"
#include "support/temp_dir.h"

namespace kvl::test {
namespace {

namespace fs = std::filesystem;

const std::vector<std::string> EntryNames = {"W1AW.SUM", "W1AW.DUP", "W1AW.LOG", "W1AW.DAT",
                                             "W1AW.CBR", "W1AW.ADI", "W1AW.HTML"};
constexpr std::chrono::seconds LongRun{120};  // a 9,999-QSO entry on a machine shared with other builds

using EntryBytes = std::map<std::string, std::string>;

EntryBytes ReadEntry(const fs::path& dir) {
  EntryBytes bytes;
  for (const std::string& name : EntryNames) {
    if (fs::is_regular_file(dir / name)) bytes[name] = ReadFileBytes(dir / name);
  }
  return bytes;
}

std::vector<std::string> NamesIn(const fs::path& dir) {
  std::vector<std::string> names;
  for (const auto& entry : fs::directory_iterator(dir)) names.push_back(entry.path().filename().string());
  std::sort(names.begin(), names.end());
  return names;
}

// F7 and "y" from the main menu.
void StartEntryRun(TmuxSession& session) {
  session.sendKeys({"F7"});
  ASSERT_TRUE(session.waitFor("Print Contest Log Entry? Y-N:")) << session.capture();
  session.sendText("y");
  session.sendKeys({"Enter"});
}

// A whole run, left at its closing message.
void RunEntry(TmuxSession& session) {
  StartEntryRun(session);
  ASSERT_TRUE(session.waitFor("Finished generating your Contest Log Entry.", LongRun)) << session.capture();
}

void BackToMainMenu(TmuxSession& session) {
  session.sendKeys({"Enter"});
  ASSERT_TRUE(MainMenuShown(session)) << session.capture();
}

// The files kvl opens and renames in a directory, as the kernel reports them. The whole run
// takes a fraction of a second and shows its progress texts at once, so the moment of a kill
// is chosen by what happens to the files.
class DirectoryWatch {
 public:
  DirectoryWatch(const fs::path& dir, std::uint32_t events) : fd_(::inotify_init1(IN_CLOEXEC)) {
    if (fd_ >= 0) ::inotify_add_watch(fd_, dir.c_str(), events);
  }
  ~DirectoryWatch() {
    if (fd_ >= 0) ::close(fd_);
  }
  DirectoryWatch(const DirectoryWatch&) = delete;
  DirectoryWatch& operator=(const DirectoryWatch&) = delete;

  // Waits for an event on a name that starts with `prefix`; false after the timeout.
  bool waitFor(const std::string& prefix, std::chrono::milliseconds timeout = TmuxSession::DefaultTimeout) const {
    const auto giveUp = std::chrono::steady_clock::now() + timeout;
    alignas(inotify_event) char buffer[4096];
    for (;;) {
      const auto left =
          std::chrono::duration_cast<std::chrono::milliseconds>(giveUp - std::chrono::steady_clock::now());
      pollfd ready{fd_, POLLIN, 0};
      if (fd_ < 0 || left.count() <= 0 || ::poll(&ready, 1, static_cast<int>(left.count())) <= 0) return false;
      const ssize_t got = ::read(fd_, buffer, sizeof buffer);
      for (ssize_t at = 0; at < got;) {
        const auto* event = reinterpret_cast<const inotify_event*>(buffer + at);
        if (event->len > 0 && std::string(event->name).starts_with(prefix)) return true;
        at += static_cast<ssize_t>(sizeof(inotify_event) + event->len);
      }
    }
  }

 private:
  int fd_;
};

class EntryFilesCutShort : public testing::Test {
 protected:
  void SetUp() override {
    if (!TmuxSession::Available()) GTEST_SKIP() << "tmux is not installed";
    const std::optional<std::string> binary = BuiltKvl();
    if (!binary) GTEST_SKIP() << "KVL_BINARY does not name the built kvl";
    kvl_ = *binary;
  }

  std::unique_ptr<TmuxSession> Start(const fs::path& dir) {
    auto session = std::make_unique<TmuxSession>(KvlLine(kvl_, dir), dir);
    // The totals of a log written without them are counted again first.
    EXPECT_TRUE(session->waitFor(MainKeyBar, LongRun)) << session->capture();
    return session;
  }

  void Kill(const fs::path& dir) {
    const std::optional<pid_t> pid = KvlPid(dir);
    ASSERT_TRUE(pid.has_value());
    ASSERT_EQ(::kill(*pid, SIGKILL), 0);
    ASSERT_TRUE(WaitForExit(*pid));
  }

  TempDir dir_;
  std::string kvl_;
};

// One QSO through the entry line of a kvl that has logged none since it started.
void LogOneQso(TmuxSession& session, const std::string& mode, const std::string& band, const std::string& call) {
  session.sendKeys({"F1"});
  for (const std::string& field : {mode, band, call, std::string("77"), std::string("SCLA")}) {
    session.sendText(field);
    session.sendKeys({"Enter"});
  }
  ASSERT_TRUE(RowShows(session, 17, call)) << session.capture();
  session.sendKeys({"Escape"});
  // A pause after Esc, so the next key is not read as Alt with a key.
  std::this_thread::sleep_for(std::chrono::milliseconds(100));
  ASSERT_TRUE(MainMenuShown(session)) << session.capture();
}

struct KillMoment {
  const char* name;
  std::uint32_t event;
  std::string file;  // the start of the name it happens to
};

TEST_F(EntryFilesCutShort, AKilledRunLeavesEachFileTheEarlierOrAWholeNewOneAndTheNextRunCleansUp) {
  const std::vector<KillMoment> moments = {
      {"while the log is read for the listing", IN_OPEN, "W1AW.LOG"},
      {"once the files go into place", IN_MOVED_TO, "W1AW."},
  };
  for (const KillMoment& moment : moments) {
    SCOPED_TRACE(moment.name);
    TempDir runDir;
    const fs::path dir = runDir.path();
    WriteStation(dir, Station("W1AW", "NV"));
    {
      LogStore log;
      ASSERT_TRUE(log.create(dir / "KVL.MDB").ok());
      ASSERT_TRUE(FillSampleLog(log, 9998, 7).ok());
    }

    EntryBytes first;
    std::vector<std::string> namesOfAnEntry;
    {
      std::unique_ptr<TmuxSession> session = Start(dir);
      RunEntry(*session);
      first = ReadEntry(dir);
      namesOfAnEntry = NamesIn(dir);
      ASSERT_EQ(first.size(), EntryNames.size());
      BackToMainMenu(*session);
      // One QSO more, so that every file of the next run differs.
      LogOneQso(*session, "ph", "10", "K6NEW");

      const DirectoryWatch watch(dir, moment.event);
      StartEntryRun(*session);
      ASSERT_TRUE(watch.waitFor(moment.file)) << session->capture();
      Kill(dir);
    }
    const EntryBytes afterKill = ReadEntry(dir);

    std::unique_ptr<TmuxSession> session = Start(dir);
    RunEntry(*session);
    const EntryBytes complete = ReadEntry(dir);
    EXPECT_EQ(NamesIn(dir), namesOfAnEntry) << "nothing of the killed run is left";
    ASSERT_EQ(complete.size(), EntryNames.size());
    for (const std::string& name : EntryNames) {
      EXPECT_NE(complete.at(name), first.at(name)) << name << ": the new QSO changes every file";
      ASSERT_TRUE(afterKill.contains(name)) << name << " is gone after the kill";
      const std::string& left = afterKill.at(name);
      const char* kind = left == first.at(name)      ? "the earlier one"
                         : left == complete.at(name) ? "a whole new one"
                                                     : "cut";
      std::cout << moment.name << ": " << name << " is " << kind << std::endl;
      EXPECT_NE(std::string(kind), "cut") << name << " holds " << left.size() << " bytes";
    }
    BackToMainMenu(*session);
    session->sendKeys({"Escape"});
    EXPECT_TRUE(session->waitForEnd()) << session->capture();
  }
}

TEST_F(EntryFilesCutShort, ARunOnAFullDiskLeavesTheEarlierEntryAsItWasAndSaysWhichFile) {
  const fs::path dir = dir_ / "contest";
  SmallDisk disk(dir, "2m");
  if (!disk.problem().empty()) GTEST_SKIP() << disk.problem();
  WriteStation(dir, Station("W1AW", "NV"));

  EntryBytes earlier;
  {
    std::unique_ptr<TmuxSession> session = Start(dir);
    LogOneQso(*session, "cw", "20", "K6ONE");
    RunEntry(*session);
    BackToMainMenu(*session);
    earlier = ReadEntry(dir);
    session->sendKeys({"Escape"});
    ASSERT_TRUE(session->waitForEnd()) << session->capture();
  }
  ASSERT_EQ(earlier.size(), EntryNames.size());
  std::unique_ptr<TmuxSession> session = Start(dir);
  // A QSO in a group of its own: a page more on the dupe sheet than the earlier one has.
  LogOneQso(*session, "ph", "10", "K6TWO");
  ASSERT_TRUE(FillLeaving(dir / "ballast", 0)) << "could not fill the disk";
  const std::vector<std::string> namesBefore = NamesIn(dir);

  StartEntryRun(*session);
  ASSERT_TRUE(RowShows(*session, 24, "Return to recover")) << session->capture();
  const std::string message = session->row(24);
  std::cout << "the operator reads: " << message << std::endl;
  EXPECT_EQ(message.find("W1AW.SUM: cannot write (No space left on device)"), 0u) << message;
  EXPECT_EQ(session->capture().find("Your Contest Log Entry files have"), std::string::npos) << "no closing texts";
  const EntryBytes left = ReadEntry(dir);
  for (const std::string& name : EntryNames) {
    EXPECT_TRUE(left.contains(name) && left.at(name) == earlier.at(name))
        << name << " is no longer the earlier one: " << (left.contains(name) ? left.at(name).size() : 0) << " bytes";
  }
  EXPECT_EQ(NamesIn(dir), namesBefore) << "nothing of the failed run is left";

  // Room again: the next run puts a whole entry in place.
  session->sendKeys({"Enter"});
  ASSERT_TRUE(MainMenuShown(*session)) << session->capture();
  fs::remove(dir / "ballast");
  RunEntry(*session);
  const EntryBytes next = ReadEntry(dir);
  ASSERT_EQ(next.size(), EntryNames.size());
  EXPECT_GT(next.at("W1AW.DUP").size(), earlier.at("W1AW.DUP").size()) << "the new QSO is in the entry";
  BackToMainMenu(*session);
  session->sendKeys({"Escape"});
  EXPECT_TRUE(session->waitForEnd()) << session->capture();
}

}  // namespace
}  // namespace kvl::test
