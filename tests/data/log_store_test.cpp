// Walks over the log: index order, seeks, equal keys, changes of the QSO a cursor stands on.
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
const std::vector<kvl::Qso>& SampleQsos() {
  // Built on the first call and shared by every later one, so a test may compare against a row by
  // its place: SampleQsos()[2] is 0003. The expected walks, the counts of 7 and the indexes below
  // are worked out from these rows in this order, so a changed or added row changes them too.
  static const std::vector<kvl::Qso> qsos{
      Qso(1, "CW", " 20", "K6ABC", "SCLA"),   Qso(2, "PH", " 40", "W1AW", "ALAM"),
      Qso(3, "CW", " 20", "K6ABC/M", "MARN"), Qso(4, "CW", " 40", "AA6XYZ", "ALAM"),
      Qso(5, "PH", " 20", "K6ABC", "SCLA"),   Qso(6, "CW", " 20", "N0CALL", "DX"),
      Qso(7, "CW", " 20", "K6ABC", "SCLA"),
  };
  return qsos;
}

// Each test runs on a fresh fixture, hence on its own directory and its own empty log. Tests that
// need rows call fill first.
class LogStoreTest : public ::testing::Test {
 protected:
  // A failure here is fatal, so the test body does not run without a created log.
  void SetUp() override { ASSERT_TRUE(log.create(dir / "KVL.MDB").ok()); }
  // The fatal assertion needs a void function and returns from this helper alone, not from the
  // test that called it.
  void fill() {
    for (const kvl::Qso& qso : SampleQsos()) ASSERT_TRUE(log.insert(qso).ok());
  }
  // The QSO the cursor stands on, or a blank one past its end.
  static kvl::Qso current(const LogStore::QsoCursor& at) { return at.atEnd() ? kvl::Qso{} : at.qso(); }

  // Declared before the log because members are destroyed in reverse order: the store goes first,
  // then the directory its file lies in.
  TempDir dir;
  LogStore log;
};

// The name becomes part of the test's name, so it must be unique in the suite and hold only
// letters, digits and underscores.
struct OrderCase {
  const char* name;
  LogOrder order;
  Seqs seqs;
};

class IndexOrder : public LogStoreTest, public ::testing::WithParamInterface<OrderCase> {};

// A walk starts at the first QSO of its order; equal keys follow in insertion order.
TEST_P(IndexOrder, AWalkTakesTheWholeTableInKeyOrder) {
  fill();
  EXPECT_EQ(SeqsOfWalk(log, GetParam().order), GetParam().seqs);
}

// Each list is the sample sorted by the columns of that order, ties in insertion order. Dupidx
// compares mode, then band, then call: CW on 20 gives 0001, 0007, 0003, 0006, CW on 40 gives 0004,
// PH on 20 gives 0005 and PH on 40 gives 0002.
INSTANTIATE_TEST_SUITE_P(
    LogStore, IndexOrder,
    ::testing::Values(
        // "K6ABC" padded with blanks sorts before "K6ABC/M": a blank is below "/".
        OrderCase{"Callidx", LogOrder::Call, {"0004", "0001", "0005", "0007", "0003", "0006", "0002"}},
        OrderCase{"Seqidx", LogOrder::Seq, {"0001", "0002", "0003", "0004", "0005", "0006", "0007"}},
        OrderCase{"Bandidx", LogOrder::Band, {"0001", "0003", "0005", "0006", "0007", "0002", "0004"}},
        OrderCase{"Modeidx", LogOrder::Mode, {"0001", "0003", "0004", "0006", "0007", "0002", "0005"}},
        OrderCase{"Multidx", LogOrder::Multiplier, {"0002", "0004", "0006", "0003", "0001", "0005", "0007"}},
        OrderCase{"Dupidx", LogOrder::ModeBandCall, {"0001", "0007", "0003", "0006", "0004", "0005", "0002"}}),
    [](const auto& info) { return std::string(info.param.name); });

// The keys are values for the leading columns of the order and may be fewer than it has. They set
// only the start: the walk does not stop where the matching rows end.
struct SeekCase {
  const char* name;
  LogOrder order;
  std::vector<std::string> keys;
  Seqs fromThere;  // the records from the seek to the end of the table
};

