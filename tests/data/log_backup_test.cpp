// The copy of the log on another disk, made from a real log store into a real directory:
// complete after every request, told once while it cannot be written, kept aside on demand.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "data/log_backup.h"
#include "data/log_copy_facts.h"
#include "data/log_records.h"
#include "data/log_store.h"
#include "data/shared_change.h"
#include "data/sqlite_handles.h"
#include "support/fifo_in_place.h"
#include "support/power_cut.h"
#include "support/power_cut_vfs.h"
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

std::vector<std::string> ColumnsOf(const SqliteConnection& db, const std::string& table) {
  std::vector<std::string> columns;
  SqliteStatement names;
  if (names.prepare(db, "SELECT name FROM pragma_table_info(?1)") != SQLITE_OK) return columns;
  auto use = names.use();
  if (!names.bindText(1, table)) return columns;
  while (names.step() == SQLITE_ROW) columns.push_back(names.columnText(0));
  return columns;
}

// Every row of the log's tables, rowids included, as text: two files that give the same are
// the same log.
std::string Contents(const fs::path& file) {
  SqliteConnection db;
  if (db.open(file, SQLITE_OPEN_READONLY) != SQLITE_OK) return "cannot open: " + db.errorText();
  std::string text;
  // Every table the log holds, so a table added to the log is one the copy must carry too.
  std::vector<std::string> tables;
  {
    SqliteStatement names;
    if (names.prepare(db, "SELECT name FROM sqlite_schema WHERE type = 'table' ORDER BY name") != SQLITE_OK) {
      return "cannot list the tables: " + db.errorText();
    }
    auto use = names.use();
    while (names.step() == SQLITE_ROW) tables.push_back(names.columnText(0));
  }
  for (const std::string& table : tables) {
    const std::vector<std::string> columns = ColumnsOf(db, table);
    if (columns.empty()) return "no table " + table;
    std::string sql = "SELECT quote(rowid)";
    for (const std::string& column : columns) sql += " || '|' || quote(" + column + ")";
    SqliteStatement rows;
    if (rows.prepare(db, sql + " FROM " + table + " ORDER BY rowid") != SQLITE_OK) {
      return "cannot read " + table + ": " + db.errorText();
    }
    auto use = rows.use();
    text += table + ":\n";
    while (rows.step() == SQLITE_ROW) text += rows.columnText(0) + "\n";
  }
  return text;
}

ino_t InodeOf(const fs::path& file) {
  struct stat facts {};
  return ::stat(file.c_str(), &facts) == 0 ? facts.st_ino : 0;
}

// A whole copy is a new file put in the old one's place; an update writes into the same file.
TEST(LogBackup, TheCopyFollowsInsertsEditsDeletionsAndAnOutsideWriterWithoutBeingWrittenWhole) {
  BackedUpLog b;
  for (int seq = 1; seq <= 5; ++seq) b.store(seq);
  b.backup.waitUntilIdle();
  const fs::path copy = b.dir / "usb" / "KVL.MDB";
  const ino_t firstCopy = InodeOf(copy);

  LogStore::QsoCursor second = b.log.walk(LogOrder::Seq, {"0002"});
  ASSERT_TRUE(b.log.update(second, Qso(2, "PH", " 40", "W1AW")).ok());
  LogStore::QsoCursor fourth = b.log.walk(LogOrder::Seq, {"0004"});
  ASSERT_TRUE(b.log.remove(fourth).ok());
  {
    SqliteConnection outside;
    ASSERT_EQ(outside.open(b.logFile(), SQLITE_OPEN_READWRITE), SQLITE_OK);
    ASSERT_EQ(outside.execute("UPDATE QSOS SET Callsign = 'N9OUT' WHERE Seq = '0003'"), SQLITE_OK);
  }
  b.store(6);
  b.backup.waitUntilIdle();

  EXPECT_EQ(Contents(copy), Contents(b.logFile()));
  EXPECT_NE(Contents(copy).find("N9OUT"), std::string::npos);
  EXPECT_EQ(InodeOf(copy), firstCopy) << "brought up to date, not written whole";
  EXPECT_EQ(ReadLogCopy(copy).integrity, "ok");
  EXPECT_EQ(ReadLogCopy(copy).journalMode, "delete");
  EXPECT_EQ(Names(b.dir / "usb"), std::vector<std::string>{"KVL.MDB"});
  EXPECT_TRUE(b.told().empty());
}

