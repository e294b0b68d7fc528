// Thin RAII over the sqlite3 C API.
#include "data/sqlite_handles.h"

#include <cstring>

namespace kvl {
namespace {

// Wraps SQLite's connection and statement handles, passing its result codes on or reducing them to
// true and false. A statement is prepared on an open connection, bound, stepped and read, and then
// reset when its Use ends, ready for the next round. Error texts come from the connection's latest
// call, so they must be fetched before another call replaces them. Without a handle, only the
// general text for the code can be given.
std::string ReasonOf(sqlite3* db, int rc) {
  if (db == nullptr) return sqlite3_errstr(rc);
  std::string reason = sqlite3_errmsg(db);
  const int systemError = sqlite3_system_errno(db);
  if (systemError != 0) reason += std::string(" (") + std::strerror(systemError) + ")";
  return reason;
}

}  // namespace

int SqliteConnection::open(const std::filesystem::path& file, int flags) {
  sqlite3* db = nullptr;
  const int rc = sqlite3_open_v2(file.c_str(), &db, flags, nullptr);
  db_.reset(db);  // SQLite hands out a handle even when the open failed, to be closed
  openFailure_.clear();
  if (rc != SQLITE_OK) {
    // The reason is copied before the handle is closed, since the message belongs to the
    // connection.
    openFailure_ = ReasonOf(db, rc);
    db_.reset();
  }
  return rc;
}

Status::Code CodeOfSqlite(int code) {
  // An extended code keeps its primary code in the low byte: SQLITE_BUSY_SNAPSHOT is 517, and 517
  // & 0xff is 5, SQLITE_BUSY.
  switch (code & 0xff) {
    case SQLITE_NOTADB:
    case SQLITE_CORRUPT:
      return Status::Code::Damaged;
    case SQLITE_BUSY:
    case SQLITE_LOCKED:
      return Status::Code::Busy;
    case SQLITE_FULL:
      return Status::Code::Full;
    case SQLITE_READONLY:
    case SQLITE_PERM:
    case SQLITE_AUTH:
      return Status::Code::Refused;
    case SQLITE_CANTOPEN:
      return Status::Code::NotFound;
    case SQLITE_CONSTRAINT:
    case SQLITE_MISMATCH:
    case SQLITE_TOOBIG:
    case SQLITE_RANGE:
      return Status::Code::Invalid;
    default:
      return Status::Code::Io;
  }
}

int SqliteConnection::execute(const char* sql) { return sqlite3_exec(db_.get(), sql, nullptr, nullptr, nullptr); }

std::string SqliteConnection::errorText() const {
  if (!db_) return openFailure_.empty() ? std::string("not open") : openFailure_;
  return ReasonOf(db_.get(), sqlite3_errcode(db_.get()));
}

int SqliteStatement::prepare(const SqliteConnection& db, std::string_view sql) {
  sqlite3_stmt* stmt = nullptr;
  const int rc =
      sqlite3_prepare_v3(db.get(), sql.data(), static_cast<int>(sql.size()), SQLITE_PREPARE_PERSISTENT, &stmt, nullptr);
  // Finalizes any statement held before. After a failed prepare the new handle is null, which is
  // what isPrepared() tests.
  stmt_.reset(stmt);
  return rc;
}

bool SqliteStatement::bindText(int parameter, std::string_view text) {
  // SQLITE_TRANSIENT makes SQLite copy the text, so the caller's buffer need not last until the
  // step.
  return sqlite3_bind_text(stmt_.get(), parameter, text.data(), static_cast<int>(text.size()), SQLITE_TRANSIENT) ==
         SQLITE_OK;
}

bool SqliteStatement::bindInt64(int parameter, std::int64_t value) {
  return sqlite3_bind_int64(stmt_.get(), parameter, value) == SQLITE_OK;
}

bool SqliteStatement::bindDouble(int parameter, double value) {
  return sqlite3_bind_double(stmt_.get(), parameter, value) == SQLITE_OK;
}

bool SqliteStatement::bindBlob(int parameter, std::string_view bytes) {
  return sqlite3_bind_blob(stmt_.get(), parameter, bytes.data(), static_cast<int>(bytes.size()), SQLITE_TRANSIENT) ==
         SQLITE_OK;
}

bool SqliteStatement::bindNull(int parameter) { return sqlite3_bind_null(stmt_.get(), parameter) == SQLITE_OK; }

int SqliteStatement::step() { return sqlite3_step(stmt_.get()); }

std::string SqliteStatement::columnText(int column) const {
  // The text is fetched before its length, because the conversion to text can change the byte
  // count. Using the count keeps zero bytes inside the text.
  const unsigned char* text = sqlite3_column_text(stmt_.get(), column);
  if (text == nullptr) return {};
  return std::string(reinterpret_cast<const char*>(text),
                     static_cast<std::size_t>(sqlite3_column_bytes(stmt_.get(), column)));
}

std::int64_t SqliteStatement::columnInt64(int column) const { return sqlite3_column_int64(stmt_.get(), column); }
double SqliteStatement::columnDouble(int column) const { return sqlite3_column_double(stmt_.get(), column); }
int SqliteStatement::columnType(int column) const { return sqlite3_column_type(stmt_.get(), column); }

// Both calls are needed: sqlite3_reset keeps the bound values, and a stepped statement takes new
// ones only after a reset. The code sqlite3_reset returns is ignored, as it repeats a failure
// step() has already reported.
void SqliteStatement::reset() {
  sqlite3_reset(stmt_.get());
  sqlite3_clear_bindings(stmt_.get());
}

}  // namespace kvl
