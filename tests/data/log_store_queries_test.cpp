// The store's queries: values the caller owns, read past the position without moving it, and a
// walk in Seq order that takes every QSO once whatever another program stored.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include "data/log_store.h"
#include "data/sqlite_handles.h"
#include "log_records.h"
#include "support/temp_dir.h"

namespace kvl::test {
namespace {

std::vector<std::string> SeqsOf(const std::vector<kvl::Qso>& qsos) {
  std::vector<std::string> seqs;
  for (const kvl::Qso& qso : qsos) seqs.push_back(SeqText(qso.seq) + " " + qso.call);
  return seqs;
}

// Every QSO of the walk, read `sliceSize` at a time.
std::vector<std::string> WalkInSeqOrder(LogStore& log, int sliceSize) {
  std::vector<std::string> seqs;
  LogStore::SeqWalk walk;
  for (int slices = 0; !walk.atEnd() && slices < 1000; ++slices) {
    const LogStore::QsoList slice = log.nextInSeqOrder(walk, sliceSize);
    EXPECT_TRUE(slice.read) << slice.read.message();
    for (const std::string& seq : SeqsOf(slice.qsos)) seqs.push_back(seq);
  }
  EXPECT_TRUE(walk.atEnd()) << "the walk never ended";
  return seqs;
}

class LogStoreQueries : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_TRUE(log.create(dir / "KVL.MDB").ok()); }
  void logQsos(const std::vector<kvl::Qso>& qsos) {
    for (const kvl::Qso& qso : qsos) ASSERT_TRUE(log.insert(qso).ok());
  }
  // What another program may write into the file beside the store.
  void runRaw(const char* sql) {
    SqliteConnection db;
    ASSERT_EQ(db.open(dir / "KVL.MDB", SQLITE_OPEN_READWRITE), SQLITE_OK);
    ASSERT_EQ(db.execute(sql), SQLITE_OK) << db.errorText();
  }
  TempDir dir;
  LogStore log;
};

TEST_F(LogStoreQueries, TheStationsQsosComeInBaseidxOrderAndNoOthers) {
  logQsos({Qso(1, "CW", " 20", "N0CALL/M"), Qso(2, "CW", " 20", "N0CALLA"), Qso(3, "PH", " 40", "W6/N0CALL"),
           Qso(4, "CW", " 40", "N0CALL"), Qso(5, "CW", " 20", "N0CAL")});
  const LogStore::QsoList found = log.stationQsos("N0CALL");
  EXPECT_TRUE(found.read);
  // Callsign order within the station, then the order they were logged in.
  EXPECT_EQ(SeqsOf(found.qsos), (std::vector<std::string>{"0004 N0CALL", "0001 N0CALL/M", "0003 W6/N0CALL"}));
  EXPECT_TRUE(log.stationQsos("K6AA").qsos.empty());
}

TEST_F(LogStoreQueries, AWalkInSeqOrderTakesEveryQsoOnceInEverySliceSize) {
  logQsos(
      {Qso(3, "CW", " 20", "K6C"), Qso(1, "CW", " 20", "K6A"), Qso(2, "CW", " 20", "K6B"), Qso(2, "PH", " 20", "K6D")});
  const std::vector<std::string> expected{"0001 K6A", "0002 K6B", "0002 K6D", "0003 K6C"};
  for (int size : {1, 2, 3, 4, 64}) EXPECT_EQ(WalkInSeqOrder(log, size), expected) << "slices of " << size;
}

// Another program's values: NULL sorts before "0000" and is never met, as the cursor's walk
// from "0000" never meets it; a number is stored as its text; a blob sorts after every text
// and is met once, however many share its bytes.
TEST_F(LogStoreQueries, AWalkInSeqOrderPassesSeqsOfOtherTypes) {
  logQsos({Qso(1, "CW", " 20", "K6A"), Qso(2, "CW", " 20", "K6B")});
  runRaw(
      "INSERT INTO QSOS (Seq, Callsign) VALUES (7, 'K6NUM'), (NULL, 'K6NULL'), (X'30303035', 'K6BLOB'), "
      "(X'30303035', 'K6BLOB2')");
  // The integer 7 sorts before every text, and is the QSO numbered 7.
  EXPECT_EQ(WalkInSeqOrder(log, 1),
            (std::vector<std::string>{"0001 K6A", "0002 K6B", "0007 K6NUM", "0005 K6BLOB", "0005 K6BLOB2"}));
  EXPECT_EQ(SeqsOfWalk(log, LogOrder::Seq, {"0000"}),
            (std::vector<std::string>{"0001", "0002", "0007", "0005", "0005"}))
      << "as the walk one QSO a step";
}

