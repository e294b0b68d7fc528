// The built kvl on an 80 x 25 terminal, where no panel shows the GPS: while the main menu waits
// untouched, row 24 tells the receiver's trouble, makes the automatic move, takes back an offer
// that no longer holds and tells the end of a county pair, with a real gpsd reading a receiver
// the test plays.
#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>

#include "e2e/fault_support.h"
#include "e2e/tmux_session.h"
#include "support/gpsd_process.h"
#include "support/temp_dir.h"

namespace kvl::test {
namespace {

struct Place {
  double lat, lon;
};
// Clear in Santa Clara County, within the shapes' accuracy of its San Mateo line, and clear
// in San Mateo County.
constexpr Place InSantaClara{37.4000, -122.1000};
constexpr Place OnTheLine{37.4500, -122.1600};
constexpr Place InSanMateo{37.5000, -122.2200};

// The receiver's clock: each epoch one second on from the last, from 22:00:00 UTC.
class Receiver {
 public:
  explicit Receiver(GpsdReceiver& gpsd) : gpsd_(gpsd) {}
  void stay(Place place, int seconds) {
    std::string sentences;
    for (int i = 0; i < seconds; ++i) sentences += NmeaFix(place.lat, place.lon, clock_++);
    gpsd_.send(sentences);
  }

 private:
  GpsdReceiver& gpsd_;
  int clock_ = 22 * 3600;
};

bool RowLacks(const TmuxSession& session, int row, const std::string& text) {
  return session.waitUntil([&](const std::string&) { return session.row(row).find(text) == std::string::npos; });
}

class GpsAtTheMenu : public ::testing::Test {
 protected:
  void SetUp() override {
    binary_ = BuiltKvl();
    if (!TmuxSession::Available() || !GpsdReceiver::Available()) GTEST_SKIP() << "needs tmux, gpsd and gpsfake";
    if (!binary_) GTEST_SKIP() << "KVL_BINARY does not name the built kvl";
    gpsd_ = std::make_unique<GpsdReceiver>();
    receiver_ = std::make_unique<Receiver>(*gpsd_);
  }
  std::unique_ptr<TmuxSession> start(const std::string& follow) {
    WriteStation(dir_.path(), Station("N6ZZ", "SCLA"));
    WriteFileBytes(dir_ / "KVL.INI", "[gps]\nserver = " + gpsd_->server() + "\nfollow = " + follow + "\n");
    return std::make_unique<TmuxSession>(KvlLine(*binary_, dir_.path()), dir_.path());
  }

  std::optional<std::string> binary_;
  TempDir dir_;
  std::unique_ptr<GpsdReceiver> gpsd_;
  std::unique_ptr<Receiver> receiver_;
};

TEST_F(GpsAtTheMenu, TellsTheMissingFixAndMovesTheStationUnderAutoWithoutAKey) {
  std::unique_ptr<TmuxSession> session = start("auto");
  ASSERT_TRUE(MainMenuShown(*session)) << session->capture();
  ASSERT_TRUE(RowShows(*session, 24, "GPS: the receiver has no fix")) << session->capture();

  receiver_->stay(InSanMateo, 40);
  ASSERT_TRUE(RowShows(*session, 24, "GPS: station moved to SMAT")) << session->capture();
  session->sendKeys({"Escape"});
  ASSERT_TRUE(session->waitForEnd()) << session->capture();
  EXPECT_EQ(ReadFileBytes(dir_.path() / "KVL.SYS").substr(12, 5), "SMAT ");
}

TEST_F(GpsAtTheMenu, TakesBackAStaleOfferAndTellsTheEndOfAPair) {
  std::unique_ptr<TmuxSession> session = start("ask");
  ASSERT_TRUE(MainMenuShown(*session)) << session->capture();
  // gpsd reads the receiver from here on.
  ASSERT_TRUE(RowShows(*session, 24, "GPS: the receiver has no fix")) << session->capture();
  receiver_->stay(InSanMateo, 40);
  ASSERT_TRUE(RowShows(*session, 24, "GPS: now in SMAT. F4 Enter moves the station to SMAT")) << session->capture();
  receiver_->stay(InSantaClara, 2);
  EXPECT_TRUE(RowLacks(*session, 24, "GPS: now in SMAT")) << "back home: " << session->capture();

  receiver_->stay(OnTheLine, 2);
  session->sendKeys({"F4"});
  ASSERT_TRUE(RowShows(*session, 24, "New county:")) << session->capture();
  session->sendText("scla/smat");
  session->sendKeys({"Enter"});
  ASSERT_TRUE(RowShows(*session, 24, "Station on the SCLA/SMAT line: each QSO is logged for both"))
      << session->capture();
  receiver_->stay(InSanMateo, 2);
  EXPECT_TRUE(RowShows(*session, 24, "GPS: clear of the SCLA/SMAT line, QSOs sent from SCLA")) << session->capture();
  session->sendKeys({"Escape"});
  ASSERT_TRUE(session->waitForEnd()) << session->capture();
}

}  // namespace
}  // namespace kvl::test
