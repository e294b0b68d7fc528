// The band map of a station whose cluster is a node served by the test, aged by the program's
// clock seam: a spot's age counts from its arrival, a call spotted again starts over, and a spot
// past the keep time leaves the map and the panel.
#include "station/band_map.h"

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <string>
#include <vector>

#include "cw/cw_keyer.h"
#include "data/setup_file.h"
#include "data/text.h"
#include "harness/program_fixture.h"
#include "platform/libevent_loop.h"
#include "platform/side_panel.h"
#include "station/station.h"
#include "station/status_panel.h"
#include "support/cluster_server.h"
#include "support/fake_event_loop.h"
#include "support/fakes.h"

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
    EXPECT_TRUE(station.session.claim(station.dataLocation()).ok()) << "only the KVL that holds the log connects";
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

// At 120 x 30 a full map leaves the sections below it their rows: it keeps the spots nearest
// the radio in the rows they leave, three while the partial calls take one row.
TEST(BandMapPanel, AFullMapLeavesTheSectionsBelowItTheirRowsAt120By30) {
  struct Case {
    std::vector<PartialCall> partialCalls;
    int fewestSpots;
  };
  const std::vector<Case> cases = {
      {{{"K6AAA", LoggedCallsList}, {"K6ABC", LoggedCallsList}}, 3},
      {{{"K6AAA", LoggedCallsList}, {"K6ABC", 1}}, 2},  // a row of the check files' calls more
  };
  for (const Case& c : cases) {
    SidePanel grid;
    grid.resize(40, 30);
    FixedClock clock;
    FakeTimer timer;
    FakeEventLoop loop{timer};
    StationSettings settings;
    settings.cwSpeed = 20;
    settings.cwPort = 1;
    RecordingKeyLine keyLine{timer};
    RecordingSpeaker speaker{timer};
    CwKeyer keyer{keyLine, speaker, loop};
    StatusPanel panel(grid, loop, clock, settings, keyer);
    keyer.keyingEnabled = true;
    keyer.cwText = "cq test";
    keyer.send(settings);
    panel.showOperating(OperatingShown{EnterSends::Run, 12});
    panel.noteMobile(MobileNote{"K6AAA", " 20", "CW", {"SCLA", "SDGO"}, {}, {"SON"}});
    panel.showPartialCalls({"K6A", c.partialCalls});
    BandMapShown map{" 20", "CW", 14011000, {}};
    for (int k = 0; k < 8; ++k)
      map.spots.push_back({14004000 + 2000 * k, "K6S" + std::string(1, static_cast<char>('A' + k)), 0, SpotMark::None});
    panel.showBandMap([map] { return map; });

    std::string rows;
    for (int row = 1; row <= grid.rows(); ++row) rows += grid.rowText(row) + "\n";
    for (const char* section : {"CW CQ TEST", "CQ again in 12 s", "Worked in SCLA", "Now in SON", "Calls with K6A",
                                "K6ABC", "Band map 20 CW", "14011.0 <<", "Up/Dn tune PgDn spot last QSO"})
      EXPECT_NE(rows.find(section), std::string::npos) << section << "\n" << rows;
    for (const char* nearest : {"14010.0 K6SD", "14012.0 K6SE"})
      EXPECT_NE(rows.find(nearest), std::string::npos) << nearest << "\n" << rows;
    int spotsShown = 0;
    for (std::size_t at = rows.find(" K6S"); at != std::string::npos; at = rows.find(" K6S", at + 1)) ++spotsShown;
    EXPECT_GE(spotsShown, c.fewestSpots) << rows;
  }
}

}  // namespace
}  // namespace kvl::test
