// The shared log's lines of the panel: the server by host and database only, its state, what
// waits to be sent and the last news of each other position.
#include <gtest/gtest.h>

#include <ctime>
#include <string>
#include <vector>

#include "station/panel_sections.h"
#include "station/shared_log_feed.h"

namespace kvl {
namespace {

std::vector<std::string> Texts(const std::vector<PanelLine>& lines) {
  std::vector<std::string> texts;
  for (const PanelLine& line : lines) texts.push_back(line.text);
  return texts;
}

TEST(SharedLogSection, ShowsTheServerWhatWaitsAndWhenEachPositionWasHeard) {
  QsoTimes times;
  SharedLogFeed feed;
  PanelState state{.now = LocalTime{}, .times = times, .sharedLog = &feed};
  EXPECT_TRUE(SharedLogSection(state, 20).empty()) << "no lines for a log of one position";

  feed.settings = SharedLogSettings{"host=10.0.0.5 dbname=kvl password=secret", 3};
  feed.serverName = "10.0.0.5/kvl";
  feed.state = ServerState::Unreachable;
  feed.waiting = 4;
  feed.lastNews[1] = 3600 * 14 + 60 * 5 + 9;
  EXPECT_EQ(Texts(SharedLogSection(state, 20)),
            (std::vector<std::string>{"Shared log, pos 3", "10.0.0.5/kvl", "Server unreachable", "Waiting to send 4",
                                      "Pos 1 heard 14:05:09"}));
}

// One line per position from the heartbeats: its computer, how long ago it was heard and its
// last QSO's band and mode, or "lost" after 30 seconds without a heartbeat.
TEST(SharedLogSection, ListsEachPositionWithItsComputerItsLastHeartbeatAndItsBandAndMode) {
  QsoTimes times;
  SharedLogFeed feed;
  PanelState state{.now = LocalTime{}, .times = times, .sharedLog = &feed};
  feed.settings = SharedLogSettings{"host=10.0.0.5 dbname=kvl", 1};
  feed.serverName = "10.0.0.5/kvl";
  feed.state = ServerState::Connected;
  feed.lastNews[2] = 3600;
  feed.positions = {
      {1, "shack-a", 0, "20", "CW"}, {2, "tent-pc-with-a-long-name", 4, "", ""}, {3, "attic", 25, "40", "PH"}};
  feed.positionsRead = std::time(nullptr) - 10;
  const std::vector<std::string> texts = Texts(SharedLogSection(state, 20));
  ASSERT_EQ(texts.size(), 7u);
  EXPECT_EQ(texts[4], "1 shack-a 10s 20 CW");
  EXPECT_EQ(texts[5], "2 tent-pc-with-a-lon") << "cut to the panel's width";
  EXPECT_EQ(texts[6], "3 attic lost");
}

}  // namespace
}  // namespace kvl
