// LogStore over SQLite: walks whose places (the index, the key values and rowid of the QSO
// they stand on, or the end) their callers own, moved by single-row ordered look-ups.
#include "data/log_store.h"

#include <algorithm>
#include <array>
#include <fstream>
#include <initializer_list>
#include <optional>
#include <span>
#include <string_view>
#include <utility>

#include "data/log_checkpointer.h"
#include "data/log_queries.h"
#include "data/log_schema.h"
#include "data/qso_codec.h"
#include "data/qso_uuid.h"
#include "data/shared_journal.h"
#include "data/sqlite_handles.h"
#include "data/station_call.h"
#include "data/text.h"

namespace kvl {
namespace {

constexpr std::string_view SqliteHeader{"SQLite format 3\0", 16};
constexpr int ColumnCount = static_cast<int>(LogColumns.size());

using Columns = std::array<std::string, LogColumns.size()>;

// A column's value with the type it is stored with. Another program may have stored a
// number, a blob or NULL where the log writes text; the step to the next row binds the key
// back as it was stored, or the index order would lead back to the same row for ever.
struct StoredValue {
  int type = SQLITE_TEXT;
  std::int64_t integer = 0;
  double real = 0;
};

// One row as stored: its rowid and its columns exactly as the file holds them (each read as
// text, whatever its type), so that the step to the next row compares with the stored keys
// and not with a padded copy.
struct Row {
  std::int64_t rowid = 0;
  Columns columns;
  std::array<StoredValue, LogColumns.size()> stored;
};

enum class Place { OnRecord, AfterDeleted, End };

struct Position {
  Place place = Place::End;
  Row row;
};

// A walk's place: the index it follows, where it stands and why it stopped short.
struct Cursor {
  LogIndex index = LogIndex::Seqidx;
  Position position;
  Status read = Status::Ok();
};

// The QSO's own columns, then the station its call names and its place in a shared log.
Columns ColumnsOf(const QsoRecord& r) {
  Columns columns;
  std::ranges::move(ColumnsOfRecord(r), columns.begin());
  columns[BaseCallColumn] = StationCall(columns[CallsignColumn]);
  columns[PositionColumn] = r.Position;
  columns[UuidColumn] = r.Uuid;
  return columns;
}

QsoRecord RecordOf(const Columns& c) {
  QsoRecord r = RecordOfColumns(std::span<const std::string, QsoColumns.size()>(c.data(), QsoColumns.size()));
  r.Position = c[PositionColumn];
  r.Uuid = c[UuidColumn];
  return r;
}

Qso QsoOf(const Columns& c) { return DecodeQso(RecordOf(c)); }

// Every column bound in LogColumns order from ?1; the update's rowid is the one after them.
std::string InsertSql() {
  std::string names, values;
  for (std::size_t c = 0; c < LogColumns.size(); ++c) {
    names += (c ? ", " : "") + std::string(LogColumns[c]);
    values += (c ? ", ?" : "?") + std::to_string(c + 1);
  }
  return "INSERT INTO QSOS (" + names + ") VALUES (" + values + ")";
}

std::string UpdateSql() {
  std::string sets;
  for (std::size_t c = 0; c < LogColumns.size(); ++c) {
    sets += (c ? ", " : "") + std::string(LogColumns[c]) + " = ?" + std::to_string(c + 1);
  }
  return "UPDATE QSOS SET " + sets + " WHERE rowid = ?" + std::to_string(LogColumns.size() + 1);
}

// A file that begins as an SQLite database but whose pages do not read as one.
bool IsDamaged(int code) {
  const int primary = code & 0xff;
  return primary == SQLITE_NOTADB || primary == SQLITE_CORRUPT;
}

// Refuses a file before SQLite sees it: a non-empty file without the SQLite header is
// someone else's, and nothing may be written to it.
bool HasForeignContent(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  if (!in) return false;  // SQLite will say why it cannot be opened
  std::array<char, SqliteHeader.size()> header{};
  in.read(header.data(), header.size());
  const auto got = static_cast<std::size_t>(in.gcount());
  return got > 0 && std::string_view(header.data(), got) != SqliteHeader;
}

// A slice of a walk in Seq order: where it starts (after the last QSO read, when there was
// one) and how many it takes; reading it moves the start to its last QSO.
struct SeqSlice {
  std::optional<std::int64_t> lastRowid;
  std::string lastSeq;
  bool lastSeqIsBlob = false;
  int count = 0;
};

struct IndexStatements {
  SqliteStatement first;
  std::array<SqliteStatement, 3> seek;  // by number of key values, 1..3
  SqliteStatement sameKeyNext;
  SqliteStatement greaterKey;
  // [level][afterNull], see GreaterAtLevelSql
  std::array<std::array<SqliteStatement, 2>, 3> greaterAtLevel;
};

struct OpenOutcome {
  Status status = Status::Ok();
  LogStore::OpenError error = LogStore::OpenError::None;
};

// The open connection with its statements, prepared once per open.
class OpenTable {
 public:
  explicit OpenTable(std::filesystem::path file) : file_(std::move(file)), journal_(db_, file_) {}

  OpenOutcome open(int flags);
  // Moves every committed QSO from the -wal file into KVL.MDB and empties the -wal file; a
  // checkpoint of the thread's would keep it from emptying.
  void checkpoint() {
    checkpointer_.reset();
    db_.execute("PRAGMA wal_checkpoint(TRUNCATE)");
  }

  void first(Cursor& cursor);
  void seek(Cursor& cursor, const std::vector<std::string>& keys);
  void next(Cursor& cursor);
  const Status& readStatus() const { return readStatus_; }

  Status insert(std::span<const QsoRecord> records);
  Status update(Cursor& cursor, const QsoRecord& record);
  Status remove(Cursor& cursor);
  bool isOwn(const Row& row) const { return ownedHere(row); }
  std::optional<int> count();
  std::optional<int> highestSeq();
  std::optional<int> storedLastSeq();
  std::optional<int> lastChange() { return countOf(lastChange_); }
  std::optional<std::vector<LogStore::QsoGroup>> countGroups();
  std::optional<std::vector<LogStore::StoredTime>> latestTimes(int count);
  std::optional<std::vector<std::string>> distinctCalls();
  std::optional<std::string> logIdentity();
  LogStore::QsoList stationQsos(std::string_view station);
  LogStore::QsoList seqSlice(SeqSlice& slice);

  Status shareAs(const std::string& position);
  std::optional<std::vector<SharedChange>> waitingChanges();
  std::optional<int> waitingCount();
  Status markSent(std::span<const SharedChange> changes);
  std::optional<std::int64_t> lastAppliedChange() { return journal_.lastApplied(); }
  Status applyChanges(std::span<const SharedChange> changes, std::int64_t readThrough,
                      std::vector<AppliedChange>* applied);
  SharedJournal& journal() { return journal_; }
  std::optional<bool> holdsQsosOf(const std::string& position);
  std::optional<std::string> lastSentQso(const std::string& position);
  Status meetServer(const std::string& serverId, std::span<const SharedChange> ownOnServer, int highestSeqOnServer,
                    int& taken);
  Status startOverWith(const std::string& serverId, std::span<const SharedChange> ownOnServer, int& taken);

