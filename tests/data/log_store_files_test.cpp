// KVL.MDB as a file: foreign files left alone, missing table and indexes made, failures named,
// and every look-up an ordered search of its index.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <unistd.h>
#include <array>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "child_process.h"
#include "data/log_queries.h"
#include "data/log_store.h"
#include "data/qso_text.h"
#include "data/sqlite_handles.h"
#include "log_records.h"
#include "support/temp_dir.h"

namespace kvl::test {
namespace {

namespace fs = std::filesystem;
using Texts = std::vector<std::string>;

// A second connection that looks at the file the way any SQLite tool would.
class RawDatabase {
 public:
  // A constructor returns no value, so it cannot use ASSERT: a failed open is recorded as a test
  // failure and the test goes on. With SQLITE_OPEN_CREATE a missing file is made, which lets a
  // test build an old log from nothing.
  explicit RawDatabase(const fs::path& file) {
    EXPECT_EQ(db_.open(file, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE), SQLITE_OK);
  }
  // ASSERT leaves only this function, so the calling test still runs on after a failed statement.
  // Callers pass several statements in one string, parted by semicolons.
  void run(const char* sql) { ASSERT_EQ(db_.execute(sql), SQLITE_OK) << sql << ": " << db_.errorText(); }
  // The given column of every row, as text.
  Texts rows(const std::string& sql, int column = 0) {
    // The statement is prepared anew at each call, so a second call with the same text sees what
    // another connection has stored in between. `column` counts from 0.
    SqliteStatement statement;
    Texts out;
    EXPECT_EQ(statement.prepare(db_, sql), SQLITE_OK) << sql << ": " << db_.errorText();
    // An SQL error gives an empty list instead of stepping a statement that is not there; the
    // failure is already recorded above.
    if (!statement.isPrepared()) return out;
    auto use = statement.use();
    while (statement.step() == SQLITE_ROW) out.push_back(statement.columnText(column));
    return out;
  }

