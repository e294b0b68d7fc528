// Two built kvl in one contest directory: the second finds the log owned by the first and
// changes nothing of it, and other programs (the sqlite3 tool) read the log while kvl runs.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "data/qso_text.h"
#include "e2e/fault_support.h"
#include "e2e/tmux_session.h"
#include "support/temp_dir.h"

namespace kvl::test {
namespace {

namespace fs = std::filesystem;

const std::string InUse = "KVL.MDB is in use by another KVL (KVL.LCK is locked)";

struct Qso {
  std::string call, number, location;
};

void TypeFields(TmuxSession& session, const std::vector<std::string>& fields) {
  for (const std::string& field : fields) {
    session.sendText(field);
    session.sendKeys({"Enter"});
  }
}

// The files that make the first kvl's log and setup, with their bytes.
std::map<std::string, std::string> LogFiles(const fs::path& dir) {
  std::map<std::string, std::string> files;
  for (const char* name : {"KVL.MDB", "KVL.MDB-wal", "KVL.DAT", "KVL.SYS"}) {
    if (fs::exists(dir / name)) files[name] = ReadFileBytes(dir / name);
  }
  return files;
}

// What the sqlite3 tool prints for one statement on a database file.
std::string Sqlite3(const fs::path& database, const std::string& statement) {
  const std::string command = "sqlite3 " + ShellQuoted(database.string()) + " " + ShellQuoted(statement) + " 2>&1";
  std::unique_ptr<FILE, int (*)(FILE*)> pipe(popen(command.c_str(), "r"), pclose);
  std::string out;
  if (!pipe) return out;
  char buffer[256];
  while (std::fgets(buffer, sizeof buffer, pipe.get()) != nullptr) out += buffer;
  return out;
}

class TwoKvls : public testing::Test {
 protected:
  void SetUp() override {
    if (!TmuxSession::Available()) GTEST_SKIP() << "tmux is not installed";
    const std::optional<std::string> binary = BuiltKvl();
    if (!binary) GTEST_SKIP() << "KVL_BINARY does not name the built kvl";
    kvlLine_ = "env LC_ALL=C.UTF-8 " + ShellQuoted(*binary);
    StationSettings station = Station("N7XX", "NV");
    // CW port 2 is /dev/ttyS1, which this machine lacks: a kvl that tried to key would say so.
    station.cwPort = 2;
    station.cwSpeed = 25;
    WriteStation(dir_.path(), station);
  }

  std::unique_ptr<TmuxSession> Start() {
    auto session = std::make_unique<TmuxSession>(kvlLine_, dir_.path());
    return session;
  }

  // Phone QSOs on 20 m, so the first kvl keys nothing either.
  void StartLogging(TmuxSession& session) {
    ASSERT_TRUE(MainMenuShown(session)) << session.capture();
    session.sendKeys({"F1"});
    TypeFields(session, {"p", "20"});
    ASSERT_TRUE(RowShows(session, 16, "PH    20     1")) << session.capture();
  }

  void Log(TmuxSession& session, const Qso& qso, int seq) {
    TypeFields(session, {qso.call, qso.number, qso.location});
    ASSERT_TRUE(RowShows(session, 16, "PH    20     " + std::to_string(seq + 1))) << session.capture();
  }