 private:
  Status dropDeletedOnServer(const SharedChange& change, SqliteStatement& inLog, int& taken);
  Status takeServersVersion(const SharedChange& change, int& taken);
  IndexStatements& statements(LogIndex index) { return indexes_[static_cast<std::size_t>(index)]; }
  Status failure(Status::Code code, std::string_view reason) const {
    return Status::Failure(code, file_.string() + ": " + std::string(reason));
  }
  Status sqliteFailure() const { return failure(CodeOfSqlite(db_.errorCode()), db_.errorText()); }
  OpenOutcome refuse(std::string reason) const {
    return {Status::Failure(Status::Code::Refused, file_.string() + " " + reason), LogStore::OpenError::NotADatabase};
  }
  OpenOutcome openFailure() const { return classify(db_.errorCode(), db_.errorText()); }
  OpenOutcome classify(int code, const std::string& reason) const;
  Status readFailure(int code) const {
    return IsDamaged(code) ? failure(Status::Code::Damaged, LogStore::DamagedReason) : sqliteFailure();
  }
  void failRead(Cursor& cursor, int code) const {
    cursor.read = readFailure(code);
    cursor.position = Position{};
  }

  int useWriteAheadLog();
  bool prepareAll();
  bool bindColumns(SqliteStatement& statement, const Columns& columns);
  Status runChange(SqliteStatement& statement);
  Status runSetting(SqliteStatement& statement);
  Status insertWithLastSeq(const QsoRecord& record);
  Status insertRow(const QsoRecord& record);
  template <typename Change>
  Status inTransaction(Change change);
  Status queueForServer(const std::string& uuid) { return journal_.queue(uuid); }
  Status applyOne(const SharedChange& change, std::vector<AppliedChange>* applied);
  std::optional<QsoRecord> qsoWithUuid(const std::string& uuid, Status& status);
  QsoRecord recordOfChange(const SharedChange& change) const;
  std::optional<bool> holds(SqliteStatement& statement, const std::string& uuid);
  bool prepareLogged(SqliteStatement& logged);
  bool ownedHere(const Row& row) const;
  Status notOwnedHere(const Row& row) const;
  std::optional<int> countOf(SqliteStatement& statement);
  void fetch(Cursor& cursor, SqliteStatement& statement);
  LogStore::QsoList readAll(SqliteStatement& statement);
  void fetchAfter(Cursor& cursor, SqliteStatement& statement, const Row& from, int keys, bool withRowid);
  void nextGreaterKeys(Cursor& cursor, const Row& from);

