// The store's queries: values the caller owns, read past the position without moving it, and a
// walk in Seq order that takes every QSO once whatever another program stored.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "data/log_store.h"
#include "data/sqlite_handles.h"
#include "log_records.h"
#include "support/temp_dir.h"

namespace kvl::test {
namespace {

std::vector<std::string> SeqsOf(const std::vector<QsoRecord>& qsos) {
  std::vector<std::string> seqs;
  for (const QsoRecord& qso : qsos) seqs.push_back(qso.Seq + " " + TrimRight(qso.Callsign));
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
  void logQsos(const std::vector<QsoRecord>& qsos) {
    for (const QsoRecord& qso : qsos) ASSERT_TRUE(log.insert(qso).ok());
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

// Another program's values: NULL sorts before "0000" and is never met, as the positioned walk
// from "0000" never met it; a number is stored as its text; a blob sorts after every text
// and is met once, however many share its bytes.
TEST_F(LogStoreQueries, AWalkInSeqOrderPassesSeqsOfOtherTypes) {
  logQsos({Qso(1, "CW", " 20", "K6A"), Qso(2, "CW", " 20", "K6B")});
  runRaw(
      "INSERT INTO QSOS (Seq, Callsign) VALUES (7, 'K6NUM'), (NULL, 'K6NULL'), (X'30303035', 'K6BLOB'), "
      "(X'30303035', 'K6BLOB2')");
  EXPECT_EQ(WalkInSeqOrder(log, 1),
            (std::vector<std::string>{"0001 K6A", "0002 K6B", "7    K6NUM", "0005 K6BLOB", "0005 K6BLOB2"}));
  log.setCurrentIndex(LogIndex::Seqidx);
  log.seek({"0000"});
  EXPECT_EQ(SeqsToEnd(log), (std::vector<std::string>{"0001", "0002", "7   ", "0005", "0005"}))
      << "as the positioned walk";
}

TEST_F(LogStoreQueries, QueriesLeaveThePositionWhereItStood) {
  logQsos({Qso(1, "CW", " 20", "K6A"), Qso(2, "CW", " 20", "K6B"), Qso(3, "CW", " 20", "K6C")});
  log.setCurrentIndex(LogIndex::Callidx);
  log.moveNext();
  LogStore::SeqWalk walk;
  (void)log.nextInSeqOrder(walk, 2);
  (void)log.stationQsos("K6C");
  EXPECT_EQ(log.currentIndex(), LogIndex::Callidx);
  EXPECT_EQ(SeqsToEnd(log), (std::vector<std::string>{"0002", "0003"}));
}

TEST_F(LogStoreQueries, AClosedLogIsAReadFailureNeverAnEmptyAnswer) {
  log.close();
  EXPECT_FALSE(log.stationQsos("N0CALL").read);
  LogStore::SeqWalk walk;
  EXPECT_FALSE(log.nextInSeqOrder(walk, 10).read);
  EXPECT_TRUE(walk.atEnd());
}

}  // namespace
}  // namespace kvl::test
