// An edit or a deletion of a QSO the server already has travels like a new QSO: at once, and
// also after the position was started again.
#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <string>

#include "data/qso_text.h"
#include "support/postgres_server.h"
#include "sync/shared_position.h"

namespace kvl::test {
namespace {

using namespace std::chrono_literals;

kvl::Qso Qso(const std::string& call, const std::string& number) {
  kvl::Qso q;
  q.seq = 1;
  q.band = BandOfText(" 20");
  q.mode = ModeOfText("CW");
  q.time = TimeOfText("1600");
  q.call = call;
  q.number = NumberOfText(number);
  q.location = "SCLA";
  q.newMultiplier = true;
  return q;
}

class SharedEditsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    if (std::optional<std::string> why = PostgresServer::Unavailable()) GTEST_SKIP() << *why;
    server = std::make_unique<PostgresServer>();
    one = std::make_unique<SharedPosition>(server->url(), 1, loop);
    two = std::make_unique<SharedPosition>(server->url(), 2, loop);
    ASSERT_TRUE(RunLoopUntil(
        loop, [&] { return one->state == ServerState::Connected && two->state == ServerState::Connected; }));
  }
  // Changes the number received in the QSO of `call` at position 1 and hands the list over.
  void edit(const std::string& call, const std::string& number) {
    LogStore::QsoCursor at = one->seekTo(call);
    ASSERT_FALSE(at.atEnd());
    kvl::Qso record = at.qso();
    record.number = NumberOfText(number);
    ASSERT_TRUE(one->log.update(at, record).ok());
    one->sendWaiting();
  }
  bool numberAtTwo(const std::string& call, const std::string& number) {
    const std::optional<kvl::Qso> found = two->find(call);
    return found && found->number == Qso(call, number).number;
  }
  bool nothingWaitingAtOne() { return one->log.waitingCount() == 0; }

  std::unique_ptr<PostgresServer> server;
  LibeventLoop loop;
  std::unique_ptr<SharedPosition> one, two;
};

TEST_F(SharedEditsTest, EditsAndDeletionsOfSentQsosReachTheOtherPositionWithinASecondAlsoAfterARestart) {
  ASSERT_TRUE(one->log.insert(Qso("W1AW", "0001")).ok());
  one->sendWaiting();
  ASSERT_TRUE(RunLoopUntil(loop, [&] { return numberAtTwo("W1AW", "0001") && nothingWaitingAtOne(); }));

  for (const std::string number : {"0002", "0003"}) {
    edit("W1AW", number);
    EXPECT_TRUE(RunLoopUntil(
        loop, [&] { return numberAtTwo("W1AW", number) && nothingWaitingAtOne(); }, 1s))
        << "edit to " << number << ", waiting " << one->log.waitingCount().value_or(-1);
  }

  one->restart();
  edit("W1AW", "0004");
  EXPECT_TRUE(RunLoopUntil(
      loop, [&] { return numberAtTwo("W1AW", "0004") && nothingWaitingAtOne(); }, 5s));
  edit("W1AW", "0005");
  EXPECT_TRUE(RunLoopUntil(
      loop, [&] { return numberAtTwo("W1AW", "0005") && nothingWaitingAtOne(); }, 1s));

  LogStore::QsoCursor at = one->seekTo("W1AW");
  ASSERT_FALSE(at.atEnd());
  ASSERT_TRUE(one->log.remove(at).ok());
  one->sendWaiting();
  EXPECT_TRUE(RunLoopUntil(
      loop, [&] { return !two->find("W1AW") && nothingWaitingAtOne(); }, 1s));
}

}  // namespace
}  // namespace kvl::test