// A shared position's copy carries its journal for the server too: put back, the log must go
// on giving each QSO a version above the one the server has.
TEST(LogBackup, TheCopyOfASharedPositionFollowsItsVersionsAndWaitingChanges) {
  BackedUpLog b;
  ASSERT_TRUE(b.log.shareAs(1).ok());
  b.store(1);
  b.store(2);
  b.backup.waitUntilIdle();
  const fs::path copy = b.dir / "usb" / "KVL.MDB";
  const ino_t firstCopy = InodeOf(copy);
  const std::optional<std::vector<SharedChange>> waiting = b.log.waitingChanges();
  ASSERT_TRUE(waiting && waiting->size() == 2u);
  ASSERT_TRUE(b.log.markSent(*waiting).ok());
  LogStore::QsoCursor first = b.log.walk(LogOrder::Seq, {"0001"});
  ASSERT_FALSE(first.atEnd());
  kvl::Qso edited = first.qso();
  edited.call = "W1AW";
  ASSERT_TRUE(b.log.update(first, edited).ok());
  b.store(3);
  b.backup.waitUntilIdle();

  EXPECT_EQ(Contents(copy), Contents(b.logFile()));
  EXPECT_EQ(InodeOf(copy), firstCopy) << "brought up to date, not written whole";
}

// The copy is a log KVL opens and goes on with: put back in the log's place, its identity
// is the log's, so its copy in the backup directory follows it again change by change.
TEST(LogBackup, ALogPutBackFromItsCopyKeepsItsIdentityAndItsCopyFollowsItOn) {
  BackedUpLog b;
  for (int seq = 1; seq <= 3; ++seq) b.store(seq);
  b.backup.waitUntilIdle();
  const std::optional<std::string> identity = b.log.logIdentity();
  b.log.close();
  fs::create_directory(b.dir / "restored");
  fs::copy_file(b.dir / "usb" / "KVL.MDB", b.dir / "restored" / "KVL.MDB");
  const ino_t copyBefore = InodeOf(b.dir / "usb" / "KVL.MDB");

  LogStore restored;
  ASSERT_TRUE(restored.open(b.dir / "restored" / "KVL.MDB").ok());
  EXPECT_EQ(restored.logIdentity(), identity);
  EXPECT_EQ(restored.recordCount(), 3);
  ASSERT_TRUE(restored.insert(Qso(4, "CW", " 20", "K4AB")).ok());
  b.backup.requestCopy(b.dir / "restored" / "KVL.MDB");
  b.backup.waitUntilIdle();
  EXPECT_EQ(Contents(b.dir / "usb" / "KVL.MDB"), Contents(b.dir / "restored" / "KVL.MDB"));
  EXPECT_EQ(InodeOf(b.dir / "usb" / "KVL.MDB"), copyBefore);
  EXPECT_TRUE(b.told().empty());
}

