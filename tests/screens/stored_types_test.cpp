// A KVL.MDB written by another program, whose columns hold numbers, blobs or NULLs where the
// log writes text: every column reads as text, and every walk over the log comes to its end
// without meeting a record twice.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <set>
#include <string>
#include <vector>

#include "contest_files/logged_qsos.h"
#include "data/qso_text.h"
#include "data/sqlite_handles.h"
#include "harness/screen_contexts.h"
#include "log_fixture.h"
#include "screens/search_log.h"

namespace kvl::test {
namespace {

namespace fs = std::filesystem;

constexpr int Rows = 100;

// Binds the eight columns of row `i` (1..Rows) to the insert's parameters ?1..?8.
using BindRow = std::function<void(SqliteStatement&, int)>;

void BindAsText(SqliteStatement& insert, int i) {
  const kvl::Qso q = MakeQso(i, i % 2 ? "CW" : "PH", i % 3 ? " 20" : " 40", "K6A" + std::to_string(i), "SBEN");
  const std::vector<std::string> columns{
      SeqText(q.seq),   std::string(BandText(q.band)), std::string(ModeText(q.mode)), TimeText(q.time),
      CallText(q.call), NumberText(q.number),          LocationText(q.location),      q.newMultiplier ? "*" : " "};
  for (int c = 0; c < 8; ++c) EXPECT_TRUE(insert.bindText(c + 1, columns[static_cast<std::size_t>(c)]));
}

struct TypeCase {
  const char* name;
  BindRow bind;
  int inEntry;  // the QSOs from Seq "0000" on, as the entry files take them
};

const std::vector<TypeCase> Cases = {
    {"Callsign as a blob",
     [](SqliteStatement& s, int i) {
       BindAsText(s, i);
       EXPECT_TRUE(s.bindBlob(5, "K6B" + std::to_string(i)));
     },
     Rows},
    {"Seq and Band as integers",
     [](SqliteStatement& s, int i) {
       BindAsText(s, i);
       EXPECT_TRUE(s.bindInt64(1, i));
       EXPECT_TRUE(s.bindInt64(2, 20));
     },
     0},
    {"NULLs in every key column",
     [](SqliteStatement& s, int i) {
       BindAsText(s, i);
       const int column = std::vector<int>{1, 2, 3, 5, 7}[static_cast<std::size_t>(i % 5)];
       if (i % 2 == 0) {
         EXPECT_TRUE(s.bindNull(column));
       }
     },
     Rows - Rows / 10},
    {"reals",
     [](SqliteStatement& s, int i) {
       BindAsText(s, i);
       EXPECT_TRUE(s.bindDouble(1, i + 0.5));
       EXPECT_TRUE(s.bindDouble(7, i * 0.25));
     },
     0},
};

// A table QSOS without declared types, which keeps every value as it was given; the
// indexes are added by the program's own open.
void WriteForeignLog(const fs::path& file, const BindRow& bind) {
  SqliteConnection db;
  ASSERT_EQ(db.open(file, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE), SQLITE_OK);
  ASSERT_EQ(db.execute("CREATE TABLE QSOS (Seq, Band, Mode, Gmt, Callsign, Number, Multiplier, NewMult)"), SQLITE_OK);
  SqliteStatement insert;
  ASSERT_EQ(insert.prepare(db, "INSERT INTO QSOS VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8)"), SQLITE_OK);
  for (int i = 1; i <= Rows; ++i) {
    auto use = insert.use();
    bind(insert, i);
    ASSERT_EQ(insert.step(), SQLITE_DONE) << db.errorText();
  }
}

std::unique_ptr<Program> StartOverForeignLog(ProgramFixture& f, const TypeCase& c) {
  WriteForeignLog(f.file("KVL.MDB"), c.bind);
  return f.startProgram();
}

TEST(StoredTypes, EveryIndexIsWalkedToItsEndMeetingEachRecordOnce) {
  for (const TypeCase& c : Cases) {
    SCOPED_TRACE(c.name);
    ProgramFixture f;
    std::unique_ptr<Program> p = StartOverForeignLog(f, c);
    ASSERT_TRUE(p->log.isOpen());
    for (LogOrder order : {LogOrder::Call, LogOrder::Seq, LogOrder::Band, LogOrder::Mode, LogOrder::Multiplier,
                           LogOrder::ModeBandCall}) {
      SCOPED_TRACE(static_cast<int>(order));
      std::multiset<std::string> seen;
      LogStore::QsoCursor walk = p->log.walk(order);
      // Twice the rows is far more than a walk that makes progress needs.
      for (int steps = 0; steps < 2 * Rows && !walk.atEnd(); ++steps, p->log.next(walk)) {
        seen.insert(CallText(walk.qso().call) + SeqText(walk.qso().seq));
      }
      EXPECT_TRUE(walk.atEnd()) << "the walk went round in a circle";
      EXPECT_TRUE(walk.read().ok()) << walk.read().message();
      EXPECT_EQ(seen.size(), static_cast<std::size_t>(Rows));
      EXPECT_EQ(std::set<std::string>(seen.begin(), seen.end()).size(), seen.size()) << "a record met twice";
    }
  }
}

TEST(StoredTypes, TheRebuildAndTheEntryWalkReadEveryRecordOnce) {
  for (const TypeCase& c : Cases) {
    SCOPED_TRACE(c.name);
    ProgramFixture f;
    std::unique_ptr<Program> p = StartOverForeignLog(f, c);
    EXPECT_EQ(p->totals.QsoCount, Rows) << "the rebuild counted every record";

    std::vector<std::string> visited;
    const Status walked = ForEachLoggedQso(EntryContextOf(*p), [&visited](kvl::Qso& qso) {
      visited.push_back(CallText(qso.call) + SeqText(qso.seq));
      return Status::Ok();
    });
    EXPECT_TRUE(walked.ok()) << walked.message();
    EXPECT_EQ(visited.size(), static_cast<std::size_t>(c.inEntry));
    EXPECT_EQ(std::set<std::string>(visited.begin(), visited.end()).size(), visited.size()) << "a QSO taken twice";
  }
}

TEST(StoredTypes, TheListingByCallShowsEachRecordOnce) {
  for (const TypeCase& c : Cases) {
    SCOPED_TRACE(c.name);
    ProgramFixture f;
    std::unique_ptr<Program> p = StartOverForeignLog(f, c);
    // Call "K" in the third field, and the first page kept on the screen.
    Feed(f.keyboard, {"\r", "\r", "k\r", "\r"});
    RunUntilKeysRunOut(f, [&] { Drive(*p, SearchLog(SearchContextOf(*p))); });

    std::vector<std::string> lines;
    for (int row = 5; row <= 18; ++row) {
      const std::string line = f.screen.text(row, 13, 48);
      if (line.find_first_not_of(' ') != std::string::npos) lines.push_back(line);
    }
    EXPECT_FALSE(lines.empty());
    EXPECT_EQ(std::set<std::string>(lines.begin(), lines.end()).size(), lines.size()) << "a QSO listed twice";
  }
}

}  // namespace
}  // namespace kvl::test
