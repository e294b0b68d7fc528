// The whole program with a KVL.INI that names a backup directory: every stored QSO reaches
// the copy, a copy that cannot be written is told on row 24 without taking a key, and
// Initialize keeps the old log's copy.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "data/log_copy_facts.h"
#include "harness/entry_line.h"
#include "harness/program_fixture.h"
#include "harness/run.h"
#include "harness/screen_contexts.h"
#include "platform/keyboard.h"
#include "screens/edit_qso.h"
#include "screens/log_fixture.h"

namespace kvl::test {
namespace {

namespace fs = std::filesystem;

using KeyList = std::vector<Key>;

const std::string BackupNotice = "Backup not written: ";

KeyList Qsos(int count) {
  KeyList keys = {"c\r", "20\r"};
  for (int n = 1; n <= count; ++n) {
    for (const Key& key : {"k" + std::to_string(n) + "ab\r", std::to_string(n) + "\r", std::string("scla\r")}) {
      keys.push_back(key);
    }
  }
  return keys;
}

class BackedUpStation {
 public:
  explicit BackedUpStation(const std::string& ini = "[backup]\npath = usb\n") {
    f.writeSetup("N7XX", "NV");
    fs::create_directory(f.file("usb"));
    WriteFileBytes(f.file("KVL.INI"), ini);
  }
  // A text is typed key by key; a key with a scan code goes in whole.
  void type(const KeyList& keys) {
    for (const Key& key : keys) {
      if (!key.empty() && key[0] == '\0') {
        f.keyboard.press(key);
      } else {
        f.keyboard.type(key);
      }
    }
  }
  fs::path copy(const std::string& name = "KVL.MDB") const { return f.file("usb") / name; }

