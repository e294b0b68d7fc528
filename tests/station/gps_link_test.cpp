// The GPS as the program takes it, against a real gpsd reading a receiver the test plays: the
// half minute in another county counts only over fixes that follow each other, each trouble is
// told once until a fix comes back, and leaving a line the station stood on ends its pair.
#include "station/gps_link.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "cw/cw_keyer.h"
#include "data/setup_file.h"
#include "platform/libevent_loop.h"
#include "platform/screen.h"
#include "platform/side_panel.h"
#include "station/notice_queue.h"
#include "station/status_panel.h"
#include "support/fakes.h"
#include "support/gpsd_process.h"
#include "ui/message_line.h"

namespace kvl {
namespace {

using namespace std::chrono_literals;
using test::GpsdReceiver;
using test::NmeaFix;
using test::NmeaNoFix;

struct Place {
  double lat, lon;
};
// Clear in Santa Clara County, within the shapes' accuracy of its San Mateo line, and clear
// in San Mateo County.
constexpr Place InSantaClara{37.4000, -122.1000};
constexpr Place OnTheLine{37.4500, -122.1600};
constexpr Place InSanMateo{37.5000, -122.2200};

// The station in SCLA with a GPS on a real gpsd, the receiver's clock running from 22:00 UTC.
class GpsLinkTest : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!GpsdReceiver::Available()) GTEST_SKIP() << "gpsd and gpsfake (gpsd, gpsd-clients) are not installed";
    gpsd_ = std::make_unique<GpsdReceiver>();
    settings_.location = "SCLA";
    const std::string server = gpsd_->server();
    const std::size_t colon = server.rfind(':');
    link_.start(GpsSettings{server.substr(0, colon), server.substr(colon + 1), GpsFollow::Ask});
    // gpsd reads the receiver once it has it among its devices.
    ASSERT_TRUE(loopUntil([this] { return link_.note().state == GpsState::NoFix; })) << link_.note().problem;
  }

  // `seconds` epochs at `place`, each a metre further east so that the last one can be told.
  void stay(Place place, int seconds) {
    std::string sentences;
    for (int i = 0; i < seconds; ++i) {
      last_ = {place.lat, place.lon + i * 1e-5};
      sentences += NmeaFix(last_.lat, last_.lon, clock_++);
    }
    gpsd_->send(sentences);
    ASSERT_TRUE(loopUntil([this] { return at(last_); })) << "the last fix reaches the program";
  }
  void loseFix(int seconds) {
    std::string sentences;
    for (int i = 0; i < seconds; ++i) sentences += NmeaNoFix(clock_++);
    gpsd_->send(sentences);
    ASSERT_TRUE(loopUntil([this] { return link_.note().state == GpsState::NoFix; }));
  }

  // Runs the loop until `wanted`; false after fifteen seconds.
  bool loopUntil(const std::function<bool()>& wanted) {
    const auto deadline = std::chrono::steady_clock::now() + 15s;
    while (!wanted()) {
      if (std::chrono::steady_clock::now() > deadline) return false;
      loop_.runOnce(100ms);
    }
    return true;
  }
  bool at(Place place) const {
    const std::optional<StationPlace> now = link_.place();
    return now && now->latMicrodegrees == std::lround(place.lat * 1e6) &&
           now->lonMicrodegrees == std::lround(place.lon * 1e6);
  }
  std::vector<std::string> notices() {
    std::vector<std::string> texts;
    while (std::optional<std::string> text = notices_.takeOldest()) texts.push_back(*text);
    return texts;
  }

  test::FakeTimer timer_;
  test::RecordingKeyLine keyLine_{timer_};
  test::RecordingSpeaker speaker_{timer_};
  test::FixedClock clock{};
  LibeventLoop loop_;
  CwKeyer keyer_{keyLine_, speaker_, loop_};
  SidePanel side_;
  StationSettings settings_;
  StatusPanel panel_{side_, loop_, clock, settings_, keyer_};
  Screen screen_;
  NoticeQueue notices_;
  GpsLink link_{loop_, screen_, notices_, panel_, settings_};
  std::unique_ptr<GpsdReceiver> gpsd_;
  int clock_ = 22 * 3600;
  Place last_{};
};

TEST_F(GpsLinkTest, TheHalfMinuteCountsOnlyOverFixesThatFollowEachOther) {
  const std::string offer = GpsOfferText("SMAT");
  stay(InSanMateo, 20);
  EXPECT_EQ(link_.offer(), std::nullopt) << "20 s";

  loseFix(2);
  stay(InSanMateo, 12);
  EXPECT_EQ(link_.offer(), std::nullopt) << "12 s since the fix came back, 33 s since the first";
  stay(InSanMateo, 20);
  EXPECT_EQ(link_.offer(), offer) << "31 s since the fix came back";

  stay(InSantaClara, 1);
  EXPECT_EQ(link_.offer(), std::nullopt) << "back in the station's county";
}

TEST_F(GpsLinkTest, EachTroubleIsToldOnceUntilAFixComesBack) {
  const std::string noFix = "GPS: the receiver has no fix";
  loseFix(2);
  std::vector<std::string> told = notices();
  EXPECT_EQ(std::ranges::count(told, noFix), 1);
  loseFix(3);
  stay(InSantaClara, 2);
  loseFix(2);
  EXPECT_EQ(notices(), std::vector<std::string>{noFix}) << "told again once a fix came back";

  // gpsd goes, and is looked for again every few seconds.
  gpsd_->stop();
  ASSERT_TRUE(loopUntil([this] { return link_.note().problem.find("does not answer") != std::string::npos; }))
      << link_.note().problem;
  told = notices();
  ASSERT_EQ(told.size(), 1u) << "the retry is no news: " << told.back();
  EXPECT_NE(told[0].find("went away"), std::string::npos) << told[0];
}

TEST_F(GpsLinkTest, LeavingTheLineEndsThePairAndTakesItsAnswerOffRow24) {
  const std::string onTheLine = "Station on the SCLA/SMAT line: each QSO is logged for both";
  stay(InSantaClara, 2);
  stay(OnTheLine, 2);
  ASSERT_TRUE(link_.takePair("SCLA/SMAT"));
  ShowOnNoticeRow(screen_, onTheLine);

  stay(InSanMateo, 2);
  EXPECT_TRUE(link_.stationPair().empty());
  EXPECT_EQ(notices(), std::vector<std::string>{"GPS: clear of the SCLA/SMAT line, QSOs sent from SCLA"});
  EXPECT_EQ(screen_.text(MessageLineRow, 1, MessageLineWidth), std::string(MessageLineWidth, ' '))
      << "row 24 no longer says the station is on the line";
}

}  // namespace
}  // namespace kvl
