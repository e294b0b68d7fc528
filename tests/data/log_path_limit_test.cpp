// The limit is SQLite's own: at it the log and its journals open, one byte deeper is refused.
#include "data/log_path_limit.h"

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <filesystem>
#include <string>

#include "support/temp_dir.h"

namespace kvl::test {
namespace {

namespace fs = std::filesystem;

// A directory under `base` whose whole path is `length` bytes long.
fs::path DirectoryOfLength(const fs::path& base, std::size_t length) {
  fs::path deep = fs::weakly_canonical(base);
  while (deep.string().size() + 1 < length) {
    deep /= std::string(std::min<std::size_t>(100, length - deep.string().size() - 1), 'd');
  }
  fs::create_directories(deep);
  return deep;
}

// Rolls back a write in a journal file, then writes through the WAL.
bool SqliteWritesALogIn(const fs::path& directory) {
  sqlite3* db = nullptr;
  const std::string file = (directory / "KVL.MDB").string();
  bool written = sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr) == SQLITE_OK;
  for (const char* sql : {"PRAGMA journal_mode=DELETE", "CREATE TABLE t(x)", "BEGIN", "INSERT INTO t VALUES(1)",
                          "ROLLBACK", "PRAGMA journal_mode=WAL", "INSERT INTO t VALUES(2)"}) {
    written = written && sqlite3_exec(db, sql, nullptr, nullptr, nullptr) == SQLITE_OK;
  }
  sqlite3_close(db);
  return written;
}

TEST(LogPathLimit, SqliteOpensTheLogAtTheLimitAndTheCheckRefusesOneByteMore) {
  const std::size_t longest = LongestLogDirectoryPath();
  ASSERT_GT(longest, 100u);
  TempDir scratch;
  const fs::path atTheLimit = DirectoryOfLength(scratch / "a", longest);
  ASSERT_EQ(atTheLimit.string().size(), longest);
  EXPECT_TRUE(CheckLogDirectoryDepth(atTheLimit).ok());
  EXPECT_TRUE(SqliteWritesALogIn(atTheLimit));

  const fs::path tooDeep = DirectoryOfLength(scratch / "b", longest + 1);
  const Status refused = CheckLogDirectoryDepth(tooDeep);
  EXPECT_EQ(refused.message(), "path over " + std::to_string(longest) + " bytes, SQLite's limit");
  EXPECT_FALSE(SqliteWritesALogIn(tooDeep)) << "the limit is no tighter than SQLite's";
}

}  // namespace
}  // namespace kvl::test
