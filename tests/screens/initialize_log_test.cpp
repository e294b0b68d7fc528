// F5 Initialize from the main menu: which answers empty the log, and which restart the program.
#include "screens/initialize_log.h"
#include "data/qso_text.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "data/log_store.h"
#include "data/setup_file.h"
#include "data/text.h"
#include "data/totals_file.h"
#include "harness/program_fixture.h"
#include "platform/log_lock.h"
#include "support/postgres_server.h"
#include "sync/pg_session.h"
#include "sync/server_identity.h"
#include "sync/server_log.h"

namespace kvl::test {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

constexpr int StartForeground = 15, ChangedForeground = 10;

void WriteSetup(const fs::path& sys, int foreground) {
  StationSettings settings;
  settings.foreground = static_cast<std::int16_t>(foreground);
  SetupFile file;
  ASSERT_TRUE(file.open(sys).ok());
  ASSERT_TRUE(file.writeRecord(BuildSetupRecord(settings)).ok());
}

// A log of three QSOs with its totals, as a previous run would have left it.
void WriteThreeQsoLog(ProgramFixture& f) {
  WriteSetup(f.file("KVL.SYS"), StartForeground);
  LogStore store;
  ASSERT_TRUE(store.create(f.file("KVL.MDB")).ok());
  for (int seq = 1; seq <= 3; ++seq) {
    kvl::Qso r;
    r.seq = seq;
    r.band = BandOfText(" 40");
    r.mode = ModeOfText("PH");
    r.time = TimeOfText("1700");
    r.call = "W" + std::to_string(seq) + "XYZ";
    r.number = NumberOfText("0010");
    r.location = "DX";
    ASSERT_TRUE(store.insert(r).ok());
  }
  TotalsSnapshot totals;
  totals.bandModeCount[3][2] = 3;
  totals.lastSeq = 3;
  TotalsFile file;
  ASSERT_TRUE(file.open(f.file("KVL.DAT")).ok());
  ASSERT_TRUE(file.writeAll(totals).ok());
}

int LoggedQsos(const fs::path& mdb) {
  LogStore store;
  EXPECT_TRUE(store.open(mdb).ok());
  return store.recordCount().value_or(-1);
}

// The screen at every wait for a key; at the first key of the dialog the setup is changed
// on disk, so the colours of the next main screen tell whether the program started again.
struct Session {
  explicit Session(ProgramFixture& f) {
    f.keyboard.beforeRead = [this, &f](int read) {
      for (int row = 1; row <= Screen::Rows; ++row) {
        rows[read][row] = f.screen.rowText(row);
        for (int col = 1; col <= Screen::Cols; ++col) cells[read][row][col] = f.screen.cell(row, col);
      }
      if (read == 2) {
        WriteSetup(f.file("KVL.SYS"), ChangedForeground);
        if (atDialog) atDialog();
      }
      last = read;
    };
  }
  std::map<int, std::map<int, std::string>> rows;
  std::map<int, std::map<int, std::map<int, Cell>>> cells;
  std::function<void()> atDialog;
  int last = 0;
};

TEST(InitializeLog, TheAnswerDecidesWhatIsDeletedAndWhetherTheProgramRestarts) {
  struct Case {
    const char* name;
    std::string typed;
    Key end;
    bool deleted, restarted;
  };
  const std::vector<Case> cases = {
      {"yes in lower case", "yes", Keys::Enter, true, true},
      {"YES", "YES", Keys::Enter, true, true},
      {"YeS left with Tab", "YeS", Keys::Tab, true, true},
      {"the single letter Y", "Y", Keys::Enter, false, false},
      {"NO", "NO", Keys::Enter, false, false},
      {"Esc on an empty field", "", Keys::Esc, false, false},
      {"YES typed, then Esc", "YES", Keys::Esc, false, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ProgramFixture f;
    WriteThreeQsoLog(f);
    const std::string totalsBefore = ReadFileBytes(f.file("KVL.DAT"));
    Session session(f);
    f.keyboard.press(Keys::Function(5)).type(c.typed).press(c.end).press(Keys::Esc);
    RunResult result = f.run();
    ASSERT_FALSE(f.exhausted);
    EXPECT_EQ(result.exitCode, 0);

    EXPECT_EQ(LoggedQsos(f.file("KVL.MDB")), c.deleted ? 0 : 3);
    EXPECT_EQ(ReadFileBytes(f.file("KVL.DAT")), c.deleted ? std::string(94 * 8, '\0') : totalsBefore);
    const int menu = session.last;
    EXPECT_EQ(session.cells[menu][2][60].fg, c.restarted ? ChangedForeground : StartForeground)
        << "the setup is read again only by a restart";
    EXPECT_EQ(session.rows[menu][9].find("Initialize"), std::string::npos) << "the dialog is drawn over";
    EXPECT_EQ(session.rows[menu][2].substr(59, 8), "\xC9 Score ");
  }
}

TEST(InitializeLog, TheDialogAsksAtRowNine) {
  ProgramFixture f;
  WriteThreeQsoLog(f);
  Session session(f);
  f.keyboard.press(Keys::Function(5)).type("N").press(Keys::Enter).press(Keys::Esc);
  f.run();

  const auto& rows = session.rows[2];
  EXPECT_EQ(rows.at(7).substr(13, 40), " \xC9" + std::string(37, '\xCD') + "\xBB");
  EXPECT_EQ(rows.at(9).substr(13, 40), " \xBA  Initialize Log File? Yes/No:" + std::string(7, ' ') + "\xBA");
  EXPECT_EQ(rows.at(11).substr(13, 40), " \xC8" + std::string(37, '\xCD') + "\xBC");
  EXPECT_EQ(session.cells[2][7][15].fg, 15);
  EXPECT_EQ(session.cells[2][9][18].fg, 7);
  EXPECT_EQ(session.rows[3][9].substr(46, 1), "N") << "the answer is typed at column 47";
  EXPECT_EQ(session.cells[3][9][47].fg, 15);
}

// At a shared position F5 names the station's QSOs it is about to fill again from the server,
// and the new log takes over the position of the one it replaces.
TEST(InitializeLog, AtASharedPositionItNamesTheStationsQsosAndTheNewLogKeepsThePosition) {
  ProgramFixture f;
  WriteThreeQsoLog(f);
  WriteFileBytes(f.file("KVL.INI"), "[shared-log]\r\nurl = host=127.0.0.1 port=1 dbname=kvl\r\nposition = 2\r\n");
  std::string replaced;
  {
    LogStore store;
    ASSERT_TRUE(store.open(f.file("KVL.MDB")).ok());
    replaced = store.logIdentity().value_or("");
  }
  Session session(f);
  f.keyboard.press(Keys::Function(5)).type("yes").press(Keys::Enter).press(Keys::Esc);
  f.run();

  EXPECT_EQ(session.rows[2][8].substr(17, 20), "Station log: 3 QSOs ") << session.rows[2][8];
  EXPECT_EQ(session.rows[2][9].substr(17, 23), "YES refill, NEW afresh:");
  LogStore store;
  ASSERT_TRUE(store.shareAs(2).ok());
  ASSERT_TRUE(store.open(f.file("KVL.MDB")).ok());
  EXPECT_EQ(store.recordCount(), 0);
  EXPECT_NE(store.logIdentity(), replaced);
  EXPECT_EQ(store.replacedLog(), replaced);
  EXPECT_EQ(store.positionOfLog(), 2);
  LogStore old;
  ASSERT_TRUE(old.open(f.file("KVL.MDB.1")).ok());
  EXPECT_EQ(old.recordCount(), 3) << "the old log is kept";
}

// NEW starts the whole station afresh: the server's QSOs go, its log gets a new identity the
// new KVL.MDB belongs to, and the old KVL.MDB is kept.
TEST(InitializeLog, NewAtASharedPositionStartsTheStationsLogAfreshOnTheServer) {
  if (std::optional<std::string> why = PostgresServer::Unavailable()) GTEST_SKIP() << *why;
  PostgresServer server;
  ProgramFixture f;
  WriteThreeQsoLog(f);
  WriteFileBytes(f.file("KVL.INI"), "[shared-log]\r\nurl = " + server.url() + "\r\nposition = 2\r\n");
  {
    PgSession session;
    ASSERT_TRUE(session.connect(server.url(), std::chrono::steady_clock::now() + 5s));
    ASSERT_EQ(EnsureServerSchema(session, std::chrono::steady_clock::now() + 5s).check, ServerCheck::Ready);
    SharedChange other;
    other.uuid = "00000000-0000-4000-8000-000000000001";
    other.position = 5;
    other.number = 1;
    other.qso = kvl::Qso{};
    ASSERT_TRUE(SendChanges(session, std::vector<SharedChange>{other}, 5s));
  }
  Session session(f);
  f.keyboard.press(Keys::Function(5)).type("new").press(Keys::Enter).press(Keys::Esc);
  f.run();

  LogStore store;
  ASSERT_TRUE(store.open(f.file("KVL.MDB")).ok());
  EXPECT_EQ(store.recordCount(), 0);
  PgSession check;
  ASSERT_TRUE(check.connect(server.url(), std::chrono::steady_clock::now() + 5s));
  const std::optional<PgRows> left =
      check.run("SELECT count(*) FROM kvl_qsos", {}, std::chrono::steady_clock::now() + 5s);
  ASSERT_TRUE(left);
  EXPECT_EQ(left->rows[0][0], "0");
  const std::optional<ServerLogState> state = ReadServerLogState(check, std::chrono::steady_clock::now() + 5s);
  ASSERT_TRUE(state);
  EXPECT_TRUE(state->afresh);
  EXPECT_EQ(store.serverOfChanges(), state->identity);
  EXPECT_TRUE(fs::exists(f.file("KVL.MDB.1")));
}

// The write-ahead files belong to the open connection and go when it closes; a rollback
// journal is the one that could be left over and played into the new database.
TEST(InitializeLog, ALeftOverJournalGoesWithTheDatabase) {
  ProgramFixture f;
  WriteThreeQsoLog(f);
  Session session(f);
  session.atDialog = [&] { WriteFileBytes(f.file("KVL.MDB-journal"), "left from a crash"); };
  f.keyboard.press(Keys::Function(5)).type("yes").press(Keys::Enter).press(Keys::Esc);
  f.run();
  EXPECT_FALSE(fs::exists(f.file("KVL.MDB-journal")));
  EXPECT_EQ(LoggedQsos(f.file("KVL.MDB")), 0);
}

TEST(InitializeLog, AFileThatCannotBeDeletedStopsTheInitializeBeforeTheLogIsTouched) {
  ProgramFixture f;
  WriteThreeQsoLog(f);
  Session session(f);
  session.atDialog = [&] {
    fs::remove(f.file("KVL.DAT"));
    fs::create_directory(f.file("KVL.DAT"));
    WriteFileBytes(f.file("KVL.DAT") / "kept", "x");
  };
  f.keyboard.press(Keys::Function(5)).type("yes").press(Keys::Enter).press(Keys::Enter).press(Keys::Enter);
  f.keyboard.press(Keys::Esc);
  f.run();

  const std::string& message = session.rows[6][24];
  EXPECT_EQ(message.substr(0, 23), "Cannot delete KVL.DAT: ") << message;
  EXPECT_EQ(message.substr(59, 18), "Return to recover ");
  EXPECT_EQ(LoggedQsos(f.file("KVL.MDB")), 3) << "nothing of the log is lost";
}

// Another KVL logging into the same directory holds KVL.LCK; its log must outlive this one's F5.
TEST(InitializeLog, ALogAnotherKvlHoldsIsNeverDeleted) {
  ProgramFixture f;
  WriteThreeQsoLog(f);
  const std::string totals = ReadFileBytes(f.file("KVL.DAT"));
  LogLock otherKvl;
  ASSERT_TRUE(otherKvl.acquire(f.file("KVL.LCK")).ok());
  std::vector<std::string> messages;
  f.keyboard.beforeRead = [&](int) {
    const std::string row = f.screen.rowText(24);
    if (row.find("Return to recover") != std::string::npos) messages.push_back(row);
  };
  // Start-up says so, then F5 answered YES says so once; nothing is restarted for a log left
  // alone, so the menu follows.
  f.keyboard.press(Keys::Enter).press(Keys::Function(5)).type("yes").press(Keys::Enter);
  f.keyboard.press(Keys::Enter).press(Keys::Esc);
  f.run();

  ASSERT_EQ(messages.size(), 2u);
  for (const std::string& message : messages) {
    EXPECT_EQ(message.substr(0, 59), "KVL.MDB is in use by another KVL (KVL.LCK is locked)       ") << message;
  }
  EXPECT_EQ(LoggedQsos(f.file("KVL.MDB")), 3);
  EXPECT_EQ(ReadFileBytes(f.file("KVL.DAT")), totals);
}

}  // namespace
}  // namespace kvl::test
