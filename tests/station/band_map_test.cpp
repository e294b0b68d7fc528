// The band map of a station whose cluster is a node served by the test, aged by the program's
// clock seam: a spot's age counts from its arrival, a call spotted again starts over, and a spot
// past the keep time leaves the map and the panel.
#include "station/band_map.h"

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <string>
#include <vector>

#include "data/text.h"
#include "harness/program_fixture.h"
#include "platform/libevent_loop.h"
#include "platform/side_panel.h"
#include "station/station.h"
#include "support/cluster_server.h"

namespace kvl::test {
namespace {

using namespace std::chrono_literals;

class BandMapTest : public ::testing::Test {
 protected:
  BandMapTest() {
    f.writeSetup("N7XX", "NV");
    WriteFileBytes(f.file("KVL.INI"), "[cluster]\nhost = 127.0.0.1\nport = " + std::to_string(node.port()) +
                                          "\nlogin = N7XX\nkeep-minutes = 10\n");
    f.sidePanel.resize(40, 30);
    station.readKvlIni();
    station.startCluster();
    station.cluster.followEntryLine(" 20", "CW");  // no radio: the entry line's band
  }

  // The calls and ages on the map once `wanted` holds for it; empty after ten seconds.
  std::vector<std::string> mapWhen(const std::function<bool(const BandMapShown&)>& wanted) {
    const auto deadline = std::chrono::steady_clock::now() + 10s;
    while (std::chrono::steady_clock::now() < deadline) {
      const std::optional<BandMapShown> map = CurrentBandMap(BandMapSourcesOf(station));
      if (map && wanted(*map)) {
        std::vector<std::string> shown;
        for (const BandMapSpot& spot : map->spots) shown.push_back(spot.call + " " + std::to_string(spot.ageMinutes));
        return shown;
      }
      loop.runOnce(50ms);
    }
    return {};
  }

  bool panelShows(const std::string& text) const {
    for (int row = 1; row <= f.sidePanel.rows(); ++row) {
      if (f.sidePanel.rowText(row).find(text) != std::string::npos) return true;
    }
    return false;
  }
  // The panel asks for the map again at its next second.
  bool panelComesToShow(const std::string& text) {
    const auto deadline = std::chrono::steady_clock::now() + 10s;
    while (!panelShows(text)) {
      if (std::chrono::steady_clock::now() > deadline) return false;
      loop.runOnce(50ms);
    }
    return true;
  }

  ProgramFixture f;
  ClusterServer node;
  LibeventLoop loop;
  Station station{
      Platform{f.screen, f.keyboard, f.clock, f.timer, f.keyLine, f.speaker, f.dir.path(), loop, f.sidePanel}};
};

TEST_F(BandMapTest, AgesSpotsByTheProgramsClockAndDropsThemPastTheKeepTime) {
  ASSERT_TRUE(node.waitForReceived("N7XX"));
  ASSERT_TRUE(node.send("DX de K6XX: 14010.0 K6AAA CQP SCLA 1844Z\r\nDX de K6XX: 14025.0 K6BBB CQP SDGO 1845Z\r\n"));
  EXPECT_EQ(mapWhen([](const BandMapShown& map) { return map.spots.size() == 2; }),
            (std::vector<std::string>{"K6AAA 0", "K6BBB 0"}));

  f.timer.advance(4min);
  ASSERT_TRUE(node.send("DX de N6RO: 14026.0 K6BBB CQP SDGO 1849Z\r\n"));
  EXPECT_EQ(mapWhen([](const BandMapShown& map) { return map.spots.size() == 2 && map.spots[1].ageMinutes == 0; }),
            (std::vector<std::string>{"K6AAA 4", "K6BBB 0"}));
  EXPECT_TRUE(panelComesToShow("14026.0 K6BBB       0m"));
  EXPECT_TRUE(panelShows("14010.0 K6AAA       4m")) << "the panel shows the age";
  EXPECT_FALSE(panelShows("14025.0")) << "the older spot of the call is gone";

  f.timer.advance(7min);  // K6AAA is 11 minutes old, past the ten kept
  EXPECT_EQ(mapWhen([](const BandMapShown&) { return true; }), (std::vector<std::string>{"K6BBB 7"}));
  EXPECT_TRUE(panelComesToShow("14026.0 K6BBB       7m"));
  EXPECT_FALSE(panelShows("K6AAA"));
}

}  // namespace
}  // namespace kvl::test
