// The disk layers of the power-cut tests lose exactly what was never synced: a program sees
// its own writes until the power goes, and afterwards the disk holds what the last sync left.
#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "data/sqlite_handles.h"
#include "platform/record_file.h"
#include "support/power_cut.h"
#include "support/power_cut_file_io.h"
#include "support/power_cut_vfs.h"
#include "support/temp_dir.h"

namespace kvl::test {
namespace {

// The rows of table T, or -1 when the file is no sound database.
std::int64_t RowsIn(const SqliteConnection& db) {
  // The -1 keeps an unreadable database or a missing table apart from a sound table with no rows,
  // which is what a lost insert must leave.
  SqliteStatement count;
  if (count.prepare(db, "SELECT count(*) FROM T") != SQLITE_OK) return -1;
  auto use = count.use();
  return count.step() == SQLITE_ROW ? count.columnInt64(0) : -1;
}

// SQLite answers a sound database with the single row "ok". Otherwise the first row holds the
// first problem, and that is all this returns.
std::string IntegrityOf(const SqliteConnection& db) {
  SqliteStatement check;
  if (check.prepare(db, "PRAGMA integrity_check") != SQLITE_OK) return "no check";
  auto use = check.use();
  return check.step() == SQLITE_ROW ? check.columnText(0) : "no check";
}

TEST(PowerCutVfs, ACommitSurvivesThePowerCutOnlyWhenItWasSynced) {
  struct Case {
    const char* journalMode;
    const char* synchronous;
    bool survives;
  };
  // In WAL mode FULL syncs the log at each commit, while NORMAL leaves that to checkpoints, so the
  // latest commit can be lost with the database still consistent. OFF does not sync at all.
  const std::vector<Case> cases = {
      {"WAL", "FULL", true},    {"WAL", "NORMAL", false}, {"WAL", "OFF", false},
      {"DELETE", "FULL", true}, {"DELETE", "OFF", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string("journal_mode=") + c.journalMode + ", synchronous=" + c.synchronous);
    TempDir dir;
    const auto file = dir / "T.db";
    {
      // The table is made and the connection closed before the power-cut layer exists. Only the
      // insert is at stake, so a loss gives 0 rows and not -1.
      SqliteConnection db;
      ASSERT_EQ(db.open(file, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE), SQLITE_OK);
      ASSERT_EQ(db.execute((std::string("PRAGMA journal_mode=") + c.journalMode).c_str()), SQLITE_OK);
      ASSERT_EQ(db.execute("CREATE TABLE T(x)"), SQLITE_OK);
    }
    {
      PowerCut cut;
      PowerCutVfs vfs(cut);
      SqliteConnection db;
      ASSERT_EQ(db.open(file, SQLITE_OPEN_READWRITE), SQLITE_OK);
      // The journal mode WAL is kept in the file, but synchronous belongs to a connection and must
      // be set on the one that inserts.
      ASSERT_EQ(db.execute((std::string("PRAGMA synchronous=") + c.synchronous).c_str()), SQLITE_OK);
      ASSERT_EQ(db.execute("INSERT INTO T VALUES (1)"), SQLITE_OK);
      EXPECT_EQ(RowsIn(db), 1) << "the connection reads its own commit back";
      cut.cutNow();
      EXPECT_NE(db.execute("INSERT INTO T VALUES (2)"), SQLITE_OK) << "nothing is written once the power is gone";
      // The connection is dropped after the cut, not before it: closing the last WAL connection
      // normally runs a checkpoint, which could save the commit the test expects to lose.
      db = SqliteConnection{};
      vfs.loseUnsyncedWrites();
    }
    SqliteConnection db;
    ASSERT_EQ(db.open(file, SQLITE_OPEN_READWRITE), SQLITE_OK);
    EXPECT_EQ(RowsIn(db), c.survives ? 1 : 0);
    EXPECT_EQ(IntegrityOf(db), "ok");
  }
}

TEST(PowerCutFileIo, ARecordSurvivesThePowerCutOnlyWhenItWasSynced) {
  using Record = std::array<unsigned char, 8>;
  // The value has nonzero bytes so that a lost record, read back as zeros, cannot pass for it.
  const Record value = {1, 2, 3, 4, 0, 0, 0, 0}, nothing{};
  for (const bool synced : {true, false}) {
    SCOPED_TRACE(synced ? "synced" : "not synced");
    TempDir dir;
    {
      PowerCut cut;
      PowerCutFileIo io(cut);
      // Declared after the layer it is routed through, so it is destroyed before that layer.
      RecordFile file;
      file.routeThrough(io);
      ASSERT_TRUE(file.open(dir / "KVL.DAT", value.size()).ok());
      ASSERT_TRUE(file.writeUnsynced(3, value).ok());
      Record back{};
      ASSERT_TRUE(file.read(3, back).ok());
      EXPECT_EQ(back, value) << "the file reads its own write back";
      // Records are numbered from 1: record 3 of 8 bytes covers bytes 16 to 23, which makes the
      // length 24.
      EXPECT_EQ(file.length(), 24);
      if (synced) {
        ASSERT_TRUE(file.sync().ok());
      }
      cut.cutNow();
      EXPECT_FALSE(file.write(1, value).ok()) << "nothing is written once the power is gone";
      io.loseUnsyncedWrites();
    }
    RecordFile file;
    ASSERT_TRUE(file.open(dir / "KVL.DAT", value.size()).ok());
    Record after{};
    // Without the sync the file is empty, yet reading record 3 still succeeds and the buffer holds
    // zeros. The length check tells this from a stored record of zeros.
    ASSERT_TRUE(file.read(3, after).ok());
    EXPECT_EQ(after, synced ? value : nothing);
    EXPECT_EQ(file.length(), synced ? 24 : 0);
  }
}

}  // namespace
}  // namespace kvl::test