TEST_F(LogStoreQueries, QueriesLeaveACursorWhereItStood) {
  logQsos({Qso(1, "CW", " 20", "K6A"), Qso(2, "CW", " 20", "K6B"), Qso(3, "CW", " 20", "K6C")});
  LogStore::QsoCursor byCall = log.walk(LogOrder::Call);
  log.next(byCall);
  LogStore::SeqWalk walk;
  (void)log.nextInSeqOrder(walk, 2);
  (void)log.stationQsos("K6C");
  EXPECT_EQ(SeqsToEnd(log, byCall), (std::vector<std::string>{"0002", "0003"}));
}

// F2's find: a number names the QSO that holds it, or the next one after a deleted or
// missing number; past the last there is nothing, and nothing is no read failure.
TEST_F(LogStoreQueries, FindBySeqTakesTheQsoOrTheNextOneAfterIt) {
  logQsos(
      {Qso(1, "CW", " 20", "K6A"), Qso(2, "CW", " 20", "K6B"), Qso(3, "CW", " 20", "K6C"), Qso(5, "CW", " 20", "K6E")});
  LogStore::QsoCursor third = log.findBySeq("0003");
  ASSERT_FALSE(third.atEnd());
  ASSERT_TRUE(log.remove(third).ok());
  struct FindCase {
    const char* name;
    const char* seq;
    std::optional<std::string> found;  // Seq and call, nothing at the end
  };
  const std::vector<FindCase> cases = {
      {"present", "0002", "0002 K6B"},     {"the first", "0000", "0001 K6A"}, {"deleted", "0003", "0005 K6E"},
      {"never given", "0004", "0005 K6E"}, {"the last", "0005", "0005 K6E"},  {"past the last", "0006", std::nullopt},
  };
  for (const FindCase& c : cases) {
    SCOPED_TRACE(c.name);
    const LogStore::QsoCursor found = log.findBySeq(c.seq);
    EXPECT_TRUE(found.read()) << found.read().message();
    if (!c.found) {
      EXPECT_TRUE(found.atEnd());
      continue;
    }
    ASSERT_FALSE(found.atEnd());
    EXPECT_EQ(SeqsOf({found.qso()}).front(), *c.found);
  }
}

// In a shared log every position numbers from 1: a number names this position's QSO, and the
// next position's are never taken for the QSO after this position's last.
TEST_F(LogStoreQueries, FindBySeqInASharedLogTakesThisPositionsQsosOnly) {
  logQsos({Qso(1, "CW", " 20", "K6A"), Qso(2, "CW", " 20", "K6B")});
  ASSERT_TRUE(log.shareAs(1).ok());
  runRaw(
      "INSERT INTO QSOS (Seq, Band, Mode, Callsign, Position, Uuid) VALUES ('0001', ' 20', 'CW', 'K6OTHER', '0', "
      "'u0'), "
      "('0002', ' 20', 'CW', 'K6TWO', '2', 'u2'), ('0003', ' 20', 'CW', 'K6THREE', '2', 'u3')");
  const LogStore::QsoCursor own = log.findBySeq("0001");
  ASSERT_FALSE(own.atEnd());
  EXPECT_EQ(own.qso().call, "K6A");
  EXPECT_EQ(log.findBySeq("0002").qso().call, "K6B");
  const LogStore::QsoCursor past = log.findBySeq("0003");
  EXPECT_TRUE(past.atEnd()) << past.qso().call;
  EXPECT_TRUE(past.read());
}

