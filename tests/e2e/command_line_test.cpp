// The built kvl's command line as a shell hands it over: the answers that start nothing and
// leave no file behind, and a contest directory that kvl runs in as if started there.
#include <gtest/gtest.h>

#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include "app/help_text.h"
#include "data/kvl_ini.h"
#include "e2e/fault_support.h"
#include "support/read_only_directory.h"
#include "support/temp_dir.h"
#include "version.h"

namespace kvl::test {
namespace {

namespace fs = std::filesystem;

// A pane tall enough for the whole help, so that its first line is still on row 1.
constexpr int PaneRows = 60;

struct Case {
  const char* name;
  std::vector<std::string> arguments;  // "@" stands for the run's scratch directory, "#" for the read-only one
  int exitStatus;
  std::string firstLine;       // on the terminal: kvl's standard output, or row 1 of its screen
  std::string firstErrorLine;  // of its standard error; "@" as above, "%" the read-only refusal
  bool logsInContestDirectory = false;
};

std::string Replaced(std::string text, char mark, const std::string& by) {
  for (std::size_t at = text.find(mark); at != std::string::npos; at = text.find(mark, at + by.size())) {
    text.replace(at, 1, by);
  }
  return text;
}

std::string Trimmed(const std::string& text) {
  const std::size_t first = text.find_first_not_of(' ');
  if (first == std::string::npos) return "";
  return text.substr(first, text.find_last_not_of(' ') - first + 1);
}

std::string FirstLine(const fs::path& file) {
  std::ifstream in(file);
  std::string line;
  std::getline(in, line);
  return line;
}

std::vector<std::string> FileNames(const fs::path& dir) {
  std::vector<std::string> names;
  for (const fs::directory_entry& entry : fs::directory_iterator(dir)) names.push_back(entry.path().filename());
  return names;
}

const std::string EndLine = "kvl ended with ";

struct PaneRun {
  std::optional<int> exitStatus;  // nothing when kvl never ended
  std::string firstLine;
  std::string screen;  // the pane at the end, for a failure message
};

// The shell prints EndLine after kvl; what kvl printed stands above it. A run that reaches
// the main menu is read and then left with Esc.
PaneRun WatchRun(TmuxSession& session) {
  PaneRun run;
  const auto ended = [](const std::string& screen) { return screen.find(EndLine) != std::string::npos; };
  if (!session.waitUntil(
          [&](const std::string& screen) { return ended(screen) || screen.find(MainKeyBar) != std::string::npos; })) {
    run.screen = session.capture();
    return run;
  }
  run.screen = session.capture();
  run.firstLine = Trimmed(run.screen.substr(0, run.screen.find('\n')));
  if (ended(run.screen)) {
    if (run.screen.starts_with(EndLine)) run.firstLine.clear();
  } else {
    session.sendKeys({"Escape"});
    session.waitUntil(ended);
    run.screen = session.capture();
  }
  const std::size_t end = run.screen.find(EndLine);
  if (end == std::string::npos) return run;
  run.exitStatus = std::stoi(run.screen.substr(end + EndLine.size()));
  return run;
}

class CommandLine : public testing::Test {
 protected:
  void SetUp() override {
    if (!TmuxSession::Available()) GTEST_SKIP() << "tmux is not installed";
    const std::optional<std::string> binary = BuiltKvl();
    if (!binary) GTEST_SKIP() << "KVL_BINARY does not name the built kvl";
    kvl_ = *binary;
  }

