// LogStore over SQLite: the current index and a current position (the current record's key
// values and rowid, or the end of the table), moved by single-row ordered look-ups.
#include "data/log_store.h"

#include <algorithm>
#include <array>
#include <fstream>
#include <string_view>
#include <utility>

#include "data/log_queries.h"
#include "data/log_schema.h"
#include "data/sqlite_handles.h"
#include "data/text.h"

namespace kvl {
namespace {

constexpr std::string_view SqliteHeader{"SQLite format 3\0", 16};
constexpr int ColumnCount = static_cast<int>(LogColumns.size());

using Columns = std::array<std::string, LogColumns.size()>;

// One row as stored: its rowid and its columns exactly as the file holds them, so that the
// step to the next row compares with the stored keys and not with a padded copy.
struct Row {
  std::int64_t rowid = 0;
  Columns columns;
};

enum class Place { OnRecord, AfterDeleted, End };

struct Position {
  Place place = Place::End;
  Row row;
};

Columns ColumnsOf(const QsoRecord& r) {
  return {FixedWidth(r.Seq, QsoRecord::SeqWidth),           FixedWidth(r.Band, QsoRecord::BandWidth),
          FixedWidth(r.Mode, QsoRecord::ModeWidth),         FixedWidth(r.Gmt, QsoRecord::GmtWidth),
          FixedWidth(r.Callsign, QsoRecord::CallsignWidth), FixedWidth(r.Number, QsoRecord::NumberWidth),
          FixedWidth(r.Multiplier, QsoRecord::MultiplierWidth), FixedWidth(r.NewMult, QsoRecord::NewMultWidth)};
}

QsoRecord RecordOf(const Columns& c) {
  QsoRecord r;
  r.setSeq(c[0]);
  r.setBand(c[1]);
  r.setMode(c[2]);
  r.setGmt(c[3]);
  r.setCallsign(c[4]);
  r.setNumber(c[5]);
  r.setMultiplier(c[6]);
  r.setNewMult(c[7]);
  return r;
}

bool IsNotADatabase(int code) {
  const int primary = code & 0xff;
  return primary == SQLITE_NOTADB || primary == SQLITE_CORRUPT;
}

std::string NotADatabaseText(int code) {
  return (code & 0xff) == SQLITE_CORRUPT ? "is a damaged database" : "is not an SQLite database";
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

struct IndexStatements {
  SqliteStatement first;
  std::array<SqliteStatement, 3> seek;  // by number of key values, 1..3
  SqliteStatement sameKeyNext;
  SqliteStatement greaterKey;
};

struct OpenOutcome {
  Status status = Status::Ok();
  LogStore::OpenError error = LogStore::OpenError::None;
};

// The open connection with its statements, prepared once per open.
class OpenTable {
 public:
  explicit OpenTable(std::filesystem::path file) : file_(std::move(file)) {}

  OpenOutcome open(int flags);
  // Moves every committed QSO from the -wal file into KVL.MDB and empties the -wal file.
  void checkpoint() { db_.execute("PRAGMA wal_checkpoint(TRUNCATE)"); }

  void first(LogIndex index) { position_ = fetch(statements(index).first); }
  void seek(LogIndex index, const std::vector<std::string>& keys);
  void next(LogIndex index);
  const Position& position() const { return position_; }

  Status insert(const QsoRecord& record);
  Status update(const QsoRecord& record);
  Status removeCurrent();
  int count();
  int highestSeq();
  int countMultiplier(std::string_view multiplier);

 private:
  IndexStatements& statements(LogIndex index) { return indexes_[static_cast<std::size_t>(index)]; }
  Status failure(std::string_view reason) const { return Status::Failure(file_.string() + ": " + std::string(reason)); }
  Status sqliteFailure() const { return failure(db_.errorText()); }
  OpenOutcome refuse(std::string reason) const {
    return {Status::Failure(file_.string() + " " + reason), LogStore::OpenError::NotADatabase};
  }
  OpenOutcome openFailure() const { return classify(db_.errorCode(), db_.errorText()); }
  OpenOutcome classify(int code, const std::string& reason) const;

  int useWriteAheadLog();
  bool prepareAll();
  bool bindColumns(SqliteStatement& statement, const Columns& columns);
  Status runChange(SqliteStatement& statement);
  Position fetch(SqliteStatement& statement);
  Position fetchWithKeys(SqliteStatement& statement, const Row& from, const LogIndexDefinition& index,
                         bool withRowid);

  std::filesystem::path file_;
  SqliteConnection db_;  // declared before the statements, so they are finalized first
  std::array<IndexStatements, LogIndexes.size()> indexes_;
  SqliteStatement insert_, update_, delete_, count_, maxSeq_, countMultiplier_;
  Position position_;
};

OpenOutcome OpenTable::classify(int code, const std::string& reason) const {
  if (IsNotADatabase(code)) return refuse(NotADatabaseText(code));
  if ((code & 0xff) == SQLITE_BUSY) return {failure("in use by another program (" + reason + ")"), LogStore::OpenError::Io};
  return {failure(reason), LogStore::OpenError::Io};
}

OpenOutcome OpenTable::open(int flags) {
  if (HasForeignContent(file_)) return refuse("is not an SQLite database");
  if (db_.open(file_, flags) != SQLITE_OK) return openFailure();
  // SQLite quietly falls back to reading when it may not write; a log must take QSOs.
  if (sqlite3_db_readonly(db_.get(), "main") == 1) return {failure("the file is read-only"), LogStore::OpenError::Io};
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
    for (int keys = 1; keys <= index.keyCount; ++keys) prepare(s.seek[static_cast<std::size_t>(keys - 1)], SeekSql(index, keys));
    prepare(s.sameKeyNext, SameKeyNextSql(index));
    prepare(s.greaterKey, GreaterKeySql(index));
  }
  prepare(insert_,
          "INSERT INTO QSOS (Seq, Band, Mode, Gmt, Callsign, Number, Multiplier, NewMult) "
          "VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8)");
  prepare(update_,
          "UPDATE QSOS SET Seq = ?1, Band = ?2, Mode = ?3, Gmt = ?4, Callsign = ?5, Number = ?6, Multiplier = ?7, "
          "NewMult = ?8 WHERE rowid = ?9");
  prepare(delete_, "DELETE FROM QSOS WHERE rowid = ?1");
  prepare(count_, "SELECT count(*) FROM QSOS");
  prepare(maxSeq_, "SELECT max(Seq) FROM QSOS INDEXED BY Seqidx");
  prepare(countMultiplier_, "SELECT count(*) FROM QSOS INDEXED BY Multidx WHERE Multiplier = ?1");
  return ok;
}

// A failed step reads as the end of the table: the callers test for it before they read.
Position OpenTable::fetch(SqliteStatement& statement) {
  auto use = statement.use();
  Position found;
  if (statement.step() != SQLITE_ROW) return found;
  found.place = Place::OnRecord;
  found.row.rowid = statement.columnInt64(0);
  for (int c = 0; c < ColumnCount; ++c) found.row.columns[static_cast<std::size_t>(c)] = statement.columnText(c + 1);
  return found;
}

Position OpenTable::fetchWithKeys(SqliteStatement& statement, const Row& from, const LogIndexDefinition& index,
                                  bool withRowid) {
  bool bound = true;
  for (int i = 0; i < index.keyCount; ++i) {
    const std::string& key = from.columns[static_cast<std::size_t>(index.columns[static_cast<std::size_t>(i)])];
    bound = bound && statement.bindText(i + 1, key);
  }
  if (withRowid) bound = bound && statement.bindInt64(index.keyCount + 1, from.rowid);
  if (!bound) {
    auto use = statement.use();
    return Position{};
  }
  return fetch(statement);
}

void OpenTable::seek(LogIndex index, const std::vector<std::string>& keys) {
  const LogIndexDefinition& definition = DefinitionOf(index);
  const int used = std::min(static_cast<int>(keys.size()), definition.keyCount);
  if (used == 0) {
    first(index);
    return;
  }
  SqliteStatement& statement = statements(index).seek[static_cast<std::size_t>(used - 1)];
  for (int i = 0; i < used; ++i) {
    if (!statement.bindText(i + 1, keys[static_cast<std::size_t>(i)])) {
      auto use = statement.use();
      position_ = Position{};
      return;
    }
  }
  position_ = fetch(statement);
}

void OpenTable::next(LogIndex index) {
  if (position_.place == Place::End) return;
  const LogIndexDefinition& definition = DefinitionOf(index);
  const Row from = position_.row;
  position_ = fetchWithKeys(statements(index).sameKeyNext, from, definition, true);
  if (position_.place == Place::End) position_ = fetchWithKeys(statements(index).greaterKey, from, definition, false);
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

Status OpenTable::insert(const QsoRecord& record) {
  if (!bindColumns(insert_, ColumnsOf(record))) {
    auto use = insert_.use();
    return sqliteFailure();
  }
  return runChange(insert_);
}

Status OpenTable::update(const QsoRecord& record) {
  if (position_.place != Place::OnRecord) return failure("there is no current record to replace");
  const Columns columns = ColumnsOf(record);
  if (!bindColumns(update_, columns) || !update_.bindInt64(ColumnCount + 1, position_.row.rowid)) {
    auto use = update_.use();
    return sqliteFailure();
  }
  if (Status changed = runChange(update_); !changed) return changed;
  if (sqlite3_changes(db_.get()) != 1) return failure("the current record is no longer in the log");
  // The same record stays current, now with its new keys.
  position_.row.columns = columns;
  return Status::Ok();
}

// The deleted record's keys and rowid stay as the position, so the next step goes on from
// where it stood.
Status OpenTable::removeCurrent() {
  if (position_.place != Place::OnRecord) return failure("there is no current record to delete");
  if (!delete_.bindInt64(1, position_.row.rowid)) {
    auto use = delete_.use();
    return sqliteFailure();
  }
  if (Status removed = runChange(delete_); !removed) return removed;
  position_.place = Place::AfterDeleted;
  return Status::Ok();
}

int OpenTable::count() {
  auto use = count_.use();
  return count_.step() == SQLITE_ROW ? static_cast<int>(count_.columnInt64(0)) : 0;
}

int OpenTable::highestSeq() {
  auto use = maxSeq_.use();
  return maxSeq_.step() == SQLITE_ROW ? RoundToInt16(LeadingNumber(maxSeq_.columnText(0))) : 0;
}

int OpenTable::countMultiplier(std::string_view multiplier) {
  auto use = countMultiplier_.use();
  if (!countMultiplier_.bindText(1, multiplier)) return 0;
  return countMultiplier_.step() == SQLITE_ROW ? static_cast<int>(countMultiplier_.columnInt64(0)) : 0;
}

}  // namespace

struct LogStore::Impl {
  OpenError openError = OpenError::None;
  LogIndex index = LogIndex::Seqidx;
  std::unique_ptr<OpenTable> table;

