// The entry line's look-up of the station at the call: an empty log is not looked up, and a
// shared log's own position comes with the QSOs.
#include <gtest/gtest.h>

#include "data/log_store.h"
#include "station/logged_station.h"
#include "support/temp_dir.h"

namespace kvl::test {
namespace {

QsoRecord Qso(std::string_view seq, std::string_view call) {
  QsoRecord r;
  r.setSeq(seq);
  r.setMode("CW");
  r.setBand(" 20");
  r.setCallsign(call);
  return r;
}

class LoggedStationTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(log.create(dir / "KVL.MDB").ok());
    ASSERT_TRUE(log.insert(Qso("0001", "N0CALL/M")).ok());
    ASSERT_TRUE(log.insert(Qso("0002", "K6AA")).ok());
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
  EXPECT_EQ(logged.qsos.front().Seq, "0001");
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
  EXPECT_EQ(logged.qsos.front().Position, "3");
}

}  // namespace
}  // namespace kvl::test
