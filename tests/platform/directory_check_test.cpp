// A directory for the log must exist, be a directory and take new files.
#include "platform/directory_check.h"

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "support/temp_dir.h"

namespace kvl::test {
namespace {

// Gives CheckWritableDirectory paths and permission modes and compares the reason it returns,
// where a usable directory has an empty one. Permission bits do not bind root, so one test probes
// for that and skips, while another asks from a forked child that has become an ordinary user and
// answers through a pipe. Both give the owner access again before they judge the result.
TEST(CheckWritableDirectory, NamesTheReasonADirectoryCannotHoldTheLog) {
  TempDir dir;
  std::filesystem::create_directory(dir / "logs");
  WriteFileBytes(dir / "plain", "x");
  struct Case {
    std::filesystem::path path;
    const char* reason;  // empty: usable
  };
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
  // Trying a real write finds out what this process may do, which its user id alone would not
  // tell.
  const bool privileged = std::ofstream(locked / "probe").good();
  // The skip below leaves the test at once, so the directory is unlocked before it.
  std::filesystem::permissions(locked, std::filesystem::perms::owner_all);
  if (privileged) GTEST_SKIP() << "this user may write anywhere";
  std::filesystem::permissions(locked, std::filesystem::perms::owner_read | std::filesystem::perms::owner_exec);
  Status status = CheckWritableDirectory(locked);
  std::filesystem::permissions(locked, std::filesystem::perms::owner_all);
  EXPECT_FALSE(status.ok());
  EXPECT_EQ(status.message(), "no permission to write there");
}

// Root may enter and write anywhere, so the check runs in a child that is an ordinary user:
// root's child gives up root for nobody's account.
std::string ReasonForAnOrdinaryUser(const std::filesystem::path& directory) {
  int pipe[2];
  if (::pipe(pipe) != 0) return "no pipe";
  const pid_t child = ::fork();
  // The child leaves by _exit on each path, so it never returns into the test run or runs the
  // destructors of the parent's objects, such as the temporary directory.
  if (child == 0) {
    ::close(pipe[0]);
    constexpr uid_t Nobody = 65534;
    // The group goes first: once the user id has changed, the process may no longer change its
    // group.
    if (::geteuid() == 0 && (::setgid(Nobody) != 0 || ::setuid(Nobody) != 0)) ::_exit(2);
    const Status status = CheckWritableDirectory(directory);
    // Success is sent as a word, because an empty answer is what a child that ended before writing
    // leaves behind.
    const std::string reason = status.ok() ? "usable" : status.message();
    const bool written = ::write(pipe[1], reason.data(), reason.size()) == static_cast<ssize_t>(reason.size());
    ::_exit(written ? 0 : 3);
  }
  ::close(pipe[1]);
  std::string reason;
  char bytes[256];
  // The read returns 0 only when every write end is closed, which is why the parent closes its own
  // copy first.
  for (ssize_t got; (got = ::read(pipe[0], bytes, sizeof bytes)) > 0;)
    reason.append(bytes, static_cast<std::size_t>(got));
  ::close(pipe[0]);
  int status = 0;
  ::waitpid(child, &status, 0);
  return reason;
}

TEST(CheckWritableDirectory, TellsADirectoryThatCannotBeEnteredFromOneThatCannotBeWritten) {
  namespace fs = std::filesystem;
  using fs::perms;
  TempDir dir;
  // Another user needs search permission here to reach the directory inside, whatever mode that
  // one has.
  fs::permissions(dir.path(), perms::owner_all | perms::others_read | perms::others_exec);
  struct Case {
    const char* name;
    // The child is the owner when the tests run as an ordinary user, and another user when they
    // run as root.
    perms mode;  // read, write and search, the same for the owner and for every other user
    const char* reason;
    const char* reasonInside;  // for a directory named inside it, which is not there
  };
  const std::vector<Case> cases = {
      {"open to all", perms::all, "usable", "no such directory"},
      {"read and write, no search", perms::owner_read | perms::owner_write | perms::others_read | perms::others_write,
       "no permission to enter", "no permission to enter"},
      {"no permission at all", perms::none, "no permission to enter", "no permission to enter"},
      {"read and search, no write", perms::owner_read | perms::owner_exec | perms::others_read | perms::others_exec,
       "no permission to write there", "no such directory"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const fs::path contest = dir / "contest";
    fs::create_directory(contest);
    // Set after creation, since the umask would cut bits from a mode given at creation.
    fs::permissions(contest, c.mode);
    const std::string reason = ReasonForAnOrdinaryUser(contest);
    // With search permission the missing name can be looked up and found absent; without it the
    // lookup itself is refused.
    const std::string reasonInside = ReasonForAnOrdinaryUser(contest / "inside");
    // Removing the directory means listing it, which the owner could not do under some of these
    // modes.
    fs::permissions(contest, perms::owner_all);
    fs::remove_all(contest);
    EXPECT_EQ(reason, c.reason);
    EXPECT_EQ(reasonInside, c.reasonInside);
  }
}

}  // namespace
}  // namespace kvl::test