class Seek : public LogStoreTest, public ::testing::WithParamInterface<SeekCase> {};

TEST_P(Seek, AWalkFromKeysStartsAtTheFirstRecordWithAGreaterOrEqualKey) {
  fill();
  EXPECT_EQ(SeqsOfWalk(log, GetParam().order, GetParam().keys), GetParam().fromThere);
}

// A key without an exact match starts at the next greater row. CW on " 30" falls between " 20" and
// " 40", so it starts at 0004 and runs on into the PH rows. "K6ABC/" sorts after the padded
// "K6ABC" and before "K6ABC/M", so 0001 and 0007 are passed over and 0003 comes first.
INSTANTIATE_TEST_SUITE_P(
    LogStore, Seek,
    ::testing::Values(SeekCase{"BaseCallFindsItsQsosInInsertionOrder",
                               LogOrder::Call,
                               {"K6ABC"},
                               {"0001", "0005", "0007", "0003", "0006", "0002"}},
                      SeekCase{"BetweenKeysFindsTheNextKey", LogOrder::Call, {"K6B"}, {"0006", "0002"}},
                      SeekCase{"PastTheLastKeyIsTheEnd", LogOrder::Call, {"ZZ9ZZ"}, {}},
                      SeekCase{"SeqFromZeroReadsTheLogInOrder",
                               LogOrder::Seq,
                               {"0000"},
                               {"0001", "0002", "0003", "0004", "0005", "0006", "0007"}},
                      SeekCase{"ExactSeq", LogOrder::Seq, {"0006"}, {"0006", "0007"}},
                      SeekCase{"PastTheLastSeq", LogOrder::Seq, {"0008"}, {}},
                      SeekCase{"DupidxModeAndBandIgnoreTheCall",
                               LogOrder::ModeBandCall,
                               {"CW", " 20"},
                               {"0001", "0007", "0003", "0006", "0004", "0005", "0002"}},
                      SeekCase{"DupidxModeAndBandWithoutQsosFindsTheNextBand",
                               LogOrder::ModeBandCall,
                               {"CW", " 30"},
                               {"0004", "0005", "0002"}},
                      SeekCase{"DupidxPastTheLastBandOfTheLastMode", LogOrder::ModeBandCall, {"PH", " 80"}, {}},
                      SeekCase{"DupidxThreeValues",
                               LogOrder::ModeBandCall,
                               {"CW", " 20", "K6ABC/"},
                               {"0003", "0006", "0004", "0005", "0002"}},
                      SeekCase{"ModeidxPhone", LogOrder::Mode, {"PH"}, {"0002", "0005"}},
                      SeekCase{"BandidxForty", LogOrder::Band, {" 40"}, {"0002", "0004"}},
                      SeekCase{"MultidxDx", LogOrder::Multiplier, {"DX"}, {"0006", "0003", "0001", "0005", "0007"}},
                      // Values beyond the index's key columns are not compared.
                      SeekCase{"ExtraValuesAreIgnored", LogOrder::Seq, {"0007", "ZZZ"}, {"0007"}}),
    [](const auto& info) { return std::string(info.param.name); });

// The three orders cover keys of one column and of several.
TEST_F(LogStoreTest, AnEmptyTableIsAtItsEndForEveryOrder) {
  for (LogOrder order : {LogOrder::Call, LogOrder::Seq, LogOrder::ModeBandCall}) {
    EXPECT_TRUE(log.walk(order).atEnd());
    const LogStore::QsoCursor sought = log.walk(order, {""});
    EXPECT_TRUE(sought.atEnd());
    // Being at the end is not enough to tell an empty table from a failed read. Here the read
    // status stays good, while a closed store gives the same end with a failed one.
    EXPECT_TRUE(sought.read());
  }
  EXPECT_TRUE(log.findBySeq("0001").atEnd());
  EXPECT_EQ(log.recordCount(), 0);
  EXPECT_EQ(log.highestSeq(), 0);
}

