// The GPS reader against a real gpsd: what the receiver says reaches the loop, a lost fix keeps
// the last position, and a gpsd that is not there or goes away is told with the reason.
#include "platform/gps_reader.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <fstream>
#include <functional>

#include "platform/libevent_loop.h"
#include "support/free_port.h"
#include "support/gpsd_process.h"
#include "support/rigctld_process.h"
#include "support/temp_dir.h"

namespace kvl {
namespace {

using namespace std::chrono_literals;
using test::GpsdReceiver;
using test::GpsFake;
using test::NmeaFix;
using test::NmeaNoFix;

// Runs the loop until the reading satisfies `wanted`; false after fifteen seconds.
bool LoopUntil(LibeventLoop& loop, const GpsReader& gps, const std::function<bool(const GpsReading&)>& wanted) {
  const auto deadline = std::chrono::steady_clock::now() + 15s;
  // The reading is tested before the clock, so a state already reached returns true without
  // running the loop.
  while (!wanted(gps.reading())) {
    if (std::chrono::steady_clock::now() > deadline) return false;
    // Short turns bring the deadline round again even when gpsd says nothing.
    loop.runOnce(100ms);
  }
  return true;
}

GpsServer ServerOf(const std::string& address) {
  // The last colon splits host from port, so a host that holds colons itself stays whole. Without
  // a colon, npos + 1 wraps to 0 and both halves become the full address.
  const std::size_t colon = address.rfind(':');
  return {address.substr(0, colon), address.substr(colon + 1)};
}

bool At(const GpsReading& r, double lat, double lon) {
  // A millionth of a degree is about 11 cm of latitude, room for the rounding of a position sent
  // as text.
  return r.hasPosition && std::fabs(r.latDegrees - lat) < 1e-6 && std::fabs(r.lonDegrees - lon) < 1e-6;
}

// 22:00:00 UTC of the day the receiver's sentences name.
constexpr int TenPm = 22 * 3600;
// The same moment as TenPm with its date, because fixTime is compared as a full point in time.
constexpr std::chrono::sys_seconds TenPmOfTheDay = std::chrono::sys_days{std::chrono::January / 3 / 2027} + 22h;

TEST(GpsReader, FollowsTheReceiverKeepsThePlaceThroughALostFixAndTellsAStoppedGpsd) {
  if (!GpsdReceiver::Available()) GTEST_SKIP() << "gpsd and gpsfake (gpsd, gpsd-clients) are not installed";
  GpsdReceiver gpsd;
  LibeventLoop loop;
  int changes = 0;
  // Declared after the loop and the counter it uses, so it is destroyed before them.
  GpsReader gps(ServerOf(gpsd.server()), loop, [&] { ++changes; });
  // Either state shows that gpsd has been reached, and no fix is sent before that.
  ASSERT_TRUE(LoopUntil(loop, gps, [](const GpsReading& r) {
    return r.state == GpsState::NoReceiver || r.state == GpsState::NoFix;
  })) << gps.reading().problem;

  for (int second = 0; second < 3; ++second) gpsd.send(NmeaFix(37.4419, -122.1430, TenPm + second));
  ASSERT_TRUE(LoopUntil(loop, gps, [](const GpsReading& r) {
    // Waiting for the time of the third fix, 22:00:02, proves that the newest one arrived and not
    // just the first.
    return r.state == GpsState::Fix && At(r, 37.4419, -122.1430) && r.fixTime == TenPmOfTheDay + 2s;
  }));
  EXPECT_GT(changes, 0) << "the loop is told";

  // The seconds carry on from 3, so the receiver's clock never runs backwards.
  for (int second = 3; second < 6; ++second) gpsd.send(NmeaNoFix(TenPm + second));
  ASSERT_TRUE(LoopUntil(loop, gps, [](const GpsReading& r) { return r.state == GpsState::NoFix; }));
  EXPECT_TRUE(At(gps.reading(), 37.4419, -122.1430)) << "the last place stays known";

  gpsd.stop();
  ASSERT_TRUE(LoopUntil(loop, gps, [](const GpsReading& r) { return r.state == GpsState::NoGpsd; }));
  EXPECT_NE(gps.reading().problem.find(gpsd.server()), std::string::npos) << gps.reading().problem;
}

TEST(GpsReader, ReadsADriveGpsfakeReplaysAndTellsItsStop) {
  if (!GpsdReceiver::Available()) GTEST_SKIP() << "gpsd and gpsfake (gpsd, gpsd-clients) are not installed";
  test::TempDir dir;
  {
    // The block closes the file, so the whole drive is on disk before the replay opens it.
    std::ofstream drive(dir / "drive.nmea", std::ios::binary);
    for (int second = 0; second < 10; ++second) drive << NmeaFix(37.40 + second * 0.005, -122.10, TenPm + second);
  }
  GpsFake replay(dir / "drive.nmea", 0.2);
  LibeventLoop loop;
  GpsReader gps(ServerOf(replay.server()), loop, [] {});
  EXPECT_TRUE(LoopUntil(loop, gps, [](const GpsReading& r) { return r.state == GpsState::Fix; }))
      << gps.reading().problem;
  // The drive climbs from 37.400 to 37.445 in steps of 0.005, so passing 37.44 takes its very end
  // and the first fix cannot satisfy it.
  EXPECT_TRUE(LoopUntil(loop, gps, [](const GpsReading& r) { return r.hasPosition && r.latDegrees > 37.44; }))
      << "the drive north is followed";
  replay.stop();
  EXPECT_TRUE(LoopUntil(loop, gps, [](const GpsReading& r) { return r.state == GpsState::NoGpsd; }));
}

TEST(GpsReader, NoGpsdAtTheServerIsToldWithTheServer) {
  const std::string address = "127.0.0.1:" + std::to_string(test::FreeLoopbackPort());
  LibeventLoop loop;
  GpsReader gps(ServerOf(address), loop, [] {});
  ASSERT_TRUE(LoopUntil(loop, gps, [](const GpsReading& r) { return r.state == GpsState::NoGpsd; }));
  EXPECT_NE(gps.reading().problem.find(address), std::string::npos) << gps.reading().problem;
  // No place was ever received, so there is none to keep, unlike after a lost fix.
  EXPECT_FALSE(gps.reading().hasPosition);
}

}  // namespace
}  // namespace kvl
