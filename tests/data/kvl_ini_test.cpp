// KVL.INI as the operator may write it: each text gives the backup setting or names the
// fault with the file, the line and the key, and a fault leaves the backup off.
#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "data/kvl_ini.h"
#include "support/temp_dir.h"

namespace kvl::test {
namespace {

namespace fs = std::filesystem;

struct Case {
  const char* name;
  std::optional<std::string> contents;   // nothing: no KVL.INI at all; "@" stands for the directory
  std::optional<std::string> backupDir;  // relative to the directory of KVL.INI
  std::vector<std::string> problems;
};

std::string WithDirectory(std::string text, const fs::path& dir) {
  for (std::size_t at = text.find('@'); at != std::string::npos; at = text.find('@', at + 1)) {
    text.replace(at, 1, dir.string());
  }
  return text;
}

TEST(KvlIni, GivesTheBackupSettingOrNamesTheFault) {
  const std::vector<Case> cases = {
      {"missing file", std::nullopt, std::nullopt, {}},
      {"empty file", "", std::nullopt, {}},
      {"good path", "[backup]\r\npath = usb\r\n", "usb", {}},
      {"absolute path", "[backup]\npath=@/usb\n", "usb", {}},
      {"names in any case, comments between", "; the copy\n[Backup]\n# on the stick\nPATH = usb\n", "usb", {}},
      {"other sections are left to their features", "[later]\nanything = 1\n[backup]\npath = usb\n", "usb", {}},
      {"empty path", "[backup]\npath =\n", std::nullopt, {"KVL.INI line 2, [backup] path: no directory given"}},
      {"path to a file", "[backup]\n\npath = plain\n", std::nullopt,
       {"KVL.INI line 3, [backup] path: plain is not a directory"}},
      {"path to nothing", "[backup]\npath = gone\n", std::nullopt,
       {"KVL.INI line 2, [backup] path: gone is not a directory"}},
      {"unknown key", "[backup]\npath = usb\ninterval = 5\n", std::nullopt,
       {"KVL.INI line 3, [backup] interval: unknown key"}},
      {"syntax error in the section", "[backup]\npath = usb\nevery qso\n", std::nullopt,
       {"KVL.INI line 3: not a [section] or a key = value line"}},
      {"syntax error elsewhere", "[later]\nbroken\n[backup]\npath = usb\n", "usb",
       {"KVL.INI line 2: not a [section] or a key = value line"}},
      {"several faults in the order of the file", "[backup]\ncopies = 2\npath =\n", std::nullopt,
       {"KVL.INI line 2, [backup] copies: unknown key", "KVL.INI line 3, [backup] path: no directory given"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TempDir dir;
    fs::create_directory(dir / "usb");
    WriteFileBytes(dir / "plain", "not a directory");
    if (c.contents) WriteFileBytes(dir / "KVL.INI", WithDirectory(*c.contents, dir.path()));

    const KvlIni ini = ReadKvlIni(dir / "KVL.INI");
    std::vector<std::string> problems;
    for (const IniProblem& problem : ini.problems) problems.push_back(problem.text());
    EXPECT_EQ(problems, c.problems);
    ASSERT_EQ(ini.backup.has_value(), c.backupDir.has_value());
    if (c.backupDir) {
      EXPECT_TRUE(fs::equivalent(ini.backup->directory, dir / *c.backupDir)) << ini.backup->directory;
    }
  }
}

TEST(KvlIni, AFileThatCannotBeReadIsNamed) {
  TempDir dir;
  fs::create_directory(dir / "KVL.INI");
  const KvlIni ini = ReadKvlIni(dir / "KVL.INI");
  ASSERT_EQ(ini.problems.size(), 1u);
  EXPECT_EQ(ini.problems[0].text(), "KVL.INI: cannot be read");
  EXPECT_FALSE(ini.backup);
}

// A line longer than inih's buffer must not come back in pieces read as lines of their own,
// which would put every later line under a wrong number.
TEST(KvlIni, AnOverlongLineIsNamedAndTheLinesAfterItKeepTheirNumbers) {
  TempDir dir;
  fs::create_directory(dir / "usb");
  WriteFileBytes(dir / "KVL.INI", "[backup]\n; " + std::string(300, '-') + " = x\npath = usb\ncopies = 2\n");
  const KvlIni ini = ReadKvlIni(dir / "KVL.INI");
  std::vector<std::string> problems;
  for (const IniProblem& problem : ini.problems) problems.push_back(problem.text());
  EXPECT_EQ(problems, (std::vector<std::string>{"KVL.INI line 2: line too long",
                                                "KVL.INI line 4, [backup] copies: unknown key"}));
  EXPECT_FALSE(ini.backup);
}

struct SharedLogCase {
  const char* name;
  std::string contents;
  std::optional<int> position;  // nothing: the shared log stays off
  std::vector<std::string> problems;
};

// The url is handed on as written, a password in it included; only libpq reads it.
TEST(KvlIni, GivesTheSharedLogOrNamesTheFault) {
  const std::vector<SharedLogCase> cases = {
      {"no section", "[backup]\n", std::nullopt, {}},
      {"url and position", "[shared-log]\nurl = host=10.0.0.5 dbname=kvl\nposition = 2\n", 2, {}},
      {"position 0", "[Shared-Log]\nposition=0\nURL=postgresql://kvl:secret@server/kvl\n", 0, {}},
      {"two digits", "[shared-log]\nurl = host=a\nposition = 10\n", std::nullopt,
       {"KVL.INI line 3, [shared-log] position: 10 is not a position 0 to 9"}},
      {"a letter", "[shared-log]\nurl = host=a\nposition = B\n", std::nullopt,
       {"KVL.INI line 3, [shared-log] position: B is not a position 0 to 9"}},
      {"empty url", "[shared-log]\nurl =\nposition = 1\n", std::nullopt,
       {"KVL.INI line 2, [shared-log] url: no server given"}},
      {"no url", "[shared-log]\nposition = 1\n", std::nullopt, {"KVL.INI, [shared-log] url: no server given"}},
      {"no position", "[shared-log]\nurl = host=a\n", std::nullopt,
       {"KVL.INI, [shared-log] position: no position given"}},
      {"unknown key", "[shared-log]\nurl = host=a\nposition = 1\npassword = x\n", std::nullopt,
       {"KVL.INI line 4, [shared-log] password: unknown key"}},
  };
  for (const SharedLogCase& c : cases) {
    SCOPED_TRACE(c.name);
    TempDir dir;
    WriteFileBytes(dir / "KVL.INI", c.contents);
    const KvlIni ini = ReadKvlIni(dir / "KVL.INI");
    std::vector<std::string> problems;
    for (const IniProblem& problem : ini.problems) problems.push_back(problem.text());
    EXPECT_EQ(problems, c.problems);
    ASSERT_EQ(ini.sharedLog.has_value(), c.position.has_value());
    if (c.position) {
      EXPECT_EQ(ini.sharedLog->position, *c.position);
    }
  }
}

}  // namespace
}  // namespace kvl::test