// Each caller's cursor is its own: a walk, a change through another cursor and a find leave
// a walk where it stood, and a change through the walk's own cursor moves it with the QSO.
TEST_F(LogStoreQueries, CursorsAreTheirCallersAndMoveOnlyByTheirOwnSteps) {
  logQsos({Qso(1, "CW", " 20", "K6A"), Qso(2, "CW", " 20", "K6B"), Qso(3, "CW", " 20", "K6C")});
  LogStore::QsoCursor byCall = log.walk(LogOrder::Call);
  log.next(byCall);
  ASSERT_EQ(byCall.qso().call, "K6B");
  LogStore::QsoCursor bySeq = log.walk(LogOrder::Seq, {"0003"});
  kvl::Qso renamed = bySeq.qso();
  renamed.call = "K6AA";
  ASSERT_TRUE(log.update(bySeq, renamed).ok());
  (void)log.findBySeq("0001");
  (void)log.stationQsos("K6C");
  log.next(byCall);
  EXPECT_TRUE(byCall.atEnd()) << "K6C is K6AA now, behind the walk";
  EXPECT_TRUE(byCall.read());

  LogStore::QsoCursor again = log.walk(LogOrder::Call);
  kvl::Qso moved = again.qso();
  ASSERT_EQ(moved.call, "K6A");
  moved.call = "K6Z";
  ASSERT_TRUE(log.update(again, moved).ok());
  EXPECT_EQ(again.qso().call, "K6Z");
  log.next(again);
  EXPECT_TRUE(again.atEnd()) << "the walk went on after the QSO's new place, not its old one";
}

// Returns the leaf pages SQLite's dbstat lists for one table or index.
std::vector<int> LeafPagesOf(const std::filesystem::path& file, const std::string& name) {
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

// A page in the middle of the log that reads as garbage stops every walk there with the
// damage named: the QSOs before it are no whole log.
TEST_F(LogStoreQueries, AWalkThatMeetsADamagedPageStopsWithTheDamageNeverAtAnEnd) {
  std::vector<kvl::Qso> qsos;
  for (int seq = 1; seq <= 2000; ++seq)
    qsos.push_back(Qso(seq, seq % 2 ? "CW" : "PH", " 20", "K6A" + std::to_string(seq)));
  for (const char* damaged : {"QSOS", "Seqidx"}) {
    SCOPED_TRACE(damaged);
    const std::filesystem::path file = dir / (std::string(damaged) + ".MDB");
    LogStore store;
    ASSERT_TRUE(store.create(file).ok());
    ASSERT_TRUE(store.insertAll(qsos).ok());
    store.close();
    const std::vector<int> pages = LeafPagesOf(file, damaged);
    ASSERT_GT(pages.size(), 2u);
    {
      std::fstream out(file, std::ios::in | std::ios::out | std::ios::binary);
      out.seekp(static_cast<std::streamoff>(pages[pages.size() / 2] - 1) * 4096);
      const std::string garbage(4096, '\xff');
      out.write(garbage.data(), static_cast<std::streamsize>(garbage.size()));
      ASSERT_TRUE(out.good());
    }
    ASSERT_TRUE(store.open(file).ok());
    int read = 0;
    LogStore::QsoCursor walk = store.walk(LogOrder::Seq);
    for (; !walk.atEnd() && read <= 2000; store.next(walk)) ++read;
    EXPECT_GT(read, 0);
    EXPECT_LT(read, 2000);
    EXPECT_EQ(walk.read().code(), Status::Code::Damaged) << walk.read().message();
  }
}

TEST_F(LogStoreQueries, AClosedLogIsAReadFailureNeverAnEmptyAnswer) {
  log.close();
  EXPECT_FALSE(log.stationQsos("N0CALL").read);
  LogStore::SeqWalk walk;
  EXPECT_FALSE(log.nextInSeqOrder(walk, 10).read);
  EXPECT_TRUE(walk.atEnd());
  LogStore::QsoCursor cursor = log.walk(LogOrder::Seq);
  EXPECT_TRUE(cursor.atEnd());
  EXPECT_FALSE(cursor.read());
  EXPECT_FALSE(log.findBySeq("0001").read());
  EXPECT_FALSE(log.update(cursor, Qso(1, "CW", " 20", "K6A")).ok());
  EXPECT_FALSE(log.remove(cursor).ok());
}

}  // namespace
}  // namespace kvl::test