TEST_F(LogStoreTest, ACursorHoldsTheWholeRecordItStandsOn) {
  fill();
  const LogStore::QsoCursor at = log.walk(LogOrder::Seq, {"0003"});
  EXPECT_EQ(current(at), SampleQsos()[2]);
  // The fixed columns are Seq 4, band 3, mode 2, time 4, call 12, number 4, location 5 and the
  // multiplier mark 1, 35 characters in all. The last two blanks are the fill of MARN and an unset
  // mark.
  EXPECT_EQ(EncodeQso(current(at)).bytes(), "0003 20CW1600K6ABC/M     0001MARN  ");
}

TEST_F(LogStoreTest, UpdateReplacesTheQsoAndTheWalkGoesOnFromIt) {
  fill();
  LogStore::QsoCursor at = log.walk(LogOrder::Seq, {"0003"});
  kvl::Qso changed = current(at);
  changed.call = "KK6NEW";
  changed.newMultiplier = true;
  ASSERT_TRUE(log.update(at, changed).ok());
  // The cursor shows the new values at once, without a fresh seek.
  EXPECT_EQ(current(at), changed);
  log.next(at);
  EXPECT_EQ(SeqText(current(at).seq), "0004");

  // A new walk reads the row from the store, so the change is not merely held in the old cursor.
  // The unchanged count below shows a replaced row, not an added one.
  EXPECT_EQ(current(log.walk(LogOrder::Seq, {"0003"})), changed);
  EXPECT_EQ(log.recordCount(), 7);
}

// The cursor stays on the QSO with its new key, so the walk continues from where it now sorts.
TEST_F(LogStoreTest, UpdateOfTheWalksKeyMovesTheQsoInTheWalk) {
  fill();
  LogStore::QsoCursor at = log.walk(LogOrder::Call, {"AA6XYZ"});
  kvl::Qso changed = current(at);
  changed.call = "W9ZZZ";
  ASSERT_TRUE(log.update(at, changed).ok());
  // AA6XYZ was the first call and W9ZZZ sorts after W1AW, the last one. The step therefore ends
  // the walk, where a step from the old place would have gone to 0001.
  log.next(at);
  EXPECT_TRUE(at.atEnd());
  EXPECT_EQ(SeqsOfWalk(log, LogOrder::Call), (Seqs{"0001", "0005", "0007", "0003", "0006", "0002", "0004"}));
}

TEST_F(LogStoreTest, RemoveTakesTheQsoAwayAndTheWalkGoesToTheOneAfterIt) {
  fill();
  LogStore::QsoCursor at = log.walk(LogOrder::Call, {"K6ABC"});
  log.next(at);  // the second K6ABC, 0005
  ASSERT_EQ(SeqText(current(at).seq), "0005");
  ASSERT_TRUE(log.remove(at).ok());
  // Removing does not step or end the walk. The cursor keeps the place of 0005, and next finds the
  // first row after it, 0007, which has the same call and a later insertion.
  EXPECT_FALSE(at.atEnd());
  log.next(at);
  EXPECT_EQ(SeqText(current(at).seq), "0007");
  EXPECT_EQ(log.recordCount(), 6);
  EXPECT_EQ(SeqsOfWalk(log, LogOrder::Seq), (Seqs{"0001", "0002", "0003", "0004", "0006", "0007"}));
}

TEST_F(LogStoreTest, RemovingEveryQsoOnAWalkEmptiesTheTable) {
  fill();
  int deleted = 0;
  // This loop works because remove leaves the cursor at the removed place and next does the only
  // step. If remove stepped as well, rows would be passed over and the count would fall short of
  // 7.
  for (LogStore::QsoCursor at = log.walk(LogOrder::ModeBandCall); !at.atEnd(); log.next(at)) {
    ASSERT_TRUE(log.remove(at).ok());
    ++deleted;
  }
  EXPECT_EQ(deleted, 7);
  EXPECT_EQ(log.recordCount(), 0);
}