  Status start(const std::filesystem::path& file, int flags) {
    table.reset();
    auto opened = std::make_unique<OpenTable>(file);
    OpenOutcome outcome = opened->open(flags);
    openError = outcome.error;
    if (!outcome.status) return outcome.status;
    table = std::move(opened);
    index = LogIndex::Seqidx;
    table->first(index);
    return Status::Ok();
  }

  const Position* position() const { return table ? &table->position() : nullptr; }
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

void LogStore::setCurrentIndex(LogIndex index) {
  impl_->index = index;
  if (impl_->table) impl_->table->first(index);
}

LogIndex LogStore::currentIndex() const { return impl_->index; }

void LogStore::seek(const std::vector<std::string>& keys) {
  if (impl_->table) impl_->table->seek(impl_->index, keys);
}

void LogStore::moveNext() {
  if (impl_->table) impl_->table->next(impl_->index);
}

bool LogStore::endOfTable() const {
  const Position* position = impl_->position();
  return position == nullptr || position->place == Place::End;
}

Status LogStore::readStatus() const { return Status::Ok(); }

void LogStore::retrieve(QsoRecord& buffer) const {
  const Position* position = impl_->position();
  if (position != nullptr && position->place == Place::OnRecord) buffer = RecordOf(position->row.columns);
}

Status LogStore::insert(const QsoRecord& record) {
  if (!impl_->table) return Status::Failure("the log is not open");
  return impl_->table->insert(record);
}

Status LogStore::update(const QsoRecord& record) {
  if (!impl_->table) return Status::Failure("the log is not open");
  return impl_->table->update(record);
}

Status LogStore::deleteCurrent() {
  if (!impl_->table) return Status::Failure("the log is not open");
  return impl_->table->removeCurrent();
}

int LogStore::recordCount() { return impl_->table ? impl_->table->count() : 0; }

int LogStore::highestSeq() { return impl_->table ? impl_->table->highestSeq() : 0; }

int LogStore::countMultiplier(std::string_view multiplier) {
  return impl_->table ? impl_->table->countMultiplier(QsoRecord::FixedMultiplier(multiplier)) : 0;
}

}  // namespace kvl