  std::filesystem::path file_;
  SqliteConnection db_;  // declared before the statements, so they are finalized first
  std::array<IndexStatements, LogIndexes.size()> indexes_;
  SqliteStatement stationQsos_, firstSeqSlice_, nextSeqSlice_;
  SqliteStatement insert_, update_, delete_, count_, maxSeq_;
  SqliteStatement begin_, commit_, rollback_, raiseLastSeq_, lastSeq_, lastChange_, groups_, latestTimes_,
      distinctCalls_, identity_;
  SqliteStatement ownMaxSeq_, waiting_, deleteByUuid_, byUuid_, unsyncedCommits_, syncedCommits_, noCheckpoints_,
      usualCheckpoints_, unshared_, adopt_;
  SharedJournal journal_;  // over the connection: declared after it, so it ends first
  // Started by the first catch-up; declared after the connection, so it ends first.
  std::unique_ptr<LogCheckpointer> checkpointer_;
  // This position's number in a shared log; nothing in a log of one position.
  std::optional<std::string> sharedPosition_;
  // Why the last count could not read the log.
  Status readStatus_ = Status::Ok();
};

OpenOutcome OpenTable::classify(int code, const std::string& reason) const {
  // Past the header check, a file SQLite cannot read is a log with damaged pages.
  if (IsDamaged(code)) return {failure(Status::Code::Damaged, LogStore::DamagedReason), LogStore::OpenError::Damaged};
  if ((code & 0xff) == SQLITE_BUSY) {
    return {failure(Status::Code::Busy, "in use by another program (" + reason + ")"), LogStore::OpenError::Io};
  }
  return {failure(CodeOfSqlite(code), reason), LogStore::OpenError::Io};
}

OpenOutcome OpenTable::open(int flags) {
  if (HasForeignContent(file_)) return refuse("is not an SQLite database");
  if (db_.open(file_, flags) != SQLITE_OK) return openFailure();
  // SQLite quietly falls back to reading when it may not write; a log must take QSOs.
  if (sqlite3_db_readonly(db_.get(), "main") == 1)
    return {failure(Status::Code::Refused, "the file is read-only"), LogStore::OpenError::Io};
  // Normal locking, so other programs may read the log while KVL runs; a second KVL is kept
  // from writing by the lock file its owner holds, not by SQLite.
  if (db_.execute("PRAGMA synchronous=FULL") != SQLITE_OK) return openFailure();
  // The schema is looked at before anything is written, so a database that is not a log
  // keeps every byte, its journal mode included.
  const SchemaResult schema = EnsureLogSchema(db_);
  if (schema.check == SchemaCheck::NotALog) return refuse("holds a table QSOS that is not a KVL log");
  if (schema.check == SchemaCheck::Failed) return classify(schema.code, schema.reason);
  if (useWriteAheadLog() != SQLITE_OK || !prepareAll()) return openFailure();
  return {};
}

// Write-ahead logging makes a commit one append and one sync of the -wal file, where the
// rollback journal needs three syncs and a file created and deleted per QSO; with
// synchronous=FULL that sync is part of every commit, so a QSO shown as logged survives a
// power cut.
int OpenTable::useWriteAheadLog() {
  SqliteStatement journal;
  if (const int rc = journal.prepare(db_, "PRAGMA journal_mode=WAL"); rc != SQLITE_OK) return rc;
  auto use = journal.use();
  const int rc = journal.step();
  return rc == SQLITE_ROW || rc == SQLITE_DONE ? SQLITE_OK : rc;
}

bool OpenTable::prepareAll() {
  bool ok = true;
  auto prepare = [&](SqliteStatement& statement, const std::string& sql) {
    ok = ok && statement.prepare(db_, sql) == SQLITE_OK;
  };
  for (const LogIndexDefinition& index : LogIndexes) {
    IndexStatements& s = statements(index.index);
    prepare(s.first, FirstRecordSql(index));
    for (int keys = 1; keys <= index.keyCount; ++keys)
      prepare(s.seek[static_cast<std::size_t>(keys - 1)], SeekSql(index, keys));
    prepare(s.sameKeyNext, SameKeyNextSql(index));
    prepare(s.greaterKey, GreaterKeySql(index));
    for (int level = 0; level < index.keyCount; ++level) {
      for (bool afterNull : {false, true}) {
        prepare(s.greaterAtLevel[static_cast<std::size_t>(level)][afterNull ? 1 : 0],
                GreaterAtLevelSql(index, level, afterNull));
      }
    }
  }
  prepare(stationQsos_, EqualKeysSql(DefinitionOf(LogIndex::Baseidx), 1));
  prepare(firstSeqSlice_, FirstSliceSql(DefinitionOf(LogIndex::Seqidx)));
  prepare(nextSeqSlice_, NextSliceSql(DefinitionOf(LogIndex::Seqidx)));
  prepare(insert_, InsertSql());
  prepare(update_, UpdateSql());
  prepare(delete_, "DELETE FROM QSOS WHERE rowid = ?1");
  prepare(count_, "SELECT count(*) FROM QSOS");
  prepare(maxSeq_, "SELECT max(Seq) FROM QSOS INDEXED BY Seqidx");
  prepare(begin_, "BEGIN IMMEDIATE");
  prepare(commit_, "COMMIT");
  prepare(rollback_, "ROLLBACK");
  prepare(raiseLastSeq_, "UPDATE KVLSEQ SET LastSeq = ?1 WHERE LastSeq IS NULL OR LastSeq < ?1");
  prepare(lastSeq_, "SELECT max(LastSeq) FROM KVLSEQ");
  prepare(lastChange_, "SELECT coalesce(max(Change), 0) FROM KVLCHANGES");
  prepare(groups_, "SELECT Mode, Band, Multiplier, count(*) FROM QSOS GROUP BY Mode, Band, Multiplier");
  prepare(latestTimes_, "SELECT QsoDate, Gmt FROM QSOS ORDER BY rowid DESC LIMIT ?1");
  prepare(distinctCalls_, "SELECT DISTINCT Callsign FROM QSOS");
  prepare(identity_, "SELECT LogId FROM KVLIDENT LIMIT 1");
  prepare(ownMaxSeq_, "SELECT max(Seq) FROM QSOS INDEXED BY Posidx WHERE Position = ?1");
  std::string waiting = "SELECT o.Uuid, o.Version, q.rowid";
  for (std::string_view column : LogColumns) waiting += ", q." + std::string(column);
  prepare(waiting_, waiting + " FROM KVLOUT o LEFT JOIN QSOS q ON q.Uuid = o.Uuid AND q.Uuid <> '' ORDER BY o.rowid");
  prepare(deleteByUuid_, "DELETE FROM QSOS WHERE Uuid = ?1 AND Uuid <> ''");
  std::string byUuid = "SELECT ";
  for (std::string_view column : LogColumns) byUuid += std::string(column) + ", ";
  byUuid.resize(byUuid.size() - 2);
  prepare(byUuid_, byUuid + " FROM QSOS WHERE Uuid = ?1 AND Uuid <> ''");
  prepare(unsyncedCommits_, "PRAGMA synchronous=NORMAL");
  prepare(syncedCommits_, "PRAGMA synchronous=FULL");
  prepare(noCheckpoints_, "PRAGMA wal_autocheckpoint=0");
  prepare(usualCheckpoints_, "PRAGMA wal_autocheckpoint=1000");
  prepare(unshared_, "SELECT rowid FROM QSOS WHERE Position IS NULL OR Position = ''");
  prepare(adopt_, "UPDATE QSOS SET Position = ?1, Uuid = ?2 WHERE rowid = ?3");
  return ok && journal_.prepare();
}

void OpenTable::first(Cursor& cursor) {
  cursor.read = Status::Ok();
  fetch(cursor, statements(cursor.index).first);
}

StoredValue StoredValueOf(const SqliteStatement& statement, int column) {
  StoredValue value;
  value.type = statement.columnType(column);
  if (value.type == SQLITE_INTEGER) value.integer = statement.columnInt64(column);
  if (value.type == SQLITE_FLOAT) value.real = statement.columnDouble(column);
  return value;
}

bool BindStored(SqliteStatement& statement, int parameter, const Row& row, int column) {
  const StoredValue& value = row.stored[static_cast<std::size_t>(column)];
  const std::string& text = row.columns[static_cast<std::size_t>(column)];
  switch (value.type) {
    case SQLITE_INTEGER:
      return statement.bindInt64(parameter, value.integer);
    case SQLITE_FLOAT:
      return statement.bindDouble(parameter, value.real);
    case SQLITE_BLOB:
      return statement.bindBlob(parameter, text);
    case SQLITE_NULL:
      return statement.bindNull(parameter);
    default:
      return statement.bindText(parameter, text);
  }
}

// Sets the position to the row found, or to the end of the table; a failed step is also
// the end, with readStatus() saying why.
void OpenTable::fetch(Cursor& cursor, SqliteStatement& statement) {
  auto use = statement.use();
  Position& position = cursor.position;
  position = Position{};
  const int rc = statement.step();
  if (rc == SQLITE_DONE) return;
  if (rc != SQLITE_ROW) {
    failRead(cursor, rc);
    return;
  }
  position.place = Place::OnRecord;
  position.row.rowid = statement.columnInt64(0);
  for (int c = 0; c < ColumnCount; ++c) {
    const auto column = static_cast<std::size_t>(c);
    position.row.stored[column] = StoredValueOf(statement, c + 1);
    position.row.columns[column] = statement.columnText(c + 1);
  }
}

// Binds the first `keys` keys of `from` (and its rowid) and fetches.
void OpenTable::fetchAfter(Cursor& cursor, SqliteStatement& statement, const Row& from, int keys, bool withRowid) {
  const LogIndexDefinition& index = DefinitionOf(cursor.index);
  bool bound = true;
  for (int i = 0; i < keys; ++i)
    bound = bound && BindStored(statement, i + 1, from, index.columns[static_cast<std::size_t>(i)]);
  if (withRowid) bound = bound && statement.bindInt64(keys + 1, from.rowid);
  if (!bound) {
    auto use = statement.use();
    failRead(cursor, db_.errorCode());
    return;
  }
  fetch(cursor, statement);
}

void OpenTable::seek(Cursor& cursor, const std::vector<std::string>& keys) {
  cursor.read = Status::Ok();
  const LogIndexDefinition& definition = DefinitionOf(cursor.index);
  const int used = std::min(static_cast<int>(keys.size()), definition.keyCount);
  if (used == 0) {
    first(cursor);
    return;
  }
  SqliteStatement& statement = statements(cursor.index).seek[static_cast<std::size_t>(used - 1)];
  for (int i = 0; i < used; ++i) {
    if (!statement.bindText(i + 1, keys[static_cast<std::size_t>(i)])) {
      auto use = statement.use();
      failRead(cursor, db_.errorCode());
      return;
    }
  }
  fetch(cursor, statement);
}

// No row value is greater than one holding NULL, so then the keys are passed one level at a
// time, from the last key to the first.
void OpenTable::nextGreaterKeys(Cursor& cursor, const Row& from) {
  const LogIndexDefinition& definition = DefinitionOf(cursor.index);
  IndexStatements& s = statements(cursor.index);
  const bool anyNull = std::ranges::any_of(definition.keys(), [&from](int column) {
    return from.stored[static_cast<std::size_t>(column)].type == SQLITE_NULL;
  });
  if (!anyNull) {
    fetchAfter(cursor, s.greaterKey, from, definition.keyCount, false);
    return;
  }
  for (int level = definition.keyCount - 1; level >= 0; --level) {
    const int column = definition.columns[static_cast<std::size_t>(level)];
    const bool afterNull = from.stored[static_cast<std::size_t>(column)].type == SQLITE_NULL;
    fetchAfter(cursor, s.greaterAtLevel[static_cast<std::size_t>(level)][afterNull ? 1 : 0], from,
               afterNull ? level : level + 1, false);
    if (cursor.position.place != Place::End || !cursor.read) return;
  }
}

void OpenTable::next(Cursor& cursor) {
  if (cursor.position.place == Place::End) return;
  cursor.read = Status::Ok();
  const LogIndexDefinition& definition = DefinitionOf(cursor.index);
  const Row from = std::move(cursor.position.row);
  fetchAfter(cursor, statements(cursor.index).sameKeyNext, from, definition.keyCount, true);
  if (cursor.position.place == Place::End && cursor.read) nextGreaterKeys(cursor, from);
}

bool OpenTable::bindColumns(SqliteStatement& statement, const Columns& columns) {
  for (int c = 0; c < ColumnCount; ++c) {
    if (!statement.bindText(c + 1, columns[static_cast<std::size_t>(c)])) return false;
  }
  return true;
}

// Each change is a statement of its own, committed (and synced) before it returns.
Status OpenTable::runChange(SqliteStatement& statement) {
  auto use = statement.use();
  if (statement.step() != SQLITE_DONE) return sqliteFailure();
  return Status::Ok();
}

// A setting's PRAGMA answers with the new value as a row.
Status OpenTable::runSetting(SqliteStatement& statement) {
  auto use = statement.use();
  const int rc = statement.step();
  if (rc != SQLITE_DONE && rc != SQLITE_ROW) return sqliteFailure();
  return Status::Ok();
}

Status OpenTable::insert(std::span<const QsoRecord> records) {
  if (Status begun = runChange(begin_); !begun) return begun;
  Status stored = Status::Ok();
  for (const QsoRecord& record : records) {
    if (stored) stored = insertWithLastSeq(record);
  }
  // The reason is taken before the rollback, which would replace SQLite's last error.
  if (stored) stored = runChange(commit_);
  if (!stored) (void)runChange(rollback_);
  return stored;
}

// The QSO and the highest Seq given out go into one transaction, so a number survives the
// deletion of its QSO without a sync of its own.
Status OpenTable::insertWithLastSeq(const QsoRecord& record) {
  // A new QSO of this position, whatever identity the record it was made from held.
  QsoRecord stored = record;
  stored.Position = sharedPosition_.value_or("");
  stored.Uuid = sharedPosition_ ? NewQsoUuid() : "";
  if (Status inserted = insertRow(stored); !inserted) return inserted;
  if (sharedPosition_) {
    if (Status queued = queueForServer(stored.Uuid); !queued) return queued;
  }
  if (!raiseLastSeq_.bindInt64(1, static_cast<std::int64_t>(LeadingNumber(record.Seq)))) {
    auto use = raiseLastSeq_.use();
    return sqliteFailure();
  }
  return runChange(raiseLastSeq_);
}

Status OpenTable::insertRow(const QsoRecord& record) {
  if (!bindColumns(insert_, ColumnsOf(record))) {
    auto use = insert_.use();
    return sqliteFailure();
  }
  return runChange(insert_);
}

// The change and its place on the list for the server are one commit.
template <typename Change>
Status OpenTable::inTransaction(Change change) {
  if (Status begun = runChange(begin_); !begun) return begun;
  Status done = change();
  if (done) done = runChange(commit_);
  if (!done) (void)runChange(rollback_);
  return done;
}

// Two positions cut off from each other must never change one QSO two ways.
bool OpenTable::ownedHere(const Row& row) const {
  return !sharedPosition_ || row.columns[PositionColumn] == *sharedPosition_;
}

Status OpenTable::notOwnedHere(const Row& row) const {
  return Status::Failure(Status::Code::Refused,
                         "the QSO was logged at position " + row.columns[PositionColumn] + ", change it there");
}

Status OpenTable::update(Cursor& cursor, const QsoRecord& record) {
  Position& position = cursor.position;
  if (position.place != Place::OnRecord) return failure(Status::Code::NotFound, "there is no QSO there to replace");
  if (!ownedHere(position.row)) return notOwnedHere(position.row);
  // A QSO keeps the position and identifier it was logged with, whatever the buffer holds.
  Columns columns = ColumnsOf(record);
  columns[PositionColumn] = position.row.columns[PositionColumn];
  columns[UuidColumn] = position.row.columns[UuidColumn];
  const std::string uuid = columns[UuidColumn];
  Status changed = inTransaction([&]() -> Status {
    if (!bindColumns(update_, columns) || !update_.bindInt64(ColumnCount + 1, position.row.rowid)) {
      auto use = update_.use();
      return sqliteFailure();
    }
    if (Status updated = runChange(update_); !updated) return updated;
    if (sqlite3_changes(db_.get()) != 1) return failure(Status::Code::NotFound, "the QSO is no longer in the log");
    return sharedPosition_ ? queueForServer(uuid) : Status::Ok();
  });
  if (!changed) return changed;
  // The cursor stays on the QSO, now with its new keys, stored as text.
  position.row.columns = columns;
  position.row.stored.fill(StoredValue{});
  return Status::Ok();
}

// The deleted QSO's keys and rowid stay the cursor's, so the next step goes on from where it
// stood.
Status OpenTable::remove(Cursor& cursor) {
  Position& position = cursor.position;
  if (position.place != Place::OnRecord) return failure(Status::Code::NotFound, "there is no QSO there to delete");
  if (!ownedHere(position.row)) return notOwnedHere(position.row);
  const std::string uuid = position.row.columns[UuidColumn];
  Status removed = inTransaction([&]() -> Status {
    if (!delete_.bindInt64(1, position.row.rowid)) {
      auto use = delete_.use();
      return sqliteFailure();
    }
    if (Status deleted = runChange(delete_); !deleted) return deleted;
    return sharedPosition_ ? queueForServer(uuid) : Status::Ok();
  });
  if (!removed) return removed;
  position.place = Place::AfterDeleted;
  return Status::Ok();
}

std::optional<int> OpenTable::countOf(SqliteStatement& statement) {
  auto use = statement.use();
  const int rc = statement.step();
  readStatus_ = rc == SQLITE_ROW ? Status::Ok() : readFailure(rc);
  if (rc != SQLITE_ROW) return std::nullopt;
  return static_cast<int>(statement.columnInt64(0));
}

std::optional<int> OpenTable::count() { return countOf(count_); }

// In a shared log the other positions' numbers are theirs: each position counts its own.
std::optional<int> OpenTable::highestSeq() {
  SqliteStatement& statement = sharedPosition_ ? ownMaxSeq_ : maxSeq_;
  auto use = statement.use();
  if (sharedPosition_ && !statement.bindText(1, *sharedPosition_)) return std::nullopt;
  const int rc = statement.step();
  readStatus_ = rc == SQLITE_ROW ? Status::Ok() : readFailure(rc);
  if (rc != SQLITE_ROW) return std::nullopt;
  return RoundToInt16(LeadingNumber(statement.columnText(0)));
}

std::optional<int> OpenTable::storedLastSeq() { return countOf(lastSeq_); }

// The first failed step fails the whole count.
std::optional<std::vector<LogStore::QsoGroup>> OpenTable::countGroups() {
  auto use = groups_.use();
  std::vector<LogStore::QsoGroup> groups;
  int rc;
  while ((rc = groups_.step()) == SQLITE_ROW) {
    QsoRecord group;
    group.setMode(groups_.columnText(0));
    group.setBand(groups_.columnText(1));
    group.setMultiplier(groups_.columnText(2));
    const Qso qso = DecodeQso(group);
    groups.push_back({qso.mode, qso.band, qso.location, static_cast<int>(groups_.columnInt64(3))});
  }
  readStatus_ = rc == SQLITE_DONE ? Status::Ok() : readFailure(rc);
  if (rc != SQLITE_DONE) return std::nullopt;
  return groups;
}

std::optional<std::vector<LogStore::StoredTime>> OpenTable::latestTimes(int count) {
  auto use = latestTimes_.use();
  if (!latestTimes_.bindInt64(1, count)) return std::nullopt;
  std::vector<LogStore::StoredTime> times;
  int rc;
  while ((rc = latestTimes_.step()) == SQLITE_ROW)
    times.push_back({latestTimes_.columnText(0), latestTimes_.columnText(1)});
  if (rc != SQLITE_DONE) return std::nullopt;
  return std::vector<LogStore::StoredTime>(times.rbegin(), times.rend());
}

std::optional<std::vector<std::string>> OpenTable::distinctCalls() {
  auto use = distinctCalls_.use();
  std::vector<std::string> calls;
  int rc;
  while ((rc = distinctCalls_.step()) == SQLITE_ROW) calls.push_back(distinctCalls_.columnText(0));
  if (rc != SQLITE_DONE) return std::nullopt;
  return calls;
}

// A row of a query that selects rowid and then the columns in LogColumns order.
Columns ColumnsAfterRowid(const SqliteStatement& statement) {
  Columns columns;
  for (int c = 0; c < ColumnCount; ++c) columns[static_cast<std::size_t>(c)] = statement.columnText(c + 1);
  return columns;
}

// The first failed step fails the whole list: a short list would pass for the whole answer.
LogStore::QsoList OpenTable::readAll(SqliteStatement& statement) {
  LogStore::QsoList list;
  int rc;
  while ((rc = statement.step()) == SQLITE_ROW) {
    const Columns columns = ColumnsAfterRowid(statement);
    list.qsos.push_back(QsoOf(columns));
  }
  if (rc != SQLITE_DONE) list.read = readFailure(rc);
  return list;
}

LogStore::QsoList OpenTable::stationQsos(std::string_view station) {
  auto use = stationQsos_.use();
  if (!stationQsos_.bindText(1, station)) return {{}, sqliteFailure()};
  return readAll(stationQsos_);
}

// The key is bound back with the type it is stored with: a blob bound as text would be less
// than itself, and the walk would never leave it.
LogStore::QsoList OpenTable::seqSlice(SeqSlice& slice) {
  SqliteStatement& statement = slice.lastRowid ? nextSeqSlice_ : firstSeqSlice_;
  auto use = statement.use();
  bool bound = true;
  if (!slice.lastRowid) {
    bound = statement.bindText(1, "0000") && statement.bindInt64(2, slice.count);
  } else {
    bound = (slice.lastSeqIsBlob ? statement.bindBlob(1, slice.lastSeq) : statement.bindText(1, slice.lastSeq)) &&
            statement.bindInt64(2, *slice.lastRowid) && statement.bindInt64(3, slice.count);
  }
  if (!bound) return {{}, sqliteFailure()};
  LogStore::QsoList list;
  int rc;
  while ((rc = statement.step()) == SQLITE_ROW) {
    // The type first: reading the column as text converts it.
    slice.lastSeqIsBlob = statement.columnType(1) == SQLITE_BLOB;
    const Columns columns = ColumnsAfterRowid(statement);
    list.qsos.push_back(QsoOf(columns));
    slice.lastRowid = statement.columnInt64(0);
    slice.lastSeq = columns[0];
  }
  if (rc != SQLITE_DONE) list.read = readFailure(rc);
  return list;
}

// The QSOs logged before the log was shared are this position's: they get its number and an
// identifier each, and go to the server with the next QSO.
Status OpenTable::shareAs(const std::string& position) {
  sharedPosition_ = position;
  std::vector<std::int64_t> rowids;
  {
    auto use = unshared_.use();
    int rc;
    while ((rc = unshared_.step()) == SQLITE_ROW) rowids.push_back(unshared_.columnInt64(0));
    if (rc != SQLITE_DONE) return readFailure(rc);
  }
  if (rowids.empty()) return Status::Ok();
  return inTransaction([&]() -> Status {
    for (std::int64_t rowid : rowids) {
      const std::string uuid = NewQsoUuid();
      if (!adopt_.bindText(1, position) || !adopt_.bindText(2, uuid) || !adopt_.bindInt64(3, rowid)) {
        auto use = adopt_.use();
        return sqliteFailure();
      }
      if (Status adopted = runChange(adopt_); !adopted) return adopted;
      if (Status queued = queueForServer(uuid); !queued) return queued;
    }
    return Status::Ok();
  });
}

std::optional<std::string> OpenTable::logIdentity() {
  auto use = identity_.use();
  if (identity_.step() != SQLITE_ROW) return std::nullopt;
  return identity_.columnText(0);
}

std::optional<std::vector<SharedChange>> OpenTable::waitingChanges() {
  if (!sharedPosition_) return std::vector<SharedChange>{};
  auto use = waiting_.use();
  std::vector<SharedChange> changes;
  int rc;
  while ((rc = waiting_.step()) == SQLITE_ROW) {
    SharedChange change;
    change.uuid = waiting_.columnText(0);
    change.number = waiting_.columnInt64(1);
    change.position = (*sharedPosition_)[0] - '0';
    if (waiting_.columnType(2) != SQLITE_NULL) {
      Columns columns;
      for (int c = 0; c < ColumnCount; ++c) columns[static_cast<std::size_t>(c)] = waiting_.columnText(c + 3);
      change.qso = QsoOf(columns);
    }
    changes.push_back(std::move(change));
  }
  if (rc != SQLITE_DONE) return std::nullopt;
  return changes;
}

// A change made again while the first was on its way stays on the list with its new version.
// One commit for all: the server takes changes by the hundred.
Status OpenTable::markSent(std::span<const SharedChange> changes) {
  return inTransaction([&]() -> Status {
    for (const SharedChange& change : changes) {
      if (Status removed = journal_.markSent(change.uuid, change.number); !removed) return removed;
    }
    return Status::Ok();
  });
}

// The count sets readStatus() as every count of the log does.
std::optional<int> OpenTable::waitingCount() {
  int code = SQLITE_OK;
  const std::optional<int> count = journal_.waitingCount(code);
  readStatus_ = count ? Status::Ok() : readFailure(code);
  return count;
}

// The changes and the number of the last one are one commit, so a change is applied exactly
// once however often it arrives and wherever the program is stopped. This position's own
// QSOs are kept as they stand here: they are only ever changed here.
Status OpenTable::applyChanges(std::span<const SharedChange> changes, std::int64_t readThrough,
                               std::vector<AppliedChange>* applied) {
  std::optional<std::int64_t> last = lastAppliedChange();
  if (!last) return sqliteFailure();
  // The checkpoints of a catch-up of thousands, each with its syncs, are left to a thread
  // of their own.
  if (Status unsynced = runSetting(unsyncedCommits_); !unsynced) return unsynced;
  if (Status none = runSetting(noCheckpoints_); !none) return none;
  Status done = inTransaction([&]() -> Status {
    for (const SharedChange& change : changes) {
      if (change.number <= *last) continue;
      if (Status one = applyOne(change, applied); !one) return one;
      *last = change.number;
    }
    *last = std::max(*last, readThrough);
    return journal_.setLastApplied(*last);
  });
  Status restored = runSetting(syncedCommits_);
  if (restored) restored = runSetting(usualCheckpoints_);
  if (!checkpointer_) checkpointer_ = std::make_unique<LogCheckpointer>(file_);
  checkpointer_->request();
  return done ? restored : done;
}

std::optional<QsoRecord> OpenTable::qsoWithUuid(const std::string& uuid, Status& status) {
  auto use = byUuid_.use();
  if (!byUuid_.bindText(1, uuid)) {
    status = sqliteFailure();
    return std::nullopt;
  }
  const int rc = byUuid_.step();
  if (rc == SQLITE_DONE) return std::nullopt;
  if (rc != SQLITE_ROW) {
    status = readFailure(rc);
    return std::nullopt;
  }
  Columns columns;
  for (int c = 0; c < ColumnCount; ++c) columns[static_cast<std::size_t>(c)] = byUuid_.columnText(c);
  return RecordOf(columns);
}

// The record of a change's QSO as it is stored: with the position that logged it and its
// identifier.
QsoRecord OpenTable::recordOfChange(const SharedChange& change) const {
  QsoRecord record = EncodeQso(*change.qso);
  record.Position = std::to_string(change.position);
  record.Uuid = change.uuid;
  return record;
}

Status OpenTable::applyOne(const SharedChange& change, std::vector<AppliedChange>* applied) {
  const std::string position = std::to_string(change.position);
  if (sharedPosition_ && position == *sharedPosition_) return Status::Ok();
  AppliedChange done;
  if (applied != nullptr) {
    Status read = Status::Ok();
    if (const std::optional<QsoRecord> held = qsoWithUuid(change.uuid, read)) done.before = DecodeQso(*held);
    if (!read) return read;
  }
  if (!deleteByUuid_.bindText(1, change.uuid)) {
    auto use = deleteByUuid_.use();
    return sqliteFailure();
  }
  if (Status removed = runChange(deleteByUuid_); !removed) return removed;
  if (change.qso) {
    const QsoRecord record = recordOfChange(change);
    if (Status inserted = insertRow(record); !inserted) return inserted;
    done.after = DecodeQso(record);
  }
  if (applied != nullptr && (done.before || done.after)) applied->push_back(std::move(done));
  return Status::Ok();
}

std::optional<bool> OpenTable::holds(SqliteStatement& statement, const std::string& uuid) {
  auto use = statement.use();
  if (!statement.bindText(1, uuid)) return std::nullopt;
  const int rc = statement.step();
  if (rc != SQLITE_ROW && rc != SQLITE_DONE) return std::nullopt;
  return rc == SQLITE_ROW;
}

// A station's log holds thousands of a position's QSOs: each look-up is prepared once per meeting.
bool OpenTable::prepareLogged(SqliteStatement& logged) {
  // The index of identifiers leaves out the unshared QSOs: the look-up must say so to use it.
  return logged.prepare(db_, "SELECT 1 FROM QSOS WHERE Uuid = ?1 AND Uuid <> ''") == SQLITE_OK;
}

std::optional<std::string> OpenTable::lastSentQso(const std::string& position) {
  SqliteStatement statement;
  if (statement.prepare(db_,
                        "SELECT Uuid FROM QSOS WHERE Position = ?1 AND Uuid <> '' AND Uuid NOT IN (SELECT Uuid FROM "
                        "KVLOUT) ORDER BY rowid DESC LIMIT 1") != SQLITE_OK) {
    return std::nullopt;
  }
  auto use = statement.use();
  if (!statement.bindText(1, position)) return std::nullopt;
  const int rc = statement.step();
  if (rc == SQLITE_DONE) return std::string();
  if (rc != SQLITE_ROW) return std::nullopt;
  return statement.columnText(0);
}

// Its QSOs, or deletions of them still waiting for the server.
std::optional<bool> OpenTable::holdsQsosOf(const std::string& position) {
  SqliteStatement statement;
  if (statement.prepare(db_,
                        "SELECT EXISTS (SELECT 1 FROM QSOS WHERE Position = ?1) OR EXISTS (SELECT 1 FROM KVLOUT)") !=
      SQLITE_OK) {
    return std::nullopt;
  }
  auto use = statement.use();
  if (!statement.bindText(1, position) || statement.step() != SQLITE_ROW) return std::nullopt;
  return statement.columnInt64(0) != 0;
}

// A tombstone of this position's on the server is final (a deleted QSO is never changed
// again): a log put back from an older copy still holding the QSO drops it.
Status OpenTable::dropDeletedOnServer(const SharedChange& change, SqliteStatement& inLog, int& taken) {
  if (change.qso) return Status::Ok();
  const std::optional<bool> logged = holds(inLog, change.uuid);
  if (!logged) return sqliteFailure();
  if (!*logged) return Status::Ok();
  if (!deleteByUuid_.bindText(1, change.uuid)) {
    auto use = deleteByUuid_.use();
    return sqliteFailure();
  }
  if (Status removed = runChange(deleteByUuid_); !removed) return removed;
  ++taken;
  return Status::Ok();
}

// The server's version of one of this position's QSOs, in the log's place when they differ.
Status OpenTable::takeServersVersion(const SharedChange& change, int& taken) {
  Status read = Status::Ok();
  const std::optional<QsoRecord> held = qsoWithUuid(change.uuid, read);
  if (!read) return read;
  const QsoRecord record = recordOfChange(change);
  if (held && held->bytes() == record.bytes() && held->Freq == record.Freq &&
      held->SentLocation == record.SentLocation && held->QsoDate == record.QsoDate) {
    return Status::Ok();
  }
  if (!deleteByUuid_.bindText(1, change.uuid)) {
    auto use = deleteByUuid_.use();
    return sqliteFailure();
  }
  if (Status removed = runChange(deleteByUuid_); !removed) return removed;
  if (Status inserted = insertRow(record); !inserted) return inserted;
  ++taken;
  return Status::Ok();
}

// A QSO deleted here and not yet sent is on the list, not in the log: it stays deleted.
Status OpenTable::meetServer(const std::string& serverId, std::span<const SharedChange> ownOnServer,
                             int highestSeqOnServer, int& taken) {
  taken = 0;
  SqliteStatement inLog;
  SharedJournal::WaitingLookUp onList(journal_);
  if (!prepareLogged(inLog)) return sqliteFailure();
  return inTransaction([&]() -> Status {
    for (const SharedChange& change : ownOnServer) {
      if (Status dropped = dropDeletedOnServer(change, inLog, taken); !dropped) return dropped;
      if (!change.qso) continue;
      // The same server holds the last version sent of each QSO not waiting here: a log put
      // back from an older copy takes it, and the QSOs it lacks.
      const std::optional<bool> waiting = onList.holds(change.uuid);
      if (!waiting) return sqliteFailure();
      if (*waiting) continue;
      if (Status replaced = takeServersVersion(change, taken); !replaced) return replaced;
    }
    if (!raiseLastSeq_.bindInt64(1, highestSeqOnServer)) {
      auto use = raiseLastSeq_.use();
      return sqliteFailure();
    }
    if (Status raised = runChange(raiseLastSeq_); !raised) return raised;
    return journal_.rememberServer(serverId);
  });
}

Status OpenTable::startOverWith(const std::string& serverId, std::span<const SharedChange> ownOnServer, int& taken) {
  taken = 0;
  if (!sharedPosition_) return failure(Status::Code::Invalid, "the log is not shared");
  std::vector<std::string> own;
  {
    SqliteStatement statement;
    if (statement.prepare(db_, "SELECT Uuid FROM QSOS WHERE Position = ?1 AND Uuid <> ''") != SQLITE_OK) {
      return sqliteFailure();
    }
    auto use = statement.use();
    if (!statement.bindText(1, *sharedPosition_)) return sqliteFailure();
    int rc;
    while ((rc = statement.step()) == SQLITE_ROW) own.push_back(statement.columnText(0));
    if (rc != SQLITE_DONE) return readFailure(rc);
  }
  SqliteStatement inLog, known;
  if (!prepareLogged(inLog) || known.prepare(db_, "SELECT 1 FROM KVLVER WHERE Uuid = ?1") != SQLITE_OK) {
    return sqliteFailure();
  }
  return inTransaction([&]() -> Status {
    if (Status reset = journal_.startOverFrom(serverId); !reset) return reset;
    for (const SharedChange& change : ownOnServer) {
      if (Status dropped = dropDeletedOnServer(change, inLog, taken); !dropped) return dropped;
    }
    bool olderCopy = false;  // the server holds a QSO of this position the log never had
    for (const std::string& uuid : own) {
      const std::optional<bool> logged = holds(inLog, uuid);
      if (!logged) return sqliteFailure();
      if (!*logged) continue;
      if (Status queued = queueForServer(uuid); !queued) return queued;
    }
    // On the server without a QSO in the log: one this log had (it keeps every version it
    // gave) was deleted here and goes as a deletion; one it never had (a KVL.MDB put back
    // from an older copy) comes back, as at any meeting.
    for (const SharedChange& change : ownOnServer) {
      const std::optional<bool> logged = holds(inLog, change.uuid);
      const std::optional<bool> hadIt = holds(known, change.uuid);
      if (!logged || !hadIt) return sqliteFailure();
      if (*logged || !change.qso) continue;
      if (*hadIt) {
        if (Status queued = queueForServer(change.uuid); !queued) return queued;
        continue;
      }
      olderCopy = true;
      if (Status back = takeServersVersion(change, taken); !back) return back;
    }
    // A log older than the server's record of this position takes the server's version of
    // each QSO both hold; otherwise the log's goes to the server.
    for (const SharedChange& change : ownOnServer) {
      if (!olderCopy || !change.qso) continue;
      const std::optional<bool> logged = holds(inLog, change.uuid);
      if (!logged) return sqliteFailure();
      if (!*logged) continue;
      if (Status replaced = takeServersVersion(change, taken); !replaced) return replaced;
    }
    return Status::Ok();
  });
}

// The index each order of a walk follows.
LogIndex IndexOf(LogOrder order) {
  switch (order) {
    case LogOrder::Seq:
      return LogIndex::Seqidx;
    case LogOrder::Call:
      return LogIndex::Callidx;
    case LogOrder::Band:
      return LogIndex::Bandidx;
    case LogOrder::Mode:
      return LogIndex::Modeidx;
    case LogOrder::Multiplier:
      return LogIndex::Multidx;
    case LogOrder::ModeBandCall:
      return LogIndex::Dupidx;
  }
  return LogIndex::Seqidx;
}

}  // namespace

// The record is read once per step, so the caller reads the QSO as often as it likes.
struct LogStore::QsoCursor::State {
  Cursor cursor;
  Qso qso;

