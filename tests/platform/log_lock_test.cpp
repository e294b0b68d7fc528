// The lock that makes one KVL the owner of a log: refused to a second holder until the
// first lets it go, kept across a second claim by its holder.
#include "platform/log_lock.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <optional>

#include "support/temp_dir.h"

namespace kvl::test {
namespace {

TEST(LogLock, ASecondHolderIsRefusedUntilTheFirstLetsGo) {
  TempDir dir;
  const std::filesystem::path file = dir / "KVL.LCK";
  std::optional<LogLock> first(std::in_place);
  ASSERT_TRUE(first->acquire(file).ok());
  EXPECT_TRUE(first->acquire(file).ok()) << "its holder claims it again";

  LogLock second;
  const Status refused = second.acquire(file);
  EXPECT_FALSE(refused.ok());
  EXPECT_TRUE(second.heldElsewhere());
  EXPECT_EQ(refused.message(), file.string() + ": is locked");
  EXPECT_TRUE(first->held());

  first.reset();
  EXPECT_TRUE(second.acquire(file).ok());
  EXPECT_TRUE(second.held());
}

TEST(LogLock, ALockFileThatCannotBeMadeIsAFailureNamingIt) {
  TempDir dir;
  const std::filesystem::path file = dir / "missing" / "KVL.LCK";
  LogLock lock;
  const Status failed = lock.acquire(file);
  EXPECT_FALSE(failed.ok());
  EXPECT_EQ(lock.state(), LogLock::State::Failed);
  EXPECT_EQ(failed.message(), file.string() + ": No such file or directory");
}

}  // namespace
}  // namespace kvl::test
