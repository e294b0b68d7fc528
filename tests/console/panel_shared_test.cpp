// The shared log's lines of the panel: the server by host and database only, its state, what
// waits to be sent and the last news of each other position.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "console/panel_sections.h"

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

}  // namespace
}  // namespace kvl