// This log's copy that cannot follow change by change is written whole (a new file in its
// place), and follows again from there.
TEST(LogBackup, ACopyThatCannotFollowTheLogChangeByChangeIsWrittenWhole) {
  struct Case {
    const char* what;
    std::function<void(BackedUpLog&)> make;
  };
  const std::vector<Case> cases = {
      {"a copy made by an older program, without the journal",
       [](BackedUpLog& b) {
         SqliteConnection db;
         ASSERT_EQ(db.open(b.dir / "usb" / "KVL.MDB", SQLITE_OPEN_READWRITE), SQLITE_OK);
         ASSERT_EQ(db.execute("DROP TABLE KVLCHANGES; PRAGMA user_version = 4"), SQLITE_OK);
       }},
      {"a log put back from an older copy, behind its later copy",
       [](BackedUpLog& b) {
         fs::copy_file(b.dir / "usb" / "KVL.MDB", b.dir / "older.MDB");
         b.store(4);
         b.store(5);
         b.backup.waitUntilIdle();
         b.log.close();
         for (const char* suffix : {"-wal", "-shm"}) fs::remove(b.dir / ("KVL.MDB" + std::string(suffix)));
         fs::rename(b.dir / "older.MDB", b.logFile());
         ASSERT_TRUE(b.log.open(b.logFile()).ok());
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    BackedUpLog b;
    for (int seq = 1; seq <= 3; ++seq) b.store(seq);
    b.backup.waitUntilIdle();
    c.make(b);
    const ino_t before = InodeOf(b.dir / "usb" / "KVL.MDB");

    ASSERT_TRUE(b.log.insert(Qso(4, "PH", " 40", "W1AW")).ok());
    b.backup.requestCopy(b.logFile());
    b.backup.waitUntilIdle();
    EXPECT_EQ(Contents(b.dir / "usb" / "KVL.MDB"), Contents(b.logFile()));
    EXPECT_NE(InodeOf(b.dir / "usb" / "KVL.MDB"), before) << "written whole";

    const ino_t whole = InodeOf(b.dir / "usb" / "KVL.MDB");
    b.store(5);
    b.backup.waitUntilIdle();
    EXPECT_EQ(Contents(b.dir / "usb" / "KVL.MDB"), Contents(b.logFile()));
    EXPECT_EQ(InodeOf(b.dir / "usb" / "KVL.MDB"), whole) << "followed again change by change";
    EXPECT_TRUE(b.told().empty());
  }
}

// Opened as KVL or the next update opens it, read-write: an update cut short is rolled back.
std::string ContentsAfterReopen(const fs::path& file) {
  {
    SqliteConnection db;
    if (db.open(file, SQLITE_OPEN_READWRITE) != SQLITE_OK) return "cannot open: " + db.errorText();
    if (db.execute("SELECT count(*) FROM QSOS") != SQLITE_OK) return "cannot read: " + db.errorText();
  }
  return Contents(file);
}

// The update is one transaction of the copy, synced: the power lost at any write or sync of
// the QSO's insert or of the copy's update leaves a copy that is the log before the QSO or
// after it, whole.
TEST(LogBackup, APowerCutAtAnyWriteOfAnUpdateLeavesTheCopyAsItWasOrUpToDate) {
  TempDir made;
  fs::create_directory(made / "usb");
  {
    LogStore log;
    ASSERT_TRUE(log.create(made / "KVL.MDB").ok());
    for (int seq = 1; seq <= 3; ++seq)
      ASSERT_TRUE(log.insert(Qso(seq, "CW", " 20", "K" + std::to_string(seq) + "AB")).ok());
    LogBackup backup;
    backup.start(made / "usb", [](std::string) {});
    backup.requestCopy(made / "KVL.MDB");
    backup.waitUntilIdle();
  }
  const std::string before = Contents(made / "usb" / "KVL.MDB");

  bool updated = false;
  for (std::int64_t call = 1; !updated; ++call) {
    SCOPED_TRACE("the power goes at write or sync " + std::to_string(call));
    ASSERT_LT(call, 300) << "the update never went through";
    TempDir dir;
    fs::create_directory(dir / "usb");
    fs::copy_file(made / "KVL.MDB", dir / "KVL.MDB");
    fs::copy_file(made / "usb" / "KVL.MDB", dir / "usb" / "KVL.MDB");
    std::string after = "the QSO was not stored";
    {
      PowerCut cut(call);
      PowerCutVfs vfs(cut);
      {
        LogStore log;
        ASSERT_TRUE(log.open(dir / "KVL.MDB").ok());
        if (log.insert(Qso(4, "PH", " 40", "W1AW")).ok()) after = Contents(dir / "KVL.MDB");
        LogBackup backup;
        backup.start(dir / "usb", [](std::string) {});
        backup.requestCopy(dir / "KVL.MDB");
        backup.waitUntilIdle();
        updated = !cut.happened();
        cut.cutNow();
      }
      vfs.loseUnsyncedWrites();
    }
    const std::string copy = ContentsAfterReopen(dir / "usb" / "KVL.MDB");
    EXPECT_TRUE(copy == before || copy == after) << copy;
    EXPECT_EQ(ReadLogCopy(dir / "usb" / "KVL.MDB").integrity, "ok");
    if (updated) {
      EXPECT_EQ(copy, after);
    }
  }
}

// What may stand in the backup directory that no copy must replace: another KVL's data
// directory, running or not, another log, and a file that is no log at all.
struct ForeignDirectoryCase {
  const char* what;
  std::function<void(const fs::path& usb)> make;
  const char* named;  // in the notice
};

void MakeOtherLog(const fs::path& file) {
  LogStore other;
  ASSERT_TRUE(other.create(file).ok());
  ASSERT_TRUE(other.insert(Qso(1, "CW", " 20", "W7OTH")).ok());
}

// Another log's copy: a single file, as ours are, but of another identity.
void MakeOtherLogsCopy(const fs::path& usb) {
  TempDir other;
  MakeOtherLog(other / "KVL.MDB");
  LogBackup backup;
  backup.start(usb, [](std::string) {});
  backup.requestCopy(other / "KVL.MDB");
  backup.waitUntilIdle();
}

TEST(LogBackup, ADirectoryHoldingWhatIsNotThisLogsCopyKeepsEveryByteAndIsToldOnce) {
  const std::vector<ForeignDirectoryCase> cases = {
      {"another KVL's data directory",
       [](const fs::path& usb) {
         MakeOtherLog(usb / "KVL.MDB");
         WriteFileBytes(usb / "KVL.SYS", std::string(64, 'x'));
       },
       "holds KVL.SYS of another KVL"},
      {"a KVL running there", [](const fs::path& usb) { WriteFileBytes(usb / "KVL.LCK", ""); },
       "holds KVL.LCK of another KVL"},
      {"another log", [](const fs::path& usb) { MakeOtherLog(usb / "KVL.MDB"); }, "is another log"},
      {"another log's copy", MakeOtherLogsCopy, "is another log"},
      {"an older program's log, without an identity",
       [](const fs::path& usb) {
         MakeOtherLogsCopy(usb);
         SqliteConnection db;
         ASSERT_EQ(db.open(usb / "KVL.MDB", SQLITE_OPEN_READWRITE), SQLITE_OK);
         ASSERT_EQ(db.execute("DROP TABLE KVLIDENT"), SQLITE_OK);
       },
       "is another log"},
      {"a database of another program",
       [](const fs::path& usb) {
         SqliteConnection db;
         ASSERT_EQ(db.open(usb / "KVL.MDB", SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE), SQLITE_OK);
         ASSERT_EQ(db.execute("CREATE TABLE T (x); INSERT INTO T VALUES (1)"), SQLITE_OK);
       },
       "is not a KVL log"},
      {"a text file", [](const fs::path& usb) { WriteFileBytes(usb / "KVL.MDB", "Marovel QSO party notes\n"); },
       "is not a KVL log"},
      {"an empty file", [](const fs::path& usb) { WriteFileBytes(usb / "KVL.MDB", ""); }, "is not a KVL log"},
  };
  for (const ForeignDirectoryCase& c : cases) {
    SCOPED_TRACE(c.what);
    BackedUpLog b;
    c.make(b.dir / "usb");
    std::vector<std::pair<std::string, std::string>> before;
    for (const std::string& name : Names(b.dir / "usb")) before.emplace_back(name, ReadFileBytes(b.dir / "usb" / name));
    std::sort(before.begin(), before.end());

    for (int seq = 1; seq <= 3; ++seq) {
      b.store(seq);
      b.backup.waitUntilIdle();
    }
    ASSERT_TRUE(b.backup.keepLastCopy(b.logFile()).ok());

    std::vector<std::pair<std::string, std::string>> after;
    for (const std::string& name : Names(b.dir / "usb")) after.emplace_back(name, ReadFileBytes(b.dir / "usb" / name));
    std::sort(after.begin(), after.end());
    EXPECT_TRUE(before == after) << "the directory's files changed";
    ASSERT_EQ(b.told().size(), 1u);
    EXPECT_NE(b.told()[0].find(c.named), std::string::npos) << b.told()[0];
    EXPECT_NE(b.told()[0].find((b.dir / "usb").string()), std::string::npos) << b.told()[0];
  }
}

// A FIFO under the copy's name would hold the backup's thread, and with it Initialize and the
// program's end, until some other program wrote to it.
TEST(LogBackup, AFifoUnderTheCopysNameIsRefusedWithoutWaitingForAWriter) {
  BackedUpLog b;
  const fs::path fifo = b.dir / "usb" / "KVL.MDB";
  EXPECT_TRUE(ReturnsWithoutAWriter(fifo, [&] {
    b.store(1);
    b.backup.waitUntilIdle();
  }));
  ASSERT_EQ(b.told().size(), 1u);
  EXPECT_NE(b.told()[0].find("is not a KVL log"), std::string::npos) << b.told()[0];
  EXPECT_TRUE(fs::is_fifo(fifo)) << "left where it is";
}

TEST(LogBackup, WithoutADirectoryNothingIsWritten) {
  TempDir dir;
  LogStore log;
  ASSERT_TRUE(log.create(dir / "KVL.MDB").ok());
  LogBackup backup;
  backup.requestCopy(dir / "KVL.MDB");
  backup.waitUntilIdle();
  EXPECT_TRUE(backup.keepLastCopy(dir / "KVL.MDB").ok());
  // The -wal and -shm files come with the log's first read, which nothing here takes.
  for (const std::string& name : Names(dir.path())) {
    EXPECT_TRUE(name == "KVL.MDB" || name == "KVL.MDB-wal" || name == "KVL.MDB-shm") << name;
  }
}

}  // namespace
}  // namespace kvl::test
