// A grid written to on and on without a wait reaches the terminal once a frame, never more.
#include "platform/frame_pacer.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace kvl {
namespace {

using namespace std::chrono_literals;

struct PacerCase {
  const char* what;
  std::vector<int> writesAt;  // milliseconds after the terminal was last brought up to date
  std::vector<int> shownAt;
};

TEST(FramePacer, AScreenThatKeepsChangingIsShownOnceAFrame) {
  const std::vector<PacerCase> cases = {
      {"writes within the frame wait for the terminal's own draw", {1, 5, 15}, {}},
      {"the first write a frame on is shown", {1, 16, 17}, {16}},
      {"a long step shows every frame", {10, 16, 20, 31, 32, 48, 60}, {16, 32, 48}},
      {"a write after a long quiet spell is shown at once", {500}, {500}},
  };
  for (const PacerCase& c : cases) {
    FramePacer::Clock::time_point now{};
    Screen screen;
    std::vector<int> shownAt;
    std::vector<std::string> shownText;
    FramePacer pacer(
        screen,
        [&] {
          shownAt.push_back(static_cast<int>((now - FramePacer::Clock::time_point{}) / 1ms));
          shownText.push_back(screen.text(1, 1, 4));
        },
        [&] { return now; });
    for (int at : c.writesAt) {
      now = FramePacer::Clock::time_point{} + std::chrono::milliseconds(at);
      screen.printAt(1, 1, std::to_string(at));
    }
    EXPECT_EQ(shownAt, c.shownAt) << c.what;
    // What is shown is the grid after the write, not before it.
    for (std::size_t i = 0; i < shownAt.size(); ++i)
      EXPECT_EQ(shownText[i].substr(0, std::to_string(shownAt[i]).size()), std::to_string(shownAt[i])) << c.what;
  }
}

TEST(FramePacer, ADrawOfItsOwnStartsTheFrameAgain) {
  FramePacer::Clock::time_point now{};
  Screen screen;
  int shows = 0;
  FramePacer pacer(
      screen, [&] { ++shows; }, [&] { return now; });
  now += 10ms;
  pacer.shown();
  now += 10ms;
  screen.print("x");
  EXPECT_EQ(shows, 0);
  now += 6ms;
  screen.print("y");
  EXPECT_EQ(shows, 1);
}

}  // namespace
}  // namespace kvl
