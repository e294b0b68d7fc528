// The Debian package as `make package` builds it from this build tree: unpacked into a scratch
// root it runs and shows its manual page, apt can resolve what it depends on, and lintian
// finds no error in it.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <poll.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <cstdlib>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "support/temp_dir.h"
#include "version.h"

// Tries the package as a user's machine would: cpack builds it into a scratch directory, and the
// later steps all work on that one .deb. Outside tools run through RunCommand, which gives them no
// input, gathers both output streams and returns the exit status for the test to compare. OnPath
// is asked first, so a machine without the needed tools skips the test instead of failing it. A
// failed build, a wrong number of packages or a failed unpacking ends the test, as the steps after
// it would have nothing to work on.
extern char** environ;

namespace kvl::test {
namespace {

namespace fs = std::filesystem;

struct CommandResult {
  int status = -1;  // the exit status, -1 when it could not be run or did not exit
  std::string out, err;
};

// Reads both pipes to their ends together, so that neither can fill up and stall the child.
void ReadBoth(int outFd, int errFd, CommandResult& result) {
  std::array<pollfd, 2> open = {pollfd{outFd, POLLIN, 0}, pollfd{errFd, POLLIN, 0}};
  std::array<std::string*, 2> into = {&result.out, &result.err};
  std::array<char, 4096> buffer{};
  while (open[0].fd >= 0 || open[1].fd >= 0) {
    if (::poll(open.data(), open.size(), -1) < 0) return;
    for (std::size_t i = 0; i < open.size(); ++i) {
      // A closed pipe with nothing left in it also sets revents, so it is read once more and gives
      // 0.
      if (open[i].fd < 0 || open[i].revents == 0) continue;
      const ssize_t got = ::read(open[i].fd, buffer.data(), buffer.size());
      if (got > 0) {
        into[i]->append(buffer.data(), static_cast<std::size_t>(got));
      } else {
        // poll passes over negative descriptors, so -1 retires this pipe; the loop ends when both
        // are retired.
        open[i].fd = -1;
      }
    }
  }
}

// Runs argv[0] found on PATH with the test's environment and `extraEnvironment` added.
CommandResult RunCommand(const std::vector<std::string>& argv, const std::vector<std::string>& extraEnvironment = {}) {
  std::array<int, 2> outPipe{}, errPipe{};
  if (::pipe(outPipe.data()) != 0 || ::pipe(errPipe.data()) != 0) return {};
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  // A tool that asks a question reads end of file instead of waiting at the terminal.
  posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
  posix_spawn_file_actions_adddup2(&actions, outPipe[1], STDOUT_FILENO);
  posix_spawn_file_actions_adddup2(&actions, errPipe[1], STDERR_FILENO);
  // The actions run in the order they are added, so the pipe ends are closed only after they have
  // been copied to stdout and stderr.
  for (int fd : {outPipe[0], outPipe[1], errPipe[0], errPipe[1]}) posix_spawn_file_actions_addclose(&actions, fd);

  std::vector<char*> args;
  for (const std::string& each : argv) args.push_back(const_cast<char*>(each.c_str()));
  args.push_back(nullptr);
  // The additions go ahead of the inherited entries: with MANWIDTH=80 here and MANWIDTH=120
  // inherited, a lookup that stops at the first match finds 80.
  std::vector<char*> environment(extraEnvironment.size());
  for (std::size_t i = 0; i < extraEnvironment.size(); ++i)
    environment[i] = const_cast<char*>(extraEnvironment[i].c_str());
  for (char** each = environ; *each != nullptr; ++each) environment.push_back(*each);
  environment.push_back(nullptr);

  pid_t child = 0;
  const int spawned = posix_spawnp(&child, args[0], &actions, nullptr, args.data(), environment.data());
  posix_spawn_file_actions_destroy(&actions);
  ::close(outPipe[1]);
  ::close(errPipe[1]);
  CommandResult result;
  // This can reach the end of both pipes only because the parent's write ends are closed above. It
  // also has to come before waitpid: a child blocked on a full pipe would never exit.
  ReadBoth(outPipe[0], errPipe[0], result);
  ::close(outPipe[0]);
  ::close(errPipe[0]);
  int status = 0;
  // A command that did not start or was killed by a signal keeps -1, which no real exit status
  // equals.
  if (spawned == 0 && ::waitpid(child, &status, 0) == child && WIFEXITED(status)) result.status = WEXITSTATUS(status);
  return result;
}

bool OnPath(const std::string& program) {
  // An unset PATH counts as empty, so no program is found.
  std::istringstream directories(std::getenv("PATH") != nullptr ? std::getenv("PATH") : "");
  for (std::string directory; std::getline(directories, directory, ':');) {
    if (::access((fs::path(directory) / program).c_str(), X_OK) == 0) return true;
  }
  return false;
}

// Looks at the top level of `dir` only; a .deb in a subdirectory is not counted.
std::vector<fs::path> DebFiles(const fs::path& dir) {
  std::vector<fs::path> debs;
  for (const fs::directory_entry& entry : fs::directory_iterator(dir)) {
    if (entry.path().extension() == ".deb") debs.push_back(entry.path());
  }
  return debs;
}

// Keeps lintian's error lines and drops the rest: "W: a\nE: b\n" gives "E: b\n", and no errors
// give an empty string.
std::string ErrorLines(const std::string& lintianOutput) {
  std::istringstream lines(lintianOutput);
  std::string errors;
  for (std::string line; std::getline(lines, line);) {
    if (line.starts_with("E: ")) errors += line + "\n";
  }
  return errors;
}

TEST(DebianPackage, UnpacksRunsShowsItsManualPageAndResolvesItsDependencies) {
  for (const char* tool : {"dpkg", "dpkg-deb", "apt-get", "man"}) {
    if (!OnPath(tool)) GTEST_SKIP() << tool << " is not installed: the package cannot be built and tried here";
  }
  const std::string packageVersion = std::string(KvlVersion) + "-1";
  TempDir scratch;
  const CommandResult built = RunCommand({KVL_CPACK, "-G", "DEB", "--config", KVL_CPACK_CONFIG, "-B", scratch / "out"});
  ASSERT_EQ(built.status, 0) << built.out << built.err;
  const std::vector<fs::path> debs = DebFiles(scratch / "out");
  ASSERT_EQ(debs.size(), 1u) << built.out;
  const fs::path deb = debs.front();
  // The closing underscore ends the version, so "-1" does not also match "-10".
  EXPECT_TRUE(deb.filename().string().starts_with("kvl_" + packageVersion + "_")) << deb;

  const CommandResult fields = RunCommand({"dpkg-deb", "--field", deb, "Package", "Version", "Section"});
  EXPECT_EQ(fields.out, "Package: kvl\nVersion: " + packageVersion + "\nSection: hamradio\n") << fields.err;
  // dpkg-shlibdeps found the libraries the binary links.
  const CommandResult depends = RunCommand({"dpkg-deb", "--field", deb, "Depends"});
  EXPECT_NE(depends.out.find("libsqlite3-0"), std::string::npos) << depends.out;

  const fs::path root = scratch / "root";
  // -x only extracts the files: it needs no root rights and leaves the machine's package database
  // alone.
  const CommandResult unpacked = RunCommand({"dpkg", "-x", deb, root});
  ASSERT_EQ(unpacked.status, 0) << unpacked.err;
  const CommandResult version = RunCommand({root / "usr/bin/kvl", "--version"});
  EXPECT_EQ(version.status, 0);
  EXPECT_EQ(version.out, "KVL version " + std::string(KvlVersion) + "\n");

  // Warnings about the page's markup come out on stderr, which must stay empty. The fixed width
  // and locale keep the text searched below the same on every machine.
  const CommandResult page =
      RunCommand({"man", "--warnings", "-l", root / "usr/share/man/man1/kvl.1.gz"}, {"MANWIDTH=80", "LC_ALL=C"});
  EXPECT_EQ(page.status, 0);
  EXPECT_EQ(page.err, "");
  EXPECT_NE(page.out.find("kvl - full-screen logger for the Marovel QSO party"), std::string::npos) << page.out;
  EXPECT_NE(page.out.find("KVL " + std::string(KvlVersion)), std::string::npos) << page.out;

  // The path is absolute because apt-get takes an argument with a slash as a file and one without
  // as a package name. --simulate installs nothing.
  const CommandResult install = RunCommand({"apt-get", "install", "--simulate", "--yes", fs::absolute(deb)});
  EXPECT_EQ(install.status, 0) << install.out << install.err;
  EXPECT_NE(install.out.find("Inst kvl (" + packageVersion), std::string::npos) << install.out;

  // Skipping this late still reports any failure of the checks above.
  if (!OnPath("lintian"))
    GTEST_SKIP() << "lintian is not installed: the package was not checked against Debian's rules";
  const CommandResult checked = RunCommand({"lintian", "--fail-on", "error", deb});
  EXPECT_EQ(ErrorLines(checked.out), "");
  EXPECT_EQ(checked.status, 0) << checked.out << checked.err;
}

}  // namespace
}  // namespace kvl::test
