// The positioned access of the log: index order, seeks, equal keys, changes of the current record.
#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <string>
#include <vector>

#include "data/log_store.h"
#include "log_records.h"
#include "support/temp_dir.h"

namespace kvl::test {
namespace {

using Seqs = std::vector<std::string>;

// Insertion order differs from every index order, and 0001, 0007 share call, band and mode.
const std::vector<QsoRecord>& SampleQsos() {
  static const std::vector<QsoRecord> qsos{
      Qso(1, "CW", " 20", "K6ABC", "SCLA"),   Qso(2, "PH", " 40", "W1AW", "ALAM"),
      Qso(3, "CW", " 20", "K6ABC/M", "MARN"), Qso(4, "CW", " 40", "AA6XYZ", "ALAM"),
      Qso(5, "PH", " 20", "K6ABC", "SCLA"),   Qso(6, "CW", " 20", "N0CALL", "DX"),
      Qso(7, "CW", " 20", "K6ABC", "SCLA"),
  };
  return qsos;
}

class LogStoreTest : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_TRUE(log.create(dir / "KVL.MDB").ok()); }
  void fill() {
    for (const QsoRecord& qso : SampleQsos()) ASSERT_TRUE(log.insert(qso).ok());
  }
  QsoRecord current() {
    QsoRecord record;
    log.retrieve(record);
    return record;
  }

  TempDir dir;
  LogStore log;
};

struct OrderCase {
  const char* name;
  LogIndex index;
  Seqs order;
};

class IndexOrder : public LogStoreTest, public ::testing::WithParamInterface<OrderCase> {};

// Setting an index positions at its first record; equal keys follow in insertion order.
TEST_P(IndexOrder, SetIndexThenMoveNextWalksTheWholeTableInKeyOrder) {
  fill();
  log.setCurrentIndex(GetParam().index);
  EXPECT_EQ(SeqsToEnd(log), GetParam().order);
}

INSTANTIATE_TEST_SUITE_P(
    LogStore, IndexOrder,
    ::testing::Values(
        // "K6ABC" padded with blanks sorts before "K6ABC/M": a blank is below "/".
        OrderCase{"Callidx", LogIndex::Callidx, {"0004", "0001", "0005", "0007", "0003", "0006", "0002"}},
        OrderCase{"Seqidx", LogIndex::Seqidx, {"0001", "0002", "0003", "0004", "0005", "0006", "0007"}},
        OrderCase{"Bandidx", LogIndex::Bandidx, {"0001", "0003", "0005", "0006", "0007", "0002", "0004"}},
        OrderCase{"Modeidx", LogIndex::Modeidx, {"0001", "0003", "0004", "0006", "0007", "0002", "0005"}},
        OrderCase{"Multidx", LogIndex::Multidx, {"0002", "0004", "0006", "0003", "0001", "0005", "0007"}},
        OrderCase{"Dupidx", LogIndex::Dupidx, {"0001", "0007", "0003", "0006", "0004", "0005", "0002"}}),
    [](const auto& info) { return std::string(info.param.name); });

struct SeekCase {
  const char* name;
  LogIndex index;
  std::vector<std::string> keys;
  Seqs fromThere;  // the records from the seek to the end of the table
};

class Seek : public LogStoreTest, public ::testing::WithParamInterface<SeekCase> {};

TEST_P(Seek, PositionsOnTheFirstRecordWithAGreaterOrEqualKey) {
  fill();
  log.setCurrentIndex(GetParam().index);
  log.seek(GetParam().keys);
  EXPECT_EQ(SeqsToEnd(log), GetParam().fromThere);
}