  std::string kvl_;
};

TEST_F(CommandLine, AnswersWithoutStartingOrRunsInTheContestDirectory) {
  const std::string usage = "Usage: kvl [OPTION]... [DIRECTORY]";
  const std::string version = "KVL version " + std::string(KvlVersion);
  const std::string tryHelp = "Try 'kvl --help' for more information.";
  const std::vector<Case> cases = {
      {"help", {"--help"}, 0, usage, ""},
      {"help, short", {"-h"}, 0, usage, ""},
      {"help wins over a directory", {"@/missing", "--help"}, 0, usage, ""},
      {"version", {"--version"}, 0, version, ""},
      {"version, short", {"-V"}, 0, version, ""},
      {"a contest directory", {"@/contest"}, 0, "Marovel Contest Logging System", "", true},
      {"after --, a directory named like an option",
       {"--", "-contest"},
       1,
       "",
       "kvl: cannot run in -contest: no such directory"},
      {"a directory that does not exist", {"@/missing"}, 1, "", "kvl: cannot run in @/missing: no such directory"},
      {"a file, not a directory", {"@/plain"}, 1, "", "kvl: cannot run in @/plain: not a directory"},
      {"a directory that cannot be written", {"#"}, 1, "", "kvl: cannot run in #: %"},
      {"an unknown option", {"--frobnicate"}, 2, "", "kvl: unknown option '--frobnicate'"},
      {"an unknown short option", {"-x"}, 2, "", "kvl: unknown option '-x'"},
      {"a value given to an option without one", {"--version=2"}, 2, "", "kvl: option '--version' takes no value"},
      {"two directories", {"@/contest", "@/plain"}, 2, "", "kvl: one contest directory only, not also @/plain"},
  };
  TempDir readOnlyDir;
  const ReadOnlyDirectory readOnly(readOnlyDir.path());
  if (!readOnly.problem().empty()) GTEST_SKIP() << readOnly.problem();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TempDir scratch;
    const fs::path work = scratch / "work", results = scratch / "results", contest = scratch / "contest";
    for (const fs::path& dir : {work, results, contest}) fs::create_directory(dir);
    WriteFileBytes(scratch / "plain", "not a directory");
    const auto placed = [&](const std::string& text) {
      return Replaced(Replaced(text, '@', scratch.path()), '#', readOnlyDir.path());
    };

    std::string line = "env LC_ALL=C.UTF-8 " + ShellQuoted(kvl_);
    for (const std::string& argument : c.arguments) line += " " + ShellQuoted(placed(argument));
    line += " 2> ../results/stderr; echo \"" + EndLine + "$?\"; exec sleep 600";
    TmuxSession session(line, work, 80, PaneRows);
    const PaneRun run = WatchRun(session);

    EXPECT_EQ(run.exitStatus, c.exitStatus) << run.screen;
    EXPECT_EQ(run.firstLine, c.firstLine) << run.screen;
    const std::string expectedError = Replaced(placed(c.firstErrorLine), '%', readOnly.refusal());
    EXPECT_EQ(FirstLine(results / "stderr"), expectedError);
    if (c.exitStatus == 2) {
      EXPECT_EQ(ReadFileBytes(results / "stderr"), expectedError + "\n" + tryHelp + "\n");
    }
    EXPECT_EQ(FileNames(work), std::vector<std::string>{});
    for (const char* file : {"KVL.SYS", "KVL.MDB", "KVL.DAT"}) {
      EXPECT_EQ(fs::exists(contest / file), c.logsInContestDirectory) << file;
    }
  }
}

// The help's list of KVL.INI is written for the reader; the list the file is read by is the
// program's.
TEST(HelpText, NamesEverySectionAndKeyOfKvlIni) {
  const std::string help = HelpText();
  for (const KvlIniSection& section : KvlIniSections()) {
    const std::string header = "[" + std::string(section.name) + "]";
    const std::size_t at = help.find(header);
    ASSERT_NE(at, std::string::npos) << header;
    const std::size_t next = help.find('[', at + 1);
    const std::string listed = help.substr(at, next == std::string::npos ? std::string::npos : next - at);
    for (std::string_view key : section.keys)
      EXPECT_NE(listed.find(" " + std::string(key)), std::string::npos) << header << " " << key;
  }
}

// Without a terminal to read keys from and draw on, kvl stops before it touches a file; its
// answers to --help and --version go wherever standard output goes.
TEST_F(CommandLine, EndsAtOnceWithoutATerminalItCanDrawOn) {
  struct TerminalCase {
    const char* name;
    std::string around;  // the shell's words before kvl, then after it
    std::string after;
    int exitStatus;
    std::string errorLine;
  };
  const std::vector<TerminalCase> cases = {
      {"no terminal on standard input", "", " < /dev/null", 1, "kvl: standard input is not a terminal"},
      {"standard output to a file", "", " > ../results/stdout", 1, "kvl: standard output is not a terminal"},
      {"a terminal that cannot move the cursor", "TERM=dumb ", "", 1, "kvl: the terminal dumb cannot move the cursor"},
      {"a terminal nobody knows", "TERM=kvl-no-such-terminal ", "", 1,
       "kvl: TERM=kvl-no-such-terminal names no terminal this system knows"},
      {"the help to a file", "", " --help > ../results/stdout", 0, ""},
      {"the version without a terminal", "", " --version < /dev/null > ../results/stdout", 0, ""},
  };
  for (const TerminalCase& c : cases) {
    SCOPED_TRACE(c.name);
    TempDir scratch;
    const fs::path work = scratch / "work", results = scratch / "results";
    for (const fs::path& dir : {work, results}) fs::create_directory(dir);
    const std::string line = "env LC_ALL=C.UTF-8 " + c.around + ShellQuoted(kvl_) + c.after +
                             " 2> ../results/stderr; echo \"" + EndLine + "$?\"; exec sleep 600";
    TmuxSession session(line, work, 80, 25);
    const PaneRun run = WatchRun(session);
    EXPECT_EQ(run.exitStatus, c.exitStatus) << run.screen;
    EXPECT_EQ(ReadFileBytes(results / "stderr"), c.errorLine.empty() ? "" : c.errorLine + "\n");
    EXPECT_EQ(FileNames(work), std::vector<std::string>{});
    if (c.exitStatus == 0) {
      EXPECT_NE(ReadFileBytes(results / "stdout"), "");
    }
  }
}

// SQLite opens no file whose path is longer than its limit; at the limit the log works.
TEST_F(CommandLine, ADirectoryTooDeepForTheLogIsNamedWithTheLimit) {
  TempDir scratch;
  fs::path deep = fs::weakly_canonical(scratch.path());
  while (deep.string().size() < 600) deep /= std::string(100, 'd');
  fs::create_directories(deep);
  const std::string line = "env LC_ALL=C.UTF-8 " + ShellQuoted(kvl_) + " " + ShellQuoted(deep.string()) + " 2> " +
                           ShellQuoted((scratch / "stderr").string()) + "; echo \"" + EndLine + "$?\"; exec sleep 600";
  TmuxSession session(line, scratch.path(), 80, 25);
  const PaneRun run = WatchRun(session);
  EXPECT_EQ(run.exitStatus, 1) << run.screen;
  EXPECT_EQ(FirstLine(scratch / "stderr"),
            "kvl: cannot run in " + deep.string() + ": path over 496 bytes, SQLite's limit");
  EXPECT_EQ(FileNames(deep), std::vector<std::string>{});
}

// The shell runs kvl with its standard output on a full device, as a full disk under a
// redirection would give it.
TEST_F(CommandLine, AnAnswerThatCannotBeWrittenOutEndsWithAFailure) {
  if (!fs::exists("/dev/full")) GTEST_SKIP() << "there is no /dev/full to write to";
  for (const char* option : {"--help", "--version"}) {
    SCOPED_TRACE(option);
    TempDir scratch;
    const std::string line =
        "cd " + ShellQuoted(scratch.path()) + " && " + ShellQuoted(kvl_) + " " + option + " > /dev/full 2> stderr";
    const int status = std::system(line.c_str());
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 1);
    EXPECT_EQ(ReadFileBytes(scratch / "stderr"), "kvl: cannot write to standard output\n");
  }
}

}  // namespace
}  // namespace kvl::test