  void took() {
    if (cursor.position.place == Place::OnRecord) qso = QsoOf(cursor.position.row.columns);
  }
};

LogStore::QsoCursor::QsoCursor() : state_(std::make_unique<State>()) {}
LogStore::QsoCursor::~QsoCursor() = default;
LogStore::QsoCursor::QsoCursor(QsoCursor&&) noexcept = default;
LogStore::QsoCursor& LogStore::QsoCursor::operator=(QsoCursor&&) noexcept = default;
bool LogStore::QsoCursor::atEnd() const { return state_->cursor.position.place == Place::End; }
const Status& LogStore::QsoCursor::read() const { return state_->cursor.read; }
const Qso& LogStore::QsoCursor::qso() const { return state_->qso; }

namespace {

Status NotOpen() { return Status::Failure(Status::Code::Io, "the log is not open"); }

}  // namespace

struct LogStore::Impl {
  OpenError openError = OpenError::None;
  std::unique_ptr<OpenTable> table;
  std::optional<std::string> sharedPosition;  // kept for every later open
  std::optional<std::string> logPosition;     // the open log's own, see positionOfLog

  Status start(const std::filesystem::path& file, int flags) {
    table.reset();
    logPosition.reset();
    auto opened = std::make_unique<OpenTable>(file);
    OpenOutcome outcome = opened->open(flags);
    openError = outcome.error;
    if (!outcome.status) return outcome.status;
    if (sharedPosition) {
      if (Status shared = share(*opened); !shared) return shared;
    }
    table = std::move(opened);
    return Status::Ok();
  }

