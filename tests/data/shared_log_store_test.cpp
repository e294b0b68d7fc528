// KVL.MDB as one position of a shared log: its own changes wait for the server in the commit
// that made them, and the other positions' changes are applied once, in order, whatever
// arrives twice.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "data/log_store.h"
#include "data/shared_change.h"
#include "log_records.h"
#include "support/temp_dir.h"

namespace kvl::test {
namespace {

SharedChange Arriving(std::int64_t number, const std::string& uuid, int position, std::optional<kvl::Qso> qso) {
  SharedChange change;
  change.number = number;
  change.uuid = uuid;
  change.position = position;
  change.qso = std::move(qso);
  return change;
}

std::vector<std::string> CallsOf(LogStore& log) {
  std::vector<std::string> calls;
  for (LogStore::QsoCursor at = log.walk(LogOrder::Seq); !at.atEnd(); log.next(at)) {
    const kvl::Qso& record = at.qso();
    calls.push_back(EncodeQso(record).Position + ":" + record.call);
  }
  return calls;
}

class SharedLogStore : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(log.create(dir / "KVL.MDB").ok());
    ASSERT_TRUE(log.shareAs(3).ok());
  }
  TempDir dir;
  LogStore log;
};

TEST_F(SharedLogStore, AnOwnChangeWaitsUntilTheServerHasItsLatestVersion) {
  ASSERT_TRUE(log.insert(Qso(1, "CW", " 20", "W1AW")).ok());
  std::vector<SharedChange> waiting = *log.waitingChanges();
  ASSERT_EQ(waiting.size(), 1u);
  const SharedChange sent = waiting[0];
  EXPECT_EQ(sent.position, 3);
  EXPECT_EQ(sent.uuid.size(), 36u);
  ASSERT_TRUE(sent.qso);
  EXPECT_EQ(sent.qso->position, 3);
  EXPECT_EQ(sent.qso->uuid, sent.uuid);

  // Edited while the first version is on its way: only the edit's version takes it off.
  LogStore::QsoCursor first = log.walk(LogOrder::Seq);
  const kvl::Qso edited = Qso(1, "CW", " 20", "W1AX");
  ASSERT_TRUE(log.update(first, edited).ok());
  ASSERT_TRUE(log.markSent(std::vector{sent}).ok());
  waiting = *log.waitingChanges();
  ASSERT_EQ(waiting.size(), 1u);
  EXPECT_EQ(waiting[0].qso->call, "W1AX");
  EXPECT_EQ(waiting[0].qso->uuid, sent.uuid) << "an edit keeps the QSO's identifier";

  // Deleted: the change that leaves is its tombstone.
  LogStore::QsoCursor again = log.walk(LogOrder::Seq);
  ASSERT_TRUE(log.remove(again).ok());
  waiting = *log.waitingChanges();
  ASSERT_EQ(waiting.size(), 1u);
  EXPECT_FALSE(waiting[0].qso);
  ASSERT_TRUE(log.markSent(waiting).ok());
  EXPECT_EQ(log.waitingCount(), 0);
}

TEST_F(SharedLogStore, ArrivingChangesAreAppliedOnceInOrderAndOwnQsosStayAsTheyAre) {
  ASSERT_TRUE(log.insert(Qso(1, "CW", " 20", "W1AW")).ok());
  const std::string own = (*log.waitingChanges())[0].uuid;
  const std::vector<SharedChange> changes = {
      Arriving(1, "a1", 2, Qso(42, "CW", " 40", "K6ABC")),
      Arriving(2, "a2", 2, Qso(43, "PH", " 40", "N6XYZ")),
      Arriving(3, own, 3, Qso(1, "CW", " 20", "OVERWRITTEN")),  // this position's own, echoed
      Arriving(4, "a1", 2, Qso(42, "CW", " 40", "K6ABD")),      // edited at position 2
      Arriving(5, "a2", 2, std::nullopt),                       // deleted there
  };
  ASSERT_TRUE(log.applyChanges(changes).ok());
  ASSERT_TRUE(log.applyChanges(changes).ok()) << "a second delivery changes nothing";
  EXPECT_EQ(CallsOf(log), (std::vector<std::string>{"3:W1AW", "2:K6ABD"}));
  EXPECT_EQ(log.lastAppliedChange(), 5);

  // Numbers at or below the last one applied are old news, even for a QSO not seen before.
  ASSERT_TRUE(log.applyChanges(std::vector{Arriving(4, "a9", 1, Qso(7, "CW", " 15", "AA1A"))}).ok());
  EXPECT_EQ(log.recordCount(), 2);

  EXPECT_EQ(log.highestSeq(), 1) << "position 2's 0042 is not this position's number";
  LogStore::QsoCursor theirs = log.walk(LogOrder::Call, {"K6ABD"});
  ASSERT_FALSE(theirs.atEnd());
  EXPECT_FALSE(log.update(theirs, Qso(42, "CW", " 40", "K6ABE")).ok()) << "only position 2 changes its QSO";
  EXPECT_FALSE(log.remove(theirs).ok());
  EXPECT_EQ(log.waitingCount(), 1) << "nothing of position 2's goes back to the server";
}

TEST(SharedLogStoreStart, TheQsosOfALogOfOnePositionBecomeThisPositionsWhenItIsShared) {
  TempDir dir;
  {
    LogStore single;
    ASSERT_TRUE(single.create(dir / "KVL.MDB").ok());
    ASSERT_TRUE(single.insert(Qso(1, "CW", " 20", "W1AW")).ok());
    ASSERT_TRUE(single.insert(Qso(2, "CW", " 40", "K6ABC")).ok());
    EXPECT_EQ(CallsOf(single), (std::vector<std::string>{":W1AW", ":K6ABC"}));
    EXPECT_EQ(single.waitingCount(), 0) << "a log of one position sends nothing";
  }
  LogStore log;
  ASSERT_TRUE(log.shareAs(5).ok());
  ASSERT_TRUE(log.open(dir / "KVL.MDB").ok());
  EXPECT_EQ(CallsOf(log), (std::vector<std::string>{"5:W1AW", "5:K6ABC"}));
  EXPECT_EQ(log.waitingCount(), 2);
  EXPECT_EQ(log.highestSeq(), 2);
}

}  // namespace
}  // namespace kvl::test