  void Quit(TmuxSession& session, int escapes) {
    for (int k = 0; k < escapes; ++k) {
      session.sendKeys({"Escape"});
      // A pause after Esc, so the next Esc is not read as Alt with a key.
      std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    ASSERT_TRUE(session.waitForEnd()) << session.capture();
  }

  TempDir dir_;
  std::string kvlLine_;
};

// Each key that needs the log; the second kvl says once that the log is in use, and the main
// screen drawn after the key does not say it again.
struct RefusedKey {
  std::string name;
  std::vector<std::string> keys;   // tmux key names
  std::vector<std::string> typed;  // typed afterwards, each field ended with Enter
};

TEST_F(TwoKvls, TheSecondSaysTheLogIsInUseAtEveryKeyAndChangesNothing) {
  std::unique_ptr<TmuxSession> first = Start();
  ASSERT_NO_FATAL_FAILURE(StartLogging(*first));
  ASSERT_NO_FATAL_FAILURE(Log(*first, {"w6abc", "12", "scla"}, 1));
  const std::map<std::string, std::string> before = LogFiles(dir_.path());

  std::unique_ptr<TmuxSession> second = Start();
  ASSERT_TRUE(RowShows(*second, 24, InUse)) << second->capture();
  std::cout << "the second operator reads: " << second->row(24) << std::endl;
  second->sendKeys({"Enter"});
  ASSERT_TRUE(MainMenuShown(*second)) << second->capture();

  const std::vector<RefusedKey> refused = {
      {"F5 Initialize answered YES", {"F5"}, {"YES"}},
      {"F1 and a CW QSO", {"F1"}, {}},
      {"F2 Edit", {"F2"}, {}},
      {"F6 List", {"F6"}, {}},
      {"F7 Print", {"F7"}, {}},
      {"F3 Setup saved with F3", {"F3", "F3"}, {}},
  };
  for (const RefusedKey& key : refused) {
    SCOPED_TRACE(key.name);
    second->sendKeys(key.keys);
    TypeFields(*second, key.typed);
    ASSERT_TRUE(RowShows(*second, 24, InUse)) << second->capture();
    second->sendKeys({"Enter"});
    ASSERT_TRUE(second->waitUntil([&](const std::string&) {
      return second->row(25) == MainKeyBar && second->row(24).find("Return to") == std::string::npos;
    })) << second->capture();
    if (key.keys.front() == "F1") {
      // Typed at the main menu, where nothing takes it; had the entry line taken it, the
      // CW exchange would have tried the missing port.
      TypeFields(*second, {"c", "20", "k6xyz", "5", "lax"});
      ASSERT_TRUE(MainMenuShown(*second)) << second->capture();
      EXPECT_EQ(second->capture().find("Cannot key"), std::string::npos) << second->capture();
    }
    EXPECT_EQ(LogFiles(dir_.path()), before) << "the second kvl changed the first one's files";
  }
  ASSERT_NO_FATAL_FAILURE(Quit(*second, 1));

  // The first logs on as if nothing had happened, and every QSO it logged is there.
  ASSERT_NO_FATAL_FAILURE(Log(*first, {"k6xyz", "5", "lax"}, 2));
  ASSERT_NO_FATAL_FAILURE(Quit(*first, 2));
  const std::vector<kvl::Qso> logged = ReadLog(dir_ / "KVL.MDB");
  ASSERT_EQ(logged.size(), 2u);
  EXPECT_EQ(CallText(logged[0].call).substr(0, 5), "W6ABC");
  EXPECT_EQ(CallText(logged[1].call).substr(0, 5), "K6XYZ");
}

TEST_F(TwoKvls, TheSqlite3ToolReadsTheLogWhileKvlRunsAndKvlMdbAloneIsCompleteAfterExit) {
  if (Sqlite3(dir_ / "probe.db", "SELECT 'ready'") != "ready\n") GTEST_SKIP() << "the sqlite3 tool is not installed";
  fs::remove(dir_ / "probe.db");
  std::unique_ptr<TmuxSession> kvl = Start();
  ASSERT_NO_FATAL_FAILURE(StartLogging(*kvl));
  ASSERT_NO_FATAL_FAILURE(Log(*kvl, {"w6abc", "12", "scla"}, 1));
  ASSERT_NO_FATAL_FAILURE(Log(*kvl, {"k6xyz", "5", "lax"}, 2));

  const std::string calls = "SELECT trim(Callsign) FROM QSOS ORDER BY Seq";
  EXPECT_EQ(Sqlite3(dir_ / "KVL.MDB", calls), "W6ABC\nK6XYZ\n");
  // A backup taken while kvl runs is a complete log of its own.
  EXPECT_EQ(Sqlite3(dir_ / "KVL.MDB", ".backup " + (dir_ / "backup.mdb").string()), "");
  EXPECT_EQ(Sqlite3(dir_ / "backup.mdb", calls), "W6ABC\nK6XYZ\n");

  ASSERT_NO_FATAL_FAILURE(Log(*kvl, {"n6abc", "33", "org"}, 3));
  ASSERT_NO_FATAL_FAILURE(Quit(*kvl, 2));
  TempDir copy;
  fs::copy_file(dir_ / "KVL.MDB", copy / "KVL.MDB");
  EXPECT_EQ(Sqlite3(copy / "KVL.MDB", calls), "W6ABC\nK6XYZ\nN6ABC\n");
}

}  // namespace
}  // namespace kvl::test