  // A log keeps the position it was first shared as: its QSOs stay its own to change.
  Status share(OpenTable& opened) {
    std::optional<std::string> logged = opened.journal().syncText("Position");
    if (!logged) return Status::Failure(Status::Code::Io, "the log's position cannot be read");
    // Another program's text there is no position: the log takes the one asked for.
    if (logged->size() != 1 || (*logged)[0] < '0' || (*logged)[0] > '9') {
      if (Status remembered = opened.journal().rememberPosition(*sharedPosition); !remembered) return remembered;
      logged = sharedPosition;
    }
    if (*logged != *sharedPosition) {
      // A log that has logged nothing as its position yet may still take another number.
      const std::optional<bool> any = opened.holdsQsosOf(*logged);
      if (!any) return Status::Failure(Status::Code::Io, "the log's position cannot be read");
      if (!*any) {
        if (Status remembered = opened.journal().rememberPosition(*sharedPosition); !remembered) return remembered;
        logged = sharedPosition;
      }
    }
    logPosition = logged;
    return opened.shareAs(*logged);
  }

  // The position whose QSOs are this log's own: the open log's, else the one asked for.
  const std::optional<std::string>& ownPosition() const { return logPosition ? logPosition : sharedPosition; }
};

LogStore::LogStore() : impl_(std::make_unique<Impl>()) {}
LogStore::~LogStore() { close(); }

Status LogStore::open(const std::filesystem::path& file) { return impl_->start(file, SQLITE_OPEN_READWRITE); }

Status LogStore::create(const std::filesystem::path& file) {
  return impl_->start(file, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE);
}

// After a clean end KVL.MDB alone holds the whole log, so a copy of that one file is complete.
void LogStore::close() {
  if (impl_->table) impl_->table->checkpoint();
  impl_->table.reset();
}
bool LogStore::isOpen() const { return impl_->table != nullptr; }
LogStore::OpenError LogStore::openError() const { return impl_->openError; }

Status LogStore::readStatus() const {
  if (!impl_->table) return NotOpen();
  return impl_->table->readStatus();
}

LogStore::QsoCursor LogStore::walk(LogOrder order, const std::vector<std::string>& from) {
  QsoCursor walk;
  Cursor& cursor = walk.state_->cursor;
  cursor.index = IndexOf(order);
  if (!impl_->table) {
    cursor.read = NotOpen();
    return walk;
  }
  impl_->table->seek(cursor, from);
  walk.state_->took();
  return walk;
}

void LogStore::next(QsoCursor& walk) {
  if (!impl_->table) {
    walk.state_->cursor = Cursor{walk.state_->cursor.index, Position{}, NotOpen()};
    return;
  }
  impl_->table->next(walk.state_->cursor);
  walk.state_->took();
}

// In a shared log the other positions hold the same numbers: Posidx keeps each position's
// QSOs together, and a seek that ran past this position's found nothing of its own.
LogStore::QsoCursor LogStore::findBySeq(std::string_view seq) {
  QsoCursor found;
  Cursor& cursor = found.state_->cursor;
  if (!impl_->table) {
    cursor.read = NotOpen();
    return found;
  }
  if (const std::optional<int> position = sharedPosition()) {
    cursor.index = LogIndex::Posidx;
    impl_->table->seek(cursor, {std::to_string(*position), std::string(seq)});
  } else {
    impl_->table->seek(cursor, {std::string(seq)});
  }
  if (cursor.position.place == Place::OnRecord && !impl_->table->isOwn(cursor.position.row)) {
    cursor.position = Position{};
  }
  found.state_->took();
  return found;
}

Status LogStore::update(QsoCursor& at, const Qso& qso) {
  if (!impl_->table) return NotOpen();
  Status updated = impl_->table->update(at.state_->cursor, EncodeQso(qso));
  at.state_->took();
  return updated;
}

Status LogStore::remove(QsoCursor& at) {
  if (!impl_->table) return NotOpen();
  return impl_->table->remove(at.state_->cursor);
}

LogStore::QsoList LogStore::stationQsos(std::string_view station) {
  if (!impl_->table) return {{}, Status::Failure(Status::Code::Io, "the log is not open")};
  return impl_->table->stationQsos(station);
}

LogStore::QsoList LogStore::nextInSeqOrder(SeqWalk& walk, int count) {
  if (walk.atEnd_) return {};
  if (!impl_->table) {
    walk.atEnd_ = true;
    return {{}, Status::Failure(Status::Code::Io, "the log is not open")};
  }
  SeqSlice slice{walk.lastRowid_, walk.lastSeq_, walk.lastSeqIsBlob_, count};
  QsoList list = impl_->table->seqSlice(slice);
  walk.lastRowid_ = slice.lastRowid;
  walk.lastSeq_ = std::move(slice.lastSeq);
  walk.lastSeqIsBlob_ = slice.lastSeqIsBlob;
  walk.atEnd_ = !list.read || static_cast<int>(list.qsos.size()) < count;
  return list;
}

Status LogStore::insert(const Qso& qso) { return insertAll(std::span<const Qso>(&qso, 1)); }

Status LogStore::insertAll(std::span<const Qso> qsos) {
  if (!impl_->table) return Status::Failure(Status::Code::Io, "the log is not open");
  std::vector<QsoRecord> records;
  records.reserve(qsos.size());
  for (const Qso& qso : qsos) records.push_back(EncodeQso(qso));
  return impl_->table->insert(records);
}

std::optional<int> LogStore::recordCount() { return impl_->table ? impl_->table->count() : std::nullopt; }

std::optional<int> LogStore::highestSeq() { return impl_->table ? impl_->table->highestSeq() : std::nullopt; }

std::optional<int> LogStore::storedLastSeq() { return impl_->table ? impl_->table->storedLastSeq() : std::nullopt; }

std::optional<int> LogStore::lastChange() { return impl_->table ? impl_->table->lastChange() : std::nullopt; }

std::optional<std::vector<LogStore::QsoGroup>> LogStore::countGroups() {
  return impl_->table ? impl_->table->countGroups() : std::nullopt;
}

std::optional<std::vector<LogStore::StoredTime>> LogStore::latestTimes(int count) {
  return impl_->table ? impl_->table->latestTimes(count) : std::nullopt;
}

std::optional<std::vector<std::string>> LogStore::distinctCalls() {
  return impl_->table ? impl_->table->distinctCalls() : std::nullopt;
}

std::optional<std::string> LogStore::logIdentity() { return impl_->table ? impl_->table->logIdentity() : std::nullopt; }

}  // namespace kvl