TEST_F(LogStoreTest, UpdateAndRemoveWithoutAQsoFailAndChangeNothing) {
  fill();
  LogStore::QsoCursor past = log.walk(LogOrder::Seq, {"9999"});
  ASSERT_TRUE(past.atEnd());
  EXPECT_FALSE(log.update(past, Qso(1, "CW", " 80", "X")).ok());
  EXPECT_FALSE(log.remove(past).ok());

  LogStore::QsoCursor first = log.walk(LogOrder::Seq, {"0001"});
  ASSERT_TRUE(log.remove(first).ok());
  // Unlike the cursor past the end above, this one did stand on a QSO. It must fail because the
  // row is gone, and the count of 6 shows that only the first removal took effect.
  EXPECT_FALSE(log.remove(first).ok()) << "a removed QSO is no longer there";
  EXPECT_FALSE(log.update(first, Qso(1, "CW", " 80", "X")).ok());
  EXPECT_EQ(log.recordCount(), 6);
}

TEST_F(LogStoreTest, TwelveCharacterCallFillsTheColumnAndLongerTextIsCut) {
  ASSERT_TRUE(log.insert(Qso(1, "CW", " 20", "VE3ABCDEFGHI")).ok());
  // Fourteen characters are cut to the column's twelve without an error, so both rows end up with
  // the same call and the Seq check below tells which one was read.
  ASSERT_TRUE(log.insert(Qso(2, "CW", " 20", "VE3ABCDEFGHIJK")).ok());  // the store keeps the width

  EXPECT_EQ(current(log.walk(LogOrder::Seq)).call, "VE3ABCDEFGHI");
  const LogStore::QsoCursor second = log.walk(LogOrder::Seq, {"0002"});
  EXPECT_EQ(current(second).call, "VE3ABCDEFGHI");
  EXPECT_EQ(current(second).seq, 2);
}

TEST_F(LogStoreTest, RecordsAndCountsSurviveClosingAndReopening) {
  fill();
  // The number skips from 7 to 12, so the row count and the highest Seq differ after reopening: 8
  // and 12. Neither can stand in for the other.
  ASSERT_TRUE(log.insert(Qso(12, "CW", "  2", "K6LAST")).ok());
  log.close();
  EXPECT_FALSE(log.isOpen());
  EXPECT_TRUE(log.walk(LogOrder::Seq).atEnd());
  ASSERT_TRUE(log.open(dir / "KVL.MDB").ok());
  EXPECT_EQ(log.recordCount(), 8);
  EXPECT_EQ(log.highestSeq(), 12);
  EXPECT_EQ(SeqText(current(log.walk(LogOrder::Seq)).seq), "0001");
}

TEST_F(LogStoreTest, DistinctCallsGivesEachLoggedCallOnceAndLeavesAWalkAlone) {
  fill();
  const LogStore::QsoCursor at = log.walk(LogOrder::Seq, {"0004"});
  std::optional<std::vector<std::string>> calls = log.distinctCalls();
  ASSERT_TRUE(calls);
  // The test relies on no order of the returned calls, so it sorts them before comparing.
  std::sort(calls->begin(), calls->end());
  // The calls keep the column's padding to twelve characters. K6ABC was logged three times and
  // appears once, so seven rows give five calls.
  EXPECT_EQ(*calls,
            (std::vector<std::string>{"AA6XYZ      ", "K6ABC       ", "K6ABC/M     ", "N0CALL      ", "W1AW        "}));
  EXPECT_EQ(SeqText(current(at).seq), "0004");
  EXPECT_EQ(LogStore().distinctCalls(), std::nullopt) << "a closed log has no calls, not none";
}

TEST(LogStoreClosed, EveryOperationOnAClosedStoreIsHarmless) {
  LogStore log;
  // Closing a store that was never opened must do no harm either.
  log.close();
  LogStore::QsoCursor at = log.walk(LogOrder::Call, {"K6ABC"});
  log.next(at);
  EXPECT_TRUE(at.atEnd());
  EXPECT_FALSE(at.read().ok());
  EXPECT_FALSE(log.insert(Qso(1, "CW", " 20", "K6ABC")).ok());
  EXPECT_FALSE(log.update(at, Qso(1, "CW", " 20", "K6ABC")).ok());
  EXPECT_FALSE(log.remove(at).ok());
  // A caller must test the optional before using the count, since an empty open log answers 0 and
  // a closed one answers nothing.
  EXPECT_EQ(log.recordCount(), std::nullopt) << "a closed log has no count, not 0";
  EXPECT_FALSE(log.readStatus().ok());
}

}  // namespace
}  // namespace kvl::test