 private:
  // The connection lasts as long as the object. Tests that first build or alter a log keep the
  // RawDatabase in a block of its own, which ends before LogStore opens the same file.
  SqliteConnection db_;
};

// The order in which a new log makes them, compared as it stands with IndexesOfQsos. Where some
// indexes were there before the open, both lists must be sorted first.
const Texts IndexNamesInOrder{"Callidx", "Seqidx",  "Bandidx", "Modeidx", "Multidx",
                              "Dupidx",  "Baseidx", "Posidx",  "Uuididx"};
// The order in a new log. A log that gains MyLat and MyLon later has them after Uuid, so its
// column list cannot be compared with this one directly.
const Texts ColumnNames{"Seq",  "Band",    "Mode",    "Gmt",   "Callsign", "Number",   "Multiplier", "NewMult",
                        "Freq", "SentLoc", "QsoDate", "MyLat", "MyLon",    "BaseCall", "Position",   "Uuid"};

// One row for each key column, in key order, so the result also shows the order of a key of
// several columns. An unknown index gives an empty list. The name goes into the SQL unquoted, so
// pass plain names only.
Texts IndexColumns(RawDatabase& db, const std::string& index) {
  return db.rows("SELECT name FROM pragma_index_info('" + index + "')");
}

// Rows of sqlite_schema ordered by rowid come in the order in which the indexes were made.
Texts IndexesOfQsos(RawDatabase& db) {
  return db.rows("SELECT name FROM sqlite_schema WHERE type = 'index' AND tbl_name = 'QSOS' ORDER BY rowid");
}

// The length is given because the sixteenth byte is a NUL that belongs to the file's signature;
// without it the string would end after 15 bytes.
std::string SqliteFileStart() { return std::string("SQLite format 3\0", 16); }

// One file content and the error it must give. The name becomes part of the test's name, so it may
// hold only letters and digits; the contents may hold NUL bytes.
struct ForeignCase {
  const char* name;
  std::string contents;
  // A file that starts as a database but cannot be read as one is a damaged log.
  LogStore::OpenError error = LogStore::OpenError::NotADatabase;
};

class ForeignFile : public ::testing::TestWithParam<ForeignCase> {};

// One LogStore makes both attempts, so a refused open must also leave the object fit for another
// try. The create comes second and meets the same file, which shows that it does not overwrite
// what exists.
TEST_P(ForeignFile, IsRefusedByOpenAndCreateAndLeftAsItWas) {
  TempDir dir;
  const fs::path file = dir / "KVL.MDB";
  WriteFileBytes(file, GetParam().contents);
  LogStore log;
  for (bool creating : {false, true}) {
    const Status status = creating ? log.create(file) : log.open(file);
    EXPECT_FALSE(status.ok());
    EXPECT_FALSE(log.isOpen());
    EXPECT_EQ(log.openError(), GetParam().error);
    EXPECT_NE(status.message().find(file.string()), std::string::npos) << status.message();
    // Compared inside EXPECT_TRUE so that a failure does not print thousands of binary bytes.
    EXPECT_TRUE(ReadFileBytes(file) == GetParam().contents) << "the file was changed";
  }
}

// A real log whose first 100 bytes, the database header, stay intact while the rest of the first
// 4096 bytes is overwritten. SQLite still knows the file by its start but cannot read the schema.
// Byte 100, which tells the kind of the page, becomes 0xA5 ^ 0x64 = 0xC1, which is no valid kind.
std::string Damaged() {
  TempDir scratch;
  {
    // The log must be closed before its bytes are read, or part of it could still be in the WAL
    // file.
    LogStore log;
    EXPECT_TRUE(log.create(scratch / "KVL.MDB").ok());
  }
  std::string bytes = ReadFileBytes(scratch / "KVL.MDB");
  for (std::size_t i = 100; i < 4096 && i < bytes.size(); ++i) bytes[i] = static_cast<char>(0xA5 ^ i);
  return bytes;
}

// The start value is fixed, so the bytes are the same on every run. Unsigned arithmetic wraps
// without undefined behaviour, and the shift skips the low bits, which repeat soonest. The first
// byte comes out as 0xDC, so the file cannot be taken for one that starts with SQLite's signature.
std::string RandomBytes() {
  std::string bytes(4096, '\0');
  unsigned state = 12345;
  for (char& byte : bytes) byte = static_cast<char>((state = state * 1103515245 + 12345) >> 16);
  return bytes;
}

// The two cases that begin with SQLite's signature expect Damaged, the others keep the default.
// The last argument names each test after its case; without it they would be numbered.
INSTANTIATE_TEST_SUITE_P(LogStore, ForeignFile,
                         ::testing::Values(ForeignCase{"Text", "Contest notes, not a log\r\n"},
                                           ForeignCase{"OneByte", "x"}, ForeignCase{"RandomBytes", RandomBytes()},
                                           ForeignCase{"HeaderOnly", SqliteFileStart(), LogStore::OpenError::Damaged},
                                           ForeignCase{"DamagedSchemaPage", Damaged(), LogStore::OpenError::Damaged}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(LogStoreFile, CreateMakesTheTableAndTheIndexesInTheirOrder) {
  TempDir dir;
  {
    LogStore log;
    ASSERT_TRUE(log.create(dir / "KVL.MDB").ok());
  }
  RawDatabase db(dir / "KVL.MDB");
  EXPECT_EQ(db.rows("SELECT name FROM pragma_table_info('QSOS')"), ColumnNames);
  // Parentheses, not braces: this builds as many copies of "TEXT" as there are columns.
  EXPECT_EQ(db.rows("SELECT type FROM pragma_table_info('QSOS')"), Texts(ColumnNames.size(), "TEXT"));
  EXPECT_EQ(IndexesOfQsos(db), IndexNamesInOrder);
  EXPECT_EQ(IndexColumns(db, "Dupidx"), (Texts{"Mode", "Band", "Callsign"}));
  EXPECT_EQ(IndexColumns(db, "Baseidx"), (Texts{"BaseCall", "Callsign"}));
  EXPECT_EQ(db.rows("SELECT sql FROM sqlite_schema WHERE name = 'Callidx'"),
            Texts{"CREATE INDEX Callidx ON QSOS(Callsign)"});
}

// SQLite takes a file of no bytes as a new, empty database, unlike the one-byte file among the
// foreign ones.
TEST(LogStoreFile, AnEmptyFileOpensAsAnEmptyLog) {
  TempDir dir;
  WriteFileBytes(dir / "KVL.MDB", "");
  LogStore log;
  ASSERT_TRUE(log.open(dir / "KVL.MDB").ok());
  // The count is an optional, and an empty one does not equal 0, so a failed count fails here too.
  EXPECT_EQ(log.recordCount(), 0);
  EXPECT_TRUE(log.insert(Qso(1, "CW", " 20", "K6ABC")).ok());
}

// Tables of other names do not make a database foreign; only a QSOS table with other columns does,
// as a later test shows.
TEST(LogStoreFile, ADatabaseWithoutTheTableGetsItAndKeepsWhatItHeld) {
  TempDir dir;
  {
    RawDatabase db(dir / "KVL.MDB");
    db.run("CREATE TABLE Notes (line TEXT); INSERT INTO Notes VALUES ('keep me')");
  }
  LogStore log;
  ASSERT_TRUE(log.open(dir / "KVL.MDB").ok());
  ASSERT_TRUE(log.insert(Qso(1, "CW", " 20", "K6ABC")).ok());
  log.close();
  RawDatabase db(dir / "KVL.MDB");
  EXPECT_EQ(IndexesOfQsos(db), IndexNamesInOrder);
  EXPECT_EQ(db.rows("SELECT line FROM Notes"), Texts{"keep me"});
}

// Dupidx is built rightly, Multidx has the right name over the wrong column, and the others are
// missing. A check by name alone would leave Multidx as it is.
TEST(LogStoreFile, MissingOrMisbuiltIndexesAreMadeAndTheRecordsStay) {
  TempDir dir;
  {
    RawDatabase db(dir / "KVL.MDB");
    db.run(
        "CREATE TABLE QSOS (Seq TEXT, Band TEXT, Mode TEXT, Gmt TEXT, Callsign TEXT, Number TEXT, Multiplier TEXT, "
        "NewMult TEXT);"
        "INSERT INTO QSOS VALUES ('0001', ' 20', 'CW', '1600', 'W1AW        ', '0001', 'SCLA ', ' ');"
        "INSERT INTO QSOS VALUES ('0002', ' 40', 'PH', '1601', 'K6ABC       ', '0002', 'ALAM ', ' ');"
        "CREATE INDEX Dupidx ON QSOS(Mode, Band, Callsign);"
        "CREATE INDEX Multidx ON QSOS(Mode);");
  }
  LogStore log;
  ASSERT_TRUE(log.open(dir / "KVL.MDB").ok());
  EXPECT_EQ(log.recordCount(), 2);
  // ALAM sorts before SCLA, and in the next line K6ABC before W1AW, so both walks give the second
  // QSO first. Walking by Seq would give the opposite order.
  EXPECT_EQ(SeqsOfWalk(log, LogOrder::Multiplier), (Texts{"0002", "0001"}));
  EXPECT_EQ(SeqsOfWalk(log, LogOrder::Call), (Texts{"0002", "0001"}));
  log.close();

  RawDatabase db(dir / "KVL.MDB");
  Texts names = IndexesOfQsos(db);
  // Dupidx was there before the open, so the order of making need not be that of a new log; only
  // the set of names is compared.
  std::sort(names.begin(), names.end());
  Texts expected = IndexNamesInOrder;
  std::sort(expected.begin(), expected.end());
  EXPECT_EQ(names, expected);
  EXPECT_EQ(IndexColumns(db, "Multidx"), Texts{"Multiplier"});
}

TEST(LogStoreFile, AnOlderLogGetsTheLastSeqTableOnceAndKeepsItsColumnsAndIndexes) {
  TempDir dir;
  {
    LogStore log;
    ASSERT_TRUE(log.create(dir / "KVL.MDB").ok());
    // The gap between 3 and 7 matters: a LastSeq taken from the number of QSOs would be 2, not 7.
    ASSERT_TRUE(log.insert(Qso(3, "CW", " 20", "W1AW")).ok());
    ASSERT_TRUE(log.insert(Qso(7, "PH", " 40", "K6ABC")).ok());
  }
  {
    // As a log from before the table was made.
    RawDatabase db(dir / "KVL.MDB");
    db.run("DROP TABLE KVLSEQ; PRAGMA user_version = 0;");
  }
  const auto openAndClose = [&dir] {
    LogStore log;
    EXPECT_TRUE(log.open(dir / "KVL.MDB").ok());
  };
  openAndClose();
  // The second open must find the table already made. A second row in KVLSEQ would show up in the
  // list below.
  openAndClose();

  RawDatabase db(dir / "KVL.MDB");
  // The schema version that an open leaves behind. The other upgrade tests expect the same number,
  // so a new version means changing them together.
  EXPECT_EQ(db.rows("PRAGMA user_version"), Texts{"8"});
  EXPECT_EQ(db.rows("SELECT LastSeq FROM KVLSEQ"), Texts{"7"}) << "one row, from the highest Seq";
  EXPECT_EQ(db.rows("SELECT name FROM pragma_table_info('QSOS')"), ColumnNames);
  EXPECT_EQ(IndexesOfQsos(db), IndexNamesInOrder);
}

// A log of the record's eight columns only, as every earlier KVL wrote it.
TEST(LogStoreFile, AnEightColumnLogGetsTheNewColumnsWithItsStationsFilledIn) {
  TempDir dir;
  {
    RawDatabase db(dir / "KVL.MDB");
    // The table KVLSEQ and version 1 are already here, so what this log lacks is the later columns
    // and the indexes.
    db.run(
        "CREATE TABLE QSOS (Seq TEXT, Band TEXT, Mode TEXT, Gmt TEXT, Callsign TEXT, Number TEXT, Multiplier TEXT, "
        "NewMult TEXT);"
        "INSERT INTO QSOS VALUES ('0001', ' 20', 'CW', '1600', 'W6/N0CALL   ', '0001', 'SCLA ', ' ');"
        "INSERT INTO QSOS VALUES ('0002', ' 40', 'PH', '1601', 'K6ABC/M     ', '0002', 'ALAM ', ' ');"
        "CREATE TABLE KVLSEQ (LastSeq INTEGER); INSERT INTO KVLSEQ VALUES (2); PRAGMA user_version = 1;");
  }
  LogStore log;
  ASSERT_TRUE(log.open(dir / "KVL.MDB").ok());
  // The stored call is W6/N0CALL, so this finds it only if BaseCall was filled in when the log was
  // opened.
  const LogStore::QsoList station = log.stationQsos("N0CALL");
  ASSERT_EQ(station.qsos.size(), 1u);
  const kvl::Qso& first = station.qsos.front();
  EXPECT_EQ(SeqText(first.seq), "0001");
  const QsoRecord stored = EncodeQso(first);
  // The three joined texts are empty only when each of them is.
  EXPECT_EQ(stored.Freq + stored.SentLocation + stored.QsoDate, "") << "unknown for the QSOs logged before";
  ASSERT_TRUE(log.insert(Qso(3, "CW", " 20", "N0CALL/P")).ok());
  log.close();

  RawDatabase db(dir / "KVL.MDB");
  EXPECT_EQ(db.rows("PRAGMA user_version"), Texts{"8"});
  // The first two were filled in by the open and the third by the insert, and both ways must
  // agree: W6/N0CALL and N0CALL/P give N0CALL, K6ABC/M gives K6ABC.
  EXPECT_EQ(db.rows("SELECT BaseCall FROM QSOS ORDER BY Seq"), (Texts{"N0CALL", "K6ABC", "N0CALL"}));
  EXPECT_EQ(IndexesOfQsos(db), IndexNamesInOrder);
}

// A log of the last version before the place was kept: its QSOs are read without one, and a
// QSO stored now keeps its own; an older KVL writing the log names its columns, so the two
// added at the end stay empty for its QSOs.
TEST(LogStoreFile, ALogWithoutThePlaceColumnsGetsThemAtTheEnd) {
  TempDir dir;
  {
    RawDatabase db(dir / "KVL.MDB");
    db.run(
        "CREATE TABLE QSOS (Seq TEXT, Band TEXT, Mode TEXT, Gmt TEXT, Callsign TEXT, Number TEXT, Multiplier TEXT, "
        "NewMult TEXT, Freq TEXT, SentLoc TEXT, QsoDate TEXT, BaseCall TEXT, Position TEXT, Uuid TEXT);"
        "INSERT INTO QSOS VALUES ('0001', ' 20', 'CW', '1600', 'N0CALL      ', '0001', 'SCLA ', ' ', '14025000', "
        "'SMAT', '20270102', 'N0CALL', '', '');"
        "CREATE TABLE KVLSEQ (LastSeq INTEGER); INSERT INTO KVLSEQ VALUES (1); PRAGMA user_version = 7;");
  }
  LogStore log;
  ASSERT_TRUE(log.open(dir / "KVL.MDB").ok());
  kvl::Qso second = Qso(2, "PH", " 40", "W1AW");
  // Whole millionths of a degree: 37'412'000 is stored as the text 37.412000 and -122'150'500 as
  // -122.150500, as the last check reads them.
  second.madeFrom = StationPlace{37'412'000, -122'150'500};
  ASSERT_TRUE(log.insert(second).ok());
  LogStore::QsoCursor walk = log.walk(LogOrder::Seq);
  ASSERT_FALSE(walk.atEnd());
  EXPECT_EQ(walk.qso().sentLocation, "SMAT");
  EXPECT_EQ(walk.qso().madeFrom, std::nullopt);
  log.next(walk);
  ASSERT_FALSE(walk.atEnd());
  EXPECT_EQ(walk.qso(), second);
  log.close();

  RawDatabase db(dir / "KVL.MDB");
  EXPECT_EQ(db.rows("PRAGMA user_version"), Texts{"8"});
  const Texts columns = db.rows("SELECT name FROM pragma_table_info('QSOS')");
  // The columns were added after Uuid, while a new log has them before BaseCall, so only the count
  // and the last two names are compared.
  ASSERT_EQ(columns.size(), ColumnNames.size());
  EXPECT_EQ(Texts(columns.end() - 2, columns.end()), (Texts{"MyLat", "MyLon"}));
  // A single row comes back, so the old QSO holds NULL in MyLat, not an empty text.
  EXPECT_EQ(db.rows("SELECT MyLat || ' ' || MyLon FROM QSOS WHERE MyLat IS NOT NULL"), Texts{"37.412000 -122.150500"});
}

// The backup and the shared log tell this log from another by its identity, so it must
// stay the same across opens and copies and differ between two logs made alike.
TEST(LogStoreFile, ALogKeepsOneIdentityItsCopyCarriesAndAnOlderLogGetsOne) {
  TempDir dir;
  std::string made;
  {
    LogStore log;
    ASSERT_TRUE(log.create(dir / "KVL.MDB").ok());
    // A missing identity becomes an empty text and fails the length check below, where reading an
    // empty optional would be undefined.
    made = log.logIdentity().value_or("");
    ASSERT_TRUE(log.insert(Qso(1, "CW", " 20", "W1AW")).ok());
  }
  EXPECT_EQ(made.size(), 36u);
  // The log was closed at the end of the block, so this one file holds all of it and the copy is
  // whole.
  fs::copy_file(dir / "KVL.MDB", dir / "COPY.MDB");
  LogStore reopened, copy, other;
  ASSERT_TRUE(reopened.open(dir / "KVL.MDB").ok());
  ASSERT_TRUE(copy.open(dir / "COPY.MDB").ok());
  ASSERT_TRUE(other.create(dir / "OTHER.MDB").ok());
  EXPECT_EQ(reopened.logIdentity(), made);
  EXPECT_EQ(copy.logIdentity(), made);
  EXPECT_NE(other.logIdentity(), made);
  // The raw connection below drops a table in this file, so the log must let go of it first. The
  // other two logs are open on files of their own.
  reopened.close();

  {
    // As a log from before identities: it gets one at its next open, and keeps it.
    RawDatabase db(dir / "KVL.MDB");
    db.run("DROP TABLE KVLIDENT; PRAGMA user_version = 3;");
  }
  std::string given;
  {
    LogStore older;
    ASSERT_TRUE(older.open(dir / "KVL.MDB").ok());
    given = older.logIdentity().value_or("");
  }
  LogStore again;
  ASSERT_TRUE(again.open(dir / "KVL.MDB").ok());
  EXPECT_EQ(given.size(), 36u);
  // The old identity went with its table, so a new one is made. The second open then shows that it
  // was stored and not made afresh each time.
  EXPECT_NE(given, made);
  EXPECT_EQ(again.logIdentity(), given);
}

TEST(LogStoreFile, TheColumnsBesideTheRecordAreStoredAndReadBack) {
  TempDir dir;
  LogStore log;
  ASSERT_TRUE(log.create(dir / "KVL.MDB").ok());
  kvl::Qso stored = Qso(1, "CW", " 20", "K6ABC");
  stored.frequencyHz = 14025000;
  stored.sentLocation = "SCLA";
  stored.date = CivilDate{2026, 12, 26};
  stored.madeFrom = StationPlace{37'354'123, -121'955'001};
  // This QSO leaves the extra fields unset, so the walk also shows that an absent value is read
  // back as absent, not as zero or as its neighbour's.
  const kvl::Qso second = Qso(2, "PH", " 40", "W1AW");
  const std::array both{stored, second};
  ASSERT_TRUE(log.insertAll(both).ok());
  LogStore::QsoCursor walk = log.walk(LogOrder::Seq);
  ASSERT_FALSE(walk.atEnd());
  EXPECT_EQ(walk.qso(), stored);
  log.next(walk);
  ASSERT_FALSE(walk.atEnd());
  EXPECT_EQ(walk.qso(), second);
}

TEST(LogStoreFile, TheHighestSeqStoredOutlivesItsQso) {
  TempDir dir;
  LogStore log;
  ASSERT_TRUE(log.create(dir / "KVL.MDB").ok());
  ASSERT_TRUE(log.insert(Qso(1, "CW", " 20", "W1AW")).ok());
  ASSERT_TRUE(log.insert(Qso(2, "CW", " 20", "K6ABC")).ok());
  // A walk starts at the first key at or after the one given, here the second QSO itself. Seq is
  // stored as four digits of text, so the key must have its leading zeros.
  LogStore::QsoCursor second = log.walk(LogOrder::Seq, {"0002"});
  ASSERT_TRUE(log.remove(second).ok());
  // The highest Seq is that of the QSOs still there, while the stored one keeps the number of the
  // removed QSO.
  EXPECT_EQ(log.highestSeq(), 1);
  EXPECT_EQ(log.storedLastSeq(), 2);
}

TEST(LogStoreFile, ATableQsosOfOtherColumnsIsSomeoneElsesAndStaysUntouched) {
  TempDir dir;
  {
    RawDatabase db(dir / "KVL.MDB");
    db.run("CREATE TABLE QSOS (id INTEGER, payload BLOB); INSERT INTO QSOS VALUES (1, x'00ff')");
  }
  // Read after the raw connection has ended, so that its own writes are not taken for a change
  // made by the open.
  const std::string before = ReadFileBytes(dir / "KVL.MDB");
  LogStore log;
  const Status status = log.open(dir / "KVL.MDB");
  EXPECT_FALSE(status.ok());
  // The file is a sound SQLite database, yet it gets the same error as a text file: it is the
  // columns of QSOS that decide.
  EXPECT_EQ(log.openError(), LogStore::OpenError::NotADatabase);
  EXPECT_TRUE(ReadFileBytes(dir / "KVL.MDB") == before) << "the file was changed";
}

struct FailureCase {
  const char* name;
  bool creating;
  // A function and not a path, because the temporary directory exists only once the test runs. The
  // lambdas below capture nothing, so they convert to this pointer.
  fs::path (*file)(const TempDir&);
};

class CannotOpen : public ::testing::TestWithParam<FailureCase> {};

TEST_P(CannotOpen, FailsWithTheFileNameAndTheReason) {
  TempDir dir;
  WriteFileBytes(dir / "plain", "a file, not a directory");
  const fs::path file = GetParam().file(dir);
  LogStore log;
  const Status status = GetParam().creating ? log.create(file) : log.open(file);
  EXPECT_FALSE(status.ok());
  EXPECT_FALSE(log.isOpen());
  EXPECT_EQ(log.openError(), LogStore::OpenError::Io);
  EXPECT_NE(status.message().find(file.string()), std::string::npos) << status.message();
  // The message must be over four bytes longer than the path, so the path with just a separator
  // after it does not pass.
  EXPECT_GT(status.message().size(), file.string().size() + 4) << "the reason is missing: " << status.message();
  // A failed open or create must not leave a file behind. For a path below a plain file, exists
  // answers false and does not throw.
  EXPECT_FALSE(fs::exists(file));
}

INSTANTIATE_TEST_SUITE_P(LogStore, CannotOpen,
                         ::testing::Values(FailureCase{"OpenMissingFile", false,
                                                       [](const TempDir& d) { return d / "KVL.MDB"; }},
                                           FailureCase{"CreateInMissingDirectory", true,
                                                       [](const TempDir& d) { return d / "no-such-dir" / "KVL.MDB"; }},
                                           FailureCase{"CreateUnderAPlainFile", true,
                                                       [](const TempDir& d) { return d / "plain" / "KVL.MDB"; }}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(LogStoreFile, CreateInAReadOnlyDirectoryFails) {
  if (geteuid() == 0) GTEST_SKIP() << "root writes into read-only directories";
  TempDir dir;
  // Replaces all permissions: the directory can be listed and entered, but no file can be made in
  // it.
  fs::permissions(dir.path(), fs::perms::owner_read | fs::perms::owner_exec);
  LogStore log;
  const Status status = log.create(dir / "KVL.MDB");
  EXPECT_FALSE(status.ok());
  EXPECT_NE(status.message().find((dir / "KVL.MDB").string()), std::string::npos) << status.message();
}

// The file-size limit stands in for a full disk: the write is refused, the store says so,
// and what was stored before is all still there.
TEST(LogStoreFile, ARefusedWriteIsReportedAndLosesNothing) {
  TempDir dir;
  const fs::path file = dir / "KVL.MDB";
  {
    LogStore log;
    ASSERT_TRUE(log.create(file).ok());
    ASSERT_TRUE(log.insert(Qso(1, "CW", " 20", "K6ABC")).ok());
  }
  // The signal setting and the size limit hold for the whole process, so they are set in a child
  // and cannot spoil the tests that follow.
  const ChildResult child = RunInChild([&file] {
    // A write past the limit raises SIGXFSZ, which ends the process by default. Ignored, the write
    // fails with an error instead, and SQLite can report it.
    signal(SIGXFSZ, SIG_IGN);
    LogStore log;
    // The log is opened before the limit is set, so that the insert is what gets refused.
    if (!log.open(file).ok()) return std::string("open failed");
    // The soft limit of 0 bytes is the one enforced: no regular file can be written from here on.
    const rlimit none{0, RLIM_INFINITY};
    setrlimit(RLIMIT_FSIZE, &none);
    const Status status = log.insert(Qso(2, "CW", " 40", "W1AW"));
    return status.ok() ? std::string("stored") : status.message();
  });
  ASSERT_TRUE(child.exitedNormally);
  // The texts "stored" and "open failed" hold no file name, so either of them fails here as well.
  EXPECT_NE(child.text.find(file.string() + ": "), std::string::npos) << child.text;

  {
    LogStore log;
    ASSERT_TRUE(log.open(file).ok());
    EXPECT_EQ(log.recordCount(), 1);
    const LogStore::QsoCursor walk = log.walk(LogOrder::Seq);
    ASSERT_FALSE(walk.atEnd());
    EXPECT_EQ(walk.qso(), Qso(1, "CW", " 20", "K6ABC"));
  }
  RawDatabase db(file);
  EXPECT_EQ(db.rows("PRAGMA integrity_check"), Texts{"ok"});
}

// A score uploader or a backup reads the log while KVL runs, and may still be attached when
// KVL ends: the clean close must leave every QSO in KVL.MDB itself, not in KVL.MDB-wal.
TEST(LogStoreFile, AnOpenLogIsReadByOthersAndAfterCloseKvlMdbAloneHoldsEveryQso) {
  TempDir dir;
  LogStore log;
  ASSERT_TRUE(log.create(dir / "KVL.MDB").ok());
  ASSERT_TRUE(log.insert(Qso(1, "CW", " 20", "K6ABC")).ok());
  RawDatabase reader(dir / "KVL.MDB");
  EXPECT_EQ(reader.rows("SELECT trim(Callsign) FROM QSOS ORDER BY Seq"), Texts{"K6ABC"});
  ASSERT_TRUE(log.insert(Qso(2, "PH", " 40", "W6XYZ")).ok()) << "the log goes on taking QSOs while it is read";
  EXPECT_EQ(reader.rows("SELECT trim(Callsign) FROM QSOS ORDER BY Seq"), (Texts{"K6ABC", "W6XYZ"}));
  // SQLite moves the WAL into the database by itself only when the last connection closes. The
  // reader is still attached here, so the store's close has to see to it.
  log.close();

  TempDir copy;
  // Only KVL.MDB is copied, into another directory. A QSO still in the WAL file would be missing
  // from the copy.
  fs::copy_file(dir / "KVL.MDB", copy / "KVL.MDB");
  RawDatabase copied(copy / "KVL.MDB");
  EXPECT_EQ(copied.rows("SELECT trim(Callsign) FROM QSOS ORDER BY Seq"), (Texts{"K6ABC", "W6XYZ"}));
}

// Each look-up must be a search of its own index in key order: no full scan, no sort.
TEST(LogStoreFile, EveryPositionedLookUpSearchesItsIndex) {
  // The log stays empty: without gathered statistics SQLite chooses its plan from the schema, not
  // from the number of rows.
  TempDir dir;
  {
    LogStore log;
    ASSERT_TRUE(log.create(dir / "KVL.MDB").ok());
  }
  RawDatabase db(dir / "KVL.MDB");
  // The fourth column of EXPLAIN QUERY PLAN, number 3 from 0, is the readable detail. A plan may
  // have several lines, so they are joined before searching.
  auto plan = [&db](const std::string& sql) {
    std::string detail;
    for (const std::string& line : db.rows("EXPLAIN QUERY PLAN " + sql, 3)) detail += line + "; ";
    return detail;
  };
  for (const LogIndexDefinition& index : LogIndexes) {
    const std::string uses = "INDEX " + std::string(index.name);
    // All statements that start from a known key. An index of three keys gives 2 here, 3 seeks and
    // 3 x 2 statements by level, 11 in all.
    std::vector<std::string> searches{SameKeyNextSql(index), GreaterKeySql(index)};
    for (int keys = 1; keys <= index.keyCount; ++keys) searches.push_back(SeekSql(index, keys));
    for (int level = 0; level < index.keyCount; ++level) {
      for (bool afterNull : {false, true}) searches.push_back(GreaterAtLevelSql(index, level, afterNull));
    }
    for (const std::string& sql : searches) {
      const std::string detail = plan(sql);
      // SQLite writes SEARCH when it goes straight to a key and SCAN when it reads all rows. TEMP
      // B-TREE, refused below, means that it sorts the result itself.
      EXPECT_NE(detail.find("SEARCH QSOS USING "), std::string::npos) << sql << " -> " << detail;
      EXPECT_NE(detail.find(uses), std::string::npos) << sql << " -> " << detail;
      EXPECT_EQ(detail.find("TEMP B-TREE"), std::string::npos) << sql << " -> " << detail;
    }
    // The rowid is part of the search, so walking a run of equal keys never re-reads it.
    EXPECT_NE(plan(SameKeyNextSql(index)).find("rowid>?"), std::string::npos) << plan(SameKeyNextSql(index));
    // The first record has no key to search for, so a scan is allowed here, as long as it follows
    // the index and needs no sort.
    const std::string first = plan(FirstRecordSql(index));
    EXPECT_NE(first.find(uses), std::string::npos) << first;
    EXPECT_EQ(first.find("TEMP B-TREE"), std::string::npos) << first;
  }
  // COVERING means that the answer comes from the index alone, without reading the table.
  EXPECT_NE(plan("SELECT max(Seq) FROM QSOS INDEXED BY Seqidx").find("SEARCH QSOS USING COVERING INDEX Seqidx"),
            std::string::npos);
}

}  // namespace
}  // namespace kvl::test
