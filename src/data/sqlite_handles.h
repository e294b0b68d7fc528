// Owners of an SQLite connection and its prepared statements, closed and finalized by their
// destructors; every bind and step reports how it went.
#pragma once

#include <sqlite3.h>

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>

#include "platform/status.h"

namespace kvl {

// The kind of failure an SQLite result code (primary or extended) names.
Status::Code CodeOfSqlite(int code);

class SqliteConnection {
 public:
  // The SQLite result code; a failed open leaves the connection closed.
  int open(const std::filesystem::path& file, int flags);
  sqlite3* get() const { return db_.get(); }
  // Runs SQL that takes no parameters and returns no rows.
  int execute(const char* sql);
  int errorCode() const { return db_ ? sqlite3_errcode(db_.get()) : SQLITE_CANTOPEN; }
  // SQLite's text for the last failure, with the system's reason when there is one.
  std::string errorText() const;

 private:
  struct Closer {
    void operator()(sqlite3* db) const { sqlite3_close_v2(db); }
  };
  std::unique_ptr<sqlite3, Closer> db_;
  std::string openFailure_;  // kept, because a failed open leaves no connection to ask
};

class SqliteStatement {
 public:
  // Puts the statement back to its start and drops its parameters when a use ends.
  class Use {
   public:
    explicit Use(SqliteStatement& statement) : statement_(statement) {}
    ~Use() { statement_.reset(); }
    Use(const Use&) = delete;
    Use& operator=(const Use&) = delete;

   private:
    SqliteStatement& statement_;
  };

  int prepare(const SqliteConnection& db, std::string_view sql);
  bool isPrepared() const { return stmt_ != nullptr; }
  [[nodiscard]] Use use() { return Use(*this); }

  // Parameters count from 1; false when SQLite refused the value.
  bool bindText(int parameter, std::string_view text);
  bool bindInt64(int parameter, std::int64_t value);
  bool bindDouble(int parameter, double value);
  bool bindBlob(int parameter, std::string_view bytes);
  bool bindNull(int parameter);
  int step();  // SQLITE_ROW, SQLITE_DONE or an error code

  // Columns count from 0; a NULL reads as an empty text.
  std::string columnText(int column) const;
  std::int64_t columnInt64(int column) const;
  double columnDouble(int column) const;
  // SQLITE_INTEGER, SQLITE_FLOAT, SQLITE_TEXT, SQLITE_BLOB or SQLITE_NULL, as stored; ask
  // before reading the column as text, which converts the value.
  int columnType(int column) const;

 private:
  void reset();

  struct Finalizer {
    void operator()(sqlite3_stmt* stmt) const { sqlite3_finalize(stmt); }
  };
  std::unique_ptr<sqlite3_stmt, Finalizer> stmt_;
};

// A transaction that rolls back unless committed, so a failure halfway leaves the file as it
// was. `begin` is BEGIN or BEGIN IMMEDIATE (which takes the write lock at once).
class SqliteTransaction {
 public:
  SqliteTransaction(SqliteConnection& db, const char* begin) : db_(db), begun_(db.execute(begin) == SQLITE_OK) {}
  ~SqliteTransaction() {
    if (begun_) db_.execute("ROLLBACK");
  }
  SqliteTransaction(const SqliteTransaction&) = delete;
  SqliteTransaction& operator=(const SqliteTransaction&) = delete;
  bool begun() const { return begun_; }
  bool commit() {
    begun_ = db_.execute("COMMIT") != SQLITE_OK;
    return !begun_;
  }

 private:
  SqliteConnection& db_;
  bool begun_;
};

}  // namespace kvl