INSTANTIATE_TEST_SUITE_P(
    LogStore, Seek,
    ::testing::Values(
        SeekCase{"BaseCallFindsItsQsosInInsertionOrder",
                 LogIndex::Callidx,
                 {"K6ABC"},
                 {"0001", "0005", "0007", "0003", "0006", "0002"}},
        SeekCase{"BetweenKeysFindsTheNextKey", LogIndex::Callidx, {"K6B"}, {"0006", "0002"}},
        SeekCase{"PastTheLastKeyIsTheEnd", LogIndex::Callidx, {"ZZ9ZZ"}, {}},
        SeekCase{"SeqFromZeroReadsTheLogInOrder",
                 LogIndex::Seqidx,
                 {"0000"},
                 {"0001", "0002", "0003", "0004", "0005", "0006", "0007"}},
        SeekCase{"ExactSeq", LogIndex::Seqidx, {"0006"}, {"0006", "0007"}},
        SeekCase{"PastTheLastSeq", LogIndex::Seqidx, {"0008"}, {}},
        SeekCase{"DupidxModeAndBandIgnoreTheCall",
                 LogIndex::Dupidx,
                 {"CW", " 20"},
                 {"0001", "0007", "0003", "0006", "0004", "0005", "0002"}},
        SeekCase{
            "DupidxModeAndBandWithoutQsosFindsTheNextBand", LogIndex::Dupidx, {"CW", " 30"}, {"0004", "0005", "0002"}},
        SeekCase{"DupidxPastTheLastBandOfTheLastMode", LogIndex::Dupidx, {"PH", " 80"}, {}},
        SeekCase{
            "DupidxThreeValues", LogIndex::Dupidx, {"CW", " 20", "K6ABC/"}, {"0003", "0006", "0004", "0005", "0002"}},
        SeekCase{"ModeidxPhone", LogIndex::Modeidx, {"PH"}, {"0002", "0005"}},
        SeekCase{"BandidxForty", LogIndex::Bandidx, {" 40"}, {"0002", "0004"}},
        SeekCase{"MultidxDx", LogIndex::Multidx, {"DX"}, {"0006", "0003", "0001", "0005", "0007"}},
        // Values beyond the index's key columns are not compared.
        SeekCase{"ExtraValuesAreIgnored", LogIndex::Seqidx, {"0007", "ZZZ"}, {"0007"}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(LogStoreTest, AnEmptyTableIsAtItsEndForEveryIndexAndLeavesTheBufferAlone) {
  const QsoRecord untouched = Qso(42, "CW", " 80", "UNTOUCHED");
  for (LogIndex index : {LogIndex::Callidx, LogIndex::Seqidx, LogIndex::Dupidx}) {
    log.setCurrentIndex(index);
    EXPECT_TRUE(log.endOfTable());
    log.seek({""});
    EXPECT_TRUE(log.endOfTable());
    QsoRecord buffer = untouched;
    log.retrieve(buffer);
    EXPECT_EQ(buffer, untouched);
  }
  EXPECT_EQ(log.recordCount(), 0);
  EXPECT_EQ(log.highestSeq(), 0);
}

TEST_F(LogStoreTest, RetrieveCopiesTheWholeCurrentRecord) {
  fill();
  log.setCurrentIndex(LogIndex::Seqidx);
  log.seek({"0003"});
  EXPECT_EQ(current(), SampleQsos()[2]);
  EXPECT_EQ(current().bytes(), "0003 20CW1600K6ABC/M     0001MARN  ");
}

TEST_F(LogStoreTest, UpdateReplacesTheCurrentRecordAndTheWalkGoesOnFromIt) {
  fill();
  log.setCurrentIndex(LogIndex::Seqidx);
  log.seek({"0003"});
  QsoRecord changed = current();
  changed.setCallsign("KK6NEW");
  changed.setNewMult("*");
  ASSERT_TRUE(log.update(changed).ok());
  EXPECT_EQ(current(), changed);
  log.moveNext();
  EXPECT_EQ(current().Seq, "0004");

  log.seek({"0003"});
  EXPECT_EQ(current(), changed);
  EXPECT_EQ(log.recordCount(), 7);
}

// The record stays current with its new key, so the walk continues from where it now sorts.
TEST_F(LogStoreTest, UpdateOfTheCurrentIndexKeyMovesTheRecordInTheWalk) {
  fill();
  log.setCurrentIndex(LogIndex::Callidx);
  log.seek({"AA6XYZ"});
  QsoRecord changed = current();
  changed.setCallsign("W9ZZZ");
  ASSERT_TRUE(log.update(changed).ok());
  log.moveNext();
  EXPECT_TRUE(log.endOfTable());
  log.setCurrentIndex(LogIndex::Callidx);
  EXPECT_EQ(SeqsToEnd(log), (Seqs{"0001", "0005", "0007", "0003", "0006", "0002", "0004"}));
}

TEST_F(LogStoreTest, DeleteRemovesTheCurrentRecordAndMoveNextGoesToTheOneAfterIt) {
  fill();
  log.setCurrentIndex(LogIndex::Callidx);
  log.seek({"K6ABC"});
  log.moveNext();  // the second K6ABC, 0005
  ASSERT_EQ(current().Seq, "0005");
  ASSERT_TRUE(log.deleteCurrent().ok());
  EXPECT_FALSE(log.endOfTable());
  log.moveNext();
  EXPECT_EQ(current().Seq, "0007");
  EXPECT_EQ(log.recordCount(), 6);
  log.setCurrentIndex(LogIndex::Seqidx);
  EXPECT_EQ(SeqsToEnd(log), (Seqs{"0001", "0002", "0003", "0004", "0006", "0007"}));
}

TEST_F(LogStoreTest, DeletingEveryRecordOnAWalkEmptiesTheTable) {
  fill();
  log.setCurrentIndex(LogIndex::Dupidx);
  int deleted = 0;
  for (; !log.endOfTable(); log.moveNext()) {
    ASSERT_TRUE(log.deleteCurrent().ok());
    ++deleted;
  }
  EXPECT_EQ(deleted, 7);
  EXPECT_EQ(log.recordCount(), 0);
}

TEST_F(LogStoreTest, UpdateAndDeleteWithoutACurrentRecordFailAndChangeNothing) {
  fill();
  log.setCurrentIndex(LogIndex::Seqidx);
  log.seek({"9999"});
  ASSERT_TRUE(log.endOfTable());
  EXPECT_FALSE(log.update(Qso(1, "CW", " 80", "X")).ok());
  EXPECT_FALSE(log.deleteCurrent().ok());

  log.seek({"0001"});
  ASSERT_TRUE(log.deleteCurrent().ok());
  EXPECT_FALSE(log.deleteCurrent().ok()) << "a deleted record is no longer current";
  EXPECT_FALSE(log.update(Qso(1, "CW", " 80", "X")).ok());
  EXPECT_EQ(log.recordCount(), 6);
}

TEST_F(LogStoreTest, TwelveCharacterCallFillsTheColumnAndLongerTextIsCut) {
  ASSERT_TRUE(log.insert(Qso(1, "CW", " 20", "VE3ABCDEFGHI")).ok());
  QsoRecord tooLong = Qso(2, "CW", " 20", "");
  tooLong.Callsign = "VE3ABCDEFGHIJK";  // bypassing the setter: the store keeps the width anyway
  tooLong.Seq = "2";
  ASSERT_TRUE(log.insert(tooLong).ok());

  log.setCurrentIndex(LogIndex::Seqidx);
  EXPECT_EQ(current().Callsign, "VE3ABCDEFGHI");
  log.seek({"2   "});
  EXPECT_EQ(current().Callsign, "VE3ABCDEFGHI");
  EXPECT_EQ(current().Seq, "2   ");
}

TEST_F(LogStoreTest, RecordsAndCountsSurviveClosingAndReopening) {
  fill();
  ASSERT_TRUE(log.insert(Qso(12, "CW", "  2", "K6LAST")).ok());
  log.close();
  EXPECT_FALSE(log.isOpen());
  EXPECT_TRUE(log.endOfTable());
  ASSERT_TRUE(log.open(dir / "KVL.MDB").ok());
  EXPECT_EQ(log.currentIndex(), LogIndex::Seqidx);
  EXPECT_EQ(log.recordCount(), 8);
  EXPECT_EQ(log.highestSeq(), 12);
  EXPECT_EQ(current().Seq, "0001") << "an open positions at the first record in Seq order";
}

TEST_F(LogStoreTest, DistinctCallsGivesEachLoggedCallOnceAndLeavesThePosition) {
  fill();
  log.setCurrentIndex(LogIndex::Seqidx);
  log.seek({"0004"});
  std::optional<std::vector<std::string>> calls = log.distinctCalls();
  ASSERT_TRUE(calls);
  std::sort(calls->begin(), calls->end());
  EXPECT_EQ(*calls,
            (std::vector<std::string>{"AA6XYZ      ", "K6ABC       ", "K6ABC/M     ", "N0CALL      ", "W1AW        "}));
  EXPECT_EQ(current().Seq, "0004");
  EXPECT_EQ(LogStore().distinctCalls(), std::nullopt) << "a closed log has no calls, not none";
}

TEST(LogStoreClosed, EveryOperationOnAClosedStoreIsHarmless) {
  LogStore log;
  log.close();
  log.setCurrentIndex(LogIndex::Callidx);
  log.seek({"K6ABC"});
  log.moveNext();
  EXPECT_TRUE(log.endOfTable());
  EXPECT_FALSE(log.insert(Qso(1, "CW", " 20", "K6ABC")).ok());
  EXPECT_FALSE(log.update(Qso(1, "CW", " 20", "K6ABC")).ok());
  EXPECT_FALSE(log.deleteCurrent().ok());
  EXPECT_EQ(log.recordCount(), std::nullopt) << "a closed log has no count, not 0";
  EXPECT_FALSE(log.readStatus().ok());
  EXPECT_EQ(log.currentIndex(), LogIndex::Callidx);
}

}  // namespace
}  // namespace kvl::test
