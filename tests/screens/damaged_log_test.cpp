// A real 200-QSO KVL.MDB with one page overwritten or its end cut off, met by every reader
// of the log: each says the log cannot be read, none writes partial totals, and no QSO can
// be given a sequence number that the log already holds.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "contest_files/logged_qsos.h"
#include "data/qso_text.h"
#include "data/sqlite_handles.h"
#include "harness/screen_contexts.h"
#include "log_fixture.h"
#include "screens/edit_qso.h"
#include "screens/qso_entry.h"
#include "screens/search_log.h"

namespace kvl::test {
namespace {

namespace fs = std::filesystem;

constexpr int LoggedQsos = 200;
constexpr std::size_t PageSize = 4096;
const std::string DamagedMessage = "Cannot read KVL.MDB: damaged, see sqlite3 .recover";
// A file cut short may be refused by the open already.
const std::string DamagedAtOpen = "Cannot open KVL.MDB: damaged, see sqlite3 .recover";

std::vector<Qso> TwoHundredQsos() {
  std::vector<Qso> qsos;
  for (int seq = 1; seq <= LoggedQsos; ++seq) {
    qsos.push_back(MakeQso(seq, seq % 2 ? "CW" : "PH", " 20", "K6A" + std::to_string(seq), "SBEN"));
  }
  return qsos;
}

// The leaf pages of one table or index, in the order SQLite's dbstat table lists them.
std::vector<int> LeafPages(const fs::path& file, const std::string& name) {
  SqliteConnection db;
  EXPECT_EQ(db.open(file, SQLITE_OPEN_READONLY), SQLITE_OK);
  SqliteStatement statement;
  EXPECT_EQ(statement.prepare(db, "SELECT pageno FROM dbstat WHERE name = ?1 AND pagetype = 'leaf'"), SQLITE_OK);
  auto use = statement.use();
  EXPECT_TRUE(statement.bindText(1, name));
  std::vector<int> pages;
  while (statement.step() == SQLITE_ROW) pages.push_back(static_cast<int>(statement.columnInt64(0)));
  return pages;
}

void OverwritePage(const fs::path& file, int page) {
  std::fstream out(file, std::ios::in | std::ios::out | std::ios::binary);
  out.seekp(static_cast<std::streamoff>((page - 1) * PageSize));
  const std::string garbage(PageSize, '\xff');
  out.write(garbage.data(), static_cast<std::streamsize>(garbage.size()));
  ASSERT_TRUE(out.good());
}

void OverwriteMiddleLeaf(const fs::path& file, const std::string& name) {
  const std::vector<int> pages = LeafPages(file, name);
  ASSERT_FALSE(pages.empty()) << name;
  OverwritePage(file, pages[pages.size() / 2]);
}

struct DamageCase {
  const char* name;
  std::function<void(const fs::path&)> damage;
};

const std::vector<DamageCase> Damages = {
    {"a leaf page of QSOS overwritten", [](const fs::path& file) { OverwriteMiddleLeaf(file, "QSOS"); }},
    {"a page of Seqidx overwritten", [](const fs::path& file) { OverwriteMiddleLeaf(file, "Seqidx"); }},
    {"the file cut off in the middle",
     [](const fs::path& file) { fs::resize_file(file, fs::file_size(file) / PageSize / 2 * PageSize); }},
};

// The 200 QSOs stored by the program's own store, counted into KVL.DAT, then damaged.
void MakeDamagedLog(ProgramFixture& f, const DamageCase& c) {
  StartWithLog(f, TwoHundredQsos()).reset();
  c.damage(f.file("KVL.MDB"));
}

std::string Shown(const std::vector<std::string>& rows) {
  std::string shown;
  for (const std::string& row : rows) {
    if (row.find_first_not_of(' ') != std::string::npos) shown += "\n" + row;
  }
  return shown.empty() ? "no message" : shown;
}

bool ShowedDamage(const std::vector<std::string>& rows) {
  for (const std::string& row : rows) {
    if (row.starts_with(DamagedMessage) || row.starts_with(DamagedAtOpen)) return true;
  }
  return false;
}

// A Program over the damaged log as it stood before the damage was found: the store open
// and the totals of all 200 QSOs, the way a damage that appears during a session meets it.
// Nothing when the store refuses the file, which leaves nothing to walk.
std::unique_ptr<Program> ProgramOverDamagedLog(ProgramFixture& f) {
  std::unique_ptr<Program> p = f.startProgram();
  p->log.close();
  if (!p->log.open(f.file("KVL.MDB")).ok()) return nullptr;
  EXPECT_TRUE(p->totalsFile.open(f.file("KVL.DAT")).ok());
  p->totals.QsoCount = LoggedQsos;
  p->totals.LastSeq = LoggedQsos;
  return p;
}

TEST(DamagedLog, TheRebuildSaysSoWritesNoTotalsAndTakesNoQso) {
  for (const DamageCase& c : Damages) {
    SCOPED_TRACE(c.name);
    ProgramFixture f;
    MakeDamagedLog(f, c);
    fs::remove(f.file("KVL.DAT"));
    std::vector<std::string> rows;
    f.keyboard.beforeRead = [&](int) { rows.push_back(f.screen.rowText(24)); };

    std::unique_ptr<Program> p = f.startProgram();
    EXPECT_TRUE(ShowedDamage(rows)) << Shown(rows);
    EXPECT_EQ(fs::exists(f.file("KVL.DAT")) ? fs::file_size(f.file("KVL.DAT")) : 0u, 0u) << "partial totals written";
    EXPECT_FALSE(p->log.isOpen()) << "a QSO logged now could take a number the log holds";
  }
}

TEST(DamagedLog, TheStartWithAMatchingTotalsFileSaysSoAndTakesNoQso) {
  for (const DamageCase& c : Damages) {
    SCOPED_TRACE(c.name);
    ProgramFixture f;
    MakeDamagedLog(f, c);
    const std::string totalsBefore = ReadFileBytes(f.file("KVL.DAT"));
    std::vector<std::string> rows;
    f.keyboard.beforeRead = [&](int) { rows.push_back(f.screen.rowText(24)); };

    std::unique_ptr<Program> p = f.startProgram();
    EXPECT_TRUE(ShowedDamage(rows)) << Shown(rows);
    EXPECT_EQ(ReadFileBytes(f.file("KVL.DAT")), totalsBefore);
    EXPECT_FALSE(p->log.isOpen());
  }
}

TEST(DamagedLog, TheEntryWalkFailsInsteadOfEndingEarly) {
  for (const DamageCase& c : Damages) {
    SCOPED_TRACE(c.name);
    ProgramFixture f;
    MakeDamagedLog(f, c);
    std::unique_ptr<Program> p = ProgramOverDamagedLog(f);
    if (!p) continue;

    std::set<std::string> visited;
    const Status walked = ForEachLoggedQso(EntryContextOf(*p), [&visited](kvl::Qso& qso) {
      visited.insert(SeqText(qso.seq));
      return Status::Ok();
    });
    EXPECT_FALSE(walked.ok()) << visited.size() << " QSOs passed for the whole log";
    EXPECT_EQ(walked.message(), DamagedMessage);
    EXPECT_LT(visited.size(), static_cast<std::size_t>(LoggedQsos));
  }
}

// A shared log is read whole before it is put in the station's order: that read fails alike.
TEST(DamagedLog, TheSharedLogsEntryWalkFailsInsteadOfEndingEarly) {
  for (const DamageCase& c : Damages) {
    SCOPED_TRACE(c.name);
    ProgramFixture f;
    StartWithLog(f, TwoHundredQsos()).reset();
    {
      LogStore log;
      ASSERT_TRUE(log.open(f.file("KVL.MDB")).ok());
      ASSERT_TRUE(log.shareAs(1).ok());
    }
    c.damage(f.file("KVL.MDB"));
    std::unique_ptr<Program> p = ProgramOverDamagedLog(f);
    if (!p) continue;
    // The position holds whether or not the damage lets the share read the log.
    (void)p->log.shareAs(1);
    ASSERT_TRUE(p->log.sharedPosition());

    std::set<std::string> visited;
    const Status walked = ForEachLoggedQso(EntryContextOf(*p), [&visited](kvl::Qso& qso) {
      visited.insert(SeqText(qso.seq));
      return Status::Ok();
    });
    EXPECT_FALSE(walked.ok()) << visited.size() << " QSOs passed for the whole log";
    EXPECT_EQ(walked.message(), DamagedMessage);
    EXPECT_TRUE(visited.empty()) << "a part of the log was put in order as the whole";
  }
}

TEST(DamagedLog, TheListingSaysSoInsteadOfCompleting) {
  for (const DamageCase& c : Damages) {
    SCOPED_TRACE(c.name);
    ProgramFixture f;
    MakeDamagedLog(f, c);
    std::unique_ptr<Program> p = ProgramOverDamagedLog(f);
    if (!p) continue;
    std::vector<std::string> rows;
    f.keyboard.beforeRead = [&](int) { rows.push_back(f.screen.rowText(24)); };
    // The four parameter fields left empty, then a page turned at every prompt.
    Feed(f.keyboard, std::vector<Key>(4 + LoggedQsos / 14 + 1, "\r"));

    Drive(*p, SearchLog(SearchContextOf(*p)));
    EXPECT_TRUE(ShowedDamage(rows)) << Shown(rows);
  }
}

// The one page of a 200-entry index: every look-up through it fails.
void OverwriteIndex(ProgramFixture& f, const std::string& index) {
  StartWithLog(f, TwoHundredQsos()).reset();
  OverwriteMiddleLeaf(f.file("KVL.MDB"), index);
}

TEST(DamagedLog, TheEditSeekSaysSoInsteadOfRecordNotFound) {
  ProgramFixture f;
  OverwriteIndex(f, "Seqidx");
  std::unique_ptr<Program> p = ProgramOverDamagedLog(f);
  ASSERT_TRUE(p);
  std::vector<std::string> rows;
  f.keyboard.beforeRead = [&](int) { rows.push_back(f.screen.rowText(24)); };
  Feed(f.keyboard, {"150\r"});

  RunUntilKeysRunOut(f, [&] { Drive(*p, EditQso(EditContextOf(*p))); });
  EXPECT_TRUE(ShowedDamage(rows)) << Shown(rows);
  EXPECT_EQ(f.screen.text(24, 1, 24).find("Record not found"), std::string::npos);
}

TEST(DamagedLog, TheDupeCheckSaysSoInsteadOfFindingNoDupe) {
  ProgramFixture f;
  OverwriteIndex(f, "Baseidx");
  std::unique_ptr<Program> p = ProgramOverDamagedLog(f);
  ASSERT_TRUE(p);
  std::vector<std::string> rows;
  f.keyboard.beforeRead = [&](int) { rows.push_back(f.screen.rowText(24)); };
  p->entry.mode = "CW";
  p->entry.band = " 20";
  Feed(f.keyboard, {"K6A7\r"});

  RunUntilKeysRunOut(f, [&] { Drive(*p, RunQsoEntryFrom(QsoEntryContextOf(*p), QsoEntryStep::CallInput)); });
  EXPECT_TRUE(ShowedDamage(rows)) << Shown(rows);
}

TEST(DamagedLog, TheHighestSeqIsNeverBelowTheLogs) {
  for (const DamageCase& c : Damages) {
    SCOPED_TRACE(c.name);
    ProgramFixture f;
    MakeDamagedLog(f, c);
    LogStore log;
    if (!log.open(f.file("KVL.MDB")).ok()) continue;  // refused: nothing can be logged
    const std::optional<int> highest = log.highestSeq();
    if (highest) {
      EXPECT_EQ(*highest, LoggedQsos);
    } else {
      EXPECT_FALSE(log.readStatus().ok()) << "an unknown highest Seq says why";
    }
  }
}

}  // namespace
}  // namespace kvl::test
