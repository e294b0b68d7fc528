// A failure's kind, not its message, is what the program decides on: each system error falls
// into the kind that leads to the right next step, and a failure never passes for success.
#include "platform/status.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <filesystem>
#include <fstream>

#include "platform/directory_check.h"
#include "platform/log_lock.h"
#include "platform/record_file.h"
#include "support/temp_dir.h"

namespace kvl {
namespace {

// These tests pin how failures are sorted into Status codes, from the bare mapping up to the
// classes that report them. A table checks CodeOfErrno number by number, the next test checks what
// Status itself guarantees, and the last provokes real failures in a temporary directory and looks
// at the code that comes back.
TEST(StatusCode, EachSystemErrorHasTheKindOfItsNextStep) {
  const struct {
    int error;
    Status::Code code;
  } cases[] = {
      {ENOENT, Status::Code::NotFound},
      {ENOTDIR, Status::Code::NotFound},
      {EWOULDBLOCK, Status::Code::Busy},
      {EBUSY, Status::Code::Busy},
      {ENOSPC, Status::Code::Full},
      {EDQUOT, Status::Code::Full},
      {EFBIG, Status::Code::Full},
      {EACCES, Status::Code::Refused},
      {EROFS, Status::Code::Refused},
      {ECONNREFUSED, Status::Code::Refused},
      {EHOSTUNREACH, Status::Code::Unreachable},
      {ENETUNREACH, Status::Code::Unreachable},
      {ETIMEDOUT, Status::Code::TimedOut},
      {EINVAL, Status::Code::Invalid},
      {ENAMETOOLONG, Status::Code::Invalid},
      {EIO, Status::Code::Io},
      {0, Status::Code::Io},
  };
  // The row with errno 0 expects Io: a failure that left no error number still gets a failing
  // kind.
  for (const auto& c : cases) EXPECT_EQ(CodeOfErrno(c.error), c.code) << "errno " << c.error;
}

TEST(StatusCode, AFailureIsNeverOkAndKeepsItsMessage) {
  // Ok is passed as the kind on purpose; Failure must turn it into Io.
  const Status failed = Status::Failure(Status::Code::Ok, "disk gone");
  EXPECT_FALSE(failed.ok());
  EXPECT_EQ(failed.code(), Status::Code::Io);
  EXPECT_EQ(failed.message(), "disk gone");
  EXPECT_EQ(Status::Ok().code(), Status::Code::Ok);
}

TEST(StatusCode, TheFilesOfTheDiskSayWhatKindOfFailureTheyMet) {
  test::TempDir dir;
  EXPECT_EQ(CheckWritableDirectory(dir / "missing").code(), Status::Code::NotFound);
  // The temporary stream closes at the end of this statement, so the file exists before the check
  // below.
  std::ofstream(dir / "plain") << "a file";
  // The path exists but is no directory, the same kind as ENOTDIR in the table.
  EXPECT_EQ(CheckWritableDirectory(dir / "plain").code(), Status::Code::NotFound);

  LogLock first, second;
  ASSERT_TRUE(first.acquire(dir / "KVL.LCK").ok());
  // The first lock is still held by another object in this same process, and that is enough to
  // refuse the second.
  const Status held = second.acquire(dir / "KVL.LCK");
  EXPECT_EQ(held.code(), Status::Code::Busy) << held.message();

  RecordFile records;
  EXPECT_EQ(records.open(dir.path(), 8).code(), Status::Code::Invalid);
}

}  // namespace
}  // namespace kvl
