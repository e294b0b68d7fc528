// A directory for the log must exist, be a directory and take new files.
#include "platform/directory_check.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "support/temp_dir.h"

namespace kvl::test {
namespace {

TEST(CheckWritableDirectory, NamesTheReasonADirectoryCannotHoldTheLog) {
  TempDir dir;
  std::filesystem::create_directory(dir / "logs");
  WriteFileBytes(dir / "plain", "x");
  struct Case {
    std::filesystem::path path;
    // Compared with the status text as well as with its ok state, so a usable directory must also
    // leave the message empty.
    const char* reason;  // empty: usable
  };
  // The paths with a trailing slash must give the same answer as those without, and
  // "missing/deeper/" shows that an absent parent is reported like an absent directory.
  const std::vector<Case> cases = {
      {dir / "logs", ""},
      {dir / "logs/", ""},
      {dir / "missing", "no such directory"},
      {dir / "missing/deeper/", "no such directory"},
      {dir / "plain", "not a directory"},
      {dir / "plain/", "not a directory"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path.string());
    Status status = CheckWritableDirectory(c.path);
    EXPECT_EQ(status.ok(), std::string(c.reason).empty());
    EXPECT_EQ(status.message(), c.reason);
  }
}

TEST(CheckWritableDirectory, RefusesADirectoryWithoutWritePermission) {
  TempDir dir;
  const std::filesystem::path locked = dir / "locked";
  std::filesystem::create_directory(locked);
  std::filesystem::permissions(locked, std::filesystem::perms::owner_read | std::filesystem::perms::owner_exec);
  // Creating a file tells whether the permission bits bind this user at all; root, for one, passes
  // over them.
  const bool privileged = std::ofstream(locked / "probe").good();
  // Unlocked before the skip, which returns from the test here; the lines below lock it again for
  // the check itself.
  std::filesystem::permissions(locked, std::filesystem::perms::owner_all);
  if (privileged) GTEST_SKIP() << "this user may write anywhere";
  std::filesystem::permissions(locked, std::filesystem::perms::owner_read | std::filesystem::perms::owner_exec);
  Status status = CheckWritableDirectory(locked);
  // Restored before the expectations, so the directory is writable again however they turn out.
  std::filesystem::permissions(locked, std::filesystem::perms::owner_all);
  EXPECT_FALSE(status.ok());
  EXPECT_EQ(status.message(), "no permission to write there");
}

}  // namespace
}  // namespace kvl::test
