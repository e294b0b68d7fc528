// The log and the check files say what kind of failure they met, beside the operator's
// message: someone else's file is refused, a damaged one is damaged, one another program
// holds is busy, a missing one is not found.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <string>

#include "data/call_list.h"
#include "data/check_files.h"
#include "data/log_store.h"
#include "data/sqlite_handles.h"
#include "support/temp_dir.h"

namespace kvl {
namespace {

namespace fs = std::filesystem;

TEST(SqliteCode, EachResultHasTheKindOfItsNextStep) {
  const struct {
    int result;
    Status::Code code;
  } cases[] = {
      {SQLITE_NOTADB, Status::Code::Damaged},
      {SQLITE_CORRUPT, Status::Code::Damaged},
      {SQLITE_CORRUPT_INDEX, Status::Code::Damaged},
      {SQLITE_BUSY, Status::Code::Busy},
      {SQLITE_BUSY_SNAPSHOT, Status::Code::Busy},
      {SQLITE_LOCKED, Status::Code::Busy},
      {SQLITE_FULL, Status::Code::Full},
      {SQLITE_READONLY, Status::Code::Refused},
      {SQLITE_PERM, Status::Code::Refused},
      {SQLITE_CANTOPEN, Status::Code::NotFound},
      {SQLITE_CONSTRAINT, Status::Code::Invalid},
      {SQLITE_IOERR_WRITE, Status::Code::Io},
      {SQLITE_OK, Status::Code::Io},
  };
  for (const auto& c : cases) EXPECT_EQ(CodeOfSqlite(c.result), c.code) << "result " << c.result;
}

void Write(const fs::path& file, const std::string& bytes) { std::ofstream(file, std::ios::binary) << bytes; }

struct OpenCase {
  const char* name;
  // Leaves the directory as the case needs it and returns the log to open.
  std::function<fs::path(const test::TempDir&, SqliteConnection& other)> prepare;
  Status::Code code;
};

class LogOpenFailure : public ::testing::TestWithParam<OpenCase> {};

TEST_P(LogOpenFailure, CarriesItsKind) {
  test::TempDir dir;
  SqliteConnection other;
  const fs::path file = GetParam().prepare(dir, other);
  LogStore log;
  const Status opened = log.open(file);
  EXPECT_FALSE(opened.ok());
  EXPECT_EQ(opened.code(), GetParam().code) << opened.message();
}

fs::path NewLog(const test::TempDir& dir) {
  LogStore log;
  EXPECT_TRUE(log.create(dir / "KVL.MDB").ok());
  return dir / "KVL.MDB";
}

INSTANTIATE_TEST_SUITE_P(LogStore, LogOpenFailure,
                         ::testing::Values(OpenCase{"SomeoneElsesFile",
                                                    [](const test::TempDir& dir, SqliteConnection&) {
                                                      Write(dir / "KVL.MDB", "Contest notes, not a log\r\n");
                                                      return dir / "KVL.MDB";
                                                    },
                                                    Status::Code::Refused},
                                           OpenCase{"DamagedPages",
                                                    [](const test::TempDir& dir, SqliteConnection&) {
                                                      Write(dir / "KVL.MDB", std::string("SQLite format 3\0", 16));
                                                      return dir / "KVL.MDB";
                                                    },
                                                    Status::Code::Damaged},
                                           OpenCase{"HeldByAnotherProgram",
                                                    [](const test::TempDir& dir, SqliteConnection& other) {
                                                      const fs::path file = NewLog(dir);
                                                      EXPECT_EQ(other.open(file, SQLITE_OPEN_READWRITE), SQLITE_OK);
                                                      EXPECT_EQ(other.execute("BEGIN EXCLUSIVE"), SQLITE_OK);
                                                      return file;
                                                    },
                                                    Status::Code::Busy},
                                           OpenCase{"InADirectoryThatIsNotThere",
                                                    [](const test::TempDir& dir, SqliteConnection&) {
                                                      return dir / "gone" / "KVL.MDB";
                                                    },
                                                    Status::Code::NotFound}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(CheckFileKinds, AMissingFileIsNotFoundAndOneWithoutItsColumnsIsInvalid) {
  test::TempDir dir;
  CallList calls;
  EXPECT_EQ(ReadScpFile(dir / "MASTER.SCP", calls).code(), Status::Code::NotFound);
  CallHistory history;
  Write(dir / "history.txt", "W1AW,CT\r\n");
  const Status read = ReadCallHistory(dir / "history.txt", history);
  EXPECT_EQ(read.code(), Status::Code::Invalid) << read.message();
}

}  // namespace
}  // namespace kvl
