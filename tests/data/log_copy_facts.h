// What a copy of the log holds, read straight from the file with SQLite.
#pragma once

#include <sqlite3.h>

#include <filesystem>
#include <string>

#include "data/sqlite_handles.h"

namespace kvl::test {

struct LogCopyFacts {
  int qsos = -1;          // -1 when the file does not open as a log
  std::string integrity;  // what PRAGMA integrity_check says
  std::string journalMode;
};

inline std::string FirstText(const SqliteConnection& db, const char* sql) {
  SqliteStatement statement;
  if (statement.prepare(db, sql) != SQLITE_OK) return "cannot prepare: " + db.errorText();
  auto use = statement.use();
  return statement.step() == SQLITE_ROW ? statement.columnText(0) : "no row: " + db.errorText();
}

inline LogCopyFacts ReadLogCopy(const std::filesystem::path& file) {
  LogCopyFacts facts;
  if (!std::filesystem::exists(file)) return facts;
  SqliteConnection db;
  if (db.open(file, SQLITE_OPEN_READONLY) != SQLITE_OK) return facts;
  facts.integrity = FirstText(db, "PRAGMA integrity_check");
  facts.journalMode = FirstText(db, "PRAGMA journal_mode");
  const std::string count = FirstText(db, "SELECT count(*) FROM QSOS");
  if (!count.empty() && count.find_first_not_of("0123456789") == std::string::npos) facts.qsos = std::stoi(count);
  return facts;
}

}  // namespace kvl::test
