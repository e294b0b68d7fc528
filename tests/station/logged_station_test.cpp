// The entry line's look-up of the station at the call: an empty log is not looked up, and a
// shared log's own position comes with the QSOs.
#include <gtest/gtest.h>

#include "data/log_store.h"
#include "station/logged_station.h"
#include "support/temp_dir.h"

namespace kvl::test {
namespace {

kvl::Qso Qso(int seq, std::string_view call) {
  kvl::Qso q;
  q.seq = seq;
  q.mode = Mode::Cw;
  q.band = Band::B20;
  q.call = call;
  return q;
}

class LoggedStationTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(log.create(dir / "KVL.MDB").ok());
    ASSERT_TRUE(log.insert(Qso(1, "N0CALL/M")).ok());
    ASSERT_TRUE(log.insert(Qso(2, "K6AA")).ok());
  }
  TempDir dir;
  LogStore log;
};

TEST_F(LoggedStationTest, AnEmptyLogIsNotLookedUp) {
  log.close();  // a look-up would fail: the log is not open
  const LoggedStation logged = ReadLoggedStation(log, "N0CALL", 0);
  EXPECT_TRUE(logged.qsos.empty());
  EXPECT_TRUE(logged.read);
}

TEST_F(LoggedStationTest, ReadsTheStationsQsosWhateverTheCallAdds) {
  const LoggedStation logged = ReadLoggedStation(log, "W6/N0CALL", 2);
  ASSERT_EQ(logged.qsos.size(), 1u);
  EXPECT_EQ(logged.qsos.front().seq, 1);
  EXPECT_FALSE(logged.ownPosition);
  EXPECT_TRUE(logged.read);
}

TEST_F(LoggedStationTest, AClosedLogIsAReadFailure) {
  log.close();
  EXPECT_FALSE(ReadLoggedStation(log, "N0CALL", 2).read);
}

TEST_F(LoggedStationTest, ASharedLogNamesItsOwnPosition) {
  ASSERT_TRUE(log.shareAs(3).ok());
  const LoggedStation logged = ReadLoggedStation(log, "N0CALL", 2);
  EXPECT_EQ(logged.ownPosition, 3);
  ASSERT_EQ(logged.qsos.size(), 1u);
  EXPECT_EQ(logged.qsos.front().position, 3);
}

}  // namespace
}  // namespace kvl::test