  ProgramFixture f;
};

TEST(Backup, EveryQsoStoredOnTheEntryLineIsInTheCopy) {
  BackedUpStation s;
  s.type({Keys::Function(1)});
  s.type(Qsos(5));
  s.type({Keys::Esc, Keys::Esc});
  EXPECT_EQ(s.f.run().exitCode, 0);

  const LogCopyFacts copy = ReadLogCopy(s.copy());
  EXPECT_EQ(copy.qsos, 5);
  EXPECT_EQ(copy.integrity, "ok");
}

// Before every key the copy asked for is finished, so its news is waiting at the next field
// setup; the notice must show once and cost no key, so every QSO typed is logged.
TEST(Backup, ACopyThatCannotBeWrittenIsToldOnceOnRow24AndLoggingGoesOn) {
  BackedUpStation s;
  auto p = s.f.startProgram();
  // The start brings the copy up to date first; then the directory goes, copy and all.
  p->backup.waitUntilIdle();
  fs::remove_all(s.f.file("usb"));
  int timesShown = 0;
  bool shownBefore = false;
  s.f.keyboard.beforeRead = [&](int) {
    const bool shown = s.f.screen.rowText(24).starts_with(BackupNotice);
    if (shown && !shownBefore) ++timesShown;
    shownBefore = shown;
    p->backup.waitUntilIdle();
  };
  s.type(Qsos(4));
  s.type({Keys::Esc});
  EXPECT_EQ(DriveEntryLine(*p), NextStep::MainMenuEntry);

  EXPECT_EQ(timesShown, 1);
  EXPECT_EQ(p->log.recordCount(), 4) << "no typed key was taken by the notice";
  EXPECT_EQ(p->totals.QsoCount, 4);
  EXPECT_TRUE(s.f.keyboard.empty());
}

// Posted as the dupe warning appears, a notice waits for the next QSO's call field.
TEST(Backup, ANoticeNeverCoversTheDupeWarning) {
  BackedUpStation s;
  auto p = s.f.startProgram();
  std::string dupeWarning;
  std::vector<std::string> row24AfterPost;
  s.f.keyboard.beforeRead = [&](int) {
    const std::string row = s.f.screen.rowText(24);
    if (!dupeWarning.empty()) row24AfterPost.push_back(row);
    if (dupeWarning.empty() && p->entry.dupeShown) {
      p->notices.post("news from the background");
      dupeWarning = row;
    }
  };
  s.type({"c\r", "20\r", "k6ab\r", "1\r", "scla\r", "k6ab\r", "2\r", "mono\r", Keys::Esc});
  EXPECT_EQ(DriveEntryLine(*p), NextStep::MainMenuEntry);

  EXPECT_NE(dupeWarning.find("dupe"), std::string::npos) << dupeWarning;
  ASSERT_EQ(row24AfterPost.size(), 7u) << "from the dupe's number field to the next call field";
  for (std::size_t read = 0; read + 1 < row24AfterPost.size(); ++read) {
    EXPECT_EQ(row24AfterPost[read], dupeWarning) << read;
  }
  EXPECT_TRUE(row24AfterPost.back().starts_with("news from the background")) << row24AfterPost.back();
  EXPECT_EQ(p->log.recordCount(), 2);
}

// The notice shows at the call field; the dupe warning that follows must not keep its tail.
TEST(Backup, ADupeWarningReplacesAShownNoticeWhole) {
  BackedUpStation s;
  auto p = s.f.startProgram();
  const KeyList firstQso = {"c\r", "20\r", "k6ab\r", "1\r", "scla\r"};
  int keysOfFirstQso = 0;
  for (const Key& key : firstQso) keysOfFirstQso += static_cast<int>(key.size());
  std::string row24AtDupe;
  s.f.keyboard.beforeRead = [&](int read) {
    if (read == keysOfFirstQso) p->notices.post(std::string(79, '#'));  // before it is stored
    if (p->entry.dupeShown && row24AtDupe.empty()) row24AtDupe = s.f.screen.rowText(24);
  };
  s.type(firstQso);
  s.type({"k6ab\r", Keys::Esc});
  EXPECT_EQ(DriveEntryLine(*p), NextStep::MainMenuEntry);

  const std::string warning = "*** Warning - this is a dupe (unless K6AB has changed location)! ";
  EXPECT_EQ(row24AtDupe, warning + std::string(80 - warning.size(), ' '));
}

TEST(Backup, AFaultInKvlIniIsNamedAtTheMainMenuWithoutAKeyWait) {
  BackedUpStation s("[backup]\npath = stick\n");
  std::vector<std::string> row24;
  s.f.keyboard.beforeRead = [&](int) { row24.push_back(s.f.screen.rowText(24)); };
  s.type({Keys::Function(1)});
  s.type(Qsos(1));
  s.type({Keys::Esc, Keys::Esc});
  EXPECT_EQ(s.f.run().exitCode, 0);

  ASSERT_FALSE(row24.empty());
  EXPECT_EQ(row24[0], "KVL.INI line 2, [backup] path: stick is not a directory" + std::string(25, ' '));
  EXPECT_TRUE(s.f.keyboard.empty()) << "every key went to the menu and the entry line";
  EXPECT_FALSE(fs::exists(s.copy())) << "the backup stays off";
}

// The screens a command opens find row 24 as the menu leaves it without a notice.
TEST(Backup, ANoticeAtTheMainMenuGoesWithTheNextKey) {
  BackedUpStation s("[backup]\npath = stick\n");
  std::vector<std::string> row24;
  s.f.keyboard.beforeRead = [&](int) { row24.push_back(s.f.screen.rowText(24)); };
  s.type({Keys::Function(2), Keys::Esc, Keys::Esc});
  EXPECT_EQ(s.f.run().exitCode, 0);

  ASSERT_GE(row24.size(), 2u);
  EXPECT_TRUE(row24[0].starts_with("KVL.INI line 2")) << row24[0];
  EXPECT_EQ(row24[1], std::string(80, ' ')) << "the edit screen's first field";
}

// A run killed between a QSO's commit and its copy leaves the copy behind the log; the next
// start brings it up before any QSO is logged, as that may never come.
TEST(Backup, TheNextStartBringsUpACopyTheLogGotAheadOf) {
  BackedUpStation s;
  {
    auto first = s.f.startProgram();
    s.type(Qsos(2));
    s.type({Keys::Esc});
    EXPECT_EQ(DriveEntryLine(*first), NextStep::MainMenuEntry);
    first->backup.waitUntilIdle();
    ASSERT_TRUE(first->log.insert(MakeQso(3, "CW", " 20", "K3AB", "SCLA")).ok());
  }
  ASSERT_EQ(ReadLogCopy(s.copy()).qsos, 2);

  auto second = s.f.startProgram();
  second->backup.waitUntilIdle();
  EXPECT_EQ(ReadLogCopy(s.copy()).qsos, 3);
}

// The last change of a contest is often an edit: the copy must not wait for a QSO after it.
TEST(Backup, AnEditAndADeletionReachTheCopyWithoutAnotherQso) {
  BackedUpStation s;
  auto p = s.f.startProgram();
  s.type(Qsos(2));
  s.type({Keys::Esc});
  EXPECT_EQ(DriveEntryLine(*p), NextStep::MainMenuEntry);
  p->backup.waitUntilIdle();
  s.type({"1\r", "4\r", "k9zz\r", Keys::Esc, "2\r", Keys::Del, "yes\r", Keys::Esc});
  Drive(*p, EditQso(EditContextOf(*p)));
  p->backup.waitUntilIdle();

  SqliteConnection copy;
  ASSERT_EQ(copy.open(s.copy(), SQLITE_OPEN_READONLY), SQLITE_OK);
  EXPECT_EQ(FirstText(copy, "SELECT group_concat(trim(Callsign)) FROM QSOS"), "K9ZZ");
}

TEST(Backup, InitializeKeepsTheOldLogsCopyUnderAnotherName) {
  BackedUpStation s;
  s.type({Keys::Function(1)});
  s.type(Qsos(3));
  s.type({Keys::Esc, Keys::Function(5), "yes\r", Keys::Function(1)});
  s.type(Qsos(1));
  s.type({Keys::Esc, Keys::Esc});
  EXPECT_EQ(s.f.run().exitCode, 0);

  EXPECT_EQ(ReadLogCopy(s.copy("KVL.MDB.1")).qsos, 3);
  EXPECT_EQ(ReadLogCopy(s.copy()).qsos, 1) << "the new log's copy";
}

}  // namespace
}  // namespace kvl::test