namespace kvl {

Status LogStore::shareAs(int position) {
  impl_->sharedPosition = std::to_string(position);
  return impl_->table ? impl_->table->shareAs(*impl_->sharedPosition) : Status::Ok();
}

std::optional<int> LogStore::sharedPosition() const {
  if (!impl_->ownPosition()) return std::nullopt;
  return (*impl_->ownPosition())[0] - '0';
}

bool LogStore::isOwnQso(const Qso& qso) const {
  const std::optional<int> own = sharedPosition();
  return !own || qso.position == own;
}

std::optional<std::vector<SharedChange>> LogStore::waitingChanges() {
  return impl_->table ? impl_->table->waitingChanges() : std::nullopt;
}

std::optional<int> LogStore::waitingCount() { return impl_->table ? impl_->table->waitingCount() : std::nullopt; }

Status LogStore::markSent(std::span<const SharedChange> changes) {
  if (!impl_->table) return Status::Failure(Status::Code::Io, "the log is not open");
  return impl_->table->markSent(changes);
}

std::optional<std::int64_t> LogStore::lastAppliedChange() {
  return impl_->table ? impl_->table->lastAppliedChange() : std::nullopt;
}

Status LogStore::applyChanges(std::span<const SharedChange> changes, std::int64_t readThrough,
                              std::vector<AppliedChange>* applied) {
  if (!impl_->table) return Status::Failure(Status::Code::Io, "the log is not open");
  return impl_->table->applyChanges(changes, readThrough, applied);
}

std::optional<int> LogStore::positionOfLog() const {
  if (!impl_->table || !impl_->logPosition) return std::nullopt;
  return (*impl_->logPosition)[0] - '0';
}

std::optional<std::string> LogStore::lastSentQso() {
  if (!impl_->table) return std::nullopt;
  if (!impl_->logPosition) return std::string();
  return impl_->table->lastSentQso(*impl_->logPosition);
}

std::optional<std::string> LogStore::replacedLog() {
  return impl_->table ? impl_->table->journal().syncText("Replaces") : std::nullopt;
}

Status LogStore::rememberReplacedLog(const std::string& logId) {
  if (!impl_->table) return Status::Failure(Status::Code::Io, "the log is not open");
  return impl_->table->journal().rememberReplacedLog(logId);
}

Status LogStore::rememberServer(const std::string& serverId) {
  if (!impl_->table) return Status::Failure(Status::Code::Io, "the log is not open");
  return impl_->table->journal().rememberServer(serverId);
}

std::optional<std::string> LogStore::serverOfChanges() {
  return impl_->table ? impl_->table->journal().syncText("ServerId") : std::nullopt;
}

Status LogStore::meetServer(const std::string& serverId, std::span<const SharedChange> ownOnServer,
                            int highestSeqOnServer, int& taken) {
  if (!impl_->table) return Status::Failure(Status::Code::Io, "the log is not open");
  return impl_->table->meetServer(serverId, ownOnServer, highestSeqOnServer, taken);
}

Status LogStore::startOverWith(const std::string& serverId, std::span<const SharedChange> ownOnServer, int& taken) {
  if (!impl_->table) return Status::Failure(Status::Code::Io, "the log is not open");
  return impl_->table->startOverWith(serverId, ownOnServer, taken);
}

}  // namespace kvl
